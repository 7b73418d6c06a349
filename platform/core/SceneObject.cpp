/*
 * Changes an object's tag, layer and active flag, and creates, copies, finds and destroys objects
 * through the current Engine. Copies come from a Template by way of SceneBuilder, or from a live
 * object by a two-pass clone. Both routes finish the whole tree, add "(Clone)" to the root's name
 * and call ActivateTree last, so code that runs on activation meets a complete tree. A
 * ContentError from a template is logged and becomes a null result.
 */
#include "core/SceneObject.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneBuilder.h"
#include "core/Template.h"

namespace wv {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

// The tag is checked against the project only while an Engine is current; without one it is stored
// unchecked. A rejected tag leaves the old one in place.
void SceneObject::SetTag(std::string tag) {
  if (Engine* e = Engine::Current(); e && !e->project().IsTag(tag)) {
    Debug::LogError("Tag: " + tag + " is not defined.");
    return;
  }
  tag_ = std::move(tag);
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError("A layer must be between 0 and 31, got " + std::to_string(layer));
    return;
  }
  layer_ = layer;
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes, as it can't be worked out afterwards. Under an inactive
  // parent it is false, and the object stays inactive in the hierarchy even though activeSelf_
  // flips.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  if (Engine* e = Engine::Current()) e->OnActiveChanged(this, was);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name_ + "/" + p;
  return p;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
  const TypeInfo* ti = TypeRegistry::Get().Find(typeName);
  if (!ti || !ti->isComponent || !ti->create) {
    Debug::LogError("Cannot add component: unknown type '" + std::string(typeName) + "'");
    return nullptr;
  }
  return AddComponentOfType(ti);
}

Component* SceneObject::AddComponentOfType(const TypeInfo* type) { return Engine::Get().AddComponent(this, type); }

void SceneObject::SendMessage(std::string_view method, const std::vector<Value>& args) {
  // Refs are collected before the first call because a called method may add or remove components,
  // which would upset a loop over components_. A component that is gone by its turn yields null
  // and is skipped; one added meanwhile is not called.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get()) c->CallMethod(method, args);
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  Engine& e = Engine::Get();
  Scene* scene = parent ? parent->gameObject()->scene() : e.activeScene();
  SceneObject* obj = e.CreateObject(std::move(name), scene, parent);
  return obj;
}

SceneObject* SceneObject::Instantiate(const Template& tmpl, Transform* parent) {
  Engine& e = Engine::Get();
  Scene* scene = parent ? parent->gameObject()->scene() : e.activeScene();
  SceneObject* root = nullptr;
  {
    SceneBuilder b(e, scene, tmpl.file());
    try {
      b.QueueOne(tmpl.root(), parent);
      b.Step();
      b.Finish();
    } catch (const ContentError& err) {
      b.Abort();
      Debug::LogError(err.what());
      return nullptr;
    }
    root = b.roots().front();
  }
  root->SetName(root->name() + "(Clone)");
  e.ActivateTree(root);
  return root;
}

SceneObject* SceneObject::Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation,
                                      Transform* parent, const std::function<void(SceneObject*)>& prepare) {
  Engine& e = Engine::Get();
  // Place before activation so Awake and OnEnable see the final pose.
  e.BeginBuild();
  SceneObject* root = nullptr;
  {
    Scene* scene = parent ? parent->gameObject()->scene() : e.activeScene();
    SceneBuilder b(e, scene, tmpl.file());
    try {
      b.QueueOne(tmpl.root(), parent);
      b.Step();
      b.Finish();
      root = b.roots().front();
    } catch (const ContentError& err) {
      b.Abort();
      Debug::LogError(err.what());
    }
  }
  // Reached on success and after a ContentError alike, which keeps BeginBuild and EndBuild paired;
  // root is still null if the build failed.
  e.EndBuild();
  if (!root) return nullptr;
  root->SetName(root->name() + "(Clone)");
  root->transform()->SetPositionAndRotation(position, rotation);
  // Runs after the name and pose are set, so the callback sees both and can still change them
  // before activation.
  if (prepare) {
    e.BeginBuild();
    prepare(root);
    e.EndBuild();
  }
  e.ActivateTree(root);
  return root;
}

