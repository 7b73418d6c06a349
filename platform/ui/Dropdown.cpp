/*
 * Keeps a chosen option index in step with a caption and runs the pop-up list of options. The UI
 * system holds which drop-down is open, and this class asks it instead of storing a flag. Opening
 * and layout place the list in screen pixels through placeList, which sets the row height, row
 * count and first row that hit testing, scrolling and drawing use. Drawing takes two steps:
 * PrepareList lays out the visible rows' text, then PopulateList emits the quads and that text.
 */
#include "ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "ui/GlyphAtlas.h"
#include "ui/UiBatch.h"
#include "ui/UiSystem.h"

namespace wv {
namespace {
constexpr float kRowPadding = 8;  // canvas units left of the picture and text
}

int Dropdown::clamp(int v) const {
  // The empty case comes first because std::clamp needs low <= high, and the high bound would be
  // -1.
  if (options.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
  v = clamp(v);
  if (v == value) return;
  // The value and label are updated before the event, so handlers see the new choice.
  value = v;
  RefreshLabel();
  onValueChanged.Invoke(value);
}

void Dropdown::SetValueQuietly(int v) {
  value = clamp(v);
  RefreshLabel();
}

const AssetRef<Sprite>& Dropdown::optionImage(size_t i) {
  DropdownOption& o = options[i];
  if (!o.imageOnDemand.empty()) {
    o.image = AssetRef<Sprite>::Named(o.imageOnDemand);
    o.imageOnDemand.clear();  // tried once, found or not
  }
  return o.image;
}

void Dropdown::RefreshLabel() {
  if (!options.empty()) optionImage(static_cast<size_t>(clamp(value)));
  const DropdownOption* o = options.empty() ? nullptr : &options[clamp(value)];
  if (Text* t = captionText.get()) {
    const std::string& shown = o ? o->text : std::string();
    if (t->text != shown) t->text = shown;
  }
  if (Image* img = captionImage.get()) {
    if (!(img->sprite == (o ? o->image : AssetRef<Sprite>()))) img->sprite = o ? o->image : AssetRef<Sprite>();
    bool show = img->sprite.get() != nullptr;
    if (img->enabled() != show) img->SetEnabled(show);
  }
}

void Dropdown::AddOption(std::string text, std::shared_ptr<Sprite> image) {
  DropdownOption o;
  o.text = std::move(text);
  if (image) {
    // The name is copied first, since argument evaluation order is unspecified and image could
    // already be moved from.
    std::string n = image->name;
    o.image = AssetRef<Sprite>(std::move(n), std::move(image));
  }
  options.push_back(std::move(o));
  RefreshLabel();
}

void Dropdown::AddOptionWithImageOnDemand(std::string text, std::string imageName) {
  DropdownOption o;
  o.text = std::move(text);
  o.imageOnDemand = std::move(imageName);
  options.push_back(std::move(o));
  RefreshLabel();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.push_back(DropdownOption{t, {}, {}});
  RefreshLabel();
}

void Dropdown::ClearOptions() {
  options.clear();
  value = 0;
  Hide();
  RefreshLabel();
}

void Dropdown::Show() {
  UiSystem* ui = UiSystem::Get();
  if (!ui || !IsInteractable() || options.empty()) return;
  ui->SetOpenDropdown(this);
  // Open with the chosen row in view.
  placeList();
  // Puts the chosen row near the middle: option 10 of 20 with 8 rows starts the list at 6, while
  // option 19 is held at 12. This needs rows_ fresh from placeList.
  firstRow_ = std::clamp(clamp(value) - rows_ / 2, 0, std::max(0, static_cast<int>(options.size()) - rows_));
  hoverRow_ = -1;
}

void Dropdown::Hide() {
  UiSystem* ui = UiSystem::Get();
  // Hide also runs on disable and on clearing, so it must not close a list that belongs to another
  // drop-down.
  if (ui && ui->openDropdown() == this) ui->SetOpenDropdown(nullptr);
  rowLayouts_.clear();
  rowMeshes_.clear();
}

bool Dropdown::isExpanded() const {
  UiSystem* ui = UiSystem::Get();
  return ui && ui->openDropdown() == this;
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (isExpanded()) Hide();
  else Show();
}

void Dropdown::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

float Dropdown::listFontSize() const {
  if (fontSize > 0) return static_cast<float>(fontSize);
  if (Text* t = captionText.get()) return static_cast<float>(t->fontSize);
  return 20;
}

void Dropdown::placeList() {
  UiSystem* ui = UiSystem::Get();
  float screenH = ui ? ui->screenSize().y : 0;
  float sy = std::fabs(matrix_.sy);
  // The floor of one pixel keeps the division below from being by zero when the scale is 0. At
  // scale 1.5 the default 40 and 320 units give 60-pixel rows, 8 of them at most.
  rowPx_ = std::max(1.0f, itemHeight * sy);
  int fit = std::max(1, static_cast<int>(std::floor(maxListHeight * sy / rowPx_)));
  rows_ = std::min(fit, static_cast<int>(options.size()));
  float h = rows_ * rowPx_;
  Rect r = screenRect_;
  float y = r.yMax();
  if (y + h > screenH && r.y - h >= 0) y = r.y - h;  // no room below: open upwards
  list_ = Rect{r.x, y, r.width, h};
  // The options may have shrunk since the last layout, so the scroll position is pulled back into
  // range.
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, static_cast<int>(options.size()) - rows_));
}

