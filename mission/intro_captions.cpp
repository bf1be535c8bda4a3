#include "mission/intro_captions.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace ape {

void IntroCaptions::OnEnable() {
  elapsed_ = 0.0f;
  show();
}

void IntroCaptions::Update() {
  // Scaled time, as the intro's own steps: an advert over it holds the captions too.
  elapsed_ += Time::deltaTime();
  show();
}

void IntroCaptions::show() {
  const IntroCaption* now = nullptr;
  for (const IntroCaption& line : lines) {
    if (line.at <= elapsed_) now = &line;
  }
  std::string text = now != nullptr ? now->text : "";
  if (caption && caption->text != text) caption->text = text;
  if (box && box->activeSelf() == text.empty()) box->setActive(!text.empty());
}

}  // namespace ape
