#pragma once
// A level-building aid: createObject() puts a copy of `clone` at the
// position of `transformPos` under `parent` (for laying out a checkpoint
// chain in a scene being built).
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;
class Transform;

class CreateCheckPoint : public Component {
 public:
  Ref<SceneObject> parent, clone;
  Ref<Transform> transformPos;

  // The copy, or null without a clone or a position.
  SceneObject* createObject();
};

}  // namespace wv
