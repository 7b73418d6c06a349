#pragma once
// An enemy spawn marker of a level. When the level starts it counts one more
// enemy to kill and creates its car 1 m above itself, facing its way, with
// its circuit and follow flags. A reserve marker takes its car from the level
// session's reserve templates in turn (the shared counter `index`, set to 0
// by the session) and queues the car switched off, to enter after a kill.
// A reserve marker finds no templates: it is skipped (and not counted), with
// a log line.
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Template.h"

namespace wv {

class Level;
class SAICWaypointsContainer;

class EnemySelfCreater : public Component {
 public:
  static inline int index = -1;

  AssetRef<Template> eneyVehicle;
  Ref<SAICWaypointsContainer> waypointsContainer;
  bool FollowPlayer = false;
  bool isSemiFollowPlayer = false;
  Ref<Level> level;  // not read
  bool IsReserve = false;

  void Start() override;

  // The car it created (null before it starts, or when skipped).
  SceneObject* created() const { return created_.get(); }

 private:
  Ref<SceneObject> created_;
};

}  // namespace wv
