#pragma once
// A one-line text entry. A click focuses it; while focused it takes the
// typed text (Input::inputString), Backspace deletes the last character and
// Return ends the edit, as does a press anywhere else. characterLimit (0:
// none) counts characters, not bytes; contentType filters what may be typed.
// The text shows in textComponent, the placeholder while it is empty, and a
// blinking caret while focused. onValueChanged follows every change made by
// typing (or SetText); onEndEdit gets the text when the edit ends.
#include <string>

#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/UiEvent.h"

namespace wv {

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };

class InputField : public Selectable {
 public:
  std::string text;
  int characterLimit = 0;
  InputContentType contentType = InputContentType::Standard;
  bool readOnly = false;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  void SetText(std::string t);
  void SetTextQuietly(std::string t);
  bool isFocused() const;
  // Focuses it (as a click does) / ends the edit.
  void Focus();
  void EndEdit();

  // Applies this frame's keyboard input (called by the UI system while focused).
  void ProcessKeys();
  // Accepts `cp` at the end of `current` under the content type.
  bool Accepts(const std::string& current, uint32_t cp) const;

 protected:
  void OnPointerClick(const PointerEvent&) override;
  void OnDeselect() override;
  void OnLayout() override;

 private:
  std::string limited(std::string t) const;
};

}  // namespace wv
