// Reads the page's per-second lines of play:
//   glider: second N frames F show T ms audio A ms state S
// and finds what is wrong with them.

const SECOND_LINE = /^glider: second (\d+) frames (\d+) show (-?[\d.]+) ms audio (-?[\d.]+) ms state (\S+)$/;

// Whole seconds of show time with no frame that are still a stall rather than a stop. A browser
// drawing on the processor of a two-core machine without a GPU now and then stalls for a second or
// two while its GPU process waits on the rasteriser, even with nothing else running; the music and
// the show clock go on, and the next frame is in step.
// How fast the page draws is measured by bench/web/page_fps.mjs, not judged here.
export const STALL_SECONDS_ALLOWED = 2;

// The faults of the per-second lines LINES of a play of SECONDS seconds (empty when none), and the
// stalls: seconds skipped because the page drew no frame in them.
export function playFaults(lines, seconds) {
  const faults = [];
  const stalls = [];
  const parsed = [];
  for (const l of lines) {
    const m = SECOND_LINE.exec(l);
    if (!m) {
      faults.push(`unreadable line '${l}'`);
      continue;
    }
    parsed.push({ second: +m[1], frames: +m[2], show: +m[3], audio: +m[4], state: m[5] });
  }
  if (parsed.length < seconds) faults.push(`${parsed.length} per-second lines in ${seconds} s of play`);
  for (let i = 0; i < parsed.length; i++) {
    const s = parsed[i];
    if (i > 0) {
      const previous = parsed[i - 1].second;
      const skipped = s.second - previous - 1;
      if (skipped < 0) faults.push(`second ${s.second} follows second ${previous}`);
      else if (skipped > STALL_SECONDS_ALLOWED) faults.push(`no frame drawn in seconds ${previous + 1} to ${s.second - 1}: the page stopped`);
      else if (skipped > 0) stalls.push(`no frame drawn in second${skipped > 1 ? 's' : ''} ${previous + 1}${skipped > 1 ? ` to ${s.second - 1}` : ''}`);
    }
    if (s.frames < 1) faults.push(`second ${s.second}: no frame drawn`);
    if (s.state !== 'running') faults.push(`second ${s.second}: audio state ${s.state}`);
    // One frame at that second's rate; a frame of 60 per second at the least, since a browser
    // that draws faster than the screen shows nothing of it.
    const allowed = 1000 / Math.min(Math.max(s.frames, 1), 60);
    const distance = Math.abs(s.show - s.audio);
    if (!(distance <= allowed)) faults.push(`second ${s.second}: show ${s.show} ms, audio ${s.audio} ms: ${distance.toFixed(1)} ms apart, more than a frame (${allowed.toFixed(1)} ms)`);
  }
  return { faults, stalls, parsed };
}