void Dropdown::OnLayout() {
  Selectable::OnLayout();
  // Corrects an out-of-range index written directly, without raising the event. With no options
  // the value is left alone.
  if (!options.empty() && value != clamp(value)) value = clamp(value);
  RefreshLabel();
  if (isExpanded()) {
    if (!IsInteractable() || options.empty()) Hide();
    else placeList();
  }
}

Rect Dropdown::RowRect(int option) const {
  if (!isExpanded() || option < firstRow_ || option >= firstRow_ + rows_) return {};
  return Rect{list_.x, list_.y + (option - firstRow_) * rowPx_, list_.width, rowPx_};
}

int Dropdown::RowAt(Vector2 p) const {
  if (!list_.Contains(p) || rowPx_ <= 0) return -1;
  // Gives an option index, not a screen row: 130 pixels down a list of 60-pixel rows with
  // firstRow_ 6 is option 8.
  int row = firstRow_ + static_cast<int>((p.y - list_.y) / rowPx_);
  return row < static_cast<int>(options.size()) ? row : -1;
}

void Dropdown::ScrollRows(int delta) {
  firstRow_ = std::clamp(firstRow_ + delta, 0, std::max(0, static_cast<int>(options.size()) - rows_));
}

void Dropdown::PrepareList(GlyphAtlas& atlas, float canvasScale) {
  // Sized for all options so that rows can be indexed by option, though only the visible ones are
  // laid out.
  rowLayouts_.resize(options.size());
  rowMeshes_.resize(options.size());
  float sx = std::fabs(matrix_.sx), sy = std::fabs(matrix_.sy);
  TextSettings s;
  s.fontSize = listFontSize();
  s.alignment = Alignment::MiddleLeft;
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  s.verticalOverflow = VerticalOverflow::Overflow;
  s.richText = false;
  for (int k = 0; k < rows_; ++k) {
    int i = firstRow_ + k;
    if (i >= static_cast<int>(options.size())) break;
    float picture = optionImage(static_cast<size_t>(i)) ? itemHeight : 0;
    // list_ is in pixels, so its width is divided back to canvas units: 300 pixels at scale 1.5 is
    // 200, and less 16 of padding and a 40-unit picture that leaves 144.
    Vector2 box{list_.width / (sx > 0 ? sx : 1) - 2 * kRowPadding - picture, itemHeight};
    rowLayouts_[i].Update(options[i].text, s, box);
    rowMeshes_[i].Prepare(rowLayouts_[i], atlas, sx, sy, canvasScale);
  }
}

void Dropdown::PopulateList(UiBatch& batch, GlyphAtlas& atlas, float alpha) {
  Color mul{1, 1, 1, alpha};
  Vector2 w = atlas.whiteUv();
  Rect white{w.x, w.y, 0, 0};
  float sx = std::fabs(matrix_.sx);
  // The backgrounds share one piece because they all sample the atlas's white point; each picture
  // below needs a piece with its own texture.
  batch.BeginPiece(atlas.texture().get());
  batch.AddQuad(list_, white, Color32(listColor * mul));
  for (int k = 0; k < rows_; ++k) {
    int i = firstRow_ + k;
    Rect row = RowRect(i);
    if (i == clamp(value)) batch.AddQuad(row, white, Color32(selectedColor * mul));
    else if (i == hoverRow_) batch.AddQuad(row, white, Color32(highlightColor * mul));
  }
  batch.EndPiece(true);
  for (int k = 0; k < rows_; ++k) {
    int i = firstRow_ + k;
    // The two row vectors are resized and cleared together, so one size check covers both.
    if (i >= static_cast<int>(rowLayouts_.size())) break;
    Rect row = RowRect(i);
    float x = row.x + kRowPadding * sx;
    if (const Sprite* pic = optionImage(static_cast<size_t>(i)).get(); pic && pic->texture) {
      float side = row.height - kRowPadding * sx;
      Rect at{x, row.y + (row.height - side) * 0.5f, side, side};
      float tw = static_cast<float>(pic->texture->width()), th = static_cast<float>(pic->texture->height());
      Rect uv{pic->rect.x / tw, pic->rect.y / th, pic->rect.width / tw, pic->rect.height / th};
      // Keep the picture's aspect inside the square.
      if (pic->rect.width > 0 && pic->rect.height > 0) {
        float aspect = pic->rect.width / pic->rect.height;
        // With side 48 and aspect 2, the picture becomes 48 x 24 and moves down by 12.
        if (aspect > 1) at = Rect{at.x, at.y + (side - side / aspect) * 0.5f, side, side / aspect};
        else at = Rect{at.x + (side - side * aspect) * 0.5f, at.y, side * aspect, side};
      }
      batch.BeginPiece(pic->texture.get());
      batch.AddQuad(at, uv, Color32(Color{1, 1, 1, alpha}));
      batch.EndPiece(true);
      x += itemHeight * sx;
    }
    rowMeshes_[i].Emit(batch, atlas, Vector2{std::round(x), std::round(row.y)}, itemTextColor, mul);
  }
}

}  // namespace wv
