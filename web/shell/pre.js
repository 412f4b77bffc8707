// The page's side of the program, run before it starts: the data folder in the browser's
// storage, the console as standard output, and saving when the page is hidden or left.
// The same file runs under node (the headless runs that compare reports with the desktop
// build's), where there is no page: the data folder then lives in memory only.
var murkPage = typeof window === 'object' && typeof document === 'object';
var murkSaveRoot = '/save';

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The program chooses its data folder as on the desktop: $XDG_DATA_HOME/murkhollow.
  ENV.XDG_DATA_HOME = murkSaveRoot;
  // Under node the shell's MURK_ variables reach the program, as on the desktop
  // (MURK_AUTOPLAY_KIND=random for the random presser).
  if (!murkPage && typeof process === 'object' && process.env) {
    Object.keys(process.env).forEach(function (name) {
      if (name.indexOf('MURK_') === 0) ENV[name] = process.env[name];
    });
  }
  FS.mkdir(murkSaveRoot);
  if (typeof indexedDB === 'undefined') return;
  FS.mount(IDBFS, {}, murkSaveRoot);
  addRunDependency('murk-save-load');
  FS.syncfs(true, function (error) {
    if (error) console.error('murkhollow: cannot read the saved data from the browser: ' + error);
    murkWatchSaves();
    removeRunDependency('murk-save-load');
  });
});

// Copies the data folder to the browser's storage: right after every file the program writes
// there is closed, renamed or removed (a save of the preferences, a leaderboard entry), and
// when the page is hidden. One copy at a time; writes during a copy get another one after it.
var murkSync = { running: false, again: false, queued: false, waiters: [] };
function murkSyncSaves(done) {
  if (done) murkSync.waiters.push(done);
  if (typeof indexedDB === 'undefined' || !FS.syncfs) {
    murkSync.waiters.splice(0).forEach(function (f) { f(); });
    return;
  }
  if (murkSync.running) { murkSync.again = true; return; }
  murkSync.running = true;
  var waiting = murkSync.waiters.splice(0);
  FS.syncfs(false, function (error) {
    murkSync.running = false;
    if (error) console.error('murkhollow: cannot save the data folder in the browser: ' + error);
    waiting.forEach(function (f) { f(error); });
    if (murkSync.again || murkSync.waiters.length) { murkSync.again = false; murkSyncSaves(); }
  });
}
// Several file operations of one save (write, rename) make one copy, started once they are done.
function murkSyncSoon() {
  if (murkSync.queued) return;
  murkSync.queued = true;
  Promise.resolve().then(function () { murkSync.queued = false; murkSyncSaves(); });
}
function murkInSaves(path) {
  return typeof path === 'string' && (path === murkSaveRoot || path.indexOf(murkSaveRoot + '/') === 0);
}
function murkWatchSaves() {
  var close = FS.close, rename = FS.rename, unlink = FS.unlink, rmdir = FS.rmdir;
  FS.close = function (stream) {
    var wrote = stream && (stream.flags & 3) !== 0 && murkInSaves(stream.path);
    var result = close.apply(this, arguments);
    if (wrote) murkSyncSoon();
    return result;
  };
  FS.rename = function (from, to) {
    var result = rename.apply(this, arguments);
    if (murkInSaves(from) || murkInSaves(to)) murkSyncSoon();
    return result;
  };
  FS.unlink = function (path) {
    var result = unlink.apply(this, arguments);
    if (murkInSaves(path)) murkSyncSoon();
    return result;
  };
  FS.rmdir = function (path) {
    var result = rmdir.apply(this, arguments);
    if (murkInSaves(path)) murkSyncSoon();
    return result;
  };
}

if (murkPage) {
  // Standard output goes to the console; a JSON document (the report of `--report -`) as one
  // line once it is complete, anything else line by line.
  var murkOut = [];
  var murkDecoder = new TextDecoder();
  var murkFlushOut = function (atEnd) {
    if (!murkOut.length) return;
    var text = murkDecoder.decode(new Uint8Array(murkOut));
    if (text.charAt(0) === '{') {
      try {
        console.log(JSON.stringify(JSON.parse(text)));
      } catch (incomplete) {
        if (!atEnd) return;
        console.log(text);
      }
    } else {
      console.log(text.replace(/\n$/, ''));
    }
    murkOut = [];
  };
  Module.stdout = function (code) {
    if (code === null) return;
    murkOut.push(code);
    if (code === 10) murkFlushOut(false);
  };

  // Hidden (another app, the lock screen) or left: save now. SDL pauses the game on the focus
  // events; a page can be hidden without losing focus, so both are sent here as well.
  var murkHidden = function () {
    if (Module._murk_save && murkRunning) Module._murk_save();
    murkSyncSaves();
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      window.dispatchEvent(new FocusEvent('blur'));
      murkHidden();
    } else {
      // After a frame of its own, so the game sees the pause before it goes on.
      requestAnimationFrame(function () {
        requestAnimationFrame(function () { window.dispatchEvent(new FocusEvent('focus')); });
      });
    }
  });
  window.addEventListener('pagehide', murkHidden);
}

var murkRunning = true;
Module.murkRunEnded = function (status) {
  murkRunning = false;
  if (murkPage) murkFlushOut(true);
  murkSyncSaves(function () {
    var line = 'murkhollow: the run ended with status ' + status;
    if (murkPage) {
      console.log(line);
      window.murkExitStatus = status;
      if (Module.onRunEnded) Module.onRunEnded(status);
    } else if (typeof process === 'object') {
      process.exitCode = status;
    }
  });
};
