/*
 * Runs the game: it owns the objects, the active scene, a second scene that outlives scene loads,
 * and the services, and steps them frame by frame. Frame advances the clocks, then runs starts,
 * fixed physics steps, Update, due delayed calls, waiting routines and LateUpdate; queued
 * destruction and queued scene changes come at the end of the frame. Components go through
 * activateComponent and deactivateComponent, which decide whether they stand in the three update
 * lists. A hook may create, disable or destroy things, so the code around the hooks works with Ref
 * copies and null slots.
 */
#include "core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Prefs.h"
#include "core/SceneBuilder.h"
#include "core/Template.h"
#include "core/TypeRegistry.h"

#ifndef WV_DEFAULT_CONTENT_DIR
// Used when neither the options nor WV_CONTENT_DIR name a folder; a build may define its own.
#define WV_DEFAULT_CONTENT_DIR "content"
#endif

namespace wv {

namespace {
Engine* g_current = nullptr;
// A Start can enable more components and so queue more starts; this bounds the rounds of one
// flush, and what is left waits for the next flush.
constexpr int kMaxStartRounds = 64;
constexpr size_t kAsyncBudget = 48;  // objects created per frame by an asynchronous load

// Scene and template names come from content and, for networked level loads,
// from peers: only plain names may become file paths.
bool isPlainName(const std::string& n) {
  if (n.empty() || n.size() > 128 || n == "." || n == "..") return false;
  for (char c : n) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == ' ' || c == '.';
    if (!ok) return false;
  }
  // Two dots in a row are refused anywhere, so "a..b" fails although each of its characters is
  // allowed. A slash is never allowed, so a name stays a single path component.
  return n.find("..") == std::string::npos;
}
}  // namespace

Engine& Engine::Get() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

Engine* Engine::Current() { return g_current; }

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  if (g_current) throw std::logic_error("only one engine may run at a time");
  // From here on Get returns this engine, so the rest of the constructor may call code that needs
  // it.
  g_current = this;
  contentDir_ = options_.contentDir;
  if (contentDir_.empty()) {
    const char* env = std::getenv("WV_CONTENT_DIR");
    contentDir_ = env && *env ? env : WV_DEFAULT_CONTENT_DIR;
  }
  active_ = std::make_unique<Scene>("Untitled");
  // Marked as loaded so that components added before any scene file is read are activated at once;
  // AddComponent checks this flag.
  active_->loaded_ = true;
  active_->serial_ = ++sceneSerial_;
  persistent_ = std::make_unique<Scene>("SurvivesSceneLoads");
  persistent_->loaded_ = true;
  RegisterCoreTypes();
  Assets::RegisterLoader<Template>(
      [](const std::string& name, std::string& err) { return Template::Load(name, err); });
  if (options_.loadProject) {
    std::string path = contentDir_ + "/project.json";
    if (std::filesystem::exists(path)) {
      std::string err;
      if (!project_.LoadFile(path, err)) {
        // A constructor that throws gets no destructor call, so the pointer is cleared here;
        // otherwise it would dangle and the next engine would be refused.
        g_current = nullptr;
        throw std::runtime_error(err);
      }
    }
  }
}

// Services shut down first but are freed after the objects, and they still receive OnSceneUnloaded
// in between, so they must stay callable after OnShutdown. The current engine is cleared last
// because hooks run during the teardown may call Get.
Engine::~Engine() {
  for (auto& s : services_) s->OnShutdown();
  // Tear down the scenes with their callbacks, newest scene content first.
  unloadActive();
  std::vector<SceneObject*> roots = persistent_->roots_;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) destroyTree(*it, true);
  processDestroys();
  objects_.clear();
  services_.clear();
  Assets::ClearCache();
  g_current = nullptr;
}

// ---------------------------------------------------------------- frame

