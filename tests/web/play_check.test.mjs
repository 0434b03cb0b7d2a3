// The per-second lines of play are judged as the play part of the page test needs.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { playFaults } from './play_check.mjs';

const line = (n, frames, show, audio, state = 'running') =>
  `glider: second ${n} frames ${frames} show ${show} ms audio ${audio} ms state ${state}`;
const good = (count, from = 0) => Array.from({ length: count }, (_, i) => line(from + i, 30, (from + i) * 1000 + 990, (from + i) * 1000 + 980));

test('a steady play has no fault', () => {
  assert.deepEqual(playFaults(good(10), 10).faults, []);
  assert.deepEqual(playFaults(good(10, 30), 10).faults, []);
  // At 60 frames a second or more a frame is 1000/60 ms.
  assert.deepEqual(playFaults([...good(9), line(9, 120, 9990, 9973.4)], 10).faults, []);
  // At 10 frames a second a frame is 100 ms.
  assert.deepEqual(playFaults([...good(9), line(9, 10, 9990, 9890)], 10).faults, []);
});

test('a stall of a second or two is noted, not a fault', () => {
  const one = playFaults([...good(5), ...good(5, 6)], 10);
  assert.deepEqual(one.faults, []);
  assert.deepEqual(one.stalls, ['no frame drawn in second 5']);
  const two = playFaults([...good(5), ...good(5, 7)], 10);
  assert.deepEqual(two.faults, []);
  assert.deepEqual(two.stalls, ['no frame drawn in seconds 5 to 6']);
  assert.deepEqual(playFaults(good(10), 10).stalls, []);
});

test('each fault is found', () => {
  const cases = [
    ['too few seconds', good(9), /9 per-second lines/],
    ['a second repeated', [...good(5), ...good(5, 4)], /second 4 follows second 4/],
    ['the show going back', [...good(5), ...good(5, 2)], /second 2 follows second 4/],
    ['three seconds without a frame', [...good(5), ...good(5, 8)], /no frame drawn in seconds 5 to 7: the page stopped/],
    ['a second without a frame', [...good(9), line(9, 0, 9990, 9990)], /second 9: no frame drawn/],
    ['audio suspended', [...good(9), line(9, 30, 9990, 9990, 'suspended')], /audio state suspended/],
    ['clocks two frames apart', [...good(9), line(9, 30, 9990, 9923)], /67.0 ms apart, more than a frame \(33.3 ms\)/],
    ['fast frames do not widen 1000/60', [...good(9), line(9, 200, 9990, 9972)], /18.0 ms apart, more than a frame \(16.7 ms\)/],
    ['audio ahead', [...good(9), line(9, 30, 9900, 9990)], /90.0 ms apart/],
    ['a line of another form', [...good(9), 'glider: second 9 frames x'], /unreadable line/],
    ['not a number', [...good(9), line(9, 30, 'NaN', 9990)], /unreadable line/],
  ];
  for (const [name, lines, fault] of cases) {
    const { faults } = playFaults(lines, 10);
    assert.ok(faults.some((f) => fault.test(f)), `${name}: ${JSON.stringify(faults)}`);
  }
});
