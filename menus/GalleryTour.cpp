/*
 * Runs a scripted tour as one coroutine: Run reads the shot list, awaits Step for each step and
 * saves a picture when a shot's steps end without an error. Camera, drive and target steps only
 * store what they want in pose_, drive_ and target_; LateUpdate and FixedUpdate keep applying it
 * until a later step changes it. That state carries over from one shot to the next, so the order
 * of shots matters. Failure travels through one error string: empty means success, and the first
 * message ends that shot alone.
 */
#include "menus/GalleryTour.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "adsdk/HouseAdService.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Template.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "input/Input.h"
#include "math/Quaternion.h"
#include "menus/CallByName.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "render/GraphicsQuality.h"
#include "render/RenderValues.h"
#include "render/Renderer.h"
#include "ui/UiDriver.h"
#include "vehicle/CarController.h"
#include "vehicle/CarEffects.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {
namespace {

// Measured on the real clock, so a slowed time scale does not stretch it.
constexpr float kSceneTimeout = 30;

bool SceneIs(const std::string& name) {
  Scene* s = SceneManager::GetActiveScene();
  return s && s->name() == name;
}

float Number(const Value* v, float fallback) { return v && v->isNumber() ? static_cast<float>(v->asNumber()) : fallback; }

bool Vec3(const Value* v, Vector3& out) { return v && ReadVector3(*v, out); }

CarController* PlayerCar() { return VehicleRegistry::activePlayerVehicle(); }

}  // namespace

// Run is still going while steps load other scenes, so its object has to outlive them. The camera
// is parented to it and goes along.
void GalleryTour::Awake() { SurviveSceneLoads(gameObject()); }

void GalleryTour::Start() { StartCoroutine(Run()); }

void GalleryTour::say(const std::string& line) {
  if (!out) return;
  std::fprintf(out, "gallery: %s\n", line.c_str());
  std::fflush(out);
}

Camera* GalleryTour::ensureCamera() {
  if (Camera* c = camera_.get()) return c;
  SceneObject* o = SceneObject::Create("GalleryCamera");
  o->transform()->SetParent(transform());
  Camera* c = o->AddComponent<Camera>();
  // Drawn after the game's own cameras, over the whole view.
  c->depth = 100;
  c->nearPlane = 0.1f;
  c->farPlane = 900;
  camera_ = c;
  return c;
}

// With no picked target this is the player's car, which can change between calls, so the result is
// looked up each time and not kept.
SceneObject* GalleryTour::target() const {
  if (SceneObject* t = target_.get()) return t;
  return PlayerCar() ? PlayerCar()->gameObject() : nullptr;
}

Transform* GalleryTour::subject() const {
  SceneObject* t = target();
  return t ? t->transform() : nullptr;
}

// Runs from LateUpdate, and directly from the camera step so that a new pose holds at once.
// Without an active pose the tour's camera is switched off but kept for the next one, and the
// game's own cameras show again.
void GalleryTour::placeCamera() {
  Camera* cam = camera_.get();
  if (!pose_.active) {
    if (cam) cam->SetEnabled(false);
    return;
  }
  cam = ensureCamera();
  if (!cam->enabled()) cam->SetEnabled(true);
  cam->fieldOfView = pose_.fov;
  Vector3 eye = pose_.position, target = pose_.lookAt;
  // With no subject, the pose's own position and lookAt are used as they stand.
  if (Transform* t = subject()) {
    Vector3 centre = t->position() + Vector3{0, 0.6f, 0};
    if (pose_.orbit) {
      // Round the car from its nose: yaw 0 looks at its front, 90 at its right side.
      Vector3 flat = t->forward();
      // Only the heading counts, so the view does not tip when the car pitches or rolls. A car
      // standing on its nose has almost no horizontal part left and gets the world's forward axis
      // instead.
      flat.y = 0;
      flat = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3::forward();
      Vector3 dir = Quaternion::AngleAxis(pose_.orbitParams.z, Vector3::up()) * flat;
      // orbitParams holds distance, height and yaw in x, y and z. With [6, 2, 90] the eye is 6 to
      // the car's right and 2 above the centre, which itself lies 0.6 above the car's origin.
      eye = centre + dir * pose_.orbitParams.x + Vector3{0, pose_.orbitParams.y, 0};
      target = centre;
    } else if (pose_.lookAtCar) {
      target = centre;
    }
  }
  Vector3 look = target - eye;
  // An eye that sits on its target gives no direction to look in.
  if (look.sqrMagnitude() < 1e-6f) look = Vector3::forward();
  cam->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(look.normalized()));
}

