// A page loads no shared libraries, and emscripten's dlopen stops the whole program unless
// it was linked for dynamic loading. The audio layer asks for the desktop's sound library
// (ALSA, to route its messages) before it opens a device; here dlopen says it is not there,
// as on a desktop without it.
mergeInto(LibraryManager.library, {
  _dlopen_js: function (handle) {
    return 0;
  },
});
