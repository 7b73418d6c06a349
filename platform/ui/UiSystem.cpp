/*
 * Lays out the canvases, turns mouse and touch input into widget events, and draws the result.
 * Layout flattens the element trees into items_, ordered back to front; hit tests read that list
 * from its end and Draw from its start, so both agree on what is on top. OnFrameBegin lays out
 * before it handles input, and Draw lays out once more. Handlers may change the UI in between, so
 * changes set dirty_ and the pointer code calls ensureLayout before it tests a hit.
 */
#include "ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/Renderer.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Dropdown.h"
#include "ui/Graphic.h"
#include "ui/InputField.h"
#include "ui/ListLayout.h"
#include "ui/RectLayout.h"
#include "ui/Selectable.h"

namespace wv {
namespace {

UiSystem* g_ui = nullptr;
// UI components of one object beyond this are not looked at (no object needs so many).
constexpr int kMaxUiComponents = 16;
constexpr double kCaretBlink = 0.5;  // seconds on, seconds off

// A canvas below another active canvas is walked as part of that one. Placing it on its own too
// would list its graphics twice. An inactive or disabled canvas above does not count.
bool HasCanvasAbove(const Canvas* c) {
  for (Transform* t = c->transform()->parent(); t; t = t->parent())
    if (auto* other = t->gameObject()->GetComponent<Canvas>(); other && other->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

UiSystem::UiSystem() {
  g_ui = this;
  // Canvases enabled before the system existed.
  if (Engine* e = Engine::Current())
    e->ForEachObject([&](SceneObject* o) {
      for (auto& c : o->components())
        if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->isActiveAndEnabled()) AddCanvas(cv);
    });
}

UiSystem::~UiSystem() {
  // Cleared only if it still points here, so destroying an older system does not unhook a newer
  // one.
  if (g_ui == this) g_ui = nullptr;
}

UiSystem* UiSystem::Get() { return g_ui; }

void UiSystem::AddCanvas(Canvas* c) {
  // A canvas may be announced both by the constructor's scan and by its own enabling; the second
  // call changes nothing.
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
  dirty_ = true;
}

void UiSystem::RemoveCanvas(Canvas* c) {
  // Entries whose canvas has been destroyed are swept out in the same go.
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
  dirty_ = true;
}

Vector2 UiSystem::screenSize() const {
  if (Renderer* r = Renderer::Get()) return r->windowSize();
  return Draw2D::screenSize();
}

Selectable* UiSystem::focused() const { return focused_.get(); }
Dropdown* UiSystem::openDropdown() const { return open_.get(); }

void UiSystem::SetFocus(Selectable* s) {
  Selectable* old = focused_.get();
  if (old == s) return;
  // Set before OnDeselect runs, so a handler that asks for the focus sees the new widget. The
  // fresh focus time restarts the blink, which makes the caret visible at once.
  focused_ = s;
  focusTime_ = Time::realtimeSinceStartup();
  dirty_ = true;
  if (old) old->OnDeselect();
}

void UiSystem::SetOpenDropdown(Dropdown* d) {
  if (open_.get() == d) return;
  Dropdown* old = open_.get();
  open_ = d;
  dirty_ = true;
  // Only a list replaced by another is hidden from here; passing null just clears the record.
  if (old && d) old->Hide();
}

// Drops the references without calling any handler. Pointers that held the widget stay in the list
// with nothing pressed, so their later release is still matched and ends quietly.
void UiSystem::Forget(Selectable* s) {
  if (focused_.get() == s) focused_ = nullptr;
  if (hovered_.get() == s) hovered_ = nullptr;
  if (open_.get() == s) open_ = nullptr;
  for (auto& p : pointers_)
    if (p.pressed.get() == s) p.pressed = nullptr;
  dirty_ = true;
}

// ------------------------------------------------------------------ layout

bool UiSystem::place(Canvas* c, Vector2 window, Placement& out) const {
  // Returning false leaves the canvas out of this pass. For an overlay with scale 2, a window 1920
  // pixels wide gives a root 960 units wide.
  out.canvas = c;
  out.distance = 0;
  if (c->renderMode == CanvasRenderMode::ScreenOverlay) {
    float f = c->ScaleFor(window);
    out.root = Rect{0, 0, window.x / f, window.y / f};
    out.matrix = UiMatrix{f, f, 0, 0};
    out.rasterScale = f;
    return true;
  }
  Camera* cam = Camera::main();
  if (!cam) return false;
  Vector3 at = c->transform()->position();
  Vector3 p = cam->WorldToScreen(at);
  // Written as a negated comparison so that a NaN depth is rejected too; the scale test below does
  // the same.
  if (!(p.z > cam->nearPlane) || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  // Pixels per metre at the canvas's distance, across the view.
  Vector3 q = cam->WorldToScreen(at + cam->transform()->right());
  float perMetre = std::hypot(q.x - p.x, q.y - p.y);
  float f = perMetre * (c->worldScale > 0 ? c->worldScale : 0.01f);
  if (!(f > 1e-4f) || !std::isfinite(f)) return false;
  const RectLayout* rl = c->GetComponent<RectLayout>();
  Vector2 size = rl ? rl->sizeDelta : Vector2{100, 100};
  Vector2 pivot = rl ? rl->pivot : Vector2{0.5f, 0.5f};
  out.root = Rect{0, 0, std::max(0.0f, size.x), std::max(0.0f, size.y)};
  // The offset puts the pivot on the projected point. With p.x = 400, pivot 0.5, width 100 and f =
  // 2 it is 300, so unit 50 lands on pixel 400.
  out.matrix = UiMatrix{f, f, p.x - pivot.x * out.root.width * f, p.y - pivot.y * out.root.height * f};
  // Half-octave steps: moving cars do not rasterise every size they pass.
  out.rasterScale = std::exp2(std::round(std::log2(f) * 2) / 2);
  out.distance = p.z;
  return true;
}

void UiSystem::Layout() {
  ++pass_;
  // Cleared before the walk, so a change reported while it runs still asks for another pass.
  dirty_ = false;
  items_.clear();
  ranges_.clear();
  ordered_.clear();
  placements_.clear();
  // These stay -1 unless the walk meets the open dropdown or the focused widget; Draw then shows
  // no list or caret.
  openCanvas_ = focusCanvas_ = -1;
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  Vector2 window = screenSize();
  for (auto& r : canvases_) {
    Placement pl;
    if (r->isActiveAndEnabled() && !HasCanvasAbove(r.get()) && place(r.get(), window, pl)) placements_.push_back(pl);
  }
  // World canvases first, farthest first; then the screen by sort order.
  std::stable_sort(placements_.begin(), placements_.end(), [](const Placement& a, const Placement& b) {
    // The sort is stable, so canvases with equal distance or sort order keep their order in
    // canvases_.
    bool aw = a.canvas->renderMode == CanvasRenderMode::WorldSpace, bw = b.canvas->renderMode == CanvasRenderMode::WorldSpace;
    if (aw != bw) return aw;
    if (aw) return a.distance > b.distance;
    return a.canvas->sortOrder < b.canvas->sortOrder;
  });
  for (size_t i = 0; i < placements_.size(); ++i) {
    const Placement& pl = placements_[i];
    ordered_.push_back(pl.canvas);
    size_t begin = items_.size();
    canvasScale_ = pl.rasterScale;
    rectStack_.clear();
    sizeStack_.clear();
    walk(pl.canvas->gameObject(), pl.root, pl.matrix, WalkState{}, &pl.root, static_cast<int>(i), true);
    // ranges_, placements_ and ordered_ share one index, which is also the canvasIndex given to
    // walk.
    ranges_.push_back(CanvasRange{begin, items_.size()});
  }
  stats_.canvases = static_cast<int>(ordered_.size());
  stats_.graphics = static_cast<int>(items_.size());
}

void UiSystem::ensureLayout() {
  if (dirty_) Layout();
}

// The cast's outcome is remembered per registered type, so the walk pays for a dynamic_cast once
// per type and not once per component per frame.
UiComponent* UiSystem::asUi(Component* c) {
  const TypeInfo* ti = c->typeInfo();
  if (!ti) return dynamic_cast<UiComponent*>(c);
  auto it = uiTypes_.find(ti);
  if (it == uiTypes_.end()) it = uiTypes_.emplace(ti, dynamic_cast<UiComponent*>(c) != nullptr).first;
  // Every component of one registered type has the same C++ type.
  return it->second ? static_cast<UiComponent*>(c) : nullptr;
}

// Measures a child as walk will later place it, skipping inactive grandchildren in the same way.
// If the two differed, an outer list would reserve the wrong room for an inner one.
Vector2 UiSystem::childSize(SceneObject* child) const {
  Vector2 size;
  if (auto* rl = child->GetComponent<RectLayout>()) size = rl->sizeDelta;
  // A list that fits its content is as long as its children need, also to
  // the list it sits in.
  auto* list = child->GetComponent<ListLayout>();
  if (list && list->enabled() && list->fitContent) {
    std::vector<Vector2> sizes;
    for (Transform* ch : child->transform()->children())
      if (ch->gameObject()->activeSelf()) sizes.push_back(childSize(ch->gameObject()));
    float len = list->ContentLength(sizes.data(), sizes.size());
    (list->vertical() ? size.y : size.x) = len;
  }
  return size;
}

// Visits an object, then its children. The state is passed by value, so what a group or widget
// changes reaches its descendants but not its siblings. A forced rect, given by a list or by the
// canvas placement, overrides the object's own RectLayout.
void UiSystem::walk(SceneObject* obj, const Rect& parentRect, const UiMatrix& parentMatrix, WalkState st,
                    const Rect* forced, int canvasIndex, bool isRoot) {
  // The whole subtree is skipped and keeps its old pass number, which is how laidOut later tells
  // that it was not reached.
  if (!obj->activeSelf()) return;
  UiComponent* comps[kMaxUiComponents];
  int n = 0;
  RectLayout* rl = nullptr;
  CanvasGroup* group = nullptr;
  ListLayout* list = nullptr;
  for (auto& c : obj->components()) {
    UiComponent* u = asUi(c.get());
    if (!u || n == kMaxUiComponents) continue;
    comps[n++] = u;
    switch (u->uiKind()) {
      case UiComponent::Kind::Layout:
        // A RectLayout counts even when disabled, unlike groups and lists.
        if (!rl) rl = static_cast<RectLayout*>(u);
        break;
      case UiComponent::Kind::Group:
        if (!group && u->enabled()) group = static_cast<CanvasGroup*>(u);
        break;
      case UiComponent::Kind::ListLayout:
        if (!list && u->enabled()) list = static_cast<ListLayout*>(u);
        break;
      default: break;
    }
  }
  Rect rect = forced ? *forced : (rl ? rl->Compute(parentRect) : parentRect);
  Vector2 pivot = rl ? rl->pivot : Vector2{0.5f, 0.5f};

  Transform* t = obj->transform();
  const std::vector<Transform*>& children = t->children();
  // Children of a list, their sizes and rects: kept on stacks shared by the
  // whole walk (no allocation per frame), addressed by index since deeper
  // levels push onto them too.
  size_t stackBase = sizeStack_.size();
  if (list) {
    for (Transform* ch : children)
      if (ch->gameObject()->activeSelf()) sizeStack_.push_back(childSize(ch->gameObject()));
    if (list->fitContent) {
      float len = list->ContentLength(sizeStack_.data() + stackBase, sizeStack_.size() - stackBase);
      if (list->vertical()) {
        // Resizes about the pivot: a height of 100 shrunk to 40 with pivot 0.5 moves y down by 30,
        // and with pivot 0 leaves y where it was.
        rect.y += (rect.height - len) * pivot.y;
        rect.height = len;
      } else {
        rect.x += (rect.width - len) * pivot.x;
        rect.width = len;
      }
    }
  }

  UiMatrix m = parentMatrix;
  // The root's place is already in parentMatrix; applying its transform here would count it twice
  // for a world canvas.
  if (!isRoot) {
    // The transform's offset and its scale about the pivot.
    Vector3 lp = t->localPosition(), ls = t->localScale();
    Vector2 at{rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
    // With the pivot at x = 50, scale 2 and offset 10, tx is 50 - 100 + 10 = -40, so x = 50 maps
    // to 60: scaling leaves the pivot alone and only the offset moves it.
    UiMatrix local{ls.x, ls.y, at.x - at.x * ls.x + lp.x, at.y - at.y * ls.y + lp.y};
    m = parentMatrix * local;
  }

  if (group) {
    if (group->ignoreParentGroups) {
      st.alpha = group->alpha;
      st.interactable = group->interactable;
      st.blocks = group->blocksRaycasts;
    } else {
      st.alpha *= group->alpha;
      st.interactable = st.interactable && group->interactable;
      st.blocks = st.blocks && group->blocksRaycasts;
    }
  }

  Rect screen = m.Apply(rect);
  Graphic* firstGraphic = nullptr;
  for (int k = 0; k < n; ++k)
    if (comps[k]->uiKind() == UiComponent::Kind::Graphic && comps[k]->enabled()) {
      firstGraphic = static_cast<Graphic*>(comps[k]);
      break;
    }
  for (int k = 0; k < n; ++k) {
    UiComponent* u = comps[k];
    u->screenRect_ = screen;
    u->localRect_ = rect;
    u->matrix_ = m;
    u->layoutPass_ = pass_;
    if (u->uiKind() == UiComponent::Kind::Selectable && u->enabled()) {
      auto* s = static_cast<Selectable*>(u);
      s->groupsAllow_ = st.interactable;
      s->nodeGraphic_ = firstGraphic;
      // The first enabled widget on an object takes its graphics and those of the children below,
      // until a widget further down replaces it.
      if (st.widget == nullptr || st.widget->gameObject() != obj) st.widget = s;
      if (s == open_.get()) {
        openCanvas_ = canvasIndex;
        openAlpha_ = st.alpha;
      }
      if (s == focused_.get()) {
        focusCanvas_ = canvasIndex;
        focusAlpha_ = st.alpha;
      }
    }
  }
  // Runs after the rects are stored, so OnLayout can read them, and before the graphics are
  // collected, so what it changes on them counts in this pass.
  for (int k = 0; k < n; ++k)
    if (comps[k]->enabled()) comps[k]->OnLayout();
  for (int k = 0; k < n; ++k) {
    UiComponent* u = comps[k];
    if (u->uiKind() != UiComponent::Kind::Graphic || !u->enabled()) continue;
    auto* g = static_cast<Graphic*>(u);
    items_.push_back(Item{g, st.widget, screen, m, st.alpha, g->raycastTarget && st.blocks, canvasScale_});
  }

  if (list) {
    size_t count = sizeStack_.size() - stackBase;
    size_t rectBase = rectStack_.size();
    rectStack_.resize(rectBase + count);
    list->Arrange(rect, sizeStack_.data() + stackBase, count, rectStack_.data() + rectBase);
    size_t k = 0;
    // OnLayout may have changed the children since they were measured, so k is kept below the
    // number of rects arranged.
    for (size_t i = 0; i < children.size() && k < count; ++i) {
      SceneObject* ch = children[i]->gameObject();
      if (!ch->activeSelf()) continue;
      // Copied out, because a nested list can grow rectStack_ and move its storage while this
      // child is walked.
      Rect r = rectStack_[rectBase + k++];
      walk(ch, rect, m, st, &r, canvasIndex, false);
    }
    rectStack_.resize(rectBase);
    sizeStack_.resize(stackBase);
  } else {
    for (size_t i = 0; i < children.size(); ++i) walk(children[i]->gameObject(), rect, m, st, nullptr, canvasIndex, false);
  }
}

// ------------------------------------------------------------------ hits

int UiSystem::raycast(Vector2 p) const {
  // The last match is the topmost one. Graphics that are not hittable are passed over, so the
  // press reaches what lies behind them.
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].hittable && items_[i].screen.Contains(p)) return static_cast<int>(i);
  return -1;
}

Graphic* UiSystem::RaycastAt(Vector2 p) const {
  int i = raycast(p);
  return i < 0 ? nullptr : items_[i].graphic;
}

Selectable* UiSystem::WidgetAt(Vector2 p) const {
  int i = raycast(p);
  return i < 0 ? nullptr : items_[i].widget;
}

// ------------------------------------------------------------------ input

UiSystem::Pointer* UiSystem::findPointer(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void UiSystem::press(int id, Vector2 pos) {
  if (findPointer(id)) release(id, pos, false);  // a press we never saw end
  ensureLayout();
  Pointer p;
  p.id = id;
  p.pressPosition = p.last = pos;
  // The press is recorded without a widget, so the press that closes a list does not also act on
  // what lies under it.
  if (Dropdown* dd = open_.get()) {
    // An open list takes every press: a row, or a press elsewhere that closes it.
    if (dd->listRect().Contains(pos)) {
      p.list = dd;
      p.listRow = dd->RowAt(pos);
      p.listAnchorY = pos.y;
    } else {
      dd->Hide();
    }
    pointers_.push_back(p);
    dirty_ = true;
    return;
  }
  // Held as a Ref and read again after SetFocus, because ending an edit can destroy the widget
  // that was hit.
  Ref<Selectable> target = WidgetAt(pos);
  if (focused_ && focused_.get() != target.get()) SetFocus(nullptr);  // ends the edit; may change the UI
  if (Selectable* w = target.get(); w && w->IsInteractable()) {
    p.pressed = w;
    // Counts the pointers holding the widget: with two fingers on it, lifting one leaves the count
    // at 1.
    ++w->pressCount_;
    w->pressInside_ = true;
    pointers_.push_back(p);
    w->OnPointerDown(PointerEvent{id, pos, pos});
    dirty_ = true;
    return;
  }
  pointers_.push_back(p);
}

void UiSystem::drag(int id, Vector2 pos) {
  Pointer* p = findPointer(id);
  if (!p || pos == p->last) return;
  p->last = pos;
  if (p->list) {
    Dropdown* dd = p->list.get();
    if (!dd->isExpanded() || dd->rowPx_ <= 0) return;
    // Dragging the list scrolls it a row at a time.
    int rows = static_cast<int>((p->listAnchorY - pos.y) / dd->rowPx_);
    if (rows != 0) {
      dd->ScrollRows(rows);
      // Only whole rows are used up. With an anchor at 100, a pointer at 40 and rows of 25 pixels,
      // the list scrolls 2 rows and the anchor moves to 50, keeping the 10 pixels left over.
      p->listAnchorY -= rows * dd->rowPx_;
      p->scrolled = true;
    }
    return;
  }
  Ref<Selectable> w = p->pressed;
  if (!w) return;
  ensureLayout();
  // Updated on each move, so a widget can tell when the pointer slides off it and when it comes
  // back.
  w->pressInside_ = WidgetAt(pos) == w.get();
  PointerEvent e{id, pos, p->pressPosition};
  w->OnDrag(e);
  dirty_ = true;
}

void UiSystem::release(int id, Vector2 pos, bool click) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
  if (it == pointers_.end()) return;
  // Copied and removed before any handler runs, so a handler that causes another release of this
  // id finds nothing to end.
  Pointer p = *it;
  pointers_.erase(it);
  if (p.list) {
    Ref<Dropdown> dd = p.list;
    if (!dd->isExpanded() || !click || p.scrolled) return;
    int row = dd->RowAt(pos);
    // The row must be the one first pressed, and a drag that scrolled the list never selects.
    if (row >= 0 && row == p.listRow) {
      dd->Hide();
      dd->SetValue(row);
      dirty_ = true;
    }
    return;
  }
  Ref<Selectable> w = p.pressed;
  if (!w) return;
  if (w->pressCount_ > 0) --w->pressCount_;
  ensureLayout();
  // Decided before OnPointerUp, which may move things. The widget is tested again afterwards,
  // since that handler may also have destroyed or disabled it.
  bool over = WidgetAt(pos) == w.get();
  PointerEvent e{id, pos, p.pressPosition};
  w->OnPointerUp(e);
  dirty_ = true;
  if (w && click && over && w->IsInteractable()) w->OnPointerClick(e);
}

void UiSystem::OnFrameBegin() {
  const std::vector<Touch>& touches = Input::touches();
  const bool touching = !touches.empty();
  const Vector2 mouse = Input::mousePosition();
  const Vector2 scroll = Input::mouseScrollDelta();
  const bool mouseBusy = Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0) || Input::GetMouseButton(0);
  // A held pointer or a focused widget keeps the work going without new input, so that lost
  // presses are ended and typed keys arrive.
  if (!touching && !mouseBusy && scroll == Vector2{} && pointers_.empty() && !focused_) return;
  // Afresh: the game (or a test) may have changed the UI since it was drawn.
  Layout();

  if (touching) {
    lastInputTouch_ = true;
    // Copied: handlers may inject input or reset it.
    std::vector<Touch> current = touches;
    for (const Touch& t : current) {
      switch (t.phase) {
        case TouchPhase::Began: press(t.fingerId, t.position); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: drag(t.fingerId, t.position); break;
        case TouchPhase::Ended:
          // A tap that began and ended within one frame shows only its end.
          if (!findPointer(t.fingerId)) press(t.fingerId, t.position);
          release(t.fingerId, t.position, true);
          break;
        case TouchPhase::Canceled: release(t.fingerId, t.position, false); break;
      }
    }
    // Pointers whose touch vanished (input was reset) end without a click.
    for (size_t i = pointers_.size(); i-- > 0;) {
      int id = pointers_[i].id;
      if (id < 0) continue;
      bool present = std::any_of(current.begin(), current.end(), [id](const Touch& t) { return t.fingerId == id; });
      if (!present) release(id, pointers_[i].last, false);
    }
  } else {
    if (mouseBusy) lastInputTouch_ = false;
    // Touches that were still held end here without a click. Touch pointers have ids from 0 up and
    // the mouse is -1.
    for (size_t i = pointers_.size(); i-- > 0;)
      if (pointers_[i].id >= 0) release(pointers_[i].id, pointers_[i].last, false);
    // Down and up can both be set in one frame; this order then still gives a full click.
    if (Input::GetMouseButtonDown(0)) press(-1, mouse);
    if (Input::GetMouseButton(0)) drag(-1, mouse);
    if (Input::GetMouseButtonUp(0)) {
      drag(-1, mouse);
      release(-1, mouse, true);
    } else if (!Input::GetMouseButton(0) && findPointer(-1)) {
      release(-1, mouse, false);  // the button went up unseen (input reset)
    }
  }

  if (scroll.y != 0) {
    ensureLayout();
    int notches = scroll.y > 0 ? -1 : 1;  // wheel up shows earlier rows
    // An open list moves one row per frame with wheel movement, whatever its size, while other
    // widgets get the full delta.
    if (Dropdown* dd = open_.get(); dd && dd->listRect().Contains(mouse)) dd->ScrollRows(notches);
    else if (Selectable* w = WidgetAt(mouse); w && w->IsInteractable()) w->OnScroll(scroll);
  }

  // Keys come after the pointers, so a field focused by this frame's click already receives them.
  if (auto* field = dynamic_cast<InputField*>(focused_.get())) {
    field->ProcessKeys();
    dirty_ = true;
  }
}

void UiSystem::updateHover() {
  Selectable* now = nullptr;
  Vector2 mouse = Input::mousePosition();
  // Nothing is hovered after a touch until a mouse button is used, which keeps the last tapped
  // spot from staying highlighted.
  if (!lastInputTouch_ && Input::touchCount() == 0) now = WidgetAt(mouse);
  Selectable* old = hovered_.get();
  if (old != now) {
    if (old) old->hovered_ = false;
    if (now) now->hovered_ = true;
    hovered_ = now;
  }
  if (Dropdown* dd = open_.get()) dd->hoverRow_ = lastInputTouch_ ? -1 : dd->RowAt(mouse);
}

// ------------------------------------------------------------------ drawing

void UiSystem::drawCaret(InputField* field, float alpha) {
  Text* text = field->textComponent.get();
  if (!text || !text->laidOut()) return;
  double phase = std::fmod(Time::realtimeSinceStartup() - focusTime_, 2 * kCaretBlink);
  // Shown for the first half of each one-second cycle: focus taken at 10.0 s draws the caret at
  // 10.3 s and not at 10.7 s.
  if (phase >= kCaretBlink) return;
  Rect local = text->CaretRect();
  Rect r = text->layoutMatrix().Apply(local);
  // At least one pixel, so that a small scale cannot make the caret vanish; a scale of 2 gives 3
  // pixels.
  r.width = std::max(1.0f, std::round(std::fabs(text->layoutMatrix().sx) * 1.5f));
  r.x = std::round(r.x);
  Color c = field->caretColor;
  c.a *= alpha;
  Vector2 w = atlas_.whiteUv();
  batch_.BeginPiece(atlas_.texture().get());
  // The texture rect has no size, so the whole quad samples one white texel and shows the caret's
  // plain colour.
  batch_.AddQuad(r, Rect{w.x, w.y, 0, 0}, Color32(c));
  batch_.EndPiece(true);
}

void UiSystem::Draw() {
  Layout();
  updateHover();
  auto context = [&](const Item& it) {
    UiDrawContext ctx;
    ctx.batch = &batch_;
    ctx.atlas = &atlas_;
    ctx.screen = it.screen;
    ctx.matrix = it.matrix;
    Color t = it.graphic->tint();
    ctx.multiply = Color{t.r, t.g, t.b, t.a * it.alpha};
    ctx.canvasScale = it.canvasScale;
    return ctx;
  };
  // Glyphs first: rasterising may grow the atlas and move glyphs that
  // earlier texts of this frame would otherwise already have staged.
  Dropdown* dd = open_.get();
  // Glyphs prepared before the atlas changed may have moved, so everything is prepared again until
  // a round leaves the generation alone, at most three times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint64_t generation = atlas_.generation();
    for (const Item& it : items_) it.graphic->Prepare(context(it));
    if (dd && openCanvas_ >= 0) dd->PrepareList(atlas_, placements_[openCanvas_].rasterScale);
    if (atlas_.generation() == generation) break;
  }
  atlas_.Upload();

  batch_.Begin();
  auto* field = dynamic_cast<InputField*>(focused_.get());
  for (size_t c = 0; c < ranges_.size(); ++c) {
    for (size_t i = ranges_[c].begin; i < ranges_[c].end; ++i) items_[i].graphic->Populate(context(items_[i]));
    // The list and the caret follow all graphics of their own canvas but come before the next
    // canvas, so a canvas in front still covers them.
    if (dd && openCanvas_ == static_cast<int>(c)) dd->PopulateList(batch_, atlas_, openAlpha_);
    if (field && focusCanvas_ == static_cast<int>(c)) drawCaret(field, focusAlpha_);
  }
  // Read before Flush; the draw call count is known only after it.
  stats_.pieces = static_cast<int>(batch_.pieceCount());
  stats_.drawCalls = batch_.Flush();
}

// Lets go of widgets without sending them release or deselect events.
void UiSystem::OnShutdown() {
  pointers_.clear();
  focused_ = nullptr;
  hovered_ = nullptr;
  open_ = nullptr;
}

}  // namespace wv
