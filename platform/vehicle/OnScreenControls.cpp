/*
 * Combines touches, mouse, tilt and the on-screen wheel with the keyboard and gamepad into one
 * DrivingInputs, and draws the buttons and wheel as an overlay. The first inputs() call in a frame
 * polls, and later calls in that frame get the cached reading. Polling also writes each button's
 * input, which draw() uses to show the held ones brighter. Disabling the component or the controls
 * goes through release(), so no button stays held.
 */
#include "vehicle/OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "input/Input.h"
#include "math/Mathf.h"
#include "render/Draw2D.h"
#include "render/Renderer.h"
#include "vehicle/DesktopDriving.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleSettings.h"

namespace wv {

namespace {

// Holds the instances in the order they woke, newest last. Being local to the function, the list
// is built on first use, whatever the order of static initialisation.
std::vector<Ref<OnScreenControls>>& live() {
  static std::vector<Ref<OnScreenControls>> l;
  return l;
}

// 2D shapes for the overlay, in window pixels.
struct Shapes {
  std::vector<Vertex2D> v;
  std::vector<uint32_t> i;

  // Sends all the gathered triangles in one call, then empties both lists together, because the
  // indices count from the start of v.
  void Flush() {
    if (!i.empty()) Draw2D::Triangles(nullptr, v.data(), v.size(), i.data(), i.size());
    v.clear();
    i.clear();
  }
  uint32_t Add(Vector2 p, Color32 c) {
    v.push_back({p, {0, 0}, c});
    return static_cast<uint32_t>(v.size() - 1);
  }
  void Triangle(Vector2 a, Vector2 b, Vector2 c, Color32 col) {
    uint32_t k = Add(a, col);
    Add(b, col);
    Add(c, col);
    i.insert(i.end(), {k, k + 1, k + 2});
  }
  // The corners must follow the outline in order, since both triangles share the diagonal from a
  // to c.
  void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color32 col) {
    uint32_t k = Add(a, col);
    Add(b, col);
    Add(c, col);
    Add(d, col);
    i.insert(i.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
  }
  // A fan around the centre vertex. The rim gets segments + 1 points, the last on top of the first
  // to close the circle; the triangle made at step s joins the centre to rim vertices c + s and c
  // + s + 1.
  void Disc(Vector2 centre, float r, Color32 col, int segments = 32) {
    uint32_t c = Add(centre, col);
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Add({centre.x + std::cos(a) * r, centre.y + std::sin(a) * r}, col);
      if (s > 0) i.insert(i.end(), {c, c + static_cast<uint32_t>(s), c + static_cast<uint32_t>(s) + 1});
    }
  }
  void Ring(Vector2 centre, float r0, float r1, Color32 col, int segments = 40) {
    for (int s = 0; s < segments; ++s) {
      float a0 = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      float a1 = 2 * Mathf::PI * static_cast<float>(s + 1) / static_cast<float>(segments);
      Vector2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
      Quad(centre + d0 * r0, centre + d0 * r1, centre + d1 * r1, centre + d1 * r0, col);
    }
  }
  // A bar from a to b of the given width.
  void Bar(Vector2 a, Vector2 b, float width, Color32 col) {
    Vector2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A bar of no length has no direction, and dividing by len would give NaN corners.
    if (len <= 0) return;
    Vector2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
    Quad(a + n, b + n, b - n, a - n, col);
  }
};

// The pictogram of a button, drawn in a square of side s around c.
void Icon(Shapes& g, DrivingButtonKind kind, Vector2 c, float s, Color32 col) {
  // All the pictograms are built from this unit. The farthest any reaches is 2 u, or 0.36 s, which
  // stays inside the button's radius of 0.5 s.
  float u = s * 0.18f;
  switch (kind) {
    case DrivingButtonKind::Gas:
      g.Triangle({c.x, c.y - 1.6f * u}, {c.x + 1.4f * u, c.y + 0.2f * u}, {c.x - 1.4f * u, c.y + 0.2f * u}, col);
      g.Bar({c.x, c.y}, {c.x, c.y + 1.6f * u}, 0.9f * u, col);
      break;
    case DrivingButtonKind::Brake:
      g.Triangle({c.x, c.y + 1.6f * u}, {c.x - 1.4f * u, c.y - 0.2f * u}, {c.x + 1.4f * u, c.y - 0.2f * u}, col);
      g.Bar({c.x, c.y}, {c.x, c.y - 1.6f * u}, 0.9f * u, col);
      break;
    case DrivingButtonKind::Left:
      g.Triangle({c.x - 1.6f * u, c.y}, {c.x + 0.8f * u, c.y - 1.5f * u}, {c.x + 0.8f * u, c.y + 1.5f * u}, col);
      break;
    case DrivingButtonKind::Right:
      g.Triangle({c.x + 1.6f * u, c.y}, {c.x - 0.8f * u, c.y + 1.5f * u}, {c.x - 0.8f * u, c.y - 1.5f * u}, col);
      break;
    case DrivingButtonKind::Handbrake:
      g.Bar({c.x - 0.7f * u, c.y - 1.4f * u}, {c.x - 0.7f * u, c.y + 1.4f * u}, 0.7f * u, col);
      g.Bar({c.x + 0.7f * u, c.y - 1.4f * u}, {c.x + 0.7f * u, c.y + 1.4f * u}, 0.7f * u, col);
      break;
    case DrivingButtonKind::Nitro:
      g.Triangle({c.x, c.y - 1.8f * u}, {c.x + 1.1f * u, c.y + 1.2f * u}, {c.x - 1.1f * u, c.y + 1.2f * u}, col);
      g.Disc({c.x, c.y + 0.9f * u}, 1.1f * u, col, 16);
      break;
    case DrivingButtonKind::LookBack:
      g.Ring({c.x, c.y}, 0.9f * u, 1.4f * u, col, 20);
      g.Triangle({c.x - 1.9f * u, c.y}, {c.x - 0.4f * u, c.y}, {c.x - 1.15f * u, c.y + 1.0f * u}, col);
      break;
  }
}

// The screen in pixels: the renderer's window, or the last 2D frame's size without one.
Vector2 Screen() {
  if (Renderer* r = Renderer::Get()) return r->windowSize();
  return Draw2D::screenSize();
}

}  // namespace

