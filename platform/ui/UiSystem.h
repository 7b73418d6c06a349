#pragma once
// The engine service behind the UI. It lays every enabled canvas out
// top-down (rect layouts, list layouts, canvas groups, transforms), turns
// pointer presses and touches into widget events at the start of each frame,
// and draws the canvases as an overlay after the 3D scene.
//
// Draw order is depth first in sibling order, canvases by sortOrder; a press
// goes to the topmost raycast target under it (the reverse of draw order),
// and from there to the nearest widget on that object or above it. A click
// is a press and a release on the same widget. The mouse and each touch are
// separate pointers (the mouse is ignored while touches are down, since the
// first touch also drives it).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Engine.h"
#include "core/Object.h"
#include "math/Vector2.h"
#include "ui/GlyphAtlas.h"
#include "ui/UiBatch.h"
#include "ui/UiMatrix.h"

namespace wv {

class Canvas;
class Component;
class Dropdown;
class Graphic;
class InputField;
class Selectable;
class SceneObject;
class UiComponent;
struct TypeInfo;

struct UiStats {
  int canvases = 0;
  int graphics = 0;   // graphics laid out in the last pass
  int pieces = 0;     // staged pieces in the last drawing
  int drawCalls = 0;  // Draw2D calls of the last drawing
};

class UiSystem : public EngineService {
 public:
  UiSystem();
  ~UiSystem() override;
  // The installed UI system of the running engine, or null.
  static UiSystem* Get();

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

  // The window size the UI is laid out for.
  Vector2 screenSize() const;

  // Lays every canvas out now (input handling and drawing do it themselves).
  void Layout();
  uint64_t layoutPass() const { return pass_; }

  // Against the latest layout: the topmost raycast target at a window point,
  // and the widget a press there would reach (null when none, including when
  // a graphic without a widget takes it).
  Graphic* RaycastAt(Vector2 screen) const;
  Selectable* WidgetAt(Vector2 screen) const;

  // Keyboard focus (an input field being edited).
  Selectable* focused() const;
  void SetFocus(Selectable* s);
  Dropdown* openDropdown() const;
  void SetOpenDropdown(Dropdown* d);
  // A widget going away: its presses, hover and focus end.
  void Forget(Selectable* s);

  // Draws every canvas through Draw2D (the renderer's overlay calls this).
  void Draw();
  const UiStats& stats() const { return stats_; }
  GlyphAtlas& atlas() { return atlas_; }

  // EngineService
  void OnFrameBegin() override;
  void OnShutdown() override;

 private:
  struct Item {
    Graphic* graphic;
    Selectable* widget;
    Rect screen;
    UiMatrix matrix;
    float alpha;
    bool hittable;
    float canvasScale;
  };
  struct WalkState {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    Selectable* widget = nullptr;
  };
  struct CanvasRange {
    size_t begin, end;
  };
  struct Pointer {
    int id = -1;
    Ref<Selectable> pressed;
    Vector2 pressPosition, last;
    Ref<Dropdown> list;  // pressed on an open drop-down list
    int listRow = -1;
    float listAnchorY = 0;
    bool scrolled = false;
  };

  void walk(SceneObject* obj, const Rect& parentRect, const UiMatrix& parentMatrix, WalkState st,
            const Rect* forced, int canvasIndex, bool isRoot);
  Vector2 childSize(SceneObject* child) const;
  int raycast(Vector2 p) const;
  void ensureLayout();
  Pointer* findPointer(int id);
  void press(int id, Vector2 p);
  void drag(int id, Vector2 p);
  void release(int id, Vector2 p, bool click);
  void updateHover();
  void drawCaret(InputField* field, float alpha);

  // Whether components of a registered type are UI components, found once
  // per type (cheaper than a dynamic_cast per component per pass).
  UiComponent* asUi(Component* c);
  std::unordered_map<const TypeInfo*, bool> uiTypes_;

  // Where a canvas lands this pass: its root rect and map, and for glyph
  // rasters a scale that changes in steps as a world canvas moves.
  struct Placement {
    Canvas* canvas;
    Rect root;
    UiMatrix matrix;
    float rasterScale;
    float distance;  // world canvases: from the camera
  };
  bool place(Canvas* c, Vector2 window, Placement& out) const;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> ordered_;
  std::vector<Placement> placements_;
  std::vector<Item> items_;
  std::vector<CanvasRange> ranges_;
  std::vector<Rect> rectStack_;
  std::vector<Vector2> sizeStack_;
  uint64_t pass_ = 0;
  bool dirty_ = true;
  float canvasScale_ = 1;  // of the canvas being walked

  std::vector<Pointer> pointers_;
  Ref<Selectable> focused_;
  double focusTime_ = 0;
  Ref<Selectable> hovered_;
  Ref<Dropdown> open_;
  int openCanvas_ = -1, focusCanvas_ = -1;
  float openAlpha_ = 1, focusAlpha_ = 1;
  bool lastInputTouch_ = false;

  GlyphAtlas atlas_;
  UiBatch batch_;
  UiStats stats_;
};

}  // namespace wv
