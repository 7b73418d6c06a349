#pragma once
// The screenshot gallery's walk (the game's `--autopilot --walk gallery`): it
// reads a list of shots, plays each one's steps in the running game — clicks
// in the menus, scene loads, cars placed and driven, a camera set — and then
// writes the picture. One line per picture on stdout:
//   gallery: garage_car1.png  The garage: car 1, Scrapper
// and "gallery: NAME failed: WHY" for a shot that could not be taken (the
// walk goes on with the next one). At the end it quits with status 0, or 1
// when a shot failed.
//
// The list (setting "gallery.shots", a JSON file) and the folder for the
// pictures ("gallery.out"):
//   {"quality": 5, "shots": [{"name": "main_menu", "caption": "...", "steps": [STEP, ...]}, ...]}
// Steps, each an object with one of these keys:
//   {"click": "Canvas/Panels/MainMenu/Play"}   click a widget (after any advert)
//   {"clickIfShown": PATH}                      the same, when it is on screen
//   {"wait": 1.5}                               real seconds
//   {"noAdvert": 30}                            until no advert is on screen (at most 30 s)
//   {"scene": "WhirlPoolDerby"}                 wait (up to 30 s) until that scene runs
//   {"load": "WhirlPoolDerby"}                  load a scene and wait for it
//   {"place": {"at": "StuntArea/Loop/LoopApproach", "offset": [x, y, z], "speed": 80}}
//        the player's car to a marker (offset in the marker's frame), rolling at km/h
//   {"drive": {"gas": 1, "nitro": 1, "steer": 0, "brake": 0}} or {"drive": null}
//        hold the car's controls (each physics step) or give them back
//   {"until": {"airborne": true, "above": 20, "timeout": 8}}
//        wait until the car is off the ground and/or higher than y
//   {"camera": {"orbit": [distance, height, yaw]}}   follow the car from that side
//   {"camera": {"position": [x, y, z], "lookAt": [x, y, z] or "car", "fov": 50}}
//   {"camera": "game"}                          the game's own cameras again
//   {"call": {"path": OBJECT, "method": NAME, "args": [...]}}
//        a method by name on that object ("car": the player's, "target": the target)
//   {"target": {"nearestTagged": "AICarCollider"}}  the object nearest the player's car
//        with that tag (its top object; not the current target): what orbiting
//        cameras, "place" ("at": "target") and calls to "target" use; "car" again
//   {"spawn": {"template": "EnemyCar2", "at": PATH, "car" or "target", "offset": [x, y, z], "yaw": 90}}
//        an object made from a template there (offset in the marker's frame, turned by yaw)
//   {"damage": 0.7}                             how hurt the player's car looks (its CarEffects)
//   {"timeScale": 0.2}
#include <cstdio>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Value.h"
#include "math/Vector3.h"

namespace wv {

class Camera;
class CarController;

class GalleryTour : public Component {
 public:
  std::string shotsFile;  // the list; empty: the "gallery.shots" setting
  std::string outDir;     // the pictures' folder; empty: the "gallery.out" setting
  bool quitWhenDone = true;
  std::FILE* out = stdout;

  bool finished() const { return finished_; }
  int taken() const { return taken_; }
  int failed() const { return failed_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  struct CameraPose {
    bool active = false, orbit = false, lookAtCar = false;
    Vector3 orbitParams, position, lookAt;
    float fov = 50;
  };
  struct Drive {
    bool active = false;
    float gas = 0, brake = 0, steer = 0, nitro = 0;
  };

  Routine Run();
  // Plays one step; "" when it worked, else why not.
  Routine Step(const Value& step, std::string* error);
  Routine Click(std::string path, bool onlyIfShown, std::string* error);
  void say(const std::string& line);
  void placeCamera();
  Camera* ensureCamera();
  void release();

  // The object named "target" in steps; none: the player's car.
  SceneObject* target() const;
  Transform* subject() const;

  CameraPose pose_;
  Ref<SceneObject> target_;
  Drive drive_;
  Ref<CarController> driven_;
  Ref<Camera> camera_;
  bool finished_ = false;
  int taken_ = 0, failed_ = 0;
  int quality_ = 5;
};

}  // namespace wv
