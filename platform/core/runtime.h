#pragma once
// Runtime: owns every game object of the process, runs the frame, keeps time, the
// delayed calls, the step routines and the scenes. One is current at a time; the static
// facades (Time, Scenes, GameObject::find, Prefs::current, Random, DataFolder, Device...)
// talk to it. The runtime is made first and owns every per-run service, so nothing of one
// run is seen by another (two runtimes in one test program stay apart).
//
// One frame, in this order:
//   (1) subsystems begin the frame (input events)
//   (2) fixed steps: Start for new components, then per whole fixedDeltaTime of scaled
//       time: FixedUpdate on all, then each subsystem's fixedStep (physics and its callbacks)
//   (3) Start for new components, then Update
//   (4) due delayed calls (none while the time scale is 0)
//   (5) step routines resume
//   (6) LateUpdate, then subsystems' lateFrame
//   (7) pending destroys, then a requested scene load, then subsystems' endFrame (store commit)
//   (8) subsystems render

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scenes.h"
#include "platform/core/time.h"

namespace ape {

class Behaviour;
class Component;
class GameObject;
class Subsystem;
class Transform;
struct Anchor;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime the static facades use: the most recently constructed live one. Without
  // a live runtime, current() prints what went wrong and aborts, in every build type.
  static Runtime& current();
  static Runtime* currentOrNull();