void GalleryTour::FixedUpdate() {
  if (!drive_.active) return;
  CarController* car = PlayerCar();
  // The player's car may be another one after a scene load or a menu choice. The old one gets its
  // controls back before the new one is taken over.
  if (car != driven_.get()) {
    release();
    driven_ = car;
  }
  // drive_ stays active without a car, so the hold resumes as soon as one appears.
  if (!car) return;
  car->externalController = true;
  car->gasInput = drive_.gas;
  car->brakeInput = drive_.brake;
  car->steerInput = drive_.steer;
  car->nitroInput = drive_.nitro;
}

// Works on the car that was taken over, not on whichever is the player's now. The inputs are
// zeroed so that the last held gas or steering does not live on in it. With nothing driven it does
// nothing.
void GalleryTour::release() {
  if (CarController* car = driven_.get()) {
    car->externalController = false;
    car->gasInput = car->brakeInput = car->steerInput = car->nitroInput = 0;
  }
  driven_.reset();
}

void GalleryTour::LateUpdate() { placeCamera(); }

// Presses the mouse button through the input layer instead of calling the widget, so the click
// meets whatever lies on top. With onlyIfShown, a widget that is absent or covered is passed over
// without an error. The path is taken by value, which keeps it alive across the suspensions.
Routine GalleryTour::Click(std::string path, bool onlyIfShown, std::string* error) {
  // Adverts first: wait until none has been on screen for a moment.
  float until = Time::realtimeSinceStartup() + 30;
  auto advert = [] { return HouseAdService::Get() && HouseAdService::Get()->isShowing(); };
  WaitUntil noAdvert{[&] { return !advert() || Time::realtimeSinceStartup() > until; }};
  // Another advert may follow the first, so the loop looks again after a quarter second of quiet.
  // Once the 30 seconds are up it stops waiting and tries the click anyway.
  do {
    co_await noAdvert;
    co_await WaitForRealSeconds{0.25f};
  } while (advert() && Time::realtimeSinceStartup() <= until);
  Vector2 at;
  std::string why;
  if (!UiDriver::CenterOf(path, at, &why)) {
    if (!onlyIfShown) *error = "cannot click " + path + ": " + why;
    co_return;
  }
  std::string reached = UiDriver::DescribeAt(at);
  // The description of the topmost object must begin with the path, so a hit on a child counts
  // too: Canvas/Play/Label will do for Canvas/Play.
  if (reached.rfind(path, 0) != 0) {
    if (!onlyIfShown) *error = "cannot click " + path + ": " + (reached.empty() ? std::string("nothing there") : reached) + " is on top";
    co_return;
  }
  Input::InjectMouseMove(at);
  Input::InjectMouseButton(0, true);
  // Press and release go into separate frames so that the button is seen held. The two frames
  // after the release give the click's effects time before the next step.
  co_await NextFrame{};
  Input::InjectMouseButton(0, false);
  co_await NextFrame{};
  co_await NextFrame{};
}