OnScreenControls* OnScreenControls::current() {
  auto& l = live();
  // Dead references go first, so back() is the newest instance still alive, whether or not it is
  // enabled.
  std::erase_if(l, [](const Ref<OnScreenControls>& r) { return !r; });
  return l.empty() ? nullptr : l.back().get();
}

void OnScreenControls::Awake() {
  live().emplace_back(this);
  // Polling and drawing test each part's active state every time, so switching a button on or off
  // needs no new search.
  buttons_ = gameObject()->GetComponentsInChildren<DrivingButton>(true);
  wheel_ = gameObject()->GetComponentInChildren<SteeringWheel>(true);
}

void OnScreenControls::OnEnable() {
  if (Renderer* r = Renderer::Get(); r && !overlay_) {
    // The callback holds a Ref instead of this, so a draw that comes after the object is gone
    // finds null and does nothing.
    Ref<OnScreenControls> self(this);
    overlay_ = r->AddOverlay(
        [self] {
          if (OnScreenControls* c = self.get()) c->draw();
        },
        overlayOrder);
  }
}

void OnScreenControls::OnDisable() {
  if (Renderer* r = Renderer::Get(); r && overlay_) r->RemoveOverlay(overlay_);
  // Zero means not registered, which lets the next OnEnable add the overlay again.
  overlay_ = 0;
  release();
}

void OnScreenControls::OnDestroy() {
  std::erase_if(live(), [this](const Ref<OnScreenControls>& r) { return !r || r.get() == this; });
}

void OnScreenControls::EnableControls() { controlsEnabled = true; }

void OnScreenControls::DisableControls() {
  controlsEnabled = false;
  release();
}

bool OnScreenControls::controlsActive() const { return controlsEnabled && isActiveAndEnabled(); }

bool OnScreenControls::onScreen() { return VehicleSettings::mobileControls(); }

// Only the Left and Right buttons depend on the steering mode; the pedals and the rest show in all
// of them.
bool OnScreenControls::Shows(const DrivingButton& button) {
  bool steering = button.kind == DrivingButtonKind::Left || button.kind == DrivingButtonKind::Right;
  return !steering || VehicleSettings::mobileController() == MobileController::TouchScreen;
}

bool OnScreenControls::ShowsWheel() { return VehicleSettings::mobileController() == MobileController::SteeringWheel; }

DrivingInputs OnScreenControls::inputs() {
  // This silences the keyboard and gamepad too, because they are read inside poll().
  if (!controlsActive()) return {};
  if (polledFrame_ != Time::frameCount()) {
    polledFrame_ = Time::frameCount();
    poll();
  }
  return cached_;
}

void OnScreenControls::release() {
  for (DrivingButton* b : buttons_) b->input = 0;
  if (wheel_) wheel_->Release();
  cached_ = {};
  // No real frame count matches this value, so the next active inputs() call polls afresh, even
  // within the same frame.
  polledFrame_ = UINT64_MAX;
}

