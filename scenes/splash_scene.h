#pragma once
// The splash scene: the first screen of the game. A lit truck under the title; a tap
// anywhere loads the menu.

namespace ape {

class SplashUI;

struct SplashScene {
  SplashUI* splash = nullptr;
};

// Call inside a build scope (a scene builder is in one).
SplashScene buildSplashScene();

}  // namespace ape
