// Page functions the game's libraries call, over emscripten's own.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's backing store at its CSS size times this ratio. At a high device
  // pixel ratio that is several times the game's 1280x720 (3840x2160 on a 1920x1080 screen at 2)
  // and the frame rate falls to a fraction; capped at 1.5x the game's width, the page scales the
  // rest and the text stays sharp enough to read.
  emscripten_get_device_pixel_ratio: function () {
    // A page that wants every pixel sets PUKA_MAX_BACKING_WIDTH (Infinity: no cap).
    var MAX_BACKING_WIDTH = typeof PUKA_MAX_BACKING_WIDTH == "number" ? PUKA_MAX_BACKING_WIDTH : 1920;
    var dpr = (typeof devicePixelRatio == "number" && devicePixelRatio) || 1;
    var css = Module.canvas ? Module.canvas.getBoundingClientRect().width : 0;
    return css > 0 ? Math.min(dpr, MAX_BACKING_WIDTH / css) : dpr;
  },
});
