#pragma once
// The engine: owns every scene object, the active scene and the scene that
// survives loads, the clocks, the scheduler and the platform services, and runs
// the frame in the order the runtime contract fixes:
//   input; physics steps (FixedUpdate, simulate, contact callbacks); Start for
//   new components; Update; delayed calls and routines; LateUpdate; end of
//   frame (destruction, deferred rebuilds, scene switch, drawing).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/Project.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Value.h"

namespace wv {

class SceneBuilder;

// A platform layer hooked into the frame (physics, renderer, audio, input …).
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnFrameBegin() {}
  virtual void OnPhysicsStep(float /*dt*/) {}
  virtual void OnAfterPhysicsStep() {}
  virtual void OnEndOfFrame() {}
  virtual void OnRender() {}
  virtual void OnSceneUnloaded(Scene&) {}
  // A scene is built and about to replace the active one: false (with `error`
  // naming the object) keeps it from loading, and nothing of it stays.
  virtual bool CheckScene(Scene&, std::string& /*error*/) { return true; }
  virtual void OnSceneLoaded(Scene&) {}
  virtual void OnShutdown() {}
};

struct EngineOptions {
  std::string contentDir;  // empty: WV_CONTENT_DIR, else the source tree's content/
  bool headless = true;
  bool loadProject = true;  // read content/project.json
};

// Progress of an asynchronous scene load, reported over frames.
class AsyncSceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& sceneName() const { return name_; }
  // When false the load stops at 0.9 until it is set.
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
  int stage_ = 0;
  Value file_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<SceneBuilder> builder_;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; exactly one exists at a time.
  static Engine& Get();
  static Engine* Current();

  // One frame with `realDelta` seconds of real time.
  void Frame(double realDelta);
  void RunFrames(int frames, double realDelta = 1.0 / 60.0);

  // Scenes.
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }
  // Switches at the end of the current frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  // Switches at once (start-up and tests); false with `error` set on failure,
  // in which case the current scene stays as it was.
  bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
  bool LoadSceneFromValue(const Value& sceneFile, const std::string& name, std::string* error = nullptr,
                          const std::string& fileLabel = "");
  bool LoadSceneFromJson(const std::string& json, const std::string& name = "Test", std::string* error = nullptr);
  std::string ScenePath(const std::string& name) const;
  std::string TemplatePath(const std::string& name) const;
  const std::string& contentDir() const { return contentDir_; }
  // The error of the last scene load that failed, or "".
  const std::string& lastLoadError() const { return lastLoadError_; }

  // All live scene objects in creation order (loaded scenes only).
  template <class Fn>
  void ForEachObject(Fn&& fn, bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o && o->scene_ && o->scene_->loaded_ && !o->destroying_ && (includeInactive || o->activeInHierarchy()))
        fn(o.get());
  }
  size_t objectCount() const { return liveObjects_; }

  // Services.
  void AddService(std::unique_ptr<EngineService> service);
  template <class T>
  T* GetService() const {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  TimeState& time() { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  Project& project() { return project_; }
  bool headless() const { return options_.headless; }

  // Quitting and pausing.
  void Quit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // A network session runs on the wall clock (its peers and timeouts do), so
  // while one holds this a headless run paces its frames in real time, as
  // --realtime does. Holds are counted: each Hold is matched by a Release.
  void HoldRealtimePacing() { ++realtimeHolds_; }
  void ReleaseRealtimePacing() { if (realtimeHolds_ > 0) --realtimeHolds_; }
  bool realtimePacingHeld() const { return realtimeHolds_ > 0; }
  // Tells every component the app is quitting (once).
  void NotifyQuit();

  // Lifecycle entry points used by SceneObject, Component and the builder.
  SceneObject* CreateObject(std::string name, Scene* scene, Transform* parent);
  Component* AddComponent(SceneObject* obj, const TypeInfo* type);
  void ActivateTree(SceneObject* root);  // after building: Awake/OnEnable where active
  void OnActiveChanged(SceneObject* obj, bool wasActiveInHierarchy);
  void OnEnabledChanged(Component* c);
  void RequestDestroy(Object* obj);
  void DestroyNow(Object* obj);
  void MoveToPersistent(SceneObject* root);
  bool building() const { return buildDepth_ > 0; }
  void BeginBuild() { ++buildDepth_; }
  void EndBuild() { --buildDepth_; }
  // Destroys objects without any callbacks (a build that failed).
  void DiscardTree(SceneObject* root);

 private:
  enum ListKind { kFixed = 0, kUpdate = 1, kLate = 2 };

  void runPhysicsSteps();
  void flushStarts();
  void dispatch(ListKind kind);
  void compactLists();
  void endOfFrame();
  void processDestroys();
  void switchScene();
  void advanceAsyncLoads();
  bool buildScene(const Value& file, const std::string& name, const std::string& label,
                  std::unique_ptr<Scene>& out, std::string& error);
  void installScene(std::unique_ptr<Scene> scene);
  // Asks every service whether the built scene may load; throws ContentError if not.
  void checkBuiltScene(Scene& scene, const std::string& label);
  void unloadActive();
  void activateComponent(Component* c);
  void deactivateComponent(Component* c);
  void activateSubtree(SceneObject* obj);
  void deactivateSubtree(SceneObject* obj);
  void destroyTree(SceneObject* obj, bool callbacks);
  void destroyComponent(Component* c, bool callbacks);
  void addToLists(Component* c);
  void removeFromLists(Component* c);
  bool safeCall(Component* c, const char* what, void (Component::*fn)());
  // Calls `call` on every enabled component of the loaded scenes.
  void notifyEnabled(const char* what, const std::function<void(Component*)>& call);

  EngineOptions options_;
  std::string contentDir_;
  TimeState time_;
  double physicsAccumulator_ = 0;
  Scheduler scheduler_;
  Project project_;
  std::vector<std::unique_ptr<EngineService>> services_;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  uint64_t sceneSerial_ = 0;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  size_t liveObjects_ = 0;
  bool objectsHaveHoles_ = false;

  std::vector<Component*> lists_[3];
  bool listsHaveHoles_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<ObjectId> destroyQueue_;

  std::string pendingScene_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
  std::string lastLoadError_;

  int buildDepth_ = 0;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  int exitCode_ = 0;
  bool paused_ = false;
  int realtimeHolds_ = 0;
};

// Finding components of a type among the loaded scenes, in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Get().ForEachObject(
      [&](SceneObject* o) {
        if (!found)
          for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) {
              found = t;
              break;
            }
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  Engine::Get().ForEachObject(
      [&](SceneObject* o) {
        for (auto& c : o->components())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      },
      includeInactive);
  return out;
}

// Scene switching as the game calls it.
struct SceneManager {
  static void LoadScene(const std::string& name) { Engine::Get().LoadScene(name); }
  static std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name) {
    return Engine::Get().LoadSceneAsync(name);
  }
  static Scene* GetActiveScene() { return Engine::Get().activeScene(); }
};

}  // namespace wv
