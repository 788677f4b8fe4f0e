// The page around the game's canvas: fills the window with it at any landscape shape from 4:3 to
// 21:9 (the game lays each new screen out for the canvas's shape; bars only beyond those), at the
// screen's pixel density; held upright, a phone shows a picture of turning it over the paused
// game until it is turned; keeps the
// browser's own gestures (scrolling, zooming, the long-press menu) off the game; loads the saved
// progress from the browser's storage before the game starts and saves it after each change and
// when the page is hidden; registers the offline worker. Touches, the mouse and keys reach the
// game through SDL.
'use strict';

(function () {
  const NARROWEST = 4 / 3, WIDEST = 21 / 9;
  const canvas = document.getElementById('canvas');
  const turn = document.getElementById('turn');
  const notice = document.getElementById('notice');
  const fullscreenButton = document.getElementById('fullscreen');
  const params = new URLSearchParams(location.search);

  function show(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  // Held while upright: the game is paused under the turn picture (applied once the game runs).
  let upright = false;
  function hold() {
    if (window.Module && Module._critterdrive_web_hold && Module.firstFrameMs) Module._critterdrive_web_hold(upright ? 1 : 0);
  }

  // CSS size only; SDL sizes the drawing buffer from it times devicePixelRatio, and the game's
  // next screen is laid out for its shape.
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    upright = h > w;
    turn.hidden = !upright;
    hold();
    const shape = Math.min(WIDEST, Math.max(NARROWEST, w / h));
    let cw = w, ch = Math.floor(w / shape);
    if (ch > h) { ch = h; cw = Math.floor(h * shape); }
    cw = Math.max(1, cw);
    ch = Math.max(1, ch);
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((w - cw) / 2) + 'px';
    canvas.style.top = Math.floor((h - ch) / 2) + 'px';
  }
  fit();
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);

  // The browser's gestures stay off the game.
  const stop = (e) => e.preventDefault();
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    document.addEventListener(type, (e) => { if (e.target === canvas || e.touches.length > 1) e.preventDefault(); },
                              { passive: false });
  document.addEventListener('contextmenu', stop);
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  const root = document.documentElement;
  const canFullscreen = !!(root.requestFullscreen || root.webkitRequestFullscreen);
  function updateFullscreenButton() {
    fullscreenButton.hidden = !canFullscreen || !!(document.fullscreenElement || document.webkitFullscreenElement);
  }
  fullscreenButton.addEventListener('click', () => {
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request) Promise.resolve(request.call(root)).catch(() => {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => { updateFullscreenButton(); fit(); });
  updateFullscreenButton();

  // Browsers hold sound until a gesture; the first touch, click or key lets it go. The mixer
  // keeps its place meanwhile, so the music starts where the game is.
  function resumeSound() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['touchend', 'mouseup', 'keydown', 'pointerup'])
    document.addEventListener(type, resumeSound, true);

  // Saved progress: the store's folder is an IndexedDB-backed file system, read before main.
  let storageOk = true, flushing = false, flushAgain = false, flushFailed = false;
  function mountStorage() {
    FS.mkdir('/data');
    const refuse = (why) => {
      storageOk = false;
      Module.critterdriveStorage = 'refused: ' + why;
      Module.arguments.push('--no-storage', why);
    };
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      refuse(e && e.message ? e.message : String(e));
      return;
    }
    Module.addRunDependency('saved-progress');
    FS.syncfs(true, (err) => {
      if (err) refuse(err.message || String(err));
      else Module.critterdriveStorage = 'ok';
      Module.removeRunDependency('saved-progress');
    });
  }

  // Writes the in-memory file system to IndexedDB; a failed write keeps everything for the next try.
  function flush(why) {
    if (!storageOk || typeof FS === 'undefined') return;
    if (flushing) { flushAgain = true; return; }
    flushing = true;
    FS.syncfs(false, (err) => {
      flushing = false;
      if (err) {
        if (!flushFailed) console.log('store: the browser did not take the saved progress (' + (err.message || err) +
                                      '); it stays in memory and is written again within seconds');
        flushFailed = true;
      } else {
        flushFailed = false;
        Module.critterdriveSaves = (Module.critterdriveSaves || 0) + 1;
      }
      if (flushAgain) { flushAgain = false; flush('again'); }
    });
  }
  window.addEventListener('pagehide', () => flush('pagehide'));
  document.addEventListener('visibilitychange', () => { if (document.hidden) flush('hidden'); });
  setInterval(() => { if (flushFailed) flush('retry'); }, 5000);

  const args = [];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('verbose')) args.push('--verbose');

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountStorage],
    // The engine's log lines are diagnostics, not page errors.
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    critterdriveFlush: flush,
    critterdriveFirstFrame: () => {
      Module.firstFrameMs = performance.now();
      show('');
      hold();
      registerWorker();
    },
    critterdriveContextLost: (lost) => show(lost ? 'The picture was lost; getting it back\u2026' : ''),
    critterdriveFailed: (why) => show('The game cannot start here: ' + why),
    critterdriveEnded: () => show('The game has ended. Reload the page to play again.'),
    critterdriveState: () => JSON.parse(UTF8ToString(Module._critterdrive_web_state())),
    critterdriveUncap: (on) => Module._critterdrive_web_uncap(on ? 1 : 0),
    onAbort: (what) => show('The game stopped: ' + what),
  };

  window.addEventListener('error', (e) => {
    if (e.target && e.target.tagName === 'SCRIPT') show('The game could not be loaded. Check the connection and reload.');
  }, true);

  // Registered once the first frame is drawn: by then the page has downloaded every file the
  // worker keeps, and the worker takes them from the browser's cache instead of fetching them again.
  function registerWorker() {
    if ('serviceWorker' in navigator && window.isSecureContext)
      navigator.serviceWorker.register('sw.js').catch((e) => console.log('web: offline play unavailable: ' + e.message));
  }
})();
