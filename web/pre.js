// Runs before the game starts. In a browser the saved store's folder is kept in IndexedDB:
// it is mounted and read back before main(), and copied there again after each commit
// (Module.flushSaves, called by the game). Under Node the folder stays in memory, as a
// headless run's store does on the desktop (--data-dir names a folder that exists there).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // A touch reaches the game as a finger only: SDL would also make a mouse press of it, and
  // one tap would click a button twice.
  ENV['SDL_TOUCH_MOUSE_EVENTS'] = '0';
  if (typeof window !== 'object' || typeof indexedDB === 'undefined') return;
  var home = ENV['HOME'] || '/home/web_user';
  var folder = home + '/.local/share/apetruck';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('apetruck: the saved games could not be read back: ' + err);
    removeRunDependency('saves');
  });
  // One copy at a time; a flush asked for during one is made when it ends, so the last
  // commit always reaches the storage.
  var copying = false;
  var again = false;
  Module['flushSaves'] = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn('apetruck: the game could not be saved: ' + err);
      if (Module['onSaved']) Module['onSaved'](err);
      if (again) {
        again = false;
        Module['flushSaves']();
      }
    });
  };
});

// The page's tests read the running game through these (platform/web/web_probe.h): where a
// finger reaches a UI element (in the page's CSS pixels), whether one shows, a label's text
// and the state dump, each null when there is nothing to read. Each scene's first frame is
// marked on the performance timeline as "apetruck:SCENE".
if (typeof window === 'object') {
  var probe = function (name, arg) {
    if (!runtimeInitialized) return null;  // asked while the page still loads
    var text = Module['ccall'](name, 'string', arg === undefined ? [] : ['string'],
      arg === undefined ? [] : [arg]);
    return text ? JSON.parse(text) : null;
  };
  window['apetruckUi'] = function (path) {
    var p = probe('apetruck_probe_ui', path);
    var canvas = Module['canvas'];
    if (!p || !canvas) return null;
    var box = canvas.getBoundingClientRect();
    return { x: box.left + p.x * box.width / p.width, y: box.top + p.y * box.height / p.height };
  };
  window['apetruckShows'] = function (path) { return !!probe('apetruck_probe_shows', path); };
  window['apetruckText'] = function (path) {
    var t = probe('apetruck_probe_text', path);
    return t ? t.text : null;
  };
  window['apetruckState'] = function () { return probe('apetruck_probe_state'); };
  Module['markScene'] = function (scene) {
    if (typeof performance === 'object' && performance.mark) performance.mark('apetruck:' + scene);
  };
}