void Engine::Frame(double realDelta) {
  // A negative, NaN or infinite step counts as 0, so no clock runs backwards or turns into NaN.
  if (!(realDelta >= 0) || !std::isfinite(realDelta)) realDelta = 0;
  TimeState& t = time_;
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(realDelta);
  t.unscaledTime += realDelta;
  t.realtime += realDelta;
  // The cap and the scale apply to game time only. For a 1 s hitch with a maximum of 0.25 and a
  // timeScale of 0.5, unscaledTime grows by 1 and time by 0.125.
  double capped = std::min(realDelta, static_cast<double>(t.maximumDeltaTime));
  double scaled = capped * static_cast<double>(std::max(0.0f, t.timeScale));
  t.deltaTime = static_cast<float>(scaled);
  t.time += scaled;
  scheduler_.frame = t.frameCount;
  scheduler_.gameTime = t.time;
  scheduler_.realTime = t.realtime;

  for (auto& s : services_) s->OnFrameBegin();
  flushStarts();
  physicsAccumulator_ += scaled;
  runPhysicsSteps();
  // Runs again so that a component enabled during a physics step gets its Start before this
  // frame's Update.
  flushStarts();
  dispatch(kUpdate);
  scheduler_.gameTime = t.time;
  scheduler_.RunDueInvokes(t.time);
  scheduler_.ResumeFrameWaits(t.frameCount, t.time, t.realtime);
  dispatch(kLate);
  endOfFrame();
}

void Engine::RunFrames(int frames, double realDelta) {
  // The frame in which Quit is called still runs to its end; the next one is not begun.
  for (int i = 0; i < frames && !quitRequested_; ++i) Frame(realDelta);
}

void Engine::runPhysicsSteps() {
  TimeState& t = time_;
  // A step of zero or less would never drain the accumulator, so 0.02 takes its place.
  const double fixed = t.fixedDeltaTime > 0 ? t.fixedDeltaTime : 0.02;
  // Enough steps for the longest capped frame plus one: a maximum of 0.25 with a step of 0.02
  // gives 12.5, rounded up to 13, so 14.
  const int maxSteps = static_cast<int>(std::ceil(t.maximumDeltaTime / fixed)) + 1;
  int steps = 0;
  // The small margin lets a step run when rounding has left the accumulator a hair under a whole
  // step.
  while (physicsAccumulator_ + 1e-9 >= fixed && steps < maxSteps) {
    physicsAccumulator_ -= fixed;
    ++steps;
    t.fixedTime += fixed;
    // Code run inside the step reads the fixed step as deltaTime; the frame's own value is kept
    // here and put back for Update.
    float frameDelta = t.deltaTime;
    t.deltaTime = static_cast<float>(fixed);
    t.inFixedStep = true;
    dispatch(kFixed);
    for (auto& s : services_) s->OnPhysicsStep(static_cast<float>(fixed));
    for (auto& s : services_) s->OnAfterPhysicsStep();
    scheduler_.ResumeFixedWaits();
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }
  // When the limit is reached with more than one step still owed, the whole backlog is dropped and
  // fixedTime falls behind game time.
  if (steps == maxSteps && physicsAccumulator_ > fixed) physicsAccumulator_ = 0;  // do not spiral
}

// Turns an exception thrown by one component's hook into a log line, so the pass over the other
// components goes on.
bool Engine::safeCall(Component* c, const char* what, void (Component::*fn)()) {
  try {
    (c->*fn)();
  } catch (const std::exception& ex) {
    Debug::LogError(std::string("Exception in ") + (c->type_ ? c->type_->name : "component") + "." + what + " on '" +
                    (c->owner_ ? c->owner_->path() : "") + "': " + ex.what());
  }
  return true;
}

void Engine::dispatch(ListKind kind) {
  static void (Component::*const fns[3])() = {&Component::FixedUpdate, &Component::Update, &Component::LateUpdate};
  static const char* const names[3] = {"FixedUpdate", "Update", "LateUpdate"};
  // Holes are closed before the count is taken. During the loop a removal only sets a slot to null
  // and an addition goes to the end, so the index stays right while hooks change the list.
  compactLists();
  auto& list = lists_[kind];
  const size_t n = list.size();  // components added meanwhile wait for the next pass
  auto fn = fns[kind];
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Null stands for a component removed since the lists were compacted, perhaps by a hook
    // earlier in this pass.
    if (!c) continue;
    try {
      (c->*fn)();
    } catch (const std::exception& ex) {
      Debug::LogError(std::string("Exception in ") + (c->type_ ? c->type_->name : "component") + "." + names[kind] +
                      " on '" + c->owner_->path() + "': " + ex.what());
    }
  }
}

