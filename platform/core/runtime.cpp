#include "platform/core/runtime.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/subsystem.h"

namespace ape {
namespace {

// A copy of the subsystem list to walk (a call may add or remove subsystems) that, when
// `timed`, adds the time of each call to that subsystem's busySeconds:
// `for (Subsystem* s : TimedWalk(list, timed))`. The copy sits in a fixed buffer unless the
// list is long, so a walk does not allocate, and one clock read both ends one call and
// starts the next.
class TimedWalk {
 public:
  using Clock = std::chrono::steady_clock;
  TimedWalk(const std::vector<Subsystem*>& list, bool timed) : size_(list.size()), timed_(timed) {
    if (size_ > kInline) {
      spill_.assign(list.begin(), list.end());
      data_ = spill_.data();
    } else {
      std::copy(list.begin(), list.end(), inline_.begin());
    }
  }
  TimedWalk(const TimedWalk&) = delete;
  TimedWalk& operator=(const TimedWalk&) = delete;
  class Iterator {
   public:
    Iterator(Subsystem* const* at, bool timed) : at_(at), timed_(timed) {
      if (timed) started_ = Clock::now();
    }
    Subsystem* operator*() const { return *at_; }
    Iterator& operator++() {
      if (timed_) {
        Clock::time_point now = Clock::now();
        (*at_)->busySeconds += std::chrono::duration<double>(now - started_).count();
        started_ = now;
      }
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    Subsystem* const* at_;
    bool timed_;
    Clock::time_point started_{};
  };
  Iterator begin() const { return Iterator(data_, timed_); }
  Iterator end() const { return Iterator(data_ + size_, false); }

 private:
  static constexpr std::size_t kInline = 32;
  std::array<Subsystem*, kInline> inline_{};
  std::vector<Subsystem*> spill_;
  Subsystem* const* data_ = inline_.data();
  std::size_t size_;
  bool timed_;
};

// Live runtimes, oldest first; the last one is current. A runtime leaves the list when it
// is destroyed, in whatever order that happens.
std::vector<Runtime*>& liveRuntimes() {
  static std::vector<Runtime*> live;
  return live;
}

// Fixed steps allowed in one frame even at a high time scale, so a slow frame cannot
// make the next one slower still.
constexpr int kMaxFixedStepsPerFrame = 64;
// Tolerance for comparing accumulated times that should be equal.
constexpr double kTimeEpsilon = 1e-9;

Behaviour* asBehaviour(Component* c) {
  return dynamic_cast<Behaviour*>(c);
}

}  // namespace

// --- construction -------------------------------------------------------------------

Runtime::Runtime() {
  liveRuntimes().push_back(this);
}

Runtime::~Runtime() {
  // Destroy everything with its hooks so components can release what they hold.
  for (GameObject* o : std::vector<GameObject*>(objectOrder_)) {
    if (o->transform().parent() == nullptr) destroyObjectNow(*o);
  }
  flushDestroys();
  for (RoutineEntry& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
  // Services and module state go while this runtime is still current: a store commits
  // in its destructor, and their teardown may use the facades.
  releaseServices();
  std::erase(liveRuntimes(), this);
}

void Runtime::releaseServices() {
  while (!ownedServices_.empty()) {
    auto last = std::move(ownedServices_.back());
    ownedServices_.pop_back();
    auto it = services_.find(last.first);
    if (it != services_.end() && it->second == last.second.get()) services_.erase(it);
    last.second.reset();
  }
  auto states = std::move(states_);
  states.clear();
}

Runtime& Runtime::current() {
  Runtime* runtime = currentOrNull();
  if (runtime == nullptr) {
    // A facade used with no runtime is a programming error; fail here with a clear
    // message rather than later through a null reference.
    std::fputs(
        "fatal: Runtime::current() with no live runtime: create the Runtime first, it owns "
        "the run's services (store, random, data folder, device settings)\n",
        stderr);
    std::fflush(stderr);
    std::abort();
  }
  return *runtime;
}

Runtime* Runtime::currentOrNull() {
  const auto& live = liveRuntimes();
  return live.empty() ? nullptr : live.back();
}

void Runtime::addSubsystem(Subsystem* s) {
  if (std::find(subsystems_.begin(), subsystems_.end(), s) == subsystems_.end()) {
    subsystems_.push_back(s);
  }
}

void Runtime::removeSubsystem(Subsystem* s) {
  std::erase(subsystems_, s);
}

// --- the frame ----------------------------------------------------------------------

void Runtime::frame(float unscaledDelta) {
  if (quit_) return;
  inFrame_ = true;
  float dt = std::clamp(unscaledDelta, 0.0f, time_.maximumDeltaTime);
  time_.frameCount++;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = time_.applicationPaused ? 0.0f : dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  time_.timeSinceLevelLoad += time_.deltaTime;

  // (1) input
  for (Subsystem* s : TimedWalk(subsystems_, timesSubsystems_))
    s->beginFrame();

  // (2) fixed steps on scaled time
  runStarts();
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.inFixedStep = true;
    for (std::size_t i = 0, n = fixedUpdates_.size(); i < n; ++i) {
      Behaviour* b = fixedUpdates_[i];
      if (b->live_ && b->started_) b->FixedUpdate();
    }
    for (Subsystem* s : TimedWalk(subsystems_, timesSubsystems_))
      s->fixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
  }
  float fraction = static_cast<float>(fixedAccumulator_ / time_.fixedDeltaTime);
  for (Subsystem* s : TimedWalk(subsystems_, timesSubsystems_))
    s->fixedStepsDone(std::clamp(fraction, 0.0f, 1.0f));

  // (3) Start, then Update
  runStarts();
  for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
    Behaviour* b = updates_[i];
    if (b->live_ && b->started_) b->Update();
  }

