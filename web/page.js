// The page's side of the game (prepended to the engine's JavaScript): the options from
// the address, the data folder in the browser's storage, sound started by the first
// touch, vibration, and what the game tells the page (started, finished, a failure).
var Module = typeof Module !== 'undefined' ? Module : {};

Module.inkblade = (function () {
  // Address options that mean something in a browser, with the command line's spelling.
  var flags = { autoplay: true };
  var valued = { levels: true, seed: true, frames: true, clock: true, 'frame-step': true, dpi: true };
  var flushing = false, flushAgain = false;
  var message = function (text) {
    var box = document.getElementById('message');
    if (box) { box.textContent = text; box.hidden = false; }
  };
  var api = {
    arguments: function () {
      var args = [];
      new URLSearchParams(location.search).forEach(function (value, key) {
        if (flags[key]) args.push('--' + key);
        else if (valued[key]) args.push('--' + key, value);
        else args.push('--' + key);  // unknown: the game's own parser says what is wrong
      });
      return args;
    },
    // A phone's browser counts 160 of its pixels to the inch; a desktop's about 96.
    cssPixelsPerInch: function () {
      return navigator.maxTouchPoints > 0 || 'ontouchstart' in window ? 160 : 96;
    },
    canVibrate: function () { return typeof navigator.vibrate === 'function'; },
    vibrate: function (list) {
      if (typeof navigator.vibrate !== 'function') return;
      // Browsers refuse (with a console error) a buzz before the first tap on the page.
      if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
      try { navigator.vibrate(list.split(',').map(Number)); } catch (e) { /* not allowed yet */ }
    },
    // Writes the data folder to the browser's storage; a flush asked for during one runs after it.
    flush: function () {
      if (flushing) { flushAgain = true; return; }
      flushing = true;
      FS.syncfs(false, function (error) {
        flushing = false;
        if (error) console.warn('inkblade: the browser did not keep the data folder:', error);
        if (flushAgain) { flushAgain = false; api.flush(); }
      });
    },
    storageKept: function () { return true; },
    started: function () { document.body.dataset.state = 'running'; },
    // Milliseconds from the page's start to the end of the first frame drawn.
    firstFrameMs: null,
    firstFrame: function () { api.firstFrameMs = performance.now(); },
    finished: function (code, report, failure) {
      document.body.dataset.state = 'finished';
      document.body.dataset.exitCode = String(code);
      var box = document.getElementById('report');
      if (box) box.textContent = report;
      console.log('inkblade report ' + report);
      if (failure) { console.error('inkblade: ' + failure); message('The game stopped: ' + failure); }
      api.flush();
    },
    fail: function (text) {
      document.body.dataset.state = 'failed';
      console.error('inkblade: ' + text);
      message(text);
    },
  };
  return api;
})();

// The log's lines: errors to the console's errors, the rest as plain messages.
Module.print = function (text) { console.log(text); };
Module.printErr = function (text) {
  if (/^\[(error|exception)\]/.test(text)) console.error(text); else console.log(text);
};
Module.canvas = document.getElementById('canvas');

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The data folder lives in IndexedDB: read back before the game starts.
  FS.mkdir('/data');
  var fallBack = function (why) {
    console.warn('inkblade: progress is not kept in this browser: ' + why);
    Module.inkblade._notKept();
  };
  // A storage transaction the browser cuts off (the page reloading or closing mid-write)
  // reaches the file system's sync without its error or its entries; it then failed
  // with an uncaught TypeError. Report it to the sync's callback as the failure it is.
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function (src, dst, callback) {
    if (!src || !dst) return callback(new Error('the browser cut off the storage transaction'));
    return reconcile(src, dst, callback);
  };
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    fallBack(e);
    return;
  }
  addRunDependency('inkblade-data');
  FS.syncfs(true, function (error) {
    if (error) fallBack(error);
    removeRunDependency('inkblade-data');
  });
});

Module.inkblade._notKept = function () {
  // Private browsing may refuse the storage: play on in memory, say so once at the start.
  try { FS.unmount('/data'); } catch (e) { /* never mounted */ }
  Module.inkblade.storageKept = function () { return false; };
  Module.inkblade.flush = function () {};
  var started = Module.inkblade.started;
  Module.inkblade.started = function () {
    started();
    var box = document.getElementById('message');
    box.textContent = 'This browser does not keep your progress (private browsing?): play on, but it is lost when the page closes.';
    box.hidden = false;
    setTimeout(function () { box.hidden = true; }, 6000);
  };
};

// A hidden page stops the game's time; everything stored is written out as it goes.
document.addEventListener('visibilitychange', function () {
  if (Module._inkblade_set_hidden) Module._inkblade_set_hidden(document.hidden ? 1 : 0);
  if (document.hidden) Module.inkblade.flush();
});
// Not on pagehide: every save has flushed already, and a write begun while the page
// unloads is cut off half-way.

// Browsers start sound only from a gesture: the first touch or click resumes it where
// it was (a suspended context keeps every source's place).
(function () {
  var resume = function () {
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state === 'suspended')
      AL.currentCtx.audioCtx.resume();
  };
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resume, { passive: true });
  });
})();
