/*
 * Turns JSON object entries into scene objects with their components, in steps a caller can spread
 * out. Queue and QueueOne fill a work list, Step takes entries from its front and puts their
 * children back there, and Finish connects the references and runs the validators. Template
 * entries are built by a nested builder, then changed by the keys of the entry that named them.
 * Errors are thrown as ContentError with the place taken from the current object, component and
 * field, so those must be kept up to date while building. After an error, Abort discards what was
 * built.
 */
#include "core/SceneBuilder.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "core/Transform.h"

namespace wv {

SceneBuilder::SceneBuilder(Engine& engine, Scene* scene, std::string fileLabel)
    : engine_(engine), scene_(scene), file_(std::move(fileLabel)) {}

SceneBuilder::~SceneBuilder() = default;

namespace {
// While objects are being built no lifecycle callback runs; the caller starts
// the lifecycle once the whole build has succeeded.
struct BuildGuard {
  Engine& e;
  // Being tied to scope, the guard also ends the build when an error is thrown. Guards nest,
  // because a template is built while the outer Step still holds one.
  explicit BuildGuard(Engine& engine) : e(engine) { e.BeginBuild(); }
  ~BuildGuard() { e.EndBuild(); }
};
}  // namespace

// Empty parts are left out, giving for example: level.json: object 'Door/Handle': component
// 'Light': field 'color'.
std::string SceneBuilder::location() const {
  std::string s = file_;
  if (!curObject_.empty()) s += ": object '" + curObject_ + "'";
  if (!curComponent_.empty()) s += ": component '" + curComponent_ + "'";
  if (!curField_.empty()) s += ": field '" + curField_ + "'";
  return s;
}

// This always throws, and the callers rely on it: the code after a failed check assumes the check
// held.
void SceneBuilder::fail(const std::string& what) const { throw ContentError(location() + ": " + what); }

void SceneBuilder::Queue(const Value& objects, Transform* parent) {
  if (!objects.isArray()) {
    curObject_.clear();
    fail("\"objects\" must be a list of object entries");
  }
  // The queue holds pointers into the caller's JSON, which must stay alive and unchanged until
  // these entries are built.
  for (auto& e : objects.asArray()) work_.push_back({&e, parent, true});
  total_ += objects.size();
}

void SceneBuilder::QueueOne(const Value& entry, Transform* parent) {
  work_.push_back({&entry, parent, true});
  ++total_;
}

// The budget counts entries taken from the queue. A template entry counts as one, however many
// objects the template holds. The result is true once nothing is left to build.
bool SceneBuilder::Step(size_t budget) {
  BuildGuard guard(engine_);
  while (!work_.empty() && budget-- > 0) {
    Work w = work_.front();
    // The entry leaves the queue before it is built, because building pushes its children onto the
    // same front.
    work_.pop_front();
    SceneObject* obj = build(*w.entry, w.parent, w.topLevel);
    if (w.topLevel) roots_.push_back(obj);
    ++created_;
  }
  return work_.empty();
}

namespace {
const char* kObjectKeys[] = {"name", "id", "tag", "layer", "active", "static", "position",
                             "rotation", "scale", "components", "children", "template"};
bool isObjectKey(const std::string& k) {
  for (auto* o : kObjectKeys)
    if (k == o) return true;
  return false;
}
}  // namespace

SceneObject* SceneBuilder::build(const Value& entry, Transform* parent, bool topLevel) {
  std::string parentPath = parent ? parent->gameObject()->path() : "";
  curComponent_.clear();
  curField_.clear();
  if (!entry.isObject()) {
    curObject_ = parentPath;
    fail("an object entry must be a JSON object");
  }
  const Value* nameV = entry.find("name");
  std::string name = nameV && nameV->isString() ? nameV->asString() : "";
  // The path is set before the remaining checks so that their messages can name the object.
  curObject_ = parentPath.empty() ? name : parentPath + "/" + name;
  for (auto& [k, v] : entry.asObject()) {
    (void)v;
    if (!isObjectKey(k)) fail("unknown key \"" + k + "\"");
  }
  if (nameV && !nameV->isString()) fail("\"name\" must be a string");

  SceneObject* obj;
  if (const Value* t = entry.find("template")) {
    if (!t->isString()) fail("\"template\" must be a template name");
    obj = buildFromTemplate(entry, parent);
  } else {
    if (!nameV) fail("an object needs a \"name\"");
    obj = engine_.CreateObject(name, scene_, parent);
  }
  if (topLevel) topLevel_.push_back(obj);  // so that a failure below discards it
  applyObjectKeys(obj, entry, entry.find("template") != nullptr);
  return obj;
}

// The nested builder has its own ids and references, so two instances of one template can use the
// same ids without clashing, and the template's references resolve within its own instance.
SceneObject* SceneBuilder::buildFromTemplate(const Value& entry, Transform* parent) {
  const std::string& tname = entry.find("template")->asString();
  std::string err;
  auto tmpl = Assets::Load<Template>(tname, &err);
  if (!tmpl) fail("template \"" + tname + "\" cannot be loaded: " + err);
  keepAlive_.push_back(tmpl);
  SceneBuilder sub(engine_, scene_, tmpl->file());
  // Validation waits for the outer builder: the entry's overrides are applied only after this
  // method returns, and the outermost Finish walks the whole tree, instances included.
  sub.SetValidates(false);
  try {
    sub.QueueOne(tmpl->root(), parent);
    sub.Step();
    sub.Finish();
  } catch (const ContentError&) {
    // The half-built instance is known only to the nested builder, so it must be discarded here
    // before the error travels on, still naming the template's file.
    sub.Abort();
    throw;
  }
  return sub.roots().front();
}

void SceneBuilder::applyObjectKeys(SceneObject* obj, const Value& entry, bool isTemplateInstance) {
  Transform* tr = obj->transform();
  for (auto& [key, v] : entry.asObject()) {
    curField_.clear();
    curComponent_.clear();
    if (key == "name") {
      obj->SetName(v.asString());
    } else if (key == "id") {
      if (!v.isString() || v.asString().empty()) fail("\"id\" must be a non-empty string");
      if (ids_.count(v.asString())) fail("the id \"" + v.asString() + "\" is used twice");
      ids_[v.asString()] = obj;
    } else if (key == "tag") {
      if (!v.isString()) fail("\"tag\" must be a string");
      if (!engine_.project().IsTag(v.asString())) fail("unknown tag \"" + v.asString() + "\"");
      obj->tag_ = v.asString();
    } else if (key == "layer") {
      int layer = -1;
      // A layer may be given by name or as a whole number from 0 to 31; anything else leaves -1
      // and fails below.
      if (v.isString()) layer = engine_.project().NameToLayer(v.asString());
      else if (v.isInt() && v.asInt() >= 0 && v.asInt() < 32) layer = static_cast<int>(v.asInt());
      if (layer < 0) fail("unknown layer " + reflect_detail::Describe(v));
      obj->layer_ = layer;
    } else if (key == "active") {
      if (!v.isBool()) fail("\"active\" must be true or false");
      obj->activeSelf_ = v.asBool();
    } else if (key == "static") {
      if (!v.isBool()) fail("\"static\" must be true or false");
      obj->isStatic = v.asBool();
    } else if (key == "position" || key == "rotation" || key == "scale") {
      curField_ = key;
      try {
        if (key == "position") {
          Vector3 p;
          reflect_detail::ReadFloats(v, &p.x, 3, "[x, y, z]");
          tr->SetLocalPosition(p);
        } else if (key == "rotation") {
          Quaternion q;
          reflect_detail::Read(v, q, *this);
          tr->SetLocalRotation(q.normalized());
        } else {
          Vector3 s;
          reflect_detail::ReadFloats(v, &s.x, 3, "[x, y, z]");
          tr->SetLocalScale(s);
        }
      } catch (const FieldError& e) {
        fail(e.what());
      }
      curField_.clear();
    } else if (key == "components") {
      if (!v.isArray()) fail("\"components\" must be a list");
      for (auto& c : v.asArray()) ApplyComponent(obj, c, isTemplateInstance);
    } else if (key == "children") {
      if (!v.isArray()) fail("\"children\" must be a list");
      // Children go ahead of waiting entries, so a subtree is finished before its next sibling
      // starts. With X waiting, children A and B first give B, A, X, and reversing the first two
      // gives A, B, X. They are not marked top level, since their parent's tree already covers
      // them.
      for (auto& c : v.asArray()) work_.push_front({&c, tr, false});
      // Keep sibling order: the pushes above reversed it.
      std::reverse(work_.begin(), work_.begin() + static_cast<long>(v.size()));
      total_ += v.size();
    }
  }
}

// Finds or creates the component, then reads each key into the field of that name. With merge set,
// an entry changes an existing component of the same type and leaves the fields it does not
// mention alone.
void SceneBuilder::ApplyComponent(SceneObject* obj, const Value& entry, bool merge) {
  curObject_ = obj->path();
  curField_.clear();
  curComponent_.clear();
  if (!entry.isObject()) fail("a component entry must be a JSON object");
  const Value* typeV = entry.find("$type");
  if (!typeV || !typeV->isString()) fail("a component entry needs \"$type\"");
  curComponent_ = typeV->asString();
  const TypeInfo* ti = TypeRegistry::Get().Find(typeV->asString());
  if (!ti || !ti->isComponent) fail("unknown component type");

  Component* comp = nullptr;
  // The object already has its transform, so an entry of this type sets fields on that one and
  // never adds another.
  if (ti->type == std::type_index(typeid(Transform))) {
    comp = obj->transform();
  } else if (merge) {
    for (auto& c : obj->components())
      if (c->typeInfo() == ti) {
        comp = c.get();
        break;
      }
  }
  if (!comp) {
    if (!ti->create) fail("this component type cannot be created from data");
    comp = engine_.AddComponent(obj, ti);
  }
  for (auto& [key, v] : entry.asObject()) {
    if (key == "$type") continue;
    curField_ = key;
    if (key == "$enabled") {
      if (!v.isBool()) fail("\"$enabled\" must be true or false");
      comp->enabled_ = v.asBool();
      continue;
    }
    const FieldInfo* f = ti->FindField(key);
    if (!f) fail("unknown field");
    try {
      // The value is written into the component first and checked there, so a refused value is
      // already in place when the error is thrown; discarding the tree is what removes it.
      f->read(f->locate(comp), v, *this);
      if (f->check)
        if (std::string bad = f->check(f->locate(comp)); !bad.empty()) throw FieldError(bad);
    } catch (FieldError& e) {
      // The reader reports where inside the value it failed: for key "points", "[2]" becomes
      // "points[2]" and "x" becomes "points.x".
      if (!e.where.empty()) curField_ = key + (e.where[0] == '[' ? "" : ".") + e.where;
      fail(e.what());
    }
  }
  curField_.clear();
  curComponent_.clear();
}

void SceneBuilder::DeferRef(const std::string& path, std::function<std::string(SceneObject*)> assign) {
  // The target may not be built yet, so the lookup waits for Finish. The location is saved now
  // because the current object and field will have moved on by then.
  refs_.push_back({path, std::move(assign), location()});
}

// A path starting with "@" is looked up by id. Otherwise the first part names a root and the rest
// is searched below it: "Player/Arm/Hand" looks for "Arm/Hand" under "Player". If that fails,
// later roots of the same name are tried. Null means nothing matched.
SceneObject* SceneBuilder::resolvePath(const std::string& path) const {
  if (!path.empty() && path[0] == '@') {
    auto it = ids_.find(path.substr(1));
    return it == ids_.end() ? nullptr : it->second;
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (SceneObject* r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform()->Find(std::string_view(path).substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

void SceneBuilder::Finish() {
  if (!work_.empty()) Step();
  BuildGuard guard(engine_);
  for (auto& d : refs_) {
    SceneObject* target = resolvePath(d.path);
    if (!target) throw ContentError(d.where + ": dangling reference \"" + d.path + "\"");
    std::string err = d.assign(target);
    if (!err.empty()) throw ContentError(d.where + ": reference \"" + d.path + "\": " + err);
  }
  refs_.clear();
  // Validators run after the references are assigned, so they see the components in their final
  // state.
  if (validates_)
    for (SceneObject* root : topLevel_) validateTree(root);
}

void SceneBuilder::validateTree(SceneObject* obj) {
  for (auto& c : obj->components()) {
    // Validators of base types run too, starting from the component's own type, and the first
    // complaint stops the build.
    for (const TypeInfo* t = c->typeInfo(); t; t = t->base) {
      if (!t->validate) continue;
      std::string why = t->validate(*c);
      if (!why.empty())
        throw ContentError(file_ + ": object '" + obj->path() + "': component '" + c->typeInfo()->name + "': " + why);
    }
  }
  for (Transform* child : obj->transform()->children()) validateTree(child->gameObject());
}

void SceneBuilder::Abort() {
  // This uses topLevel_ rather than roots_, because an object that failed while its keys were
  // applied is already in the first list but not yet in the second. The newest trees go first.
  for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) engine_.DiscardTree(*it);
  topLevel_.clear();
  roots_.clear();
  refs_.clear();
  work_.clear();
}

}  // namespace wv