void Engine::compactLists() {
  if (!listsHaveHoles_) return;
  for (int k = 0; k < 3; ++k) {
    auto& list = lists_[k];
    size_t w = 0;
    // Slides the live entries forward and keeps their order. [A, null, C] becomes [A, C], and C's
    // slot changes from 2 to 1, because removeFromLists finds an entry by its slot.
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->listSlot_[k] = static_cast<int>(w);
      ++w;
    }
    list.resize(w);
  }
  listsHaveHoles_ = false;
}

void Engine::addToLists(Component* c) {
  const TypeInfo* ti = c->type_;
  if (!ti) return;
  const bool wants[3] = {ti->hasFixedUpdate, ti->hasUpdate, ti->hasLateUpdate};
  for (int k = 0; k < 3; ++k) {
    // Only types with the hook are listed, so the others cost nothing per frame. A slot of 0 or
    // more means the component is already listed, so a second call adds nothing.
    if (!wants[k] || c->listSlot_[k] >= 0) continue;
    c->listSlot_[k] = static_cast<int>(lists_[k].size());
    lists_[k].push_back(c);
  }
}

void Engine::removeFromLists(Component* c) {
  for (int k = 0; k < 3; ++k) {
    int slot = c->listSlot_[k];
    if (slot < 0) continue;
    // Set to null rather than erased: erasing would shift entries under a running dispatch and
    // leave other components with stale slots.
    lists_[k][static_cast<size_t>(slot)] = nullptr;
    c->listSlot_[k] = -1;
    listsHaveHoles_ = true;
  }
}

void Engine::flushStarts() {
  for (int round = 0; round < kMaxStartRounds && !startQueue_.empty(); ++round) {
    // The queue is taken out first, so a component enabled by one of these Starts goes into the
    // fresh queue and is handled in the next round.
    std::vector<Ref<Component>> queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : queue) {
      Component* c = r.get();
      if (!c) continue;
      c->startQueued_ = false;
      // A component disabled before its Start stays unstarted; enabling it later queues it again,
      // since startQueued_ is now false.
      if (c->started_ || !c->onEnableCalled_) continue;
      c->started_ = true;
      safeCall(c, "Start", &Component::Start);
      // Start may have destroyed or disabled the component, so both are checked before it joins
      // the update lists.
      if (r.get() && c->onEnableCalled_) addToLists(c);
    }
  }
}

// Destruction asked for during the frame comes before a scene change, and the second pass takes up
// requests made during that change, ahead of rendering.
void Engine::endOfFrame() {
  processDestroys();
  for (auto& s : services_) s->OnEndOfFrame();
  advanceAsyncLoads();
  if (!pendingScene_.empty()) switchScene();
  processDestroys();
  for (auto& s : services_) s->OnRender();
  compactLists();
  if (objectsHaveHoles_) {
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
      if (!objects_[r]) continue;
      if (w != r) objects_[w] = std::move(objects_[r]);
      // The slot must follow the move, since destroyTree uses it to find the pointer that owns the
      // object.
      objects_[w]->engineSlot_ = w;
      ++w;
    }
    objects_.resize(w);
    objectsHaveHoles_ = false;
  }
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::CreateObject(std::string name, Scene* scene, Transform* parent) {
  std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
  SceneObject* raw = obj.get();
  // A parent decides the scene. The scene argument counts only for a root, and null then means the
  // active scene.
  raw->scene_ = parent ? parent->gameObject()->scene_ : (scene ? scene : active_.get());
  auto tr = std::make_unique<Transform>();
  tr->owner_ = raw;
  tr->type_ = TypeRegistry::Get().Ensure<Transform>();
  // Counted as awake from the start, since activateComponent skips transforms.
  tr->awoken_ = true;
  raw->transform_ = tr.get();
  raw->components_.push_back(std::move(tr));
  raw->transform_->attach(parent, -1);
  raw->engineSlot_ = objects_.size();
  objects_.push_back(std::move(obj));
  ++liveObjects_;
  return raw;
}

