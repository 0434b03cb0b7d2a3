// The web page in the installed chromium, headless:
//   stills  the frame of six show times drawn by the page against the native OpenGL ES 3 frame of
//           the same time (glider-framediff, PSNR floor 35 dB);
//   play    ten seconds of play after the click: frames drawn all along (a stall of a second or
//           two of the browser's GPU process is noted, a longer one fails), the AudioContext
//           running and the show clock within a frame of the audio clock;
//   damage  a copy of the page whose glider.data is missing, overwritten in the middle or cut
//           short must say so (a `glider: error:` line and a visible #message), never hang or stay
//           blank.
//
//   node tests/web/page_test.mjs --page build-web --native build/show [--out DIR]
//        [--times MS,MS,...] [--parts stills,play,damage] [--gl WAY] [--timeout S]
//        [--framediff PATH]
//
// Exit status 0 only when every part passed; 1 when one failed; 2 for a wrong command line or a
// missing page, player or tool.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { DEFAULT_GL, GL_WAYS, exitOnSignals, launchBrowser, openPage } from './browser.mjs';
import { playFaults } from './play_check.mjs';
import { startStaticServer } from './static_server.mjs';

const run = promisify(execFile);

const DEFAULT_TIMES = [5000, 20000, 40000, 63000, 90000, 118000];
const SHOW_END_MS = 124000;
const PSNR_FLOOR_DB = 35;
const WIDTH = 800;
const HEIGHT = 600;
const PLAY_SECONDS = 10;

function usage(text) {
  if (text) console.error(`page_test: ${text}`);
  console.error(
    'usage: node tests/web/page_test.mjs --page DIR --native DIR [--out DIR] [--times MS,...]\n' +
      `       [--parts stills,play,damage] [--gl ${GL_WAYS.join('|')}] [--timeout S] [--framediff PATH]`,
  );
  process.exit(2);
}