  // (4) delayed calls, (5) step routines
  runInvokes();
  runRoutines();

  // (6) LateUpdate
  for (std::size_t i = 0, n = lateUpdates_.size(); i < n; ++i) {
    Behaviour* b = lateUpdates_[i];
    if (b->live_ && b->started_) b->LateUpdate();
  }
  for (Subsystem* s : TimedWalk(subsystems_, timesSubsystems_))
    s->lateFrame();

  // (7) destroys, scene load, commit
  flushDestroys();
  if (pendingLoad_ >= 0) performLoad(pendingLoad_);
  for (Subsystem* s : TimedWalk(subsystems_, timesSubsystems_))
    s->endFrame();

  // (8) render
  for (Subsystem* s : TimedWalk(subsystems_, timesSubsystems_))
    s->render();
  inFrame_ = false;
}

void Runtime::quit() {
  if (quit_) return;
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->live_) b->OnApplicationQuit();
  }
  for (GameObject* o : std::vector<GameObject*>(objectOrder_)) {
    if (o->transform().parent() == nullptr) destroyObjectNow(*o);
  }
  flushDestroys();
  for (Subsystem* s : std::vector<Subsystem*>(subsystems_))
    s->quit();
  quit_ = true;
}

void Runtime::runStarts() {
  // Only a behaviour enabled or registered since the last pass can be waiting for Start.
  if (!startsPending_) return;
  startsPending_ = false;
  // Index loop: a Start may add components, which then start in this same pass.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->live_ && !b->started_) {
      b->started_ = true;
      b->Start();
    }
  }
}

// --- objects and lifecycle ----------------------------------------------------------

GameObject* Runtime::createObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = owned.get();
  registerObject(std::move(owned));
  if (parent != nullptr) o->transform().setParent(&parent->transform(), false);
  return o;
}

