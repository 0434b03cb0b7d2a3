// Frames per second of the web page against the native player over the same span of the show, on
// this machine:
//   page     headless chromium, 800 x 600, muted, started by the click at ?t=FROM; the frames of
//            each second from the page's own `glider: second` lines;
//   native   the player with OpenGL ES 3 in an 800 x 600 window under an Xvfb of our own, playing
//            the span against the clock (--loop); its rate sampled from the window caption four
//            times a second;
//   offline  the player's --benchmark of the span with OpenGL ES 3 (as fast as it can, no window).
// Both real-time figures drop frames rather than slow down, so they compare directly; the page is
// capped at the browser's 60 frames a second, the native window is not.
//
//   node bench/web/page_fps.mjs [--page build-web] [--native build/show] [--from MS] [--to MS]
//        [--gl WAY] [--no-offline] [--page-only] [--seconds]
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import { DEFAULT_GL, GL_WAYS, exitOnSignals, launchBrowser, openPage, startXvfb } from '../../tests/web/browser.mjs';
import { startStaticServer } from '../../tests/web/static_server.mjs';

const run = promisify(execFile);
const SHOW_END_MS = 124000;
const SECOND_LINE = /^glider: second (\d+) frames (\d+) show/;

function usage(text) {
  if (text) console.error(`page_fps: ${text}`);
  console.error('usage: node bench/web/page_fps.mjs [--page DIR] [--native DIR] [--from MS] [--to MS]\n' +
    `       [--gl ${GL_WAYS.join('|')}] [--no-offline] [--page-only] [--seconds]`);
  process.exit(2);
}

function parseArgs(argv) {
  const o = { page: 'build-web', native: 'build/show', from: 30000, to: 60000, gl: DEFAULT_GL, offline: true, compare: true, seconds: false };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    const value = () => (i + 1 < argv.length ? argv[++i] : usage(`${name} needs a value`));
    const ms = () => {
      const v = value();
      if (!/^\d+$/.test(v) || Number(v) > SHOW_END_MS) usage(`${name}: '${v}' is not a show time from 0 to ${SHOW_END_MS} ms`);
      return Number(v);
    };
    switch (name) {
      case '--page': o.page = value(); break;
      case '--native': o.native = value(); break;
      case '--from': o.from = ms(); break;
      case '--to': o.to = ms(); break;
      case '--gl': o.gl = value(); if (!GL_WAYS.includes(o.gl)) usage(`--gl: one of ${GL_WAYS.join(', ')}`); break;
      case '--no-offline': o.offline = false; break;
      case '--page-only': o.compare = false; o.offline = false; break;
      case '--seconds': o.seconds = true; break;
      case '--help': usage(); break;
      default: usage(`unknown argument '${name}'`);
    }
  }
  // Whole seconds, since the page counts frames by second of show time.
  if (o.from % 1000 || o.to % 1000) usage('--from and --to are whole seconds (multiples of 1000 ms)');
  if (o.to - o.from < 2000) usage('--to must be at least 2 s after --from');
  return o;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function summary(perSecond) {
  const frames = perSecond.reduce((a, s) => a + s.frames, 0);
  const slowest = perSecond.reduce((a, s) => (s.frames < a.frames ? s : a), perSecond[0]);
  return { fps: frames / perSecond.length, slowest };
}

async function pageRate(o) {
  const server = await startStaticServer(o.page);
  const { browser, close } = await launchBrowser(o.gl);
  try {
    const { page, log } = await openPage(browser, 800, 600);
    await page.goto(`${server.url}index.html?mute&t=${o.from}`, { waitUntil: 'load', timeout: 120000 });
    const ready = await log.waitFor((l) => l === 'glider: ready' || l.startsWith('glider: error:'), 120000);
    if (ready !== 'glider: ready') throw new Error(`the page did not become ready: ${ready ?? 'timed out'}\n${log.dump()}`);
    await page.click('#start');
    const firstSecond = o.from / 1000;
    const lastSecond = o.to / 1000 - 1;
    const seconds = () => log.lines.map((l) => SECOND_LINE.exec(l)).filter(Boolean)
      .map((m) => ({ second: +m[1], frames: +m[2] }));
    const done = await log.waitFor(() => seconds().some((s) => s.second >= lastSecond), (o.to - o.from) + 60000);
    if (!done) throw new Error(`the page did not reach second ${lastSecond}\n${log.dump()}`);
    const span = seconds().filter((s) => s.second >= firstSecond && s.second <= lastSecond);
    // A second the page drew no frame in has no line.
    for (let s = firstSecond; s <= lastSecond; s++) if (!span.some((x) => x.second === s)) span.push({ second: s, frames: 0 });
    span.sort((a, b) => a.second - b.second);
    if (o.seconds) for (const s of span) console.log(`  page ${s.second} s: ${s.frames} frames`);
    return summary(span);
  } finally {
    await close();
    await server.close();
  }
}

