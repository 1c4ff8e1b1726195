// The game's keys and clocks in the page: the queue of keys the player
// pressed (each key its UTF-8 bytes, 256 for a key that is no character),
// the game's wait for a key, with or without a time-out, and its sleeps.

import { MAX_LINE_BYTES } from './game.js';

// A timer's callback runs in a fresh task: resuming the game straight from
// a timer would let the browser stretch the next short sleep to 4 ms once
// timers nest five deep.
const hop = new MessageChannel();
const hopQueue = [];
hop.port1.onmessage = function () {
  const fn = hopQueue.shift();
  if (fn) fn();
};

export function after(ms, fn) {
  return setTimeout(function () {
    hopQueue.push(fn);
    hop.port2.postMessage(0);
  }, Math.max(0, Math.floor(ms)));
}

// A key that is no character (an arrow, a function key): one key no scene takes.
export const SPECIAL = 256;

const encoder = new TextEncoder();

// Text handed over at once (a paste, an input method's words) cut to what the
// game keeps of a line, never in the middle of a character: the game drops
// the rest anyway, and a long paste would keep the page busy for seconds.
export function cutToKept(text) {
  if (text.length <= MAX_LINE_BYTES / 3) return text;
  let bytes = 0;
  let end = 0;
  for (const ch of text) {
    const n = encoder.encode(ch).length;
    if (bytes + n > MAX_LINE_BYTES) break;
    bytes += n;
    end += ch.length;
  }
  return text.slice(0, end);
}

export class KeyQueue {
  constructor() {
    this.keys = [];
    this.keysIn = 0;       // bytes and special keys queued since the start
    this.waiter = null;    // the game's wait: {wake, timer, forever}
    this.deadline = -1;    // the timed wait's deadline the game gave (performance.now()), or -1
    this.taken = null;     // told when the game takes a key
  }

  // Text as typed ('\r' and '\n' a line end), or SPECIAL.
  push(data) {
    if (data === SPECIAL) {
      this.keys.push(SPECIAL);
      this.keysIn += 1;
    } else {
      const bytes = encoder.encode(data.replace(/\r\n?/g, '\n'));
      for (const b of bytes) this.keys.push(b);
      this.keysIn += bytes.length;
    }
    this.wake();
  }

  // The next key, or -2 if none is queued.
  poll() {
    if (!this.keys.length) return -2;
    if (this.taken) this.taken();
    return this.keys.shift();
  }

  // The deadline the game gives for the wait to come (-1 for none): a timed
  // wait runs out there, however long the page took to show the wait.
  expect(deadlineMs) {
    this.deadline = deadlineMs;
  }

  // Until a key is queued, or ms have gone by (negative: no time-out). The
  // clock is started here, before anything else.
  wait(ms) {
    const now = performance.now();
    let until = ms < 0 ? -1 : now + ms;
    // A deadline already past belongs to an earlier wait.
    if (until >= 0 && this.deadline > now) until = Math.min(until, this.deadline);
    return new Promise((resolve) => {
      this.waiter = { wake: resolve, timer: null, forever: ms < 0 };
      if (until >= 0) this.waiter.timer = after(until - now, () => this.wake());
    });
  }

  sleep(ms) {
    return new Promise(function (resolve) { after(ms, resolve); });
  }

  wake() {
    const w = this.waiter;
    if (!w) return;
    this.waiter = null;
    if (w.timer !== null) clearTimeout(w.timer);
    w.wake();
  }

  // The game waits for a key without a time-out and none is queued.
  idle() {
    return this.waiter !== null && this.waiter.forever && this.keys.length === 0;
  }
}
