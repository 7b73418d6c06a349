/*
 * Positions the banner frame on the screen and picks its picture.
 */
#include "adsdk/HouseAdBanner.h"

#include "ui/Image.h"
#include "ui/RectLayout.h"

namespace wv {
namespace {

// Anchor and pivot of each position (x right, y down).
Vector2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 0};
    case AdPosition::Bottom:
      return {0.5f, 1};
    case AdPosition::TopLeft:
      return {0, 0};
    case AdPosition::TopRight:
      return {1, 0};
    case AdPosition::BottomLeft:
      return {0, 1};
    case AdPosition::BottomRight:
      return {1, 1};
    case AdPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 0};
}

}  // namespace

void HouseAdBanner::Place(AdPosition position, AdSize size) {
  RectLayout* r = frame.get();
  if (!r) return;
  Vector2 a = AnchorOf(position);
  // Anchors and pivot share one point, so a zero offset sets the frame flush with its edge or
  // corner; BottomRight gives {1, 1}.
  r->anchorMin = a;
  r->anchorMax = a;
  r->pivot = a;
  r->anchoredPosition = {0, 0};
  // At the default 1.5 units per dp, a 320 by 50 banner becomes 480 by 75 canvas units.
  r->sizeDelta = {static_cast<float>(size.width) * unitsPerDp, static_cast<float>(size.height) * unitsPerDp};
}

void HouseAdBanner::ShowPicture(int index) {
  Image* img = picture.get();
  if (!img || pictures.empty() || index < 0) return;
  // The index may grow without limit: with 3 pictures, index 7 shows picture 1.
  img->sprite = pictures[static_cast<size_t>(index) % pictures.size()];
}

}  // namespace wv
