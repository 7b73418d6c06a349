#pragma once
// A choice from a list of options (text and an optional picture). A click
// opens the list below the drop-down (above it when there is no room below);
// choosing a row sets `value`, raises onValueChanged with its index and
// closes the list; a press anywhere else closes it. Long lists scroll by
// rows (mouse wheel or dragging). The caption text and image show the chosen
// option. SetValue raises the event when the value changes; writing `value`
// directly, or SetValueQuietly, does not.
#include <memory>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"
#include "ui/TextMesh.h"
#include "ui/UiEvent.h"

namespace wv {

class GlyphAtlas;
class UiBatch;

struct DropdownOption {
  std::string text;
  AssetRef<Sprite> image;
  // A picture loaded only when the option is first shown (long lists of flags).
  std::string imageOnDemand;
};

class Dropdown : public Selectable {
 public:
  std::vector<DropdownOption> options;
  int value = 0;
  Ref<Text> captionText;
  Ref<Image> captionImage;
  UiEvent<int> onValueChanged;
  // The open list, in canvas units.
  float itemHeight = 40;
  float maxListHeight = 320;
  int fontSize = 0;  // 0: the caption's size
  Color listColor{1, 1, 1, 1};
  Color itemTextColor{0.12f, 0.12f, 0.12f, 1};
  Color highlightColor{0.86f, 0.91f, 1, 1};
  Color selectedColor{0.74f, 0.84f, 1, 1};

  void SetValue(int v);
  void SetValueQuietly(int v);
  void RefreshLabel();
  void AddOption(std::string text, std::shared_ptr<Sprite> image = nullptr);
  // An option whose picture `imageName` is loaded the first time the option shows.
  void AddOptionWithImageOnDemand(std::string text, std::string imageName);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  void Show();
  void Hide();
  bool isExpanded() const;
  // While expanded: the list on screen, the first row shown and how many fit.
  const Rect& listRect() const { return list_; }
  int firstVisibleRow() const { return firstRow_; }
  int visibleRows() const { return rows_; }
  // The screen rect of an option's row, empty when it is not shown.
  Rect RowRect(int option) const;
  void ScrollRows(int delta);

 protected:
  friend class UiSystem;
  void OnPointerClick(const PointerEvent&) override;
  void OnLayout() override;
  void OnDisable() override;

  int RowAt(Vector2 p) const;
  void PrepareList(GlyphAtlas& atlas, float canvasScale);
  void PopulateList(UiBatch& batch, GlyphAtlas& atlas, float alpha);
  int hoverRow_ = -1;

 private:
  // The option's picture, loading an on-demand one the first time it is needed.
  const AssetRef<Sprite>& optionImage(size_t i);
  int clamp(int v) const;
  float listFontSize() const;
  void placeList();
  Rect list_;
  float rowPx_ = 0;
  int rows_ = 0, firstRow_ = 0;
  std::vector<TextLayout> rowLayouts_;
  std::vector<TextMesh> rowMeshes_;
};

}  // namespace wv
