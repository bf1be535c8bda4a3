#pragma once
// ContactSpy: records the trigger and collision callbacks its object receives.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace ape::test {

class ContactSpy : public Behaviour {
 public:
  struct Event {
    std::string kind;   // "enter", "stay", "exit", "hit", "touch"
    std::string other;  // the other collider's object
  };
  std::vector<Event> events;
  std::vector<Collision> hits;  // OnCollisionEnter, in order

  void OnTriggerEnter(Collider& c) override { events.push_back({"enter", c.gameObject().name()}); }
  void OnTriggerStay(Collider& c) override { events.push_back({"stay", c.gameObject().name()}); }
  void OnTriggerExit(Collider& c) override { events.push_back({"exit", c.gameObject().name()}); }
  void OnCollisionEnter(Collision& c) override {
    events.push_back({"hit", c.gameObject().name()});
    hits.push_back(c);
  }
  void OnCollisionStay(Collision& c) override {
    events.push_back({"touch", c.gameObject().name()});
  }

  int count(const std::string& kind) const {
    int n = 0;
    for (const Event& e : events)
      n += e.kind == kind ? 1 : 0;
    return n;
  }
  // The kinds in order, with repeats of "stay" and "touch" folded into one.
  std::vector<std::string> story() const {
    std::vector<std::string> out;
    for (const Event& e : events) {
      if (!out.empty() && out.back() == e.kind && (e.kind == "stay" || e.kind == "touch")) continue;
      out.push_back(e.kind);
    }
    return out;
  }
};

}  // namespace ape::test