function parseArgs(argv) {
  const o = { times: DEFAULT_TIMES, parts: ['stills', 'play', 'damage'], gl: DEFAULT_GL, timeoutS: 90 };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${name} needs a value`);
      return argv[++i];
    };
    switch (name) {
      case '--page': o.page = value(); break;
      case '--native': o.native = value(); break;
      case '--out': o.out = value(); break;
      case '--framediff': o.framediff = value(); break;
      case '--gl':
        o.gl = value();
        if (!GL_WAYS.includes(o.gl)) usage(`--gl: one of ${GL_WAYS.join(', ')}`);
        break;
      case '--timeout':
        o.timeoutS = Number(value());
        if (!Number.isFinite(o.timeoutS) || o.timeoutS < 1 || o.timeoutS > 3600) usage('--timeout: 1 to 3600 seconds');
        break;
      case '--times':
        o.times = value().split(',').map((t) => {
          if (!/^\d+$/.test(t) || Number(t) >= SHOW_END_MS) usage(`--times: '${t}' is not a show time from 0 to ${SHOW_END_MS - 1} ms`);
          return Number(t);
        });
        break;
      case '--parts':
        o.parts = value().split(',');
        for (const p of o.parts) if (!['stills', 'play', 'damage'].includes(p)) usage(`--parts: unknown part '${p}'`);
        break;
      case '--help': usage(); break;
      default: usage(`unknown argument '${name}'`);
    }
  }
  if (!o.page || !o.native) usage('--page and --native are needed');
  return o;
}

function isFile(p) {
  try {
    return fs.statSync(p).isFile();
  } catch {
    return false;
  }
}

// glider-framediff lives beside the show's folder in the native build.
function findFramediff(nativeDir, given) {
  if (given) return isFile(given) ? given : null;
  const build = path.dirname(path.resolve(nativeDir));
  for (const p of ['tools/glider-framediff', 'tools/framediff/glider-framediff']) {
    if (isFile(path.join(build, p))) return path.join(build, p);
  }
  return null;
}

// The player off-line needs neither a display nor a sound device.
function nativeEnv() {
  return { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' };
}

// Renders the native OpenGL ES 3 frame of show time MS into DIR; resolves to its file name.
async function nativeFrame(player, ms, dir) {
  await fsp.mkdir(dir, { recursive: true });
  // At 1000 frames per second the one frame of the span is at exactly MS.
  const args = ['--capture', dir, '--fps', '1000', '--from', String(ms), '--to', String(ms + 1),
    '--size', `${WIDTH}x${HEIGHT}`, '--gl', 'es3'];
  await run(player, args, { env: nativeEnv(), timeout: 300000, maxBuffer: 16 << 20 });
  const pngs = (await fsp.readdir(dir)).filter((n) => n.endsWith('.png'));
  if (pngs.length !== 1) throw new Error(`the player wrote ${pngs.length} frames into ${dir}, expected 1`);
  return pngs[0];
}

// A folder of our own in /tmp goes at the end, even one cut short by an error or a signal.
function removeOnExit(dir) {
  process.once('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
}

function pageUrl(base, query) {
  return `${base}index.html?${query}`;
}

const isError = (l) => l.startsWith('glider: error:');

function report(ok, text) {
  console.log(`  ${ok ? 'ok  ' : 'FAIL'} ${text}`);
  return ok;
}

async function stillsPart(o, browser, server, out) {
  console.log(`stills: ${o.times.length} show times against the native OpenGL ES 3 frame (PSNR floor ${PSNR_FLOOR_DB} dB)`);
  const player = path.join(o.native, 'glider');
  const results = [];
  for (const ms of o.times) {
    const pageDir = path.join(out, 'stills', String(ms), 'page');
    const nativeDir = path.join(out, 'stills', String(ms), 'native');
    // Frames of an earlier run in --out would be compared as well.
    await fsp.rm(path.dirname(pageDir), { recursive: true, force: true });
    await fsp.mkdir(pageDir, { recursive: true });
    const { page, log } = await openPage(browser, WIDTH, HEIGHT);
    try {
      const drawn = `glider: still ${ms} drawn`;
      await page.goto(pageUrl(server.url, `still=${ms}&mute`), { waitUntil: 'load', timeout: o.timeoutS * 1000 });
      const line = await log.waitFor((l) => l === drawn || isError(l), o.timeoutS * 1000);
      if (line !== drawn) {
        results.push(report(false, `${ms} ms: ${line ? 'the page failed' : `no '${drawn}' in ${o.timeoutS} s`}; console:\n${log.dump()}`));
        continue;
      }
      const canvas = await page.$('#canvas');
      if (!canvas) {
        results.push(report(false, `${ms} ms: the page has no #canvas`));
        continue;
      }
      let name;
      try {
        name = await nativeFrame(player, ms, nativeDir);
      } catch (e) {
        results.push(report(false, `${ms} ms: the native frame cannot be rendered: ${e.message.trim()}`));
        continue;
      }
      await canvas.screenshot({ path: path.join(pageDir, name), type: 'png' });
      let text;
      let ok;
      try {
        const r = await run(o.framediff, [pageDir, nativeDir, '--min', String(PSNR_FLOOR_DB)]);
        text = r.stdout;
        ok = true;
      } catch (e) {
        text = `${e.stdout ?? ''}${e.stderr ?? ''}`;
        ok = false;
      }
      const psnr = /^frame_\S+ ([\d.]+|inf) dB/m.exec(text)?.[1];
      const detail = psnr ? `PSNR ${psnr} dB` : text.trim();
      if (log.errors.length) ok = false;
      results.push(report(ok, `${ms} ms: ${detail}${log.errors.length ? `; uncaught: ${log.errors.join(' | ')}` : ''}`));
    } catch (e) {
      results.push(report(false, `${ms} ms: ${e.message}; console:\n${log.dump()}`));
    } finally {
      await page.close();
    }
  }
  const passed = results.filter(Boolean).length;
  const ok = passed === o.times.length;
  console.log(`stills: ${ok ? 'PASS' : 'FAIL'} (${passed} of ${o.times.length} at ${PSNR_FLOOR_DB} dB or more)`);
  return ok;
}

