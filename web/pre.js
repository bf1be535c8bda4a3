// Runs before the game starts. In a browser the saved store's folder is kept in IndexedDB:
// it is mounted and read back before main(), and copied there again after each commit
// (Module.flushSaves, called by the game). Under Node the folder stays in memory, as a
// headless run's store does on the desktop (--data-dir names a folder that exists there).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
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
