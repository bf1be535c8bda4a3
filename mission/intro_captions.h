#pragma once
// IntroCaptions: the subtitles of the intro cut-scene. It sits on the intro's interface and
// shows, from the moment the intro starts (its object is shown), the latest of its lines
// whose time has come; the intro hiding at its end or on SKIP takes the caption with it.
// The lines are in data/guidance.json.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

struct IntroCaption {
  float at = 0.0f;  // seconds after the intro starts
  std::string text;
};

class IntroCaptions : public Behaviour {
 public:
  Ref<Text> caption;
  Ref<GameObject> box;              // the caption's backing, hidden while no line shows
  std::vector<IntroCaption> lines;  // in time order

  void OnEnable() override;
  void Update() override;

 private:
  float elapsed_ = 0.0f;
  void show();
};

}  // namespace ape