// The step is taken by reference and used after suspensions, so its owner must outlive the call;
// Run holds the parsed list in its own frame while it awaits.
Routine GalleryTour::Step(const Value& step, std::string* error) {
  if (!step.isObject() || step.asObject().size() != 1) {
    *error = "a step is an object with one key";
    co_return;
  }
  // (Named locals rather than structured bindings or temporaries held across a
  // suspension: the compiler's coroutines mishandle those.)
  const std::string& kind = step.asObject().front().first;
  const Value& arg = step.asObject().front().second;
  if (kind == "click" || kind == "clickIfShown") {
    if (!arg.isString()) {
      *error = kind + " needs an object path";
      co_return;
    }
    co_await Click(arg.asString(), kind == "clickIfShown", error);
  } else if (kind == "noAdvert") {
    // Until no advert has been on screen for a moment (one may follow another).
    float until = Time::realtimeSinceStartup() + std::clamp(Number(&arg, 30), 0.0f, 120.0f);
    auto advert = [] { return HouseAdService::Get() && HouseAdService::Get()->isShowing(); };
    WaitUntil gone{[&] { return !advert() || Time::realtimeSinceStartup() > until; }};
    do {
      co_await gone;
      co_await WaitForRealSeconds{0.5f};
    } while (advert() && Time::realtimeSinceStartup() <= until);
    if (advert()) *error = "an advert stayed on screen";
  } else if (kind == "wait") {
    co_await WaitForRealSeconds{std::clamp(Number(&arg, 0), 0.0f, 120.0f)};
  } else if (kind == "scene" || kind == "load") {
    if (!arg.isString()) {
      *error = kind + " needs a scene name";
      co_return;
    }
    std::string name = arg.asString();
    // "scene" only waits for a change that something else started, such as a click; "load" asks
    // for it first. Both then share the wait and its timeout.
    if (kind == "load") SceneManager::LoadScene(name);
    float until = Time::realtimeSinceStartup() + kSceneTimeout;
    WaitUntil loaded{[&] { return SceneIs(name) || Time::realtimeSinceStartup() > until; }};
    co_await loaded;
    if (!SceneIs(name)) *error = "scene " + name + " did not load";
    co_await NextFrame{};
  } else if (kind == "place") {
    CarController* car = PlayerCar();
    const Value* at = arg.find("at");
    SceneObject* marker = nullptr;
    if (at && at->isString()) marker = at->asString() == "target" ? target() : SceneObject::Find(at->asString());
    if (!car || !marker) {
      *error = !car ? "no player car to place" : "no marker to place the car at";
      co_return;
    }
    Vector3 offset;
    Vec3(arg.find("offset"), offset);
    Transform* m = marker->transform();
    // Only the marker's heading is taken, so a sloping marker still gives a level car.
    Vector3 flat = m->forward();
    flat.y = 0;
    Quaternion rotation = Quaternion::LookRotation(flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3::forward());
    // The offset turns with that heading: [0, 0, -5] puts the car 5 behind the marker. The 0.6
    // lifts it above the marker's own height.
    Vector3 position = m->position() + rotation * offset + Vector3{0, 0.6f, 0};
    // Whatever the last shot held, the car starts straight and coasting.
    drive_.gas = drive_.brake = drive_.steer = drive_.nitro = 0;
    // Cleared on the car as well, because drive_ reaches it only at a physics step, and then only
    // while active.
    car->steerInput = 0;
    car->currentSteerAngle = 0;
    car->Teleport(position, rotation);
    // Speed is given in km/h and the body takes m/s: 80 / 3.6 is about 22.2, along the new
    // heading.
    if (Rigidbody* body = car->rigidbody()) body->SetVelocity(rotation * Vector3::forward() * (Number(arg.find("speed"), 0) / 3.6f));
    co_await NextFrame{};
  } else if (kind == "drive") {
    if (arg.isNull()) {
      // Cleared together with the release, or the next physics step would take the car over again.
      drive_.active = false;
      release();
    } else {
      // Replaces the whole hold: an input left out becomes 0 and does not keep its earlier value.
      // FixedUpdate picks up the car.
      drive_ = {true, Number(arg.find("gas"), 0), Number(arg.find("brake"), 0), Number(arg.find("steer"), 0),
                Number(arg.find("nitro"), 0)};
    }
  } else if (kind == "until") {
    bool airborne = arg.find("airborne") && arg.find("airborne")->isBool() && arg.find("airborne")->asBool();
    // A floor this low lets any height pass, so "above" may be left out. With neither condition
    // given, the wait ends as soon as there is a player's car.
    float above = Number(arg.find("above"), -1e9f);
    float until = Time::realtimeSinceStartup() + Number(arg.find("timeout"), 10);
    auto met = [&] {
      CarController* car = PlayerCar();
      if (!car) return false;
      return (!airborne || car->groundedWheelCount() == 0) && car->transform()->position().y > above;
    };
    // Kept for the failure message alone, to show how near the car came before time ran out.
    float highest = -1e9f;
    int fewestDown = 99;
    WaitUntil there{[&] {
      if (CarController* car = PlayerCar()) {
        highest = std::max(highest, car->transform()->position().y);
        fewestDown = std::min(fewestDown, car->groundedWheelCount());
      }
      return met() || Time::realtimeSinceStartup() > until;
    }};
    co_await there;
    // The wait ends on success and on timeout alike, so the condition is asked once more.
    if (!met()) {
      char why[160];
      std::snprintf(why, sizeof why, "the car did not get there in time (highest at y %.1f, fewest wheels down %d)",
                    highest, fewestDown);
      *error = why;
    }
  } else if (kind == "camera") {
    if (arg.isString() && arg.asString() == "game") {
      // A default pose is inactive, which makes placeCamera switch the tour's camera off.
      pose_ = CameraPose();
    } else if (arg.isObject()) {
      // Built aside and stored only once complete, so a malformed step leaves the earlier pose
      // standing.
      CameraPose p;
      p.active = true;
      p.fov = Number(arg.find("fov"), 50);
      // "orbit" wins when "position" is given too.
      if (Vec3(arg.find("orbit"), p.orbitParams)) {
        p.orbit = true;
      } else if (!Vec3(arg.find("position"), p.position)) {
        *error = "camera needs \"orbit\" or \"position\"";
        co_return;
      }
      const Value* look = arg.find("lookAt");
      if (look && look->isString() && look->asString() == "car") p.lookAtCar = true;
      else if (!p.orbit && !Vec3(look, p.lookAt)) p.lookAt = p.position + Vector3::forward();
      pose_ = p;
    } else {
      *error = "camera needs an object or \"game\"";
      co_return;
    }
    placeCamera();
  } else if (kind == "call") {
    const Value* path = arg.find("path");
    const Value* method = arg.find("method");
    const Value* args = arg.find("args");
    std::vector<Value> values;
    if (args && args->isArray()) values = args->asArray();
    SceneObject* to = nullptr;
    if (path && path->isString() && path->asString() == "car") to = PlayerCar() ? PlayerCar()->gameObject() : nullptr;
    else if (path && path->isString() && path->asString() == "target") to = target();
    else if (path && path->isString()) to = SceneObject::Find(path->asString());
    // The method is called within this test, and only after the object and the name have been
    // found good; a refused call ends in the same error.
    if (!to || !method || !method->isString() || !CallByName(to, method->asString(), values)) {
      *error = "cannot call that method there";
      co_return;
    }
    co_await NextFrame{};
  } else if (kind == "damage") {
    CarEffects* fx = PlayerCar() ? PlayerCar()->GetComponent<CarEffects>() : nullptr;
    if (!fx) {
      *error = "the player's car has no effects";
      co_return;
    }
    fx->damage = std::clamp(Number(&arg, 0), 0.0f, 1.0f);
  } else if (kind == "target") {
    const Value* tag = arg.isObject() ? arg.find("nearestTagged") : nullptr;
    if (arg.isString() && arg.asString() == "car") {
      target_.reset();
    } else if (tag && tag->isString()) {
      // The nearest other one, so that a second pick moves on to the next car.
      Vector3 from = PlayerCar() ? PlayerCar()->transform()->position() : Vector3::zero();
      SceneObject* best = nullptr;
      float bestDistance = 1e30f;
      // Tags may sit on parts, so the top objects are compared. With cars 10 and 20 away, the
      // first pick takes the one at 10, the second the one at 20, and a third goes back to the
      // first.
      for (SceneObject* o : SceneObject::FindObjectsWithTag(tag->asString())) {
        SceneObject* top = o->transform()->root()->gameObject();
        float d = Vector3::Distance(top->transform()->position(), from);
        if (top != target_.get() && d < bestDistance) {
          best = top;
          bestDistance = d;
        }
      }
      if (!best) {
        *error = "nothing tagged " + tag->asString();
        co_return;
      }
      target_ = best;
    } else {
      *error = "target needs \"car\" or {\"nearestTagged\": TAG}";
    }
  } else if (kind == "spawn") {
    const Value* name = arg.find("template");
    const Value* at = arg.find("at");
    Transform* marker = nullptr;
    if (at && at->isString()) {
      SceneObject* o = at->asString() == "target" ? target()
                       : at->asString() == "car"  ? (PlayerCar() ? PlayerCar()->gameObject() : nullptr)
                                                  : SceneObject::Find(at->asString());
      marker = o ? o->transform() : nullptr;
    }
    std::string why;
    std::shared_ptr<Template> tmpl = name && name->isString() ? Template::Load(name->asString(), why) : nullptr;
    if (!tmpl || !marker) {
      *error = !tmpl ? "no such template: " + why : "no marker to spawn at";
      co_return;
    }
    Vector3 offset;
    Vec3(arg.find("offset"), offset);
    Vector3 flat = marker->forward();
    flat.y = 0;
    Quaternion facing = Quaternion::LookRotation(flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3::forward());
    // Yaw turns the object only, not its offset: [0, 0, 10] with yaw 90 stands 10 ahead of the
    // marker, crosswise to it.
    Quaternion rotation = facing * Quaternion::Euler(0, Number(arg.find("yaw"), 0), 0);
    SceneObject::Instantiate(*tmpl, marker->position() + facing * offset, rotation);
    co_await NextFrame{};
  } else if (kind == "timeScale") {
    // Holds for later shots too, until another step changes it or Run ends. The timed waits here
    // count real seconds, so even 0 does not stall them.
    Time::SetTimeScale(std::clamp(Number(&arg, 1), 0.0f, 4.0f));
  } else {
    *error = "unknown step \"" + kind + "\"";
  }
}

