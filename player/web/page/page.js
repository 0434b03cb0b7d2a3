// glider's page: reads what the address asks for, fetches the packed show and checks it against
// the manifest the build wrote, starts the program (at once for a still, on the viewer's click for
// play, as browsers hold sound until the user acts) and keeps the viewer told: the loading
// progress, and a message for anything that fails, never a blank page.
//   ?t=MS      start there        ?still=MS  draw that one frame and say so on the console
//   ?mute      the music plays silent (its clock still leads the picture)
(function () {
  'use strict';

  const params = new URLSearchParams(location.search);
  function time(name) {
    const text = params.get(name);
    if (text === null || !/^\d{1,9}$/.test(text)) return null;
    return Number(text);
  }
  const stillAt = time('still');
  const query = { t: stillAt !== null ? stillAt : time('t') || 0, still: stillAt !== null, mute: params.has('mute') };

  const byId = (id) => document.getElementById(id);
  const canvas = byId('canvas');
  const progress = byId('progress');
  const start = byId('start');
  const message = byId('message');
  const fullscreen = byId('fullscreen');

  let stopped = false;
  let lastWarning = '';

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
    progress.hidden = true;
    start.hidden = true;
  }
  function fail(text) {
    if (stopped) return;
    stopped = true;
    console.error('glider: error: ' + text);
    showMessage(text);
  }

  window.addEventListener('error', (e) => fail('the page failed: ' + (e.message || e.error || 'unknown error')));
  window.addEventListener('unhandledrejection', (e) => fail('the page failed: ' + (e.reason && e.reason.message || e.reason)));

  // ---- Full screen (the button or F; Escape leaves, as the browser does) ----
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  fullscreen.addEventListener('click', toggleFullscreen);
  document.addEventListener('keydown', (e) => {
    if ((e.key === 'f' || e.key === 'F') && !e.ctrlKey && !e.altKey && !e.metaKey && !query.still) toggleFullscreen();
  });

  // ---- The packed show ----
  let packed = null; // the checked bytes of glider.data, handed to the program's file packager

  async function fetchChecked() {
    const manifestResponse = await fetch('glider.manifest.json', { cache: 'no-cache' });
    if (!manifestResponse.ok) throw new Error('glider.manifest.json cannot be loaded (' + manifestResponse.status + ')');
    const manifest = await manifestResponse.json();
    if (!manifest || typeof manifest.size !== 'number' || typeof manifest.sha256 !== 'string')
      throw new Error('glider.manifest.json is damaged');

    const response = await fetch(manifest.data);
    if (!response.ok) throw new Error(manifest.data + ' cannot be loaded (' + response.status + ' ' + response.statusText + ')');
    const bytes = new Uint8Array(manifest.size);
    let received = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (received + value.length > manifest.size) throw new Error(manifest.data + ' is larger than the show it was built with: damaged');
      bytes.set(value, received);
      received += value.length;
      progress.textContent = 'Loading the show… ' + Math.floor(100 * received / manifest.size) + '%';
    }
    if (received !== manifest.size)
      throw new Error(manifest.data + ' is cut short (' + received + ' of ' + manifest.size + ' bytes): damaged');
    // The digest needs a secure context (https, or this machine); elsewhere the size must do.
    if (crypto.subtle) {
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      if (hex !== manifest.sha256) throw new Error(manifest.data + ' is damaged (its SHA-256 is not the one the show was built with)');
    }
    return bytes.buffer;
  }

  // ---- The program ----
  // At the end the button plays the show again, from the start, with the page loaded afresh.
  function offerAgain() {
    if (document.fullscreenElement) document.exitFullscreen();
    start.textContent = 'Play again';
    start.hidden = false;
    start.removeEventListener('click', runMain);
    start.addEventListener('click', () => location.assign(location.pathname + (query.mute ? '?mute' : '')));
  }

  // The program loads the show's projects before its first frame, in one go: the page says so
  // first and lets the browser show it. (The click still counts as the viewer's act for the sound:
  // the browser remembers it.)
  function runMain() {
    start.hidden = true;
    progress.textContent = 'Starting the show…';
    progress.hidden = false;
    requestAnimationFrame(() =>
      setTimeout(() => {
        Module.gliderMainReturned = false;
        Module.callMain([]);
        progress.hidden = true;
        if (!query.still && !stopped) fullscreen.hidden = false;
      }, 0),
    );
  }

  window.Module = {
    canvas: canvas,
    gliderQuery: query,
    gliderMute: query.mute,
    gliderShowMessage: showMessage,
    print: (line) => {
      console.log(line);
      if (line.startsWith('glider: error: ')) showMessage(line.slice('glider: error: '.length));
      if (line === 'glider: end of the show' && !query.still) offerAgain();
    },
    printErr: (line) => {
      console.warn(line);
      if (line.trim()) lastWarning = line;
      if (line.startsWith('glider: error: ')) showMessage(line.slice('glider: error: '.length));
    },
    getPreloadedPackage: (name, size) => (packed && packed.byteLength === size ? packed : null),
    onAbort: (what) => fail('the show stopped: ' + what),
    // The program ends only by returning from main (which says so first) or on a failure.
    quit: (code, toThrow) => {
      if (!Module.gliderMainReturned || code !== 0)
        fail('the show stopped (code ' + code + ')' + (lastWarning ? ': ' + lastWarning : ''));
      throw toThrow;
    },
    onRuntimeInitialized: () => {
      if (stopped) return;
      if (query.still) return runMain();
      progress.hidden = true;
      start.hidden = false;
      start.focus();
      console.log('glider: ready');
    },
  };
  start.addEventListener('click', runMain);

  fetchChecked().then((buffer) => {
    packed = buffer;
    const script = document.createElement('script');
    script.src = 'glider.js';
    script.onerror = () => fail('glider.js cannot be loaded');
    document.body.appendChild(script);
  }, (error) => fail(error.message));
})();
