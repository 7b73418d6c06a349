#pragma once
// The INFO_PANEL dialog: a message, and a close button that shows at once
// when asked for and in any case after 10 seconds.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class MessageDialogInfo : public Component {
 public:
  Ref<Text> msgTextView;
  Ref<SceneObject> cancelBtn;

  void ShowMessage(std::string msg, bool showBtn);
  void showCrossBtn();
};

}  // namespace wv
