#pragma once
// Spy components for the engine core tests: they record their hooks into a shared journal.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace ape::test {

using Journal = std::vector<std::string>;

class Spy : public Behaviour {
 public:
  explicit Spy(Journal* j = nullptr, std::string name = "spy")
      : journal(j), label(std::move(name)) {}

  Journal* journal = nullptr;
  std::string label = "spy";
  int updates = 0;
  int fixedUpdates = 0;

  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override {
    ++updates;
    note("Update");
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    note("FixedUpdate");
  }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  void OnApplicationQuit() override { note("OnApplicationQuit"); }

  void note(const std::string& what) {
    if (journal != nullptr) journal->push_back(label + "." + what);
  }
};

// Keeps only the entries of one kind, in order, for easier comparisons.
inline Journal only(const Journal& j, const std::vector<std::string>& kinds) {
  Journal out;
  for (const auto& e : j) {
    for (const auto& k : kinds) {
      std::size_t dot = e.rfind('.');
      if (dot != std::string::npos && e.compare(dot + 1, std::string::npos, k) == 0) {
        out.push_back(e);
        break;
      }
    }
  }
  return out;
}

}  // namespace ape::test
