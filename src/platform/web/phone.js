// The page as a game on a phone: upright it asks to be turned (and the game waits), a button
// and a phone's first tap go full screen and lock landscape where the browser allows, the
// sound starts at the first gesture, the page's own sound switch works from the first moment,
// and a finger's touch target is at least 44 CSS pixels however small the canvas is drawn.
(function () {
  "use strict";
  var page = Module.pukaPage;
  var MIN_TARGET_CSS_PX = 44, GAME_WIDTH = 1280;
  var canvas = document.getElementById("canvas");
  var coarse = window.matchMedia("(pointer: coarse)");
  var upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)");

  // ---- upright: the "turn your phone" screen covers the page and the game waits ----
  function orientation() {
    page.setAway("upright", upright.matches);
  }
  upright.addEventListener("change", orientation);
  orientation();

  // ---- a finger's touch target, in the game's pixels, from the canvas's size on the screen ----
  function touchTarget() {
    if (!Module.calledRun || !Module._puka_page_touch_target) return;
    var css = canvas.getBoundingClientRect().width;
    Module._puka_page_touch_target(coarse.matches && css > 0 ? (MIN_TARGET_CSS_PX * GAME_WIDTH) / css : 0);
  }
  window.addEventListener("resize", touchTarget);
  coarse.addEventListener("change", touchTarget);
  Module.postRun = [].concat(Module.postRun || [], touchTarget);

  // ---- the page's buttons: beside the game where the window leaves room, never over it ----
  var controls = document.getElementById("controls");
  var CONTROLS_ROOM = 64; // CSS pixels of margin the 48-pixel buttons need
  function placeControls() {
    var box = canvas.getBoundingClientRect();
    var side = window.innerWidth - box.right, top = box.top;
    var room = side >= CONTROLS_ROOM || top >= CONTROLS_ROOM;
    // Over the game only while it loads: once it draws, its own buttons are there.
    controls.hidden = !room && page.loaded;
    controls.style.flexDirection = side >= CONTROLS_ROOM ? "column" : "row";
  }
  window.addEventListener("resize", placeControls);
  page.placeControls = placeControls;
  placeControls();

  // ---- full screen ----
  var root = document.documentElement;
  var canFullscreen = !!(document.fullscreenEnabled && root.requestFullscreen);
  var fullscreenButton = document.getElementById("fullscreen");
  function goFullscreen() {
    if (!canFullscreen || document.fullscreenElement) return;
    root
      .requestFullscreen({ navigationUI: "hide" })
      .then(function () {
        // Only a full-screen page may lock the orientation, and not every browser lets it.
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      })
      .catch(function () {});
  }
  function fullscreenShown() {
    fullscreenButton.hidden = !canFullscreen || !!document.fullscreenElement;
  }
  fullscreenButton.addEventListener("click", goFullscreen);
  document.addEventListener("fullscreenchange", fullscreenShown);
  fullscreenShown();
  // On a phone the first tap on the game also takes the whole screen.
  canvas.addEventListener(
    "pointerup",
    function first(e) {
      if (e.pointerType !== "touch") return;
      canvas.removeEventListener("pointerup", first);
      goFullscreen();
    },
    true
  );

  // ---- sound ----
  // SDL starts its audio only on keydown, mousedown or touchstart; a touchstart does not count
  // as a gesture for the browser, and SDL suppresses the mouse events a touch would make, so on
  // a phone the sound never started. Every gesture the browser counts resumes it here.
  var gestures = ["pointerup", "pointerdown", "touchend", "keydown", "click"];
  function unlock() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (ctx.state === "suspended") ctx.resume().catch(function () {});
    if (ctx.state === "running")
      gestures.forEach(function (g) {
        window.removeEventListener(g, unlock, true);
      });
  }
  gestures.forEach(function (g) {
    window.addEventListener(g, unlock, true);
  });
  // Said in the console, where a player's or a test's question about the sound is answered.
  Module.postRun = [].concat(Module.postRun || [], function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (ctx.state === "suspended") console.info("puka: the sound starts at the first tap, click or key");
    ctx.addEventListener("statechange", function () {
      console.info("puka: sound " + ctx.state);
    });
  });

  // The page's switch works before the game has loaded: the choice waits for the game.
  var soundButton = document.getElementById("sound");
  var muted = null, wanted = null;
  function drawSound() {
    var off = wanted !== null ? wanted : !!muted;
    soundButton.setAttribute("aria-label", off ? "Sound on" : "Sound off");
    soundButton.setAttribute("aria-pressed", off ? "true" : "false");
  }
  function applyWanted() {
    if (wanted === null || !Module.calledRun || page.stopped) return;
    Module._puka_page_set_muted(wanted ? 1 : 0);
    muted = wanted;
    wanted = null;
  }
  soundButton.addEventListener("click", function () {
    wanted = !(wanted !== null ? wanted : !!muted);
    applyWanted();
    drawSound();
    canvas.focus();
  });
  // The game tells the page its setting after the frames in which it changed.
  page.soundShown = function (isMuted) {
    muted = isMuted;
    if (wanted === null) drawSound();
  };
  Module.postRun = [].concat(Module.postRun || [], function () {
    applyWanted();
    drawSound();
  });
  /** The page's sound switch, as the test sees it: true when it shows the sound off. */
  page.soundSwitchOff = function () {
    return soundButton.getAttribute("aria-pressed") === "true";
  };
  drawSound();
})();
