// The page's side of the program's start: URL parameters become the command line, the persistent
// folder is mounted on IndexedDB and read back before main runs, and one tab at a time plays.
if (typeof window === "object" && typeof importScripts !== "function") {
  var sudsParams = new URLSearchParams(location.search);
  // The headless options that make sense in a page; the trace goes to the console.
  Module.arguments = (function () {
    var args = [];
    ["seed", "seconds", "frames", "fps", "server", "consent-url", "screen"].forEach(function (name) {
      if (sudsParams.has(name)) args.push("--" + name, sudsParams.get(name));
    });
    if (sudsParams.has("autoplay")) {
      args.push("--autoplay");
      if (sudsParams.get("autoplay")) args.push(sudsParams.get("autoplay"));
    }
    if (sudsParams.get("trace") === "console") args.push("--trace", "/dev/stdout");
    if (sudsParams.has("show-fps")) args.push("--show-fps");
    // The window the canvas fills, in CSS pixels (at least the game's smallest side).
    if (!sudsParams.has("screen"))
      args.push("--screen", Math.max(320, window.innerWidth) + "x" + Math.max(320, window.innerHeight));
    return args;
  })();

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.SUDS_RESOURCES = "/game/resources";
    ENV.XDG_DATA_HOME = "/persist";
    ENV.XDG_DATA_DIRS = "/usr/share";
    if (sudsParams.get("fast") === "1") ENV.SUDS_WEB_FAST = "1";
    FS.mkdir("/persist");
    FS.mount(IDBFS, {}, "/persist");
    addRunDependency("suds-persist");
    FS.syncfs(true, function (err) {
      if (err) console.error("suds: the saved progress could not be read from the browser's storage: " + err);
      removeRunDependency("suds-persist");
    });
    // A second tab of the same game would write over the first one's progress: it waits until
    // the first is closed.
    if (navigator.locks) {
      addRunDependency("suds-tab");
      navigator.locks.request("suds-progress", { ifAvailable: true }, function (lock) {
        if (!lock) {
          Module.sudsStatus("Suds is already open in another tab of this browser. Close it, then reload.");
          return;
        }
        removeRunDependency("suds-tab");
        return new Promise(function () {});  // held while the page lives
      });
    }
  });

  // Copies the persistent folder to IndexedDB and calls done(error) once the browser has committed
  // it. A copy asked for while another runs waits for it (that one may have read the folder
  // before the newest writes) and then one copy serves everyone who waited.
  var sudsSync = { running: false, waiting: null };
  Module.sudsPersist = function (done) {
    if (sudsSync.running) {
      (sudsSync.waiting = sudsSync.waiting || []).push(done);
      return;
    }
    var callers = [done];
    sudsSync.running = true;
    // The copy lists the folder, then opens the database and stores what it listed: a file the
    // writer thread renamed meanwhile (a save's temporary file) is gone by then and fails the whole
    // copy. A fresh copy lists the folder anew, so a failed one is tried twice more before it counts.
    var attempts = 0;
    var copy = function () {
      FS.syncfs(false, function (err) {
        if (err && ++attempts < 3) return copy();
        finished(err);
      });
    };
    var finished = function (err) {
      sudsSync.running = false;
      if (err) console.error("suds: progress could not be stored in the browser: " + err);
      callers.forEach(function (d) { if (d) d(err); });
      if (sudsSync.waiting) {
        var next = sudsSync.waiting;
        sudsSync.waiting = null;
        Module.sudsPersist(function (e) { next.forEach(function (d) { if (d) d(e); }); });
      }
    };
    copy();
  };
  document.addEventListener("visibilitychange", function () {
    if (Module._suds_web_pause) Module._suds_web_pause(document.hidden ? 1 : 0);
  });
  window.addEventListener("pagehide", function () { Module.sudsPersist(); });
}
