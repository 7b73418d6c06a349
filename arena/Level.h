#pragma once
// One single-player level (or the online arena): a child area of the arena
// scene, switched on only while it is the live level. It holds the player's
// start pose, the spawn points where enemies and packs may appear, the time
// limit with its mission flags, and the cars placed in it by hand.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "profile/SharedEnums.h"

namespace wv {

class SAICSmartAICar;
class SceneObject;
class Transform;

class Level : public Component {
 public:
  std::vector<Ref<SAICSmartAICar>> smartCarList;  // AI cars placed in the level by hand
  int noLaps = 0;                            // laps of a race level (0: the session's default)
  Ref<Transform> LastKnownPosition;          // the player's start pose
  Ref<SceneObject> multipalyerAi;            // online arena only
  std::vector<Ref<SceneObject>> CamerasList;
  std::vector<float> timesList;  // finishing times of the hand-placed cars, ascending
  bool isTimedMission = false;
  bool isSurvivalMission = false;
  float time = 0;  // the time limit in seconds, and the reference for the stars
  bool isEnvOne = false;  // not read
  std::vector<Ref<Transform>> SpwanPoints;
  EnvSetting levelEnvSetting = EnvSetting::WOOD;  // not read
  int index = 0;  // next hand-placed car to enable
  // The objective the start screen shows for this level; empty: the course objective.
  std::string missionText;
  // Where a reset puts the player's car in this level (turned about); unset: the scene's reset point.
  Ref<Transform> resetPoint;

  void OnEnable() override;

  void ActiveCamera(int index);
  void DeActiveCameras();
  void activeCars();
  void setTimesList();
};

}  // namespace wv
