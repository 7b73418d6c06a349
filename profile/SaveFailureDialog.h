#pragma once
// The dialog that tells the player progress cannot be saved, and why. It lives
// with the profile store (a child of its template), so it shows over the menus
// and the arena alike, above every other canvas, until the player closes it.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class SaveFailureDialog : public Component {
 public:
  Ref<SceneObject> panel;  // the dialog's root, shown and hidden
  Ref<Text> messageText;   // the reason

  // Shows the dialog with `message` (a new failure replaces the text of an earlier one).
  void Show(const std::string& message);
  void Close();

  bool isShowing() const;
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace wv