Component* Engine::AddComponent(SceneObject* obj, const TypeInfo* type) {
  if (!type || !type->create) {
    Debug::LogError("Cannot add a component of type " + (type ? type->name : std::string("?")));
    return nullptr;
  }
  if (type->type == std::type_index(typeid(Transform))) return obj->transform_;  // one per object
  std::unique_ptr<Component> c = type->create();
  c->owner_ = obj;
  c->type_ = type;
  Component* raw = c.get();
  obj->components_.push_back(std::move(c));
  // During a build, in a scene not yet loaded or on an inactive object, the component is only
  // stored; its Awake comes when the object's tree is activated.
  if (!building() && obj->scene_ && obj->scene_->loaded_ && obj->activeInHierarchy()) activateComponent(raw);
  return raw;
}

// Takes a component as far as its state allows: Awake once, then OnEnable, then the start queue,
// or straight back into the update lists if it has already started. A component that is switched
// off still gets its Awake.
void Engine::activateComponent(Component* c) {
  if (c->destroyed_ || c == c->owner_->transform_) return;
  // A hook may destroy its own component; this reference then reads as null, and the function
  // stops before touching it.
  Ref<Component> alive(c);
  if (!c->awoken_) {
    c->awoken_ = true;
    safeCall(c, "Awake", &Component::Awake);
    if (!alive) return;
  }
  if (c->enabled_ && !c->onEnableCalled_ && c->owner_->activeInHierarchy()) {
    // Set before the call so that an OnEnable which switches its component off reaches
    // deactivateComponent; that clears the flag, and the check below then keeps the component out
    // of the start queue.
    c->onEnableCalled_ = true;
    safeCall(c, "OnEnable", &Component::OnEnable);
    if (!alive || !c->onEnableCalled_) return;
    if (c->started_) {
      addToLists(c);
    } else if (!c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.emplace_back(c);
    }
  }
}

void Engine::deactivateComponent(Component* c) {
  if (!c->onEnableCalled_) return;
  // Cleared before OnDisable runs, so a nested call from that hook returns at once.
  c->onEnableCalled_ = false;
  removeFromLists(c);
  safeCall(c, "OnDisable", &Component::OnDisable);
}

// Activates an object's own components before its children. Hooks can change both lists, so the
// loops walk copies made of references, and the walk ends if the object is destroyed or becomes
// inactive.
void Engine::activateSubtree(SceneObject* obj) {
  if (!obj->activeInHierarchy()) return;
  Ref<SceneObject> alive(obj);
  std::vector<Ref<Component>> comps;
  comps.reserve(obj->components_.size());
  for (auto& c : obj->components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    if (!alive || !obj->activeInHierarchy()) return;
    if (Component* c = r.get()) activateComponent(c);
  }
  if (!alive) return;
  std::vector<Ref<SceneObject>> kids;
  for (Transform* ch : obj->transform_->children_) kids.emplace_back(ch->gameObject());
  // A child that a hook has moved to another parent is left out.
  for (auto& k : kids)
    if (SceneObject* o = k.get(); o && o->transform_->parent_ == obj->transform_) activateSubtree(o);
}

// Inactive children are visited too; deactivateComponent does nothing for components whose
// OnEnable is not in effect.
void Engine::deactivateSubtree(SceneObject* obj) {
  std::vector<Ref<Component>> comps;
  for (auto& c : obj->components_) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get()) {
      scheduler_.StopAll(c);  // routines end with the object's activity
      deactivateComponent(c);
    }
  std::vector<Ref<SceneObject>> kids;
  for (Transform* ch : obj->transform_->children_) kids.emplace_back(ch->gameObject());
  for (auto& k : kids)
    if (SceneObject* o = k.get()) deactivateSubtree(o);
}

void Engine::ActivateTree(SceneObject* root) {
  // While a scene is not loaded nothing is activated here; installScene activates its roots later.
  if (root && root->scene_ && root->scene_->loaded_ && !building()) activateSubtree(root);
}

