// The page's side of the browser build, joined in front of the game's code: the profile folder
// kept in IndexedDB, the folders the game is told about, the tab's visibility, the question about
// notifications (asked at the player's first click or key), and the small
// hook `window.puka` that tests read instead of pixels (documented in the README).
(function () {
  "use strict";
  var DATA = "/data", CACHE = "/cache", ASSETS = "/assets";
  var page = (Module.pukaPage = {
    storageProblem: null, // why nothing can be kept in this browser, when so
    writeFailed: null, // the last write to IndexedDB that failed, until one succeeds
    writing: false,
    again: false,
    stamp: "", // the profile folder as last written: every file's path, time and size
    writes: 0,
    firstFrameMs: null,
    frames: 0,
    stopped: false,
  });

  function snapshot() {
    var out = [];
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = dir + "/" + name, st = FS.stat(path);
        if (FS.isDir(st.mode)) walk(path);
        else out.push(path + ":" + st.mtime.getTime() + ":" + st.size);
      });
    })(DATA);
    return out.join("|");
  }

  Module.preRun = [].concat(Module.preRun || [], function () {
    // The game finds its folders through the environment, as on the desktop.
    ENV.XDG_DATA_HOME = DATA;
    ENV.XDG_CACHE_HOME = CACHE;
    ENV.PUKA_ASSETS = ASSETS;
    FS.mkdir(DATA);
    FS.mkdir(CACHE);
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (e) {
      page.storageProblem = String(e);
      return;
    }
    addRunDependency("puka-profile");
    // Only the tab that holds the profile reads it (tabs.js): two would overwrite each other.
    page.claimProfile(function () {
      FS.syncfs(true, function (err) {
        if (err) page.storageProblem = String(err && err.message ? err.message : err);
        page.stamp = snapshot();
        removeRunDependency("puka-profile");
      });
    });
  });

  // Calls `done` once everything the game stored is in IndexedDB (or after `ms` at the most).
  page.whenWritten = function (done, ms) {
    var until = performance.now() + (ms || 5000);
    (function check() {
      if (page.storageProblem || (!page.writing && !page.again && snapshot() === page.stamp) || performance.now() > until)
        done();
      else setTimeout(check, 20);
    })();
  };

  // After every frame: the first one is timed (the start figure), and the profile folder is
  // written. Returns true while writes to IndexedDB fail.
  page.frameDone = function () {
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
    page.frames++;
    return page.persist();
  };

  // A changed profile folder goes to IndexedDB at once, one write at a time.
  page.persist = function () {
    if (page.storageProblem) return false;
    var now = snapshot();
    if (page.writing) {
      if (now !== page.stamp) page.again = true;
      return !!page.writeFailed;
    }
    if (now === page.stamp) return !!page.writeFailed;
    page.writing = true;
    FS.syncfs(false, function (err) {
      page.writing = false;
      if (err) {
        page.writeFailed = String(err && err.message ? err.message : err);
      } else {
        page.stamp = now;
        page.writes++;
        page.writeFailed = null;
      }
      if (page.again) {
        page.again = false;
        page.persist();
      }
    });
    return !!page.writeFailed;
  };

  // The game has ended (the player quit, or `why` another tab took the profile over).
  page.showStopped = function (why) {
    page.stopped = true;
    var canvas = document.getElementById("canvas");
    if (canvas) canvas.style.opacity = "0.3";
    var note = document.getElementById("stopped");
    if (note && !why) note.hidden = false;
  };

  // The game waits (suspended, its store committed and the folder written) while any reason to
  // be away holds: the tab hidden or closed, or a phone held upright.
  var away = {};
  page.setAway = function (reason, on) {
    var was = Object.keys(away).length > 0;
    if (on) away[reason] = true;
    else delete away[reason];
    var now = Object.keys(away).length > 0;
    if (was === now || !Module.calledRun || page.stopped) return;
    Module._puka_page_hidden(now ? 1 : 0);
    page.persist();
  };
  page.isAway = function () {
    return Object.keys(away).length > 0;
  };
  document.addEventListener("visibilitychange", function () {
    page.setAway("hidden", document.visibilityState === "hidden");
  });
  window.addEventListener("pagehide", function () {
    page.setAway("hidden", true);
  });
  window.addEventListener("pageshow", function () {
    page.setAway("hidden", document.visibilityState === "hidden");
  });
  Module.postRun = [].concat(Module.postRun || [], function () {
    // A reason that came up while the game loaded holds from its first frame on.
    if (page.isAway()) Module._puka_page_hidden(1);
  });

  // Browsers ask about notifications only after the player has done something (SDL starts the
  // sound the same way).
  function gesture() {
    window.removeEventListener("pointerdown", gesture, true);
    window.removeEventListener("keydown", gesture, true);
    if (typeof Notification !== "undefined" && Notification.permission === "default") {
      try {
        Notification.requestPermission();
      } catch (e) {}
    }
  }
  window.addEventListener("pointerdown", gesture, true);
  window.addEventListener("keydown", gesture, true);

  // ---- window.puka: the test hook ----
  function take(ptr) {
    if (!ptr) return null;
    var s = UTF8ToString(ptr);
    Module._free(ptr);
    return s;
  }
  function withString(text, f) {
    var p = allocateUTF8(text);
    try {
      return f(p);
    } finally {
      Module._free(p);
    }
  }
  window.puka = {
    /** The current scene's name ("Intro", "Menu", "Gameplay"), null before the game runs. */
    scene: function () {
      return Module.calledRun ? take(Module._puka_hook_scene()) : null;
    },
    /** A saved key's value as text ("5", "0.5", "abc"), null when absent. */
    pref: function (key) {
      if (!Module.calledRun) return null;
      return withString(key, function (p) {
        return take(Module._puka_hook_pref(p));
      });
    },
    /** The centre of a shown, interactable button in the game's 1280x720 pixels ({x, y}), found
     *  by the operation its click runs (with `arg`) or by CLASS.FIELD; null when none is. */
    button: function (op, arg) {
      if (!Module.calledRun) return null;
      var text = withString(op, function (p) {
        return take(Module._puka_hook_button(p, arg | 0, arg === undefined ? 0 : 1));
      });
      if (!text) return null;
      var xy = text.split(" ");
      return { x: parseFloat(xy[0]), y: parseFloat(xy[1]) };
    },
    /** Whether the object CLASS.FIELD refers to is shown (true/false); null when there is none. */
    shown: function (field) {
      if (!Module.calledRun) return null;
      var r = withString(field, function (p) {
        return Module._puka_hook_shown(p);
      });
      return r < 0 ? null : r === 1;
    },
    /** True when everything the game has stored is also in IndexedDB. */
    saved: function () {
      return !page.storageProblem && !page.writing && !page.writeFailed && snapshot() === page.stamp;
    },
    /** Milliseconds from the start of the page load to the game's first frame, null before. */
    firstFrameMs: function () {
      return page.firstFrameMs;
    },
    /** Every shown button a tap reaches: [{name, op, x, y, w, h}], its touch rectangle in the
     *  game's 1280x720 pixels. */
    buttons: function () {
      if (!Module.calledRun) return [];
      var text = take(Module._puka_hook_buttons()) || "";
      return text.split("\n").filter(Boolean).map(function (line) {
        var f = line.split("\t");
        return { name: f[0], op: f[1], x: +f[2], y: +f[3], w: +f[4], h: +f[5] };
      });
    },
    /** True while the game waits in the background (its clock still), false while it plays. */
    suspended: function () {
      return Module.calledRun ? Module._puka_hook_suspended() === 1 : null;
    },
    /** Animation frames the game's loop has run since the page started. */
    frames: function () {
      return page.frames;
    },
  };
})();