void Runtime::registerObject(std::unique_ptr<GameObject> object) {
  object->order_ = ++objectSeq_;
  indexTag(*object);
  objectOrder_.push_back(object.get());
  owned_.push_back(std::move(object));
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

void Runtime::indexTag(GameObject& object) {
  ++tagSearchStamp_;
  if (object.tag_ == kUntagged || object.order_ == 0) return;
  std::vector<GameObject*>& list = tagged_[object.tag_];
  auto at = std::upper_bound(list.begin(), list.end(), object.order_,
                             [](std::uint64_t order, GameObject* o) { return order < o->order_; });
  list.insert(at, &object);
}

void Runtime::unindexTag(GameObject& object) {
  ++tagSearchStamp_;
  if (object.tag_ == kUntagged) return;
  auto it = tagged_.find(object.tag_);
  if (it == tagged_.end()) return;
  std::erase(it->second, &object);
  if (it->second.empty()) tagged_.erase(it);
}

const std::vector<GameObject*>& Runtime::taggedObjects(std::string_view tag) const {
  static const std::vector<GameObject*> none;
  auto it = tagged_.find(tag);
  return it == tagged_.end() ? none : it->second;
}

void Runtime::registerComponent(Component& c) {
  // Only behaviours with a per-frame hook join the frame walks, each only the walks of
  // the hooks it overrides (Behaviour::frameHooks_).
  Behaviour* b = asBehaviour(&c);
  if (b == nullptr || b->frameHooks_ == 0) return;
  behaviours_.push_back(b);
  startsPending_ = true;
  if (b->frameHooks_ & Behaviour::kFixedUpdateHook) fixedUpdates_.push_back(b);
  if (b->frameHooks_ & Behaviour::kUpdateHook) updates_.push_back(b);
  if (b->frameHooks_ & Behaviour::kLateUpdateHook) lateUpdates_.push_back(b);
}

void Runtime::componentAdded(GameObject& object, Component& component) {
  if (building()) {
    waiting_.push_back(&component);
  } else if (object.activeInHierarchy()) {
    wake(component);
  }
}

void Runtime::wake(Component& c) {
  Behaviour* b = asBehaviour(&c);
  if (b == nullptr || b->destroyed_) return;
  if (!b->awoken_) {
    b->awoken_ = true;
    b->Awake();
  }
  enable(*b);
}

void Runtime::enable(Behaviour& b) {
  if (b.live_ || !b.awoken_ || b.destroyed_ || !b.enabled_) return;
  if (!b.gameObject().activeInHierarchy()) return;
  b.live_ = true;
  if (!b.started_) startsPending_ = true;
  b.liveChanged(*this, true);
  b.OnEnable();
}

void Runtime::disable(Behaviour& b) {
  if (!b.live_) return;
  b.live_ = false;
  b.OnDisable();
  b.liveChanged(*this, false);
}

void Runtime::activityChanged(GameObject& /*root*/, const std::vector<bool>& before,
                              const std::vector<GameObject*>& subtree) {
  ++tagSearchStamp_;
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    GameObject* o = subtree[i];
    if (o->destroyed_) continue;
    bool after = o->activeInHierarchy();
    if (before[i] == after) continue;
    // Index loop: hooks may add components to the object.
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      Behaviour* b = asBehaviour(c);
      if (b == nullptr) continue;
      if (after) {
        if (b->awoken_) {
          enable(*b);
        } else if (!building()) {
          wake(*b);
        }
      } else {
        disable(*b);
        stopRoutines(*b);
      }
    }
  }
}

Runtime::BuildScope::BuildScope(Runtime& runtime) : runtime_(runtime) {
  ++runtime_.buildDepth_;
}
Runtime::BuildScope::BuildScope() : BuildScope(Runtime::current()) {}
Runtime::BuildScope::~BuildScope() {
  if (--runtime_.buildDepth_ == 0) runtime_.closeBuild();
}