void Engine::OnActiveChanged(SceneObject* obj, bool wasActive) {
  if (building() || !obj->scene_ || !obj->scene_->loaded_) return;
  // The whole chain of parents counts: switching an object on under an inactive parent calls no
  // hooks.
  bool now = obj->activeInHierarchy();
  if (wasActive && !now) deactivateSubtree(obj);
  else if (!wasActive && now) activateSubtree(obj);
}

void Engine::OnEnabledChanged(Component* c) {
  if (building() || !c->owner_->scene_ || !c->owner_->scene_->loaded_ || !c->owner_->activeInHierarchy()) return;
  if (c->enabled_) activateComponent(c);
  else deactivateComponent(c);
}

void Engine::RequestDestroy(Object* obj) {
  if (!obj) return;
  if (auto* so = dynamic_cast<SceneObject*>(obj)) {
    if (so->destroying_) return;
    so->destroying_ = true;
  }
  // The id is queued, not the pointer, so an object already freed when the queue is processed
  // simply resolves to null.
  destroyQueue_.push_back(obj->objectId());
}

void Engine::processDestroys() {
  // Hooks may ask for more destruction, which the next round carries out; after 16 rounds the rest
  // waits for the next call.
  for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
    std::vector<ObjectId> queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (ObjectId id : queue)
      if (Object* o = Object::Resolve(id)) DestroyNow(o);
  }
}

void Engine::DestroyNow(Object* obj) {
  if (auto* so = dynamic_cast<SceneObject*>(obj)) {
    destroyTree(so, true);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (c == c->owner_->transform_) {
      Debug::LogError("A transform cannot be destroyed on its own; destroy its object '" + c->owner_->path() + "'");
      return;
    }
    destroyComponent(c, true);
  }
}

namespace {
// Lists a parent before its children; destroyTree walks the list backwards to free children first.
void collect(SceneObject* o, std::vector<Ref<SceneObject>>& out) {
  out.emplace_back(o);
  for (Transform* ch : o->transform()->children()) collect(ch->gameObject(), out);
}
}  // namespace

// Works in phases over the whole subtree: first OnDisable, then OnDestroy, then the freeing, so an
// object's OnDestroy can still reach the others in its tree. Without callbacks, or in a scene not
// loaded, only the freeing is done.
void Engine::destroyTree(SceneObject* obj, bool callbacks) {
  std::vector<Ref<SceneObject>> subtree;
  collect(obj, subtree);
  bool live = obj->scene_ && obj->scene_->loaded_;
  if (callbacks && live) {
    for (auto& r : subtree)
      if (SceneObject* o = r.get())
        for (auto& c : o->components_) deactivateComponent(c.get());
    for (auto& r : subtree) {
      SceneObject* o = r.get();
      if (!o) continue;
      std::vector<Ref<Component>> comps;
      for (auto& c : o->components_) comps.emplace_back(c.get());
      for (auto& cr : comps) {
        Component* c = cr.get();
        if (!c || c->destroyed_) continue;
        c->destroyed_ = true;
        // Only components that had their Awake get OnDestroy; those of an object that was never
        // active get neither.
        if (c->awoken_ && c != o->transform_) safeCall(c, "OnDestroy", &Component::OnDestroy);
      }
    }
  }
  if (!Object::Resolve(obj->objectId())) return;  // destroyed from inside its own callbacks
  // Free what is still under obj now (callbacks may have moved children away).
  subtree.clear();
  collect(obj, subtree);
  for (auto& r : subtree)
    if (SceneObject* o = r.get())
      for (auto& c : o->components_) {
        scheduler_.Forget(c.get());
        // The update lists hold plain pointers, so each component leaves them before its memory is
        // freed.
        removeFromLists(c.get());
      }
  obj->transform_->detach();
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    SceneObject* o = it->get();
    if (!o) continue;
    size_t slot = o->engineSlot_;
    // Going backwards, the children are already freed at this point, so the pointers to them are
    // dropped before the parent goes. The empty slot in objects_ stays until endOfFrame closes it.
    o->transform_->children_.clear();
    objects_[slot].reset();
    --liveObjects_;
    objectsHaveHoles_ = true;
  }
}

