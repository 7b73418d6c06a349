#pragma once
// The MORE_GAMES dialog's shell: the banner hides while it is open, an entry
// opens the store page of its app, and its close button closes the dialog.
// (The entries come from the cross-promotion feed.)
#include <string>

#include "core/Component.h"

namespace wv {

class MoreGames : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  // `url` is the package id of the app to show in the store.
  void OnGamClick(std::string url);
  void Onclose();
};

}  // namespace wv