void Runtime::closeBuild() {
  // Object by object in creation order, each component's Awake then OnEnable.
  std::vector<Component*> waiting;
  waiting.swap(waiting_);
  std::vector<std::shared_ptr<Anchor>> anchors;
  anchors.reserve(waiting.size());
  for (Component* c : waiting)
    anchors.push_back(c->anchor());
  std::stable_sort(anchors.begin(), anchors.end(), [](const auto& a, const auto& b) {
    auto* ca = static_cast<Component*>(a->object);
    auto* cb = static_cast<Component*>(b->object);
    return ca->gameObject().instanceId() < cb->gameObject().instanceId();
  });
  for (const auto& a : anchors) {
    auto* c = static_cast<Component*>(a->object);
    if (c == nullptr) continue;  // destroyed by an earlier Awake
    if (c->gameObject().activeInHierarchy()) wake(*c);
  }
}

// --- destruction --------------------------------------------------------------------

void Runtime::requestDestroy(const std::shared_ptr<Anchor>& target, bool isObject, float delay) {
  if (!target || target->object == nullptr) return;
  destroys_.push_back({target, isObject, time_.time + std::max(0.0f, delay)});
}

void Runtime::flushDestroys() {
  // A hook run by a destroy may destroy more; keep going until nothing due is left.
  for (int round = 0; round < 100; ++round) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (PendingDestroy& d : destroys_) {
      if (d.target->object == nullptr) continue;
      if (time_.time + kTimeEpsilon >= d.due) {
        due.push_back(std::move(d));
      } else {
        later.push_back(std::move(d));
      }
    }
    destroys_ = std::move(later);
    if (due.empty()) break;
    for (PendingDestroy& d : due) {
      if (d.target->object == nullptr) continue;
      if (d.isObject) {
        destroyObjectNow(*static_cast<GameObject*>(d.target->object));
      } else {
        destroyComponentNow(*static_cast<Component*>(d.target->object));
      }
    }
  }

  std::erase_if(invokes_, [](const PendingInvoke& i) { return i.owner->object == nullptr; });
  compactRoutines();
  // The lists below hold every object and behaviour of the scene; walk them only when
  // something died since the last sweep.
  if (!sweepDue_) return;
  sweepDue_ = false;
  // Sweep: drop dead entries first, then free the objects they pointed at.
  auto destroyed = [](Behaviour* b) { return b->destroyed_; };
  for (auto* list : {&behaviours_, &fixedUpdates_, &updates_, &lateUpdates_})
    std::erase_if(*list, destroyed);
  std::erase_if(waiting_, [](Component* c) { return !c->alive(); });
  std::erase_if(objectOrder_, [](GameObject* o) { return o->destroyed_; });
  std::vector<std::unique_ptr<GameObject>> dead;
  for (auto& o : owned_) {
    if (o->destroyed_) dead.push_back(std::move(o));
  }
  std::erase(owned_, nullptr);
  std::vector<std::unique_ptr<Component>> deadComponents;
  deadComponents.swap(deadComponents_);
  dead.clear();  // children first would not matter: the whole subtree is in `dead`
}

void Runtime::destroyObjectNow(GameObject& object) {
  if (object.destroyed_) return;
  sweepDue_ = true;
  std::vector<GameObject*> subtree;
  object.collectSubtree(subtree);
  for (GameObject* o : subtree) {
    o->destroyed_ = true;
    unindexTag(*o);
  }
  // OnDisable for everything live first, then OnDestroy, as two passes.
  for (GameObject* o : subtree) {
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      if (Behaviour* b = asBehaviour(o->components_[k].get())) {
        disable(*b);
        stopRoutines(*b);
      }
    }
  }
  for (GameObject* o : subtree) {
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      if (Behaviour* b = asBehaviour(o->components_[k].get())) {
        if (!b->destroyed_) {
          b->destroyed_ = true;
          if (b->awoken_) b->OnDestroy();
        }
      }
    }
  }
  if (Transform* p = object.transform().parent()) {
    std::erase(p->children_, &object.transform());
    object.transform().parent_ = nullptr;
    object.transform().invalidateWorld();
  }
  for (GameObject* o : subtree) {
    for (auto& c : o->components_) {
      if (Behaviour* b = asBehaviour(c.get())) stopRoutines(*b);
      c->detachAnchor();
    }
    if (o->transform().moveReported()) std::erase(movedTransforms_, &o->transform());
    o->transform().detachAnchor();
    o->detachAnchor();
  }
}

