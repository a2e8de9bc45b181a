// The page around the game: checks that the browser can run it, shows the download, turns the
// page's query into the game's options, and hands the browser's events (first touch, back gesture,
// storage refused, failed download) to the game or to the player in plain words.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  let started = false;
  let failed = false;

  function fail(text, retry) {
    if (failed) return;
    failed = true;
    $('loading').hidden = true;
    $('failure-text').textContent = text;
    $('retry').hidden = !retry;
    $('failure').hidden = false;
    console.error('page: ' + text);
  }
  $('retry').addEventListener('click', () => location.reload());

  function notice(text) {
    $('notice').textContent = text;
    $('notice').hidden = false;
    console.warn('page: ' + text);
  }
  $('notice').addEventListener('click', () => { $('notice').hidden = true; });

  // "?trace-scenes&scene=chapter&set=CurrentLevels=int:1&autoplay" is the command line
  // "--trace-scenes --scene chapter --set CurrentLevels=int:1 --autoplay"
  function queryArguments(search) {
    const args = [];
    for (const part of search.replace(/^\?/, '').split('&')) {
      if (!part) continue;
      const eq = part.indexOf('=');
      const decode = (s) => decodeURIComponent(s.replace(/\+/g, ' '));
      const name = decode(eq < 0 ? part : part.slice(0, eq));
      if (!name) continue;
      args.push('--' + name.replace(/^-+/, ''));
      if (eq >= 0) args.push(decode(part.slice(eq + 1)));
    }
    return args;
  }

  const probe = document.createElement('canvas');
  let gl = null;
  try {
    gl = probe.getContext('webgl', { stencil: true }) || probe.getContext('experimental-webgl', { stencil: true });
  } catch (e) {
    gl = null;
  }
  if (!gl) {
    fail('This browser cannot draw the game: WebGL is switched off or not supported. ' +
         'Switch on hardware acceleration or WebGL in the browser\'s settings, or open the game in another browser.', false);
    return;
  }

  // The canvas holds no more pixels than the art has: the game draws its pictures and its text at
  // one pixel per design unit, so a finer canvas only multiplies the fill (nine times on a 3x phone)
  // and shows nothing more. The rule is the game's own: the whole 1136 units of height, but never
  // fewer than 640 of width. (The game's view asks the page for this ratio when it sizes its canvas.)
  const screenRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, 'devicePixelRatio', {
    configurable: true,
    get: () => {
      const cssPerUnit = Math.min(window.innerHeight / 1136, window.innerWidth / 640);
      return cssPerUnit > 0 ? Math.min(screenRatio, Math.max(1, 1 / cssPerUnit)) : screenRatio;
    },
  });

  // the first touch (or key) starts the sound and, where the browser allows, goes full screen
  function firstTouch() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
    const root = document.documentElement;
    if (!document.fullscreenElement && root.requestFullscreen && matchMedia('(pointer: coarse)').matches) {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'running') {
      for (const type of ['touchend', 'mouseup', 'keydown']) window.removeEventListener(type, firstTouch, true);
    }
  }
  for (const type of ['touchend', 'mouseup', 'keydown']) window.addEventListener(type, firstTouch, true);

  // the browser's back gesture is the game's back key: the page keeps one entry of its own to go back from
  function armBack() { history.pushState({ brindlewick: true }, ''); }
  window.addEventListener('popstate', () => {
    if (started) Module.ccall('brindlewick_back', null, [], []);
    armBack();
  });

  window.addEventListener('error', (event) => {
    if (!started) fail('The game could not be downloaded (' + (event.message || 'network error') + '). ' +
                       'Check the connection and try again.', true);
  });

  // the time each frame callback takes (the game's steps and its drawing calls), for the browser
  // test's figures: brindlewickFrames() reads them, brindlewickFrames(true) starts afresh
  const frames = { count: 0, total: 0, max: 0, begun: 0 };
  window.brindlewickFrames = (reset) => {
    const out = { count: frames.count, meanMs: frames.count ? frames.total / frames.count : 0, maxMs: frames.max };
    if (reset) Object.assign(frames, { count: 0, total: 0, max: 0 });
    return out;
  };

  window.Module = {
    preMainLoop: () => { frames.begun = performance.now(); },
    postMainLoop: () => {
      const ms = performance.now() - frames.begun;
      frames.count += 1;
      frames.total += ms;
      if (ms > frames.max) frames.max = ms;
    },
    canvas: canvas,
    arguments: ['--data-dir', '/data'].concat(queryArguments(location.search)),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) $('bar').firstElementChild.style.width = Math.round(100 * m[1] / m[2]) + '%';
    },
    onRuntimeInitialized: () => {
      started = true;
      $('loading').hidden = true;
      armBack();
      canvas.focus();
    },
    onAbort: (what) => {
      if (!started) fail('The game could not be started (' + what + '). Check the connection and try again.', true);
      else fail('The game stopped on an error (' + what + '). Reload the page to play on; your progress is kept.', true);
    },
    onExit: (code) => {
      fail(code === 0 ? 'The game has closed.' : 'The game stopped (exit code ' + code + '); the console says why.', true);
      $('retry').textContent = 'Start again';
    },
    onStorageRefused: (why) => {
      notice('This browser does not let the game keep data (private mode or storage switched off: ' + why +
             '). You can play, but your progress will not be kept.');
    },
    onStorageLost: (why) => {
      notice('The browser stopped keeping the game\'s data (' + why + '); progress from now on may not be kept.');
    },
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('page: no offline copy: ' + e));
  }

  // the data first (its loader hands the files to the program), then the program
  function load(src, next) {
    const script = document.createElement('script');
    script.src = src;
    script.onload = next || null;
    script.onerror = () => fail('The game could not be downloaded (' + src + '). Check the connection and try again.', true);
    document.body.appendChild(script);
  }
  load('data.js', () => load('brindlewick.js'));
})();
