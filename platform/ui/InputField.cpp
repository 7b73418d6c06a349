/*
 * Edits a line of text from the keyboard while the UI system has this field focused. ProcessKeys
 * filters typed characters through Accepts and commits the result with SetText, which notifies
 * listeners. OnLayout copies the text into the visible component, so an edit shows after the next
 * layout.
 */
#include "ui/InputField.h"

#include "input/Input.h"
#include "ui/UiSystem.h"
#include "ui/Utf8.h"

namespace wv {
namespace {
bool IsDigit(uint32_t cp) { return cp >= '0' && cp <= '9'; }
bool IsAsciiLetter(uint32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
// Beyond ASCII this is a plain range, U+00C0 to U+1FFF, minus the multiplication and division
// signs.
bool IsLetter(uint32_t cp) { return IsAsciiLetter(cp) || (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7 && cp < 0x2000); }
}  // namespace

bool InputField::Accepts(const std::string& current, uint32_t cp) const {
  if (cp < 0x20 || cp == 0x7F || cp == kReplacementChar) return false;
  if (characterLimit > 0 && CountCodepoints(current) >= static_cast<size_t>(characterLimit)) return false;
  switch (contentType) {
    case InputContentType::Standard: return true;
    case InputContentType::IntegerNumber: return IsDigit(cp) || (cp == '-' && current.empty());
    case InputContentType::DecimalNumber:
      return IsDigit(cp) || (cp == '-' && current.empty()) || (cp == '.' && current.find('.') == std::string::npos);
    case InputContentType::Alphanumeric: return IsDigit(cp) || IsAsciiLetter(cp);
    case InputContentType::Name: return IsLetter(cp) || IsDigit(cp) || cp == ' ' || cp == '-' || cp == '\'';
  }
  return false;
}

// Cuts at the index DecodeUtf8 has advanced to, so a multi-byte character is not split.
std::string InputField::limited(std::string t) const {
  if (characterLimit <= 0) return t;
  size_t i = 0, n = 0;
  while (i < t.size() && n < static_cast<size_t>(characterLimit)) {
    DecodeUtf8(t, i);
    ++n;
  }
  t.resize(i);
  return t;
}

// Applies the length limit but not the content type; an unchanged text raises no event.
void InputField::SetText(std::string t) {
  t = limited(std::move(t));
  if (t == text) return;
  text = std::move(t);
  onValueChanged.Invoke(text);
}

void InputField::SetTextQuietly(std::string t) { text = limited(std::move(t)); }

bool InputField::isFocused() const {
  UiSystem* ui = UiSystem::Get();
  return ui && ui->focused() == this;
}

void InputField::Focus() {
  if (UiSystem* ui = UiSystem::Get())
    if (IsInteractable() && !readOnly) ui->SetFocus(this);
}

void InputField::EndEdit() {
  if (UiSystem* ui = UiSystem::Get())
    if (ui->focused() == this) ui->SetFocus(nullptr);
}

void InputField::OnPointerClick(const PointerEvent&) { Focus(); }

void InputField::OnDeselect() { onEndEdit.Invoke(text); }

void InputField::ProcessKeys() {
  if (!IsInteractable() || readOnly) {
    EndEdit();
    return;
  }
  std::string next = text;
  const std::string& typed = Input::inputString();
  for (size_t i = 0; i < typed.size();) {
    uint32_t cp = DecodeUtf8(typed, i);
    // Checked against next, not text, so the rules also hold within one frame: 1.5.2 typed at once
    // into a decimal field gives 1.52.
    if (Accepts(next, cp)) AppendUtf8(next, cp);
  }
  if (Input::GetKeyDown(KeyCode::Backspace)) next.resize(DropLastCodepoint(next));
  // One commit per frame, however many characters arrived; a character typed and deleted in the
  // same frame raises no event.
  if (next != text) SetText(std::move(next));
  // Comes last so that the edit ends with this frame's typing included.
  if (Input::GetKeyDown(KeyCode::Return)) EndEdit();
}

void InputField::OnLayout() {
  Selectable::OnLayout();
  if (Text* t = textComponent.get()) {
    t->richText = false;  // typed text shows as typed, tags and all
    if (t->text != text) t->text = text;
  }
  if (Graphic* p = placeholder.get())
    if (p->enabled() == !text.empty()) p->SetEnabled(text.empty());
}

}  // namespace wv
