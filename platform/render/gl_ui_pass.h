#pragma once
// GLUiPass: draws every canvas of the current runtime over the 3D picture: images (colour,
// fill, rotation, scale, rounded corners, a soft drop shadow, or an "icon:NAME" sprite tinted
// by the colour; a held button darkens and eases to its pressed scale), texts in the body or
// the display face, and the fade from black after a scene loads (UiTransition). Glyphs and
// icons share one texture and program; a run of them waits while the shapes after it do not
// overlap it, so a screen of labelled buttons takes a couple of draw calls.

#include <memory>
#include <string>

namespace ape {

class GLUiPass {
 public:
  GLUiPass();
  ~GLUiPass();
  GLUiPass(const GLUiPass&) = delete;
  GLUiPass& operator=(const GLUiPass&) = delete;

  // Draws into a viewport of this many pixels; `overlay`, when not empty, is drawn in the
  // top left corner above everything (the frame-time read-out).
  void draw(int width, int height, const std::string& overlay);
  int quadsDrawn() const { return quads_; }
  // Draw calls of the last draw: one per run of shapes or of glyphs and icons.
  int drawCalls() const { return drawCalls_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int quads_ = 0;
  int drawCalls_ = 0;
};

}  // namespace ape
