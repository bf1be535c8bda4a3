#pragma once
// Analytics: where the game reports named events.

#include <string>

namespace ape {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void customEvent(const std::string& name) = 0;
};

}  // namespace ape
