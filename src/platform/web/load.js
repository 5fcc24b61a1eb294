// The page's first seconds: the loading bar with the bytes of the game's code and its packed
// assets done and in all, and, once the game runs, the service worker that keeps the page's
// files for the next start, with or without a network (sw.js).
(function () {
  "use strict";
  var page = Module.pukaPage;
  // The files' sizes as built; tools/web/finish.py writes them into the page.
  var sizes = typeof PUKA_SIZES === "object" ? PUKA_SIZES : {};
  var part = { wasm: 0, data: 0 }; // fraction of each download done
  page.loaded = false;

  function mb(n) {
    return (n / 1e6).toFixed(1);
  }
  function showProgress() {
    var total = (sizes["index.wasm"] || 0) + (sizes["index.data"] || 0);
    var done = part.wasm * (sizes["index.wasm"] || 0) + part.data * (sizes["index.data"] || 0);
    var fill = document.getElementById("loading-fill"), bytes = document.getElementById("loading-bytes");
    if (!total || !fill) return;
    fill.style.width = ((100 * done) / total).toFixed(1) + "%";
    bytes.textContent = mb(done) + " of " + mb(total) + " MB";
  }

  // The runtime's status: its "Downloading data... (n/m)" moves the bar; the empty text means
  // the game runs.
  page.runtimeStatus = function (text) {
    var m = /\((\d+)\/(\d+)\)/.exec(text || "");
    if (m && +m[2] > 0) {
      part.data = Math.min(1, +m[1] / +m[2]);
      showProgress();
    }
    if (!text) {
      // Everything is in (the packed assets may have come from the browser's own copy).
      part.wasm = part.data = 1;
      showProgress();
      page.loaded = true;
      document.getElementById("loading").hidden = true;
      if (page.placeControls) page.placeControls();
    }
  };

  // The code compiles while it downloads, and its bytes move the bar as they arrive.
  Module.instantiateWasm = function (imports, receive) {
    fetch("index.wasm", { credentials: "same-origin" })
      .then(function (response) {
        if (!response.ok) throw new Error("index.wasm: HTTP " + response.status);
        var size = sizes["index.wasm"] || 0, got = 0, reader = response.body.getReader();
        var body = new ReadableStream({
          pull: function (c) {
            return reader.read().then(function (r) {
              if (r.done) return c.close();
              got += r.value.length;
              if (size) part.wasm = Math.min(1, got / size);
              showProgress();
              c.enqueue(r.value);
            });
          },
        });
        return WebAssembly.instantiateStreaming(new Response(body, { headers: { "Content-Type": "application/wasm" } }), imports);
      })
      .then(
        function (result) {
          part.wasm = 1;
          showProgress();
          receive(result.instance, result.module);
        },
        function (e) {
          if (Module.onAbort) Module.onAbort(String(e && e.message ? e.message : e));
        }
      );
    return {};
  };

  // Registered once the game runs, so keeping the files never competes with the first load.
  Module.postRun = [].concat(Module.postRun || [], function () {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("the page's files are not kept for offline play: " + e);
    });
  });
})();