async function playPart(o, browser, server) {
  console.log(`play: ${PLAY_SECONDS} s muted after the click on #start`);
  const { page, log } = await openPage(browser, WIDTH, HEIGHT);
  try {
    await page.goto(pageUrl(server.url, 'mute'), { waitUntil: 'load', timeout: o.timeoutS * 1000 });
    const ready = await log.waitFor((l) => l === 'glider: ready' || isError(l), o.timeoutS * 1000);
    if (ready !== 'glider: ready') {
      report(false, `${ready ? 'the page failed' : `no 'glider: ready' in ${o.timeoutS} s`}; console:\n${log.dump()}`);
      console.log('play: FAIL (the page did not become ready)');
      return false;
    }
    const clickedAt = log.lines.length;
    await page.click('#start');
    // Show time follows the audio clock, so ten lines take ten seconds once the music started;
    // the wait allows the start of the music on top.
    const secondLines = () => log.lines.slice(clickedAt).filter((l) => l.startsWith('glider: second '));
    await log.waitFor(() => secondLines().length >= PLAY_SECONDS, (PLAY_SECONDS + 15) * 1000);
    const lines = secondLines().slice(0, PLAY_SECONDS);
    const { faults, stalls, parsed } = playFaults(lines, PLAY_SECONDS);
    const errors = log.lines.slice(clickedAt).filter(isError);
    for (const e of errors) faults.push(e);
    for (const e of log.errors) faults.push(`uncaught: ${e}`);
    for (const s of parsed) {
      console.log(`  second ${s.second}: ${s.frames} frames, show ${s.show} ms, audio ${s.audio} ms (${(s.show - s.audio).toFixed(1)} ms apart), ${s.state}`);
    }
    for (const s of stalls) console.log(`  stall ${s} (the show and the music went on)`);
    for (const f of faults) report(false, f);
    if (faults.length) console.log(`  console:\n${log.dump()}`);
    const ok = faults.length === 0;
    const fps = parsed.length ? parsed.reduce((a, s) => a + s.frames, 0) / parsed.length : 0;
    const worst = parsed.reduce((a, s) => Math.max(a, Math.abs(s.show - s.audio)), 0);
    console.log(`play: ${ok ? 'PASS' : 'FAIL'} (${parsed.length} seconds, ${fps.toFixed(1)} frames per second on average, show and audio clocks at most ${worst.toFixed(1)} ms apart)`);
    return ok;
  } catch (e) {
    report(false, `${e.message}; console:\n${log.dump()}`);
    console.log('play: FAIL');
    return false;
  } finally {
    await page.close();
  }
}

// A fixed pseudo-random garbage, the same in every run.
function garbage(size) {
  const b = Buffer.alloc(size);
  let x = 0x2545f491;
  for (let i = 0; i < size; i++) {
    x ^= x << 13; x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5; x >>>= 0;
    b[i] = x & 0xff;
  }
  return b;
}

const DAMAGES = [
  { name: 'glider.data missing', apply: (file) => fsp.rm(file) },
  {
    name: 'glider.data overwritten in the middle',
    apply: async (file) => {
      const size = (await fsp.stat(file)).size;
      const length = Math.max(1, Math.min(65536, Math.floor(size / 4)));
      const h = await fsp.open(file, 'r+');
      try {
        await h.write(garbage(length), 0, length, Math.floor((size - length) / 2));
      } finally {
        await h.close();
      }
    },
  },
  {
    name: 'glider.data cut to half',
    apply: async (file) => fsp.truncate(file, Math.floor((await fsp.stat(file)).size / 2)),
  },
];

async function messageShown(page) {
  return page.evaluate(() => {
    const m = document.querySelector('#message');
    if (!m) return { visible: false, text: '', why: 'no #message' };
    const style = getComputedStyle(m);
    const box = m.getBoundingClientRect();
    const visible = style.display !== 'none' && style.visibility !== 'hidden' && Number(style.opacity) > 0 &&
      box.width > 0 && box.height > 0 && m.checkVisibility?.({ checkOpacity: true, checkVisibilityCSS: true }) !== false;
    return { visible, text: m.innerText.trim(), why: visible ? '' : 'hidden' };
  });
}

