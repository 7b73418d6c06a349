#pragma once
// Builds scene objects from scene-file data. Objects are created first with
// their fields; references are resolved once every object of the file exists;
// the lifecycle starts only after the whole build succeeded. Any error names
// the file, the object path and the field, and nothing of the build remains.
//
// An object entry:
//   { "name": "Car", "id": "car1", "tag": "Player", "layer": "Car", "active": true,
//     "static": false, "position": [x,y,z], "rotation": [ex,ey,ez] | [x,y,z,w],
//     "scale": [x,y,z], "components": [ {"$type": "Rigidbody", "$enabled": true,
//     "mass": 1200, "target": "Arena/Goal", "other": "@car2"} ], "children": [ ... ] }
// or a template instance with overrides:
//   { "template": "Missile", "name": "M1", "position": [...], "components": [...] }
// A reference is "@id" or a path of names from the file's roots ("Canvas/Panel").
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TypeRegistry.h"
#include "core/Value.h"

namespace wv {

class Engine;
class Scene;
class SceneObject;
class Transform;

class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& msg) : std::runtime_error(msg) {}
};

class SceneBuilder : public ReadContext {
 public:
  SceneBuilder(Engine& engine, Scene* scene, std::string fileLabel);
  ~SceneBuilder() override;

  // Queues the entries of `objects` (a list of object entries) under `parent`.
  void Queue(const Value& objects, Transform* parent);
  void QueueOne(const Value& entry, Transform* parent);
  // Creates up to `budget` queued objects; true when the queue is empty. Throws ContentError.
  bool Step(size_t budget = SIZE_MAX);
  // Resolves every reference, then runs the validation of each built
  // component (TypeInfo::validate). Throws ContentError.
  void Finish();
  // Destroys everything built so far, without callbacks.
  void Abort();
  // Off: Finish skips the validation (the build is checked later, with overrides applied).
  void SetValidates(bool on) { validates_ = on; }

  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t created() const { return created_; }
  size_t queuedTotal() const { return total_; }

  void DeferRef(const std::string& path, std::function<std::string(SceneObject*)> assign) override;

  // Applies one component entry ({"$type": ..., fields}) to `obj`: merges into the
  // first component of that type when `merge` is set, else adds a new one.
  void ApplyComponent(SceneObject* obj, const Value& entry, bool merge);

 private:
  struct Work {
    const Value* entry;
    Transform* parent;
    bool topLevel;  // queued by the caller, not a child entry
  };
  struct Deferred {
    std::string path;
    std::function<std::string(SceneObject*)> assign;
    std::string where;
  };

  SceneObject* build(const Value& entry, Transform* parent, bool topLevel);
  SceneObject* buildFromTemplate(const Value& entry, Transform* parent);
  void applyObjectKeys(SceneObject* obj, const Value& entry, bool isTemplateInstance);
  SceneObject* resolvePath(const std::string& path) const;
  void validateTree(SceneObject* obj);
  [[noreturn]] void fail(const std::string& what) const;
  std::string location() const;

  Engine& engine_;
  Scene* scene_;
  std::string file_;
  std::deque<Work> work_;
  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> topLevel_;  // objects created for the file's own roots
  std::map<std::string, SceneObject*> ids_;
  std::vector<Deferred> refs_;
  std::vector<std::shared_ptr<class Template>> keepAlive_;  // templates whose data is queued
  size_t created_ = 0, total_ = 0;
  // A template built inside another build is checked with it, once the outer
  // entry's overrides are applied.
  bool validates_ = true;
  // Where we are, for messages.
  std::string curObject_, curComponent_, curField_;
};

}  // namespace wv