void Runtime::destroyComponentNow(Component& c) {
  sweepDue_ = true;
  GameObject& owner = c.gameObject();
  if (Behaviour* b = asBehaviour(&c)) {
    if (b->destroyed_) return;
    disable(*b);
    stopRoutines(*b);
    b->destroyed_ = true;
    if (b->awoken_) b->OnDestroy();
  }
  c.detachAnchor();
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it != owner.components_.end()) {
    deadComponents_.push_back(std::move(*it));
    owner.components_.erase(it);
  }
}

// --- scenes -------------------------------------------------------------------------

int Runtime::addScene(std::string name, Scenes::Builder builder) {
  scenes_.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(scenes_.size()) - 1;
}

void Runtime::requestLoad(std::string_view name) {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) {
      pendingLoad_ = static_cast<int>(i);
      return;
    }
  }
  Log::error("scene \"", name, "\" is not registered; load ignored");
}

void Runtime::requestLoad(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::error("scene index ", index, " is out of range (", sceneCount(), " scenes); load ignored");
    return;
  }
  pendingLoad_ = index;
}

void Runtime::loadNow(std::string_view name) {
  requestLoad(name);
  if (inFrame_) {
    // Inside a frame the load waits for the frame's end like any other.
    Log::warn("loadNow during a frame: \"", name, "\" loads at the end of the frame");
    return;
  }
  if (pendingLoad_ >= 0) {
    flushDestroys();
    performLoad(pendingLoad_);
  }
}

void Runtime::performLoad(int index) {
  pendingLoad_ = -1;
  for (GameObject* o : std::vector<GameObject*>(objectOrder_)) {
    if (o->transform().parent() == nullptr && !o->survivesLoad_) destroyObjectNow(*o);
  }
  flushDestroys();
  active_ = {scenes_[index].name, index};
  time_.timeSinceLevelLoad = 0;
  {
    BuildScope scope(*this);
    scenes_[index].builder();
  }
  for (Subsystem* s : std::vector<Subsystem*>(subsystems_))
    s->sceneLoaded(active_);
}

// --- delayed calls ------------------------------------------------------------------

void Runtime::scheduleInvoke(Behaviour& owner, std::string_view name, float delay, float repeat) {
  if (owner.invokables_.find(name) == owner.invokables_.end()) {
    Log::error("invoke: ", owner.gameObject().name(), " has no method named \"", name,
               "\" to call");
    return;
  }
  PendingInvoke p;
  p.owner = owner.anchor();
  p.name = std::string(name);
  p.due = time_.time + std::max(0.0f, delay);
  p.repeat = std::max(0.0f, repeat);
  p.frame = time_.frameCount;
  p.seq = ++invokeSeq_;
  invokes_.push_back(std::move(p));
}

void Runtime::cancelInvokes(const Behaviour& owner, std::string_view name, bool all) {
  for (PendingInvoke& p : invokes_) {
    if (p.owner.get() == owner.anchor().get() && (all || p.name == name)) p.cancelled = true;
  }
}

bool Runtime::hasInvoke(const Behaviour& owner, std::string_view name, bool any) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
    return !p.cancelled && p.owner.get() == owner.anchor().get() && (any || p.name == name);
  });
}

std::size_t Runtime::invokeCount() const {
  return static_cast<std::size_t>(std::count_if(
      invokes_.begin(), invokes_.end(),
      [](const PendingInvoke& p) { return !p.cancelled && p.owner->object != nullptr; }));
}

