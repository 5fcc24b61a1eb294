// One tab plays the profile at a time. Two tabs on one profile would each keep their own copy
// and write it over the other's (a purchase made in one lost, coins spent twice), so a second
// tab or window finds the profile in use and says so, with a button to play there instead; the
// first then stops, writes what it has, and says why. With the browser's Web Locks: the owner
// lock is taken over ("stolen") by the new tab, which then waits for the writer lock the old
// one lets go of only after its last write. Without them, a lease in localStorage serves.
(function () {
  "use strict";
  var page = Module.pukaPage;
  var OWNER = "puka-profile", WRITER = "puka-profile-writes", LEASE = "puka-profile-lease";
  var TAKE_OVER = "puka-take-over"; // sessionStorage: this tab was asked to play after a reload
  var LEASE_BEAT_MS = 1000, LEASE_FRESH_MS = 4000, HANDOVER_WAIT_MS = 3000;
  var id = Math.random().toString(36).slice(2) + Date.now().toString(36);
  page.tab = "waiting"; // "waiting" | "playing" | "in use" | "taken over"

  function show(text, button) {
    var box = document.getElementById("tab");
    document.getElementById("tab-text").textContent = text;
    document.getElementById("tab-take").hidden = !button;
    box.hidden = !text;
    document.getElementById("loading").hidden = !!text || page.loaded;
  }

  function inUse(takeOver) {
    page.tab = "in use";
    show("Puka is open in another tab or window. Play here instead? The other one stops and keeps its progress.", true);
    document.getElementById("tab-take").onclick = function () {
      show("");
      page.tab = "waiting";
      takeOver();
    };
  }

  // Another tab took the profile: no frame runs here again, and what this one stored is
  // written before the other reads it.
  function lost(letGo) {
    if (page.tab === "taken over") return;
    page.tab = "taken over";
    if (Module.calledRun && Module._puka_page_stop) Module._puka_page_stop();
    page.showStopped("tab");
    page.whenWritten(function () {
      if (letGo) letGo();
    });
    show("Puka is being played in another tab or window, so it has stopped here; your progress is kept.", true);
    document.getElementById("tab-take").onclick = function () {
      // This tab's game has ended; it starts again from the stored profile and takes it over.
      try {
        sessionStorage.setItem(TAKE_OVER, "1");
      } catch (e) {}
      location.reload();
    };
  }

  function askedToTakeOver() {
    try {
      var asked = sessionStorage.getItem(TAKE_OVER) === "1";
      sessionStorage.removeItem(TAKE_OVER);
      return asked;
    } catch (e) {
      return false;
    }
  }

  // ---- with Web Locks ----
  function claimWithLocks(granted) {
    function request(steal) {
      var options = steal ? { steal: true } : { ifAvailable: true };
      navigator.locks
        .request(OWNER, options, function (lock) {
          if (!lock) {
            inUse(function () {
              request(true);
            });
            return;
          }
          return new Promise(function () {
            // Held for the life of the page; the previous owner's last write ends first.
            navigator.locks.request(WRITER, function () {
              page.tab = "playing";
              granted();
              return new Promise(function (letGo) {
                page.letGoOfWrites = letGo;
              });
            });
          });
        })
        .catch(function (e) {
          // The owner lock was taken over by another tab.
          if (e && e.name === "AbortError")
            lost(function () {
              if (page.letGoOfWrites) page.letGoOfWrites();
            });
        });
    }
    request(askedToTakeOver());
  }

  // ---- without them: a lease in localStorage, renewed every second by the playing tab ----
  function readLease() {
    try {
      return JSON.parse(localStorage.getItem(LEASE) || "null");
    } catch (e) {
      return null;
    }
  }
  function writeLease(extra) {
    var lease = { id: id, at: Date.now() };
    for (var k in extra || {}) lease[k] = extra[k];
    localStorage.setItem(LEASE, JSON.stringify(lease));
  }
  function claimWithLease(granted) {
    try {
      localStorage.getItem(LEASE);
    } catch (e) {
      // No storage that tabs share: nothing of the profile outlives the tab either.
      page.tab = "playing";
      granted();
      return;
    }
    function mine() {
      var lease = readLease();
      return lease && lease.id === id;
    }
    function play() {
      page.tab = "playing";
      writeLease();
      setInterval(function () {
        if (page.tab !== "playing") return;
        if (!mine()) return lost(handedOver);
        writeLease();
      }, LEASE_BEAT_MS);
      granted();
    }
    function handedOver() {
      // The new owner waits for this note before it reads the profile.
      localStorage.setItem(LEASE + "-released", id);
    }
    window.addEventListener("storage", function (e) {
      if (e.key === LEASE && page.tab === "playing" && !mine()) lost(handedOver);
    });
    // Back from the background, a tab whose lease was taken stops before its first frame.
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "visible" && page.tab === "playing" && !mine()) lost(handedOver);
    });
    function takeOver() {
      var previous = readLease();
      writeLease();
      var waited = 0;
      (function wait() {
        var released = localStorage.getItem(LEASE + "-released");
        if (!previous || released === previous.id || waited >= HANDOVER_WAIT_MS) return play();
        waited += 50;
        setTimeout(wait, 50);
      })();
    }
    var lease = readLease();
    var fresh = lease && lease.id !== id && Date.now() - lease.at < LEASE_FRESH_MS;
    if (askedToTakeOver()) takeOver();
    else if (fresh) inUse(takeOver);
    else play();
  }

  // Taken over while it was still loading: the game stops before its first frame.
  Module.postRun = [].concat(Module.postRun || [], function () {
    if (page.tab === "taken over" && Module._puka_page_stop) Module._puka_page_stop();
  });

  page.claimProfile = function (granted) {
    if (navigator.locks && navigator.locks.request) claimWithLocks(granted);
    else claimWithLease(granted);
  };
})();