void Engine::destroyComponent(Component* c, bool callbacks) {
  SceneObject* owner = c->owner_;
  Ref<Component> alive(c);
  if (callbacks && owner->scene_ && owner->scene_->loaded_) {
    deactivateComponent(c);
    // OnDisable may itself have destroyed the component, and then nothing is left to do; the same
    // holds after OnDestroy.
    if (!alive) return;
    if (!c->destroyed_) {
      c->destroyed_ = true;
      if (c->awoken_) safeCall(c, "OnDestroy", &Component::OnDestroy);
    }
    if (!alive) return;
  }
  scheduler_.Forget(c);
  removeFromLists(c);
  auto& list = owner->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      list.erase(it);
      break;
    }
}

// Frees a tree without calling OnDisable or OnDestroy.
void Engine::DiscardTree(SceneObject* root) {
  if (root && Object::Resolve(root->objectId())) destroyTree(root, false);
}

void Engine::MoveToPersistent(SceneObject* root) {
  if (root->scene_ == persistent_.get()) return;
  root->transform_->detach();
  Transform::setSceneRecursive(root->transform_, persistent_.get());
  // unloadActive destroys only the roots of the active scene, so a tree listed here lives on until
  // the engine itself is destroyed or the tree is destroyed by request.
  persistent_->roots_.push_back(root);
}

// ---------------------------------------------------------------- scenes

std::string Engine::ScenePath(const std::string& name) const { return contentDir_ + "/scenes/" + name + ".json"; }
std::string Engine::TemplatePath(const std::string& name) const {
  return contentDir_ + "/templates/" + name + ".json";
}

// Only notes the name; endOfFrame makes the switch, so the frame's hooks finish on the old scene.
// A second call in the same frame replaces the first.
void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::LoadSceneNow(const std::string& name, std::string* error) {
  std::string err;
  // Checked before the name becomes part of a path.
  if (!isPlainName(name)) {
    err = "not a scene name: \"" + name + "\"";
  } else {
    std::string path = ScenePath(name);
    std::string text;
    if (ReadResult r = ReadFileCapped(path, FileCaps::kScene, text, &err); r != ReadResult::Ok) {
      if (r == ReadResult::Missing) err = "scene \"" + name + "\" not found (" + path + ")";
    } else {
      auto parsed = ParseJson(text);
      if (!parsed.ok) err = path + ": " + parsed.error;
      else return LoadSceneFromValue(parsed.value, name, error, path);
    }
  }
  lastLoadError_ = err;
  if (error) *error = err;
  return false;
}

bool Engine::LoadSceneFromJson(const std::string& json, const std::string& name, std::string* error) {
  auto parsed = ParseJson(json);
  if (!parsed.ok) {
    lastLoadError_ = name + ": " + parsed.error;
    if (error) *error = lastLoadError_;
    return false;
  }
  return LoadSceneFromValue(parsed.value, name, error, name);
}

bool Engine::LoadSceneFromValue(const Value& file, const std::string& name, std::string* error,
                                const std::string& fileLabel) {
  std::unique_ptr<Scene> scene;
  std::string err;
  // The new scene is built and checked in full before installScene unloads the old one, so a
  // failure here leaves the running scene in place.
  if (!buildScene(file, name, fileLabel.empty() ? name : fileLabel, scene, err)) {
    lastLoadError_ = err;
    if (error) *error = err;
    return false;
  }
  installScene(std::move(scene));
  lastLoadError_.clear();
  return true;
}

namespace {
bool checkSceneKeys(const Value& file, const std::string& label, std::string& error) {
  if (!file.isObject()) {
    error = label + ": a scene file must be a JSON object";
    return false;
  }
  for (auto& [k, v] : file.asObject()) {
    // Unknown keys are refused so that a misspelt one, such as "object", fails the load instead of
    // giving an empty scene.
    if (k != "name" && k != "settings" && k != "objects") {
      error = label + ": unknown key \"" + k + "\"";
      return false;
    }
    if (k == "objects" && !v.isArray()) {
      error = label + ": \"objects\" must be a list";
      return false;
    }
    if (k == "settings" && !v.isObject()) {
      error = label + ": \"settings\" must be an object";
      return false;
    }
  }
  return true;
}
}  // namespace

