// Starts the installed chromium headless with a WebGL 2 that works on a machine without a GPU, and
// collects the page's console.
//
// Three ways give WebGL 2 here, all drawn on the processor:
//   swiftshader  ANGLE on SwiftShader's Vulkan (--enable-unsafe-swiftshader), chromium's own;
//   angle-gl     ANGLE on the system's OpenGL (Mesa llvmpipe) through GLX, which needs an X
//                display: an Xvfb of our own, on a display number it picks itself;
//   angle-egl    ANGLE on Mesa's EGL without any display (surfaceless).
// llvmpipe is on chromium's GPU block list, hence --ignore-gpu-blocklist for the two Mesa ways.
//
// angle-gl is the fastest here (2 cores, no GPU, a machine busy with other builds, so ranges):
//   the page playing 30-45 s (bench/web/page_fps.mjs --page-only, two runs each):
//     swiftshader 6.3-7.9 frames per second, angle-gl 11.5-12.2, angle-egl 7.7-9.7
//   a full-window shader loop at 800 x 600 (three runs each):
//     swiftshader 3.8-9.5 frames per second, angle-gl 16-21, angle-egl 15-19
import { spawn } from 'node:child_process';

import puppeteer from 'puppeteer-core';

export const CHROMIUM = '/usr/bin/chromium';
export const DEFAULT_GL = 'angle-gl';
export const GL_WAYS = ['swiftshader', 'angle-gl', 'angle-egl'];

function glSwitches(gl) {
  switch (gl) {
    case 'swiftshader':
      return ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
    case 'angle-gl':
      return ['--use-gl=angle', '--use-angle=gl', '--ignore-gpu-blocklist'];
    case 'angle-egl':
      return ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'];
    default:
      throw new Error(`unknown GL way '${gl}' (one of ${GL_WAYS.join(', ')})`);
  }
}

// Starts Xvfb on a free display; resolves to { display, stop() }.
export function startXvfb() {
  return new Promise((resolve, reject) => {
    // -displayfd: Xvfb takes the first free display number and writes it to fd 3 once it listens,
    // so there is neither a guess nor a race with another X server.
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let number = '';
    let stderr = '';
    const timer = setTimeout(() => {
      xvfb.kill('SIGTERM');
      reject(new Error(`Xvfb did not start in 20 s: ${stderr.trim()}`));
    }, 20000);
    xvfb.stderr.on('data', (d) => (stderr += d));
    xvfb.on('error', (e) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb cannot be started: ${e.message}`));
    });
    xvfb.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended (${code}) before it took a display: ${stderr.trim()}`));
    });
    // Never left behind, even when the test ends by an uncaught error or a signal.
    const killOnExit = () => xvfb.kill('SIGTERM');
    process.once('exit', killOnExit);
    xvfb.stdio[3].on('data', (d) => {
      number += d;
      if (!number.includes('\n')) return;
      clearTimeout(timer);
      xvfb.removeAllListeners('exit');
      xvfb.once('exit', () => process.removeListener('exit', killOnExit));
      resolve({
        display: `:${number.trim()}`,
        stop: () =>
          new Promise((done) => {
            if (xvfb.exitCode !== null || xvfb.signalCode !== null) return done();
            xvfb.once('exit', () => done());
            xvfb.kill('SIGTERM');
          }),
      });
    });
  });
}

// A signal ends the process through process.exit, so that the 'exit' handlers above run (node's
// own handling of SIGINT and SIGTERM skips them).
export function exitOnSignals() {
  for (const [signal, code] of [['SIGINT', 130], ['SIGTERM', 143], ['SIGHUP', 129]]) {
    process.once(signal, () => process.exit(code));
  }
}

// Launches chromium for GL way GL; resolves to { browser, close() }.
export async function launchBrowser(gl = DEFAULT_GL) {
  const args = [
    ...glSwitches(gl),
    // The page's timers and frames must not be slowed as those of a hidden tab.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    '--no-first-run',
    '--no-default-browser-check',
  ];
  // Chromium refuses to start its sandbox as root; only then is it turned off (the page is our
  // own, served from this machine).
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const env = { ...process.env };
  let xvfb = null;
  if (gl === 'angle-gl') {
    xvfb = await startXvfb();
    env.DISPLAY = xvfb.display;
  } else {
    delete env.DISPLAY;
  }
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      args,
      env,
      protocolTimeout: 180000,
    });
  } catch (e) {
    if (xvfb) await xvfb.stop();
    throw e;
  }
  return {
    browser,
    gl,
    close: async () => {
      try {
        await browser.close();
      } finally {
        if (xvfb) await xvfb.stop();
      }
    },
  };
}

// Records every console line of PAGE (and uncaught errors) and lets a caller wait for a line.
export class ConsoleLog {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
    page.on('pageerror', (e) => {
      this.errors.push(String(e?.message ?? e));
      this.add(`[uncaught] ${e?.message ?? e}`);
    });
    page.on('requestfailed', (r) => this.add(`[request failed] ${r.url()}: ${r.failure()?.errorText}`));
    page.on('response', (r) => {
      if (r.status() >= 400) this.add(`[http ${r.status()}] ${r.url()}`);
    });
  }

  add(text) {
    this.lines.push(text);
    for (const w of [...this.waiters]) {
      if (w.match(text)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        clearTimeout(w.timer);
        w.resolve(text);
      }
    }
  }

  // Resolves to the first line (already seen or to come) for which MATCH is true, or to null when
  // none came in TIMEOUT_MS.
  waitFor(match, timeoutMs) {
    const seen = this.lines.find(match);
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolve) => {
      const w = { match, resolve };
      w.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        resolve(null);
      }, timeoutMs);
      this.waiters.push(w);
    });
  }

  dump(indent = '    ') {
    if (this.lines.length === 0) return `${indent}(the console is empty)`;
    return this.lines.map((l) => indent + l).join('\n');
  }
}

// A new page of 800 x 600 CSS pixels at device pixel ratio 1, with its console recorded.
export async function openPage(context, width = 800, height = 600) {
  const page = await context.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const log = new ConsoleLog(page);
  return { page, log };
}
