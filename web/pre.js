// Runs inside the game's JavaScript before main: the persistent data folder, its copies out, and sound
// that starts on the first tap (browsers keep audio silent until the page is touched).

// SDL's preferences folder lives under /libsdl; it is kept in the browser's IndexedDB.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/libsdl");
  FS.mount(IDBFS, {}, "/libsdl");
  addRunDependency("data-folder");
  FS.syncfs(true, function (err) {
    if (err) console.warn("data folder: cannot read the saved data:", err);
    removeRunDependency("data-folder");
  });
});

// Copies the data folder out; the store calls it after each commit. One copy runs at a time; a call
// during a copy asks for another when it ends, so the last commit always reaches storage.
(function () {
  var running = false, again = false;
  Module.syncData = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    Module.syncsPending = (Module.syncsPending || 0) + 1;
    FS.syncfs(false, function (err) {
      if (err) console.warn("data folder: cannot save:", err);
      running = false;
      Module.syncsPending--;
      if (again) {
        again = false;
        Module.syncData();
      }
    });
  };
})();

// Audio contexts the sound library makes are remembered so the first tap or key can start them.
(function () {
  var Native = window.AudioContext || window.webkitAudioContext;
  if (!Native) return;
  var contexts = [];
  function Remembered(options) {
    var context = new Native(options);
    contexts.push(context);
    return context;
  }
  Remembered.prototype = Native.prototype;
  window.AudioContext = Remembered;
  window.webkitAudioContext = Remembered;
  function resume() {
    contexts.forEach(function (c) {
      if (c.state !== "running") c.resume();
    });
  }
  ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (name) {
    window.addEventListener(name, resume, true);
  });
  Module.audioState = function () {
    return contexts.map(function (c) { return c.state; });
  };
})();