bool Engine::buildScene(const Value& file, const std::string& name, const std::string& label,
                        std::unique_ptr<Scene>& out, std::string& error) {
  if (!checkSceneKeys(file, label, error)) return false;
  auto scene = std::make_unique<Scene>(name);
  if (const Value* s = file.find("settings")) scene->settings_ = *s;
  SceneBuilder b(*this, scene.get(), label);
  try {
    if (const Value* objs = file.find("objects")) b.Queue(*objs, nullptr);
    b.Step();
    b.Finish();
    checkBuiltScene(*scene, label);
  } catch (const ContentError& e) {
    b.Abort();
    error = e.what();
    return false;
  }
  // Handed over without being marked as loaded; installScene does that and then activates the
  // objects.
  out = std::move(scene);
  return true;
}

void Engine::checkBuiltScene(Scene& scene, const std::string& label) {
  for (auto& s : services_) {
    std::string error;
    // Thrown as a content error so that a service's refusal ends a load the same way as a bad
    // file, in both the direct and the asynchronous case.
    if (!s->CheckScene(scene, error)) throw ContentError(label + ": " + error);
  }
}

void Engine::unloadActive() {
  if (!active_) return;
  std::vector<SceneObject*> roots = active_->roots_;
  for (SceneObject* r : roots)
    if (Object::Resolve(r->objectId())) destroyTree(r, true);
  // Services are told after the scene's roots have been destroyed, while the scene itself still
  // exists.
  for (auto& s : services_) s->OnSceneUnloaded(*active_);
}

void Engine::installScene(std::unique_ptr<Scene> scene) {
  unloadActive();
  active_ = std::move(scene);
  active_->loaded_ = true;
  active_->serial_ = ++sceneSerial_;
  // Services learn of the scene before any Awake in it runs.
  for (auto& s : services_) s->OnSceneLoaded(*active_);
  // An Awake may destroy another root, which then reads as null and is skipped.
  std::vector<Ref<SceneObject>> roots;
  for (SceneObject* r : active_->roots_) roots.emplace_back(r);
  for (auto& r : roots)
    if (SceneObject* o = r.get()) activateSubtree(o);
}

void Engine::switchScene() {
  std::string name = std::move(pendingScene_);
  // Cleared before the load, so a LoadScene call made by a hook of the new scene is kept for the
  // next frame instead of being wiped.
  pendingScene_.clear();
  std::string err;
  if (!LoadSceneNow(name, &err)) {
    Debug::LogError("Scene load failed: " + err);
    // A failed switch asks the app to quit with code 1.
    Quit(1);
  }
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncSceneLoad>();
  op->name_ = name;
  // Only queued here; work begins at the end of a frame. The caller shares the object, so its
  // result can still be read after the engine has dropped it.
  asyncLoads_.push_back(op);
  return op;
}

