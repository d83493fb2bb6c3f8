// The page's half of the game (linked before the generated code as a --pre-js): the
// arguments from the address, the save folder in IndexedDB, the audio context's start, and
// the test hook. The C++ half is src/engine/platform/web/Page.cpp.
//
// The test hook, window.slotfront:
//   ready           a Promise, resolved after the first frame has been drawn
//   state()         the game's state as `play --script`'s `state` prints it, parsed
//   stateText()     the same, as the one line of JSON text
//   frameTimes()    the length of every frame the page has run so far (ms, a copy),
//                   measured around the game's frame in the page; clearFrameTimes() empties it
//   firstFrameAt    when the first frame was drawn, in ms since the page's navigation began
//                   (performance.now()), or null before
//   memoryBytes()   the WebAssembly memory's size: it only grows, so this is also its peak
//   exportSave(n)   a Promise of a saved file's bytes (Uint8Array) as IndexedDB holds them,
//                   or null: '400.dat', 'settings.dat.dat', 'prefs.json' (or a path under
//                   the save folder such as 'bin/400.dat')
//   audioState()    the audio context's state ('suspended', 'running'), or null without sound
//   storageProblem  why the browser refused the save storage, or '' (the game says so once)
//   stopped         true once the game has quit (the pause panel's Quit)

var slotfrontPageArguments = (function () {
  var args = [];
  if (typeof location === 'undefined') return args;
  var query = new URLSearchParams(location.search);
  if (query.has('ads')) args.push('--ads', query.get('ads'));
  return args;
})();
Module['arguments'] = (Module['arguments'] || []).concat(slotfrontPageArguments);

Module['slotfrontPage'] = (function () {
  // Where the saves live: IndexedDB, mounted here and read back before main runs. The game
  // finds its folder below it through XDG_DATA_HOME, as on the desktop.
  var SAVE_MOUNT = '/saves';
  var SAVE_FOLDER = SAVE_MOUNT + '/slotfront';
  var FRAME_TIMES_KEPT = 200000;

  var page = {
    storageProblem: '',
    frameTimes: [],
    firstFrameAt: null,
    isStopped: false,
  };
  var syncing = false;
  var syncAgain = false;
  var resolveReady;
  page.ready = new Promise(function (resolve) { resolveReady = resolve; });

  function refuse(reason) {
    if (!page.storageProblem) page.storageProblem = String(reason || 'refused');
  }

  // Copies the save folder to IndexedDB; one copy at a time, another after it if asked.
  page.sync = function () {
    if (page.storageProblem) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) refuse(err.message || err);
      if (syncAgain) { syncAgain = false; page.sync(); }
    });
  };

  page.frameDone = function (ms) {
    if (page.frameTimes.length >= FRAME_TIMES_KEPT) page.frameTimes.shift();
    page.frameTimes.push(ms);
    if (page.frameTimes.length === 1 && resolveReady) {
      page.firstFrameAt = performance.now();
      resolveReady();
      resolveReady = null;
    }
  };

  page.onStopped = function () {
    page.isStopped = true;
    var status = document.getElementById('status');
    if (status) {
      status.textContent = (page.storageProblem ? 'The game has stopped' : 'Progress saved') +
        '. Reload the page to play again.';
      status.hidden = false;
    }
  };

  function mountSaves() {
    ENV['XDG_DATA_HOME'] = SAVE_MOUNT;
    ENV['SLOTFRONT_DATA_DIR'] = '/data';
    FS.mkdir(SAVE_MOUNT);
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, SAVE_MOUNT);
    } catch (e) {
      // The folder stays in memory: the game plays, and nothing lasts past the page.
      refuse(e.message || e);
      return;
    }
    addRunDependency('slotfront-saves');
    FS.syncfs(true, function (err) {
      if (err) refuse(err.message || err);
      removeRunDependency('slotfront-saves');
    });
  }
  Module['preRun'] = [].concat(Module['preRun'] || [], [mountSaves]);

  // Reads a file as IndexedDB holds it (what a reload would find), not the page's copy.
  function readStored(path) {
    return new Promise(function (resolve, reject) {
      var open;
      try { open = indexedDB.open(SAVE_MOUNT); } catch (e) { reject(e); return; }
      open.onerror = function () { reject(open.error); };
      open.onsuccess = function () {
        var db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
        var get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(path);
        get.onerror = function () { db.close(); reject(get.error); };
        get.onsuccess = function () {
          db.close();
          var entry = get.result;
          resolve(entry && entry.contents ? new Uint8Array(entry.contents) : null);
        };
      };
    });
  }

  function savePath(name) {
    var relative = String(name).replace(/^\/+/, '');
    if (relative === '400.dat' || relative === 'settings.dat.dat') relative = 'bin/' + relative;
    return SAVE_FOLDER + '/' + relative;
  }

  // The audio context starts suspended until the person does something; the first touch's
  // end, click or key starts it (a touch's start is not enough for every browser).
  function resumeAudio() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (!context || context.state === 'running') return;
    context.resume();
  }

  if (typeof window !== 'undefined') {
    ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
      window.addEventListener(type, resumeAudio, true);
    });
    // Hidden (another tab, the home screen, a locked phone) or left: the game's pause, which
    // saves; the save folder is copied to IndexedDB at once.
    // (Before the first frame the game has nothing to save, and its code may not be there yet.)
    function visibility(hidden) {
      if (page.firstFrameAt !== null && !page.isStopped) Module['_slotfront_page_visibility'](hidden ? 1 : 0);
    }
    document.addEventListener('visibilitychange', function () { visibility(document.hidden); });
    window.addEventListener('pagehide', function () { visibility(true); });

    window['slotfront'] = {
      ready: page.ready,
      stateText: function () { return UTF8ToString(Module['_slotfront_page_state']()); },
      state: function () { return JSON.parse(window['slotfront'].stateText()); },
      frameTimes: function () { return page.frameTimes.slice(); },
      clearFrameTimes: function () { page.frameTimes.length = 0; },
      get firstFrameAt() { return page.firstFrameAt; },
      memoryBytes: function () { return wasmMemory.buffer.byteLength; },
      exportSave: function (name) { return readStored(savePath(name)); },
      audioState: function () {
        var sdl = Module['SDL2'];
        return sdl && sdl.audioContext ? sdl.audioContext.state : null;
      },
      get storageProblem() { return page.storageProblem; },
      get stopped() { return page.isStopped; },
    };
  }
  return page;
})();