void Runtime::runInvokes() {
  // Nothing fires while game time stands still.
  if (time_.deltaTime <= 0.0f) return;
  // Entries are only appended while calls run and removed after the loop (loads and
  // destroys never run inside a frame's calls), so an index stays valid for the whole pass.
  struct Due {
    double due;
    std::uint64_t seq;
    std::size_t index;
  };
  std::vector<Due> due;
  for (std::size_t i = 0; i < invokes_.size(); ++i) {
    const PendingInvoke& p = invokes_[i];
    if (!p.cancelled && p.owner->object != nullptr && p.frame < time_.frameCount &&
        time_.time + kTimeEpsilon >= p.due) {
      due.push_back({p.due, p.seq, i});
    }
  }
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (const Due& d : due) {
    PendingInvoke& entry = invokes_[d.index];
    // An earlier call may have cancelled it or destroyed its owner.
    if (entry.cancelled || entry.owner->object == nullptr) continue;
    auto* owner = static_cast<Behaviour*>(entry.owner->object);
    std::string name = entry.name;
    if (entry.repeat > 0) {
      entry.due += entry.repeat;
      entry.frame = time_.frameCount;
    } else {
      entry.cancelled = true;
    }
    auto fn = owner->invokables_.find(name);
    if (fn != owner->invokables_.end()) {
      Behaviour::Invokable call = fn->second;  // the call may re-register the name
      call(*owner);
    }
  }
  std::erase_if(invokes_,
                [](const PendingInvoke& p) { return p.cancelled || p.owner->object == nullptr; });
}

// --- step routines ------------------------------------------------------------------

RoutineHandle Runtime::startRoutine(Behaviour& owner, Routine routine) {
  if (owner.destroyed_ || !owner.gameObject().activeInHierarchy()) {
    Log::warn("startRoutine: ", owner.gameObject().name(),
              " is inactive; the routine does not start");
    return {};
  }
  Routine::Handle h = routine.release();
  if (!h) return {};
  h.promise().runtime = this;
  RoutineEntry e;
  e.id = ++routineSeq_;
  e.owner = owner.anchor();
  e.handle = h;
  routines_.push_back(std::move(e));
  std::uint64_t id = routineSeq_;
  resume(routines_.back());
  return {id};
}

void Runtime::resume(RoutineEntry& entryRef) {
  // The routine may start others, which grows the deque; deque elements stay in place,
  // but keep only what we need.
  RoutineEntry* entry = &entryRef;
  entry->running = true;
  Routine::Handle h = entry->handle;
  h.resume();
  entry->running = false;
  if (h.done() || entry->stopped) {
    h.destroy();
    entry->handle = {};
    entry->stopped = true;
  }
}

void Runtime::stopRoutine(const Behaviour& owner, RoutineHandle handle) {
  for (RoutineEntry& e : routines_) {
    if (e.id == handle.id && e.owner.get() == owner.anchor().get() && !e.stopped) {
      e.stopped = true;
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
  }
}

void Runtime::stopRoutines(const Behaviour& owner) {
  for (RoutineEntry& e : routines_) {
    if (e.owner.get() == owner.anchor().get() && !e.stopped) {
      e.stopped = true;
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
  }
}

std::size_t Runtime::routineCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                [](const RoutineEntry& e) { return !e.stopped; }));
}

void Runtime::runRoutines() {
  std::uint64_t frame = time_.frameCount;
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.stopped || !e.handle || e.running) continue;
    if (e.owner->object == nullptr) {
      e.stopped = true;
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    auto& p = e.handle.promise();
    if (p.suspendedFrame >= frame) continue;  // suspended during this frame
    bool ready = false;
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::Frame:
        ready = true;
        break;
      case Routine::Wait::Seconds:
        ready = time_.time + kTimeEpsilon >= p.resumeAt;
        break;
      case Routine::Wait::Until:
        ready = !p.condition || p.condition();
        break;
    }
    if (ready) resume(routines_[i]);
  }
  compactRoutines();
}

void Runtime::compactRoutines() {
  for (const RoutineEntry& e : routines_) {
    if (e.running) return;  // inside a routine step: not safe to move entries now
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.handle; });
}

}  // namespace ape
