#pragma once
// The lobby's info and error popup: a heading, a message, a spinner while
// something is under way, and a close button that shows at once for errors
// and after 10 seconds for messages (so a wait that never ends can be
// dismissed).
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class MultiInfoPanel : public Component {
 public:
  Ref<Text> msgTextView;
  Ref<SceneObject> cancelBtn;
  Ref<Text> HeadingText;
  Ref<SceneObject> Spinner;

  void ShowMessage(std::string msg);
  void ShowErrorMessage(std::string msg);
  void HideInfo();
  void showCrossBtn();

  bool shown() const;
};

}  // namespace wv