void OnScreenControls::poll() {
  DrivingInputs in = DesktopDriving::Read();
  if (!onScreen()) {
    cached_ = in;
    return;
  }
  // Fingers on the screen, and the mouse standing in for one while no finger is down.
  std::vector<SteeringWheel::Pointer> pointers;
  // Lifted and cancelled fingers are left out, or a button would still read as held when its
  // finger leaves.
  for (const Touch& t : Input::touches())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) pointers.push_back({t.fingerId, t.position});
  if (pointers.empty() && Input::GetMouseButton(0)) pointers.push_back({-1, Input::mousePosition()});

  Vector2 screen = Screen();
  float touchSteer = 0;
  for (DrivingButton* b : buttons_) {
    // Cleared before the test below, so a button hidden or disabled while held does not stay
    // pressed.
    b->input = 0;
    if (!Shows(*b) || !b->isActiveAndEnabled()) continue;
    // Presses go by position alone, with no finger tied to a button: sliding from Left to Right
    // changes the steering, and two fingers can hold two pedals.
    for (auto& p : pointers)
      if (b->Contains(screen, p.position)) b->input = 1;
    switch (b->kind) {
      case DrivingButtonKind::Gas: in.gas = std::max(in.gas, b->input); break;
      case DrivingButtonKind::Brake: in.brake = std::max(in.brake, b->input); break;
      case DrivingButtonKind::Left: touchSteer -= b->input; break;
      case DrivingButtonKind::Right: touchSteer += b->input; break;
      case DrivingButtonKind::Handbrake: in.handbrake = std::max(in.handbrake, b->input); break;
      case DrivingButtonKind::Nitro: in.nitro = std::max(in.nitro, b->input); break;
      case DrivingButtonKind::LookBack: in.lookBack = in.lookBack || b->input > 0; break;
    }
  }
  switch (VehicleSettings::mobileController()) {
    case MobileController::TouchScreen:
      break;
    case MobileController::Gyro: {
      float x = Input::acceleration().x;
      // Subtracting the dead zone makes steering grow from 0 at its edge. With a dead zone of
      // 0.05, a tilt of 0.25 passes on 0.2.
      float beyond = std::fabs(x) > tiltDeadZone ? x - std::copysign(tiltDeadZone, x) : 0.0f;
      touchSteer = Mathf::Clamp(beyond * tiltSensitivity, -1.0f, 1.0f);
      break;
    }
    case MobileController::SteeringWheel:
      if (wheel_ && wheel_->isActiveAndEnabled()) {
        // Unscaled time keeps the wheel's step independent of slowed or paused game time.
        wheel_->Track(pointers.data(), pointers.size(), screen, Time::unscaledDeltaTime());
        touchSteer = wheel_->input();
      }
      break;
  }
  // Any touch steering replaces the keyboard or stick value instead of adding to it; at exactly 0,
  // as when Left and Right are both held, the other value stands.
  if (touchSteer != 0) in.steer = Mathf::Clamp(touchSteer, -1.0f, 1.0f);
  cached_ = in;
}

void OnScreenControls::draw() const {
  if (!onScreen() || !controlsActive()) return;
  Vector2 screen = Draw2D::screenSize();
  Shapes g;
  for (const DrivingButton* b : buttons_) {
    if (!Shows(*b) || !b->isActiveAndEnabled()) continue;
    Rect r = b->ScreenRect(screen);
    Color fill = b->color;
    // The opacity setting replaces the alpha of the button's own colour, and holding the button
    // adds 0.35, up to solid.
    fill.a = b->pressed() ? std::min(1.0f, buttonOpacity + 0.35f) : buttonOpacity;
    g.Disc(r.center(), r.width * 0.5f, Color32(fill));
    g.Ring(r.center(), r.width * 0.46f, r.width * 0.5f, Color32(255, 255, 255, 140));
    Icon(g, b->kind, r.center(), r.width, Color32(255, 255, 255, 230));
  }
  if (wheel_ && ShowsWheel() && wheel_->isActiveAndEnabled()) {
    Vector2 c = wheel_->ScreenCenter(screen);
    float r = wheel_->ScreenRadius(screen);
    // The cap at 1 also keeps the product within the 255 a uint8_t can hold.
    Color32 rim(40, 40, 48, static_cast<uint8_t>(255 * std::min(1.0f, buttonOpacity + 0.3f)));
    Color32 spoke(220, 220, 230, 200);
    g.Ring(c, r * 0.78f, r, rim);
    g.Disc(c, r * 0.2f, rim, 20);
    float a = wheel_->angle * Mathf::Deg2Rad;
    // Three spokes, turned with the wheel (screen y runs down: clockwise is positive).
    for (float base : {-90.0f, 150.0f, 30.0f}) {
      // At angle 0 the first spoke points straight up, and at 90 degrees it points right. Spokes
      // end at 0.8 r, just past the rim's inner edge at 0.78 r, so no gap shows.
      float s = base * Mathf::Deg2Rad + a;
      g.Bar(c, c + Vector2{std::cos(s), std::sin(s)} * (r * 0.8f), r * 0.12f, spoke);
    }
    // The top mark shows how far it is turned.
    float top = -90.0f * Mathf::Deg2Rad + a;
    // 0.89 r is the middle of the rim, halfway between 0.78 r and r.
    g.Disc(c + Vector2{std::cos(top), std::sin(top)} * (r * 0.89f), r * 0.08f, Color32(255, 200, 40, 230), 12);
  }
  // The shapes are only gathered until this call, so anything added to g must come before it.
  g.Flush();
}

}  // namespace wv