  // Runs one frame of `unscaledDeltaSeconds` real time.
  void frame(float unscaledDeltaSeconds);
  // Ends the loop: OnApplicationQuit on every live component, subsystems' quit, then every
  // object is destroyed. Further frames do nothing.
  void quit();
  bool hasQuit() const { return quit_; }

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }

  // Subsystems are called in the order they were added; the caller keeps ownership.
  void addSubsystem(Subsystem* subsystem);
  void removeSubsystem(Subsystem* subsystem);
  const std::vector<Subsystem*>& subsystems() const { return subsystems_; }
  // Whether each subsystem call adds its time to the subsystem's busySeconds (off unless
  // something reads them: two clock reads a call are a measurable share of a light frame).
  void setSubsystemTiming(bool on) { timesSubsystems_ = on; }
  bool timesSubsystems() const { return timesSubsystems_; }
  // Adds a subsystem for the lifetime of this guard, so one that dies before the runtime
  // is never called afterwards.
  class SubsystemScope {
   public:
    SubsystemScope(Runtime& runtime, Subsystem& subsystem)
        : runtime_(runtime), subsystem_(subsystem) {
      runtime_.addSubsystem(&subsystem_);
    }
    ~SubsystemScope() { runtime_.removeSubsystem(&subsystem_); }
    SubsystemScope(const SubsystemScope&) = delete;
    SubsystemScope& operator=(const SubsystemScope&) = delete;

   private:
    Runtime& runtime_;
    Subsystem& subsystem_;
  };

  // Services by type (the saved store, the analytics, the ad networks...). setService
  // lends one (the caller keeps ownership); provide hands one over: the runtime keeps it
  // until after its last object is destroyed, freeing owned services in reverse order of
  // provision. Providing another of the same type frees the earlier one at once.
  template <class T>
  void setService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T& provide(std::unique_ptr<T> service) {
    T& provided = *service;
    const std::type_index type(typeid(T));
    setService<T>(&provided);
    std::shared_ptr<void> owned(std::move(service));
    for (auto& entry : ownedServices_) {
      if (entry.first == type) {
        std::swap(entry.second, owned);
        return provided;  // `owned` now holds the earlier one and frees it here
      }
    }
    ownedServices_.emplace_back(type, std::move(owned));
    return provided;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Per-runtime state of another module, created on first use and owned by the runtime
  // (render settings, the physics world, ...). Each test's runtime starts from fresh state.
  template <class T>
  T& state() {
    auto& slot = states_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // While a build scope is open, new components wait; when the outermost scope closes,
  // every waiting component of an active object gets Awake then OnEnable, object by
  // object in creation order. Scene builders run inside one, so fields can be set first.
  class BuildScope {
   public:
    explicit BuildScope(Runtime& runtime);
    BuildScope();  // on the current runtime
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Runtime& runtime_;
  };

  // Scenes (see Scenes for the facade).
  int addScene(std::string name, Scenes::Builder builder);
  void requestLoad(std::string_view name);
  void requestLoad(int index);
  // Loads a scene now, outside the frame: used to boot the first scene.
  void loadNow(std::string_view name);
  const SceneInfo& activeScene() const { return active_; }
  int sceneCount() const { return static_cast<int>(scenes_.size()); }

  // Objects alive, in creation order.
  const std::vector<GameObject*>& objects() const { return objectOrder_; }
  std::size_t objectCount() const { return objectOrder_.size(); }
  // Objects alive with this tag (not "Untagged"), in creation order.
  const std::vector<GameObject*>& taggedObjects(std::string_view tag) const;
  // Grows whenever the answer of a tag search could change (an object made, destroyed or
  // retagged, or a change of activity), so a caller may keep an answer while it stands.
  std::uint64_t tagSearchStamp() const { return tagSearchStamp_; }
  // Pending delayed calls and running step routines (for tests and diagnostics).
  std::size_t invokeCount() const;
  std::size_t routineCount() const;

  // Internal: addComponent reports each new component here (wake now or at build end).
  void componentAdded(GameObject& object, Component& component);

  // Watched transforms that moved since their watcher last took their report (see
  // Transform::watchMoves), in the order they moved; a destroyed one leaves the list.
  std::vector<Transform*>& movedTransforms() { return movedTransforms_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  friend class Cloner;
  friend void destroy(GameObject*, float);
  friend void destroy(Component*, float);

  struct PendingInvoke {
    std::shared_ptr<Anchor> owner;
    std::string name;
    double due = 0;
    double repeat = 0;  // 0 = once
    std::uint64_t frame = 0;
    std::uint64_t seq = 0;
    bool cancelled = false;
  };
  struct RoutineEntry {
    std::uint64_t id = 0;
    std::shared_ptr<Anchor> owner;
    Routine::Handle handle;
    bool running = false;
    bool stopped = false;
  };
  struct PendingDestroy {
    std::shared_ptr<Anchor> target;
    bool isObject = true;
    double due = 0;
  };
  struct Scene {
    std::string name;
    Scenes::Builder builder;
  };

  // Objects and lifecycle.
  GameObject* createObject(std::string name, GameObject* parent);
  void registerObject(std::unique_ptr<GameObject> object);
  void registerComponent(Component& component);
  void wake(Component& component);  // Awake (once) then OnEnable if it should be live
  void enable(Behaviour& b);        // OnEnable if it should be live and is not
  void disable(Behaviour& b);       // OnDisable if live
  void activityChanged(GameObject& root, const std::vector<bool>& before,
                       const std::vector<GameObject*>& subtree);
  bool building() const { return buildDepth_ > 0; }
  void closeBuild();
  void runStarts();
  void requestDestroy(const std::shared_ptr<Anchor>& target, bool isObject, float delay);
  void flushDestroys();
  void destroyObjectNow(GameObject& object);
  void destroyComponentNow(Component& component);
  void forgetBehaviour(Behaviour& b);
  void performLoad(int index);
  void runInvokes();
  void runRoutines();

  // Delayed calls.
  void scheduleInvoke(Behaviour& owner, std::string_view name, float delay, float repeat);
  void cancelInvokes(const Behaviour& owner, std::string_view name, bool all);
  bool hasInvoke(const Behaviour& owner, std::string_view name, bool any) const;

  // Step routines.
  RoutineHandle startRoutine(Behaviour& owner, Routine routine);
  void stopRoutine(const Behaviour& owner, RoutineHandle handle);
  void stopRoutines(const Behaviour& owner);
  void resume(RoutineEntry& entry);
  void compactRoutines();

  void releaseServices();

  TimeState time_;
  double fixedAccumulator_ = 0;
  bool quit_ = false;
  bool inFrame_ = false;
  bool timesSubsystems_ = false;

  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> objectOrder_;
  std::vector<Behaviour*> behaviours_;  // creation order; null entries are compacted
  // The same in creation order, each only with the behaviours overriding its hook.
  std::vector<Behaviour*> fixedUpdates_, updates_, lateUpdates_;
  bool behavioursDirty_ = false;
  bool startsPending_ = false;       // a behaviour may be live and not yet started
  std::vector<Component*> waiting_;  // created inside a build scope, not yet awake
  int buildDepth_ = 0;

  std::vector<PendingInvoke> invokes_;
  std::uint64_t invokeSeq_ = 0;
  std::deque<RoutineEntry> routines_;  // references stay valid while routines start others
  std::uint64_t routineSeq_ = 0;
  std::vector<PendingDestroy> destroys_;
  std::vector<std::unique_ptr<Component>> deadComponents_;  // freed at the next sweep
  bool sweepDue_ = false;  // something died since the last sweep of the lists
  // Tagged objects by tag, each list in creation order, so that tag searches do not walk
  // the whole scene; "Untagged" is not kept.
  std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
  std::uint64_t tagSearchStamp_ = 0;
  std::uint64_t objectSeq_ = 0;
  void indexTag(GameObject& object);
  void unindexTag(GameObject& object);

  std::vector<Scene> scenes_;
  SceneInfo active_;
  int pendingLoad_ = -1;

  std::vector<Subsystem*> subsystems_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> ownedServices_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  std::vector<Transform*> movedTransforms_;
};

}  // namespace ape