namespace {

// First pass of a clone: creates the objects and their components, parents before children,
// without copying component fields. ctx.map leads from each source instance id to its clone, and
// pairs lists source and copy for the field pass that follows.
SceneObject* cloneStructure(Engine& e, const SceneObject* src, Scene* scene, Transform* parent,
                            CloneContext& ctx, std::vector<std::pair<const Component*, Component*>>& pairs) {
  SceneObject* dst = e.CreateObject(src->name(), scene, parent);
  dst->SetActive(src->activeSelf());
  dst->SetTag(src->tag());
  dst->SetLayer(src->layer());
  dst->isStatic = src->isStatic;
  Transform* st = src->transform();
  Transform* dt = dst->transform();
  dt->SetLocalPosition(st->localPosition());
  dt->SetLocalRotation(st->localRotation());
  dt->SetLocalScale(st->localScale());
  ctx.map[src->instanceId()] = dst;
  ctx.map[st->instanceId()] = dt;
  pairs.emplace_back(st, dt);
  for (auto& c : src->components()) {
    // CreateObject has already supplied the clone's transform, which was paired above, so it must
    // not be added a second time.
    if (c.get() == st) continue;
    const TypeInfo* ti = c->typeInfo();
    if (!ti || !ti->create) continue;
    Component* copy = e.AddComponent(dst, ti);
    copy->SetEnabled(c->enabled());
    ctx.map[c->instanceId()] = copy;
    pairs.emplace_back(c.get(), copy);
  }
  for (Transform* ch : st->children()) cloneStructure(e, ch->gameObject(), scene, dt, ctx, pairs);
  return dst;
}

}  // namespace

SceneObject* SceneObject::Instantiate(const SceneObject* original, Transform* parent) {
  if (!original) return nullptr;
  // Passes position() and rotation(), not the local values, so the copy is placed where the
  // original stands even under another parent.
  return Instantiate(original, original->transform()->position(), original->transform()->rotation(), parent);
}

SceneObject* SceneObject::Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation,
                                      Transform* parent) {
  if (!original) return nullptr;
  Engine& e = Engine::Get();
  Scene* scene = parent ? parent->gameObject()->scene() : e.activeScene();
  CloneContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  e.BeginBuild();
  SceneObject* root = cloneStructure(e, original, scene, parent, ctx, pairs);
  // Fields are copied once every clone exists, so inner references remap.
  for (auto& pair : pairs) {
    const Component* src = pair.first;
    Component* dst = pair.second;
    const TypeInfo* ti = src->typeInfo();
    if (!ti) continue;
    ti->ForEachField([&](const FieldInfo& f) {
      f.copy(f.locate(const_cast<Component*>(src)), f.locate(dst), ctx);
    });
  }
  e.EndBuild();
  root->SetName(original->name() + "(Clone)");
  // Set after the field pass because the root's transform is one of the pairs, and copying its
  // fields later could overwrite the requested pose.
  root->transform()->SetPositionAndRotation(position, rotation);
  e.ActivateTree(root);
  return root;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
  SceneObject* found = nullptr;
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  std::string_view first = nameOrPath.substr(0, nameOrPath.find('/'));
  Engine::Get().ForEachObject([&](SceneObject* o) {
    if (found) return;
    if (!isPath) {
      if (o->name() == nameOrPath) found = o;
      return;
    }
    // For "Canvas/Panel", first is "Canvas" and the search below gets "Panel", from index 7. Only
    // a parentless object can match the first name; if one such root lacks the rest, another root
    // of the same name is still tried.
    if (o->transform()->parent() || o->name() != first) return;
    if (Transform* t = o->transform()->Find(nameOrPath.substr(first.size() + 1)))
      if (t->gameObject()->activeInHierarchy()) found = t->gameObject();
  });
  return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
  SceneObject* found = nullptr;
  Engine::Get().ForEachObject([&](SceneObject* o) {
    if (!found && o->tag() == tag) found = o;
  });
  return found;
}

std::vector<SceneObject*> SceneObject::FindObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  Engine::Get().ForEachObject([&](SceneObject* o) {
    if (o->tag() == tag) out.push_back(o);
  });
  return out;
}

void Destroy(Object* obj, float delay) {
  if (!obj) return;
  Engine& e = Engine::Get();
  // The scheduler takes an absolute time: with the clock at 12 and a delay of 0.5, the due time is
  // 12.5. A zero or negative delay goes straight to RequestDestroy.
  if (delay > 0.0f) e.scheduler().DestroyLater(obj, e.time().time + delay);
  else e.RequestDestroy(obj);
}

void DestroyImmediate(Object* obj) {
  if (obj) Engine::Get().DestroyNow(obj);
}

void SurviveSceneLoads(SceneObject* obj) {
  if (!obj) return;
  Engine::Get().MoveToPersistent(obj->transform()->root()->gameObject());
}

}  // namespace wv