Routine GalleryTour::Run() {
  std::string file = shotsFile.empty() ? Settings::GetString("gallery.shots") : shotsFile;
  std::string folder = outDir.empty() ? Settings::GetString("gallery.out", "gallery") : outDir;
  std::string text, why;
  JsonParseResult list;
  // The order matters: the text is parsed only after a good read, and the value is looked at only
  // after a good parse. A list that fails counts as one failure.
  if (file.empty() || !ReadTextFile(file, text, &why) || !(list = ParseJson(text)).ok || !list.value.isObject()) {
    say("cannot read the shot list " + file + ": " + (why.empty() ? list.error : why));
    ++failed_;
  } else {
    // With an error code this does not throw.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    quality_ = static_cast<int>(Number(list.value.find("quality"), 5));
    const Value* shots = list.value.find("shots");
    if (!shots || !shots->isArray()) {
      say("the shot list has no \"shots\"");
      ++failed_;
    } else {
      for (const Value& shot : shots->asArray()) {
        const Value* name = shot.find("name");
        const Value* caption = shot.find("caption");
        const Value* steps = shot.find("steps");
        std::string n = name && name->isString() ? name->asString() : "";
        // A picture's name becomes a file name: letters, digits, '-' and '_' only.
        bool plain = !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        });
        // None of a skipped shot's steps are played, so later shots cannot count on what they
        // would have set.
        if (!plain) {
          say("a shot without a plain name (letters, digits, - and _) was skipped");
          ++failed_;
          continue;
        }
        std::string error;
        // A shot without steps is a picture of whatever the game shows at that point.
        if (steps && steps->isArray())
          for (const Value& step : steps->asArray()) {
            co_await Step(step, &error);
            if (!error.empty()) break;
          }
        if (error.empty()) {
          // Set for each picture, with two frames to take effect before the capture.
          GraphicsQuality::SetQualityLevel(quality_);
          co_await NextFrame{};
          co_await NextFrame{};
          Renderer* r = Renderer::Get();
          std::string path = folder + "/" + n + ".png";
          if (!r || !r->SaveScreenshot(path, 1, &error)) error = r ? error : "no renderer";
        }
        if (error.empty()) {
          ++taken_;
          say(n + ".png  " + (caption && caption->isString() ? caption->asString() : n));
        } else {
          ++failed_;
          say(n + " failed: " + error);
        }
      }
    }
  }
  // Controls and time scale are given back on every way out, also when the list could not be read.
  // The camera pose stays as the last shot left it.
  drive_.active = false;
  release();
  Time::SetTimeScale(1);
  finished_ = true;
  say(std::to_string(taken_) + " pictures in " + folder + (failed_ ? ", " + std::to_string(failed_) + " failed" : ""));
  // When the game keeps running, finished(), taken() and failed() tell the outcome.
  if (quitWhenDone) Application::Quit(failed_ ? 1 : 0);
}

}  // namespace wv