// The caption of the native window: "34.511 s  part1  FPS : [7.58]".
const CAPTION = /"(\d+)\.(\d+) s [^"]*FPS : \[([\d.]+)\]"/;

async function nativeWindowRate(o) {
  const xvfb = await startXvfb();
  const env = { ...process.env, DISPLAY: xvfb.display, SDL_VIDEODRIVER: 'x11', SDL_AUDIODRIVER: 'dummy' };
  const player = spawn(path.join(o.native, 'glider'),
    ['--window', '--size', '800x600', '--loop', `${o.from}-${o.to}`, '--gl', 'es3'], { env, stdio: 'ignore' });
  let ended = null;
  const killOnExit = () => player.kill('SIGTERM');
  process.once('exit', killOnExit);
  player.on('exit', (code, signal) => {
    ended = signal ?? code;
    process.removeListener('exit', killOnExit);
  });
  const samples = [];
  try {
    const deadline = Date.now() + (o.to - o.from) + 120000;
    let last = -1;
    while (Date.now() < deadline && ended === null) {
      await sleep(250);
      let tree;
      try {
        tree = (await run('xwininfo', ['-root', '-tree'], { env })).stdout;
      } catch {
        continue;
      }
      const m = CAPTION.exec(tree);
      if (!m) continue;
      const show = Number(m[1]) * 1000 + Number(m[2]);
      // The loop went round: the span was played once.
      if (last >= 0 && show < last) break;
      last = show;
      // The rate shown is that of the last 200 ms or more; the first one in the span starts at 0.
      if (show >= o.from + 250 && show < o.to) samples.push({ show, fps: Number(m[3]) });
    }
    if (ended !== null) throw new Error(`the native player ended (${ended}) before the span was played`);
    if (samples.length < 4) throw new Error(`the native window showed its rate ${samples.length} times`);
  } finally {
    if (ended === null) {
      const gone = new Promise((r) => player.once('exit', r));
      player.kill('SIGTERM');
      await gone;
    }
    await xvfb.stop();
  }
  const bySecond = new Map();
  for (const s of samples) {
    const second = Math.floor(s.show / 1000);
    bySecond.set(second, [...(bySecond.get(second) ?? []), s.fps]);
  }
  const perSecond = [...bySecond].map(([second, f]) => ({ second, frames: f.reduce((a, b) => a + b, 0) / f.length }));
  if (o.seconds) for (const s of perSecond) console.log(`  native ${s.second} s: ${s.frames.toFixed(1)} frames`);
  // Samples are evenly spaced in time, so their mean is frames over time.
  return { fps: samples.reduce((a, s) => a + s.fps, 0) / samples.length, slowest: perSecond.reduce((a, s) => (s.frames < a.frames ? s : a)) };
}

async function nativeOfflineRate(o) {
  const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' };
  const { stdout, stderr } = await run(path.join(o.native, 'glider'),
    ['--benchmark', '--from', String(o.from), '--to', String(o.to), '--size', '800x600', '--gl', 'es3'],
    { env, timeout: 1800000, maxBuffer: 16 << 20 });
  const m = /benchmark: .*: ([\d.]+) frames per second on average/.exec(stdout + stderr);
  if (!m) throw new Error(`no rate in the benchmark's output:\n${stdout}${stderr}`);
  return Number(m[1]);
}

async function main() {
  exitOnSignals();
  const o = parseArgs(process.argv.slice(2));
  for (const f of [path.join(o.page, 'index.html'), path.join(o.native, 'glider')]) {
    if (!fs.existsSync(f)) usage(`${f} is missing`);
  }
  const span = `${o.from}-${o.to} ms`;
  // One after the other: two cores cannot measure two at once.
  const page = await pageRate(o);
  console.log(`page (chromium, WebGL by ${o.gl}) ${span}: ${page.fps.toFixed(1)} frames per second; slowest second ${page.slowest.frames} frames at ${page.slowest.second} s`);
  if (!o.compare) return;
  const native = await nativeWindowRate(o);
  console.log(`native (OpenGL ES 3, 800 x 600 window under Xvfb) ${span}: ${native.fps.toFixed(1)} frames per second; slowest second ${native.slowest.frames.toFixed(1)} at ${native.slowest.second} s`);
  console.log(`page / native: ${(page.fps / native.fps).toFixed(2)}`);
  if (o.offline) {
    const offline = await nativeOfflineRate(o);
    console.log(`native off-line (--benchmark --gl es3) ${span}: ${offline.toFixed(1)} frames per second`);
    console.log(`page / native off-line: ${(page.fps / offline).toFixed(2)}`);
  }
}

main().catch((e) => {
  console.error(`page_fps: ${e.message ?? e}`);
  process.exit(1);
});
