#pragma once
// WebProbe: what the page's own tests read from the running game (web/tests/browser.mjs),
// through functions that web/pre.js puts on the page's window:
//   apetruckUi(PATH)    where a finger reaches the UI element at the '/' path below a canvas
//                       ("MenuCanvas/Home/ModePanel/Mode1"), as {x, y} in the page's CSS
//                       pixels; null while it does not show or something covers it
//   apetruckShows(PATH) whether the element at the path shows, covered or not
//   apetruckText(PATH)  the text of the label at or below that element, or null
//   apetruckState()     the run's state dump (the --dump-state object), or null once the run
//                       is over
// and the first frame the page shows of each scene is marked on the page's performance
// timeline as "apetruck:SCENE" (performance.mark), so a test can time the page from its
// opening to the menu.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace ape {

class WebProbe {
 public:
  struct Sources {
    // The state dump's JSON text.
    std::function<std::string()> state;
    // The canvas point a tap on the element at `path` lands on, or nothing when it cannot.
    std::function<std::optional<Vec2>(std::string_view path)> tapPoint;
  };
  // Answers the page's questions from these from now on.
  static void install(Sources sources);
  // Called once a frame has been drawn, with the active scene's name.
  static void frameShown(const std::string& scene);
};

}  // namespace ape