async function damagePart(o, browser, out) {
  console.log('damage: a damaged glider.data must give an error line and a visible message');
  const copy = await fsp.mkdtemp(path.join(os.tmpdir(), 'glider-web-damage-'));
  removeOnExit(copy);
  const results = [];
  try {
    const original = path.join(o.page, 'glider.data');
    if (!isFile(original)) {
      report(false, `${original} is missing in the page folder`);
      console.log('damage: FAIL');
      return false;
    }
    // build-web/obj and build-web/deps are the build's own work, not the page's.
    const buildWork = new Set(['obj', 'deps'].map((d) => path.resolve(o.page, d)));
    await fsp.cp(o.page, copy, { recursive: true, filter: (source) => !buildWork.has(path.resolve(source)) });
    const server = await startStaticServer(copy);
    try {
      for (const damage of DAMAGES) {
        const data = path.join(copy, 'glider.data');
        await fsp.copyFile(original, data);
        await damage.apply(data);
        // A context of its own: nothing cached from the case before.
        const context = await browser.createBrowserContext();
        const { page, log } = await openPage(context, WIDTH, HEIGHT);
        try {
          await page.goto(pageUrl(server.url, 'mute'), { waitUntil: 'load', timeout: o.timeoutS * 1000 });
          // A page that reads its data only once played would be ready first: play it.
          const first = await log.waitFor((l) => isError(l) || l === 'glider: ready', o.timeoutS * 1000);
          if (first === 'glider: ready') await page.click('#start').catch(() => {});
          const error = await log.waitFor(isError, o.timeoutS * 1000);
          let shown = await messageShown(page);
          // The message may be shown just after the line is logged.
          for (let i = 0; error && !(shown.visible && shown.text) && i < 20; i++) {
            await new Promise((r) => setTimeout(r, 100));
            shown = await messageShown(page);
          }
          const ok = Boolean(error) && shown.visible && shown.text !== '';
          if (!ok) await page.screenshot({ path: path.join(out, `damage-${DAMAGES.indexOf(damage)}.png`) }).catch(() => {});
          const what = error ? `'${error}'` : `no 'glider: error:' line in ${o.timeoutS} s`;
          const message = shown.visible ? (shown.text ? `#message '${shown.text}'` : '#message empty') : `#message not shown (${shown.why})`;
          results.push(report(ok, `${damage.name}: ${what}, ${message}${ok ? '' : `; console:\n${log.dump()}`}`));
        } catch (e) {
          results.push(report(false, `${damage.name}: ${e.message}; console:\n${log.dump()}`));
        } finally {
          await context.close();
        }
      }
    } finally {
      await server.close();
    }
  } finally {
    await fsp.rm(copy, { recursive: true, force: true });
  }
  const passed = results.filter(Boolean).length;
  const ok = passed === DAMAGES.length;
  console.log(`damage: ${ok ? 'PASS' : 'FAIL'} (${passed} of ${DAMAGES.length} damaged copies reported)`);
  return ok;
}

async function main() {
  exitOnSignals();
  const o = parseArgs(process.argv.slice(2));
  for (const f of ['index.html', 'glider.js', 'glider.wasm', 'glider.data']) {
    if (!isFile(path.join(o.page, f))) {
      console.error(`page_test: ${path.join(o.page, f)} is missing: build the page first (scripts/build-web.sh)`);
      process.exit(2);
    }
  }
  if (o.parts.includes('stills')) {
    if (!isFile(path.join(o.native, 'glider'))) {
      console.error(`page_test: ${path.join(o.native, 'glider')} is missing: build the native player first`);
      process.exit(2);
    }
    o.framediff = findFramediff(o.native, o.framediff);
    if (!o.framediff) {
      console.error('page_test: glider-framediff is not found beside the native build (--framediff PATH)');
      process.exit(2);
    }
  }
  const keep = Boolean(o.out);
  const out = keep ? path.resolve(o.out) : await fsp.mkdtemp(path.join(os.tmpdir(), 'glider-web-test-'));
  if (!keep) removeOnExit(out);
  await fsp.mkdir(out, { recursive: true });

  const server = await startStaticServer(o.page);
  const { browser, close } = await launchBrowser(o.gl);
  const version = await browser.version();
  console.log(`page_test: ${version}, WebGL by ${o.gl}, page served at ${server.url}`);
  const outcome = {};
  try {
    if (o.parts.includes('stills')) outcome.stills = await stillsPart(o, browser, server, out);
    if (o.parts.includes('play')) outcome.play = await playPart(o, browser, server);
    if (o.parts.includes('damage')) outcome.damage = await damagePart(o, browser, out);
  } finally {
    await close();
    await server.close();
    if (!keep) await fsp.rm(out, { recursive: true, force: true });
  }
  const passed = Object.values(outcome).filter(Boolean).length;
  const failed = Object.values(outcome).length - passed;
  if (keep) console.log(`page_test: pictures in ${out}`);
  console.log(`web page: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(`page_test: ${e.stack ?? e}`);
  process.exit(1);
});