// Moves each load by at most one stage per frame: 0 reads and parses the file, 1 creates objects
// within the budget, 2 waits for permission and installs the scene, and 3 is finished or failed.
void Engine::advanceAsyncLoads() {
  for (size_t i = 0; i < asyncLoads_.size(); ++i) {
    // A copy of the pointer, because installing runs hooks that may call LoadSceneAsync and make
    // the vector reallocate.
    auto op = asyncLoads_[i];
    try {
      if (op->stage_ == 0) {
        std::string text, err;
        if (!isPlainName(op->name_)) throw ContentError("not a scene name: \"" + op->name_ + "\"");
        std::string path = ScenePath(op->name_);
        if (ReadResult r = ReadFileCapped(path, FileCaps::kScene, text, &err); r != ReadResult::Ok)
          throw ContentError(r == ReadResult::Missing ? "scene \"" + op->name_ + "\" not found (" + path + ")" : err);
        auto parsed = ParseJson(text);
        if (!parsed.ok) throw ContentError(path + ": " + parsed.error);
        op->file_ = std::move(parsed.value);
        if (!checkSceneKeys(op->file_, path, err)) throw ContentError(err);
        op->scene_ = std::make_unique<Scene>(op->name_);
        if (const Value* s = op->file_.find("settings")) op->scene_->settings_ = *s;
        op->builder_ = std::make_unique<SceneBuilder>(*this, op->scene_.get(), path);
        if (const Value* objs = op->file_.find("objects")) op->builder_->Queue(*objs, nullptr);
        op->stage_ = 1;
        op->progress_ = 0.1f;
      } else if (op->stage_ == 1) {
        bool done = op->builder_->Step(kAsyncBudget);
        // At least 1, so a scene without objects does not divide by zero. Creation fills the range
        // from 0.1 to 0.9: 48 of 96 objects give 0.1 + 0.8 * 0.5 = 0.5.
        size_t total = std::max<size_t>(1, op->builder_->queuedTotal());
        op->progress_ = 0.1f + 0.8f * static_cast<float>(op->builder_->created()) / static_cast<float>(total);
        if (done) {
          op->builder_->Finish();
          checkBuiltScene(*op->scene_, ScenePath(op->name_));
          op->stage_ = 2;
          // Progress rests at 0.9 for as long as allowSceneActivation is false.
          op->progress_ = 0.9f;
        }
      } else if (op->stage_ == 2 && op->allowSceneActivation) {
        op->builder_.reset();
        installScene(std::move(op->scene_));
        op->progress_ = 1.0f;
        op->done_ = true;
        op->stage_ = 3;
      }
    } catch (const ContentError& e) {
      if (op->builder_) op->builder_->Abort();
      // The builder was given a plain pointer to the scene, so it is released first.
      op->builder_.reset();
      op->scene_.reset();
      op->error_ = e.what();
      op->done_ = true;
      op->stage_ = 3;
      lastLoadError_ = e.what();
      Debug::LogError(std::string("Scene load failed: ") + e.what());
      Quit(1);
    }
  }
  // Finished loads are removed only after the loop, so its index never skips an entry.
  asyncLoads_.erase(std::remove_if(asyncLoads_.begin(), asyncLoads_.end(),
                                   [](const std::shared_ptr<AsyncSceneLoad>& o) { return o->done_; }),
                    asyncLoads_.end());
}

// ---------------------------------------------------------------- services, app

void Engine::AddService(std::unique_ptr<EngineService> service) { services_.push_back(std::move(service)); }

void Engine::Quit(int exitCode) {
  // The first code stands, except that a failure replaces 0: Quit(0) then Quit(2) gives 2, while
  // Quit(2) then Quit(0) or Quit(3) stays 2.
  if (!quitRequested_ || (exitCode_ == 0 && exitCode != 0)) exitCode_ = exitCode;
  quitRequested_ = true;
}

// Reaches only components whose OnEnable is in effect when their turn comes, so one disabled by an
// earlier callback is passed over.
void Engine::notifyEnabled(const char* what, const std::function<void(Component*)>& call) {
  // Snapshot first: a callback may create or destroy objects.
  std::vector<Ref<Component>> all;
  ForEachObject([&](SceneObject* o) {
    for (auto& c : o->components_) all.emplace_back(c.get());
  });
  for (auto& r : all)
    if (Component* c = r.get(); c && c->onEnableCalled_) {
      try {
        call(c);
      } catch (const std::exception& ex) {
        Debug::LogError(std::string("Exception in ") + what + ": " + ex.what());
      }
    }
}

void Engine::SetPaused(bool paused) {
  // Repeating the current state notifies nobody, so pause and resume calls strictly alternate.
  if (paused == paused_) return;
  paused_ = paused;
  notifyEnabled("OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
  if (quitNotified_) return;
  // Set before the hooks run, so a nested call returns at once.
  quitNotified_ = true;
  notifyEnabled("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
  // Saved last, so values set by the quit hooks are included.
  Prefs::Save();
}

}  // namespace wv
