#pragma once
// The MORE_GAMES dialog: it lists the promoted apps a page at a time, the
// online apps whose pictures are cached, or the built-in list while there are
// none. An entry opens the store page of its app; the dialog hides the banner
// while it is open (menus never show it), and its close button closes it.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "menus/MoreGamesEntry.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace wv {

class MoreGames : public Component {
 public:
  std::vector<Ref<MoreGamesEntry>> entries;  // the rows of one page
  Ref<Button> nextPageButton, previousPageButton;
  Ref<Text> pageText;
  int page = 0;

  void OnEnable() override;
  // `url` is the package id of the app to show in the store.
  void OnGamClick(std::string url);
  void Onclose();
  void NextPage();
  void PreviousPage();

  // Apps in the list and pages of it.
  int appCount() const;
  int pageCount() const;

 private:
  void showPage();
};

}  // namespace wv
