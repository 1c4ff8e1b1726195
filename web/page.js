// The page around the game: the terminal widget, the start prompt, the key
// queue, the timers, and the sound player. The game (rulehorror.js and its
// .wasm) talks to this page through the object handed to it as Module.rh.
(function () {
  'use strict';

  const SOUND_DIR = 'sounds/';
  const SOUNDS = ['打字.mp3', '你被骗了.mp3'];
  const FONTS = '"Noto Sans Mono CJK SC", "Noto Sans CJK SC", "Sarasa Mono SC", "Source Han Mono SC", ' +
    '"WenQuanYi Zen Hei Mono", "Microsoft YaHei Mono", "Microsoft YaHei", "PingFang SC", "Hiragino Sans GB", ' +
    '"SimHei", "DejaVu Sans Mono", monospace';

  const term = new Terminal({
    convertEol: true,
    cursorBlink: false,
    fontFamily: FONTS,
    fontSize: 18,
    scrollback: 1000,
    theme: { background: '#000000', foreground: '#c0c0c0' },
  });
  const box = document.getElementById('terminal');
  term.open(box);

  // Fills the window: as many cells as fit, measured on the drawn screen.
  function fit() {
    const screen = box.querySelector('.xterm-screen');
    if (!screen || !screen.offsetWidth || !screen.offsetHeight) return;
    const cellW = screen.offsetWidth / term.cols;
    const cellH = screen.offsetHeight / term.rows;
    const cols = Math.max(40, Math.floor((box.clientWidth - 8) / cellW));
    const rows = Math.max(10, Math.floor((box.clientHeight - 8) / cellH));
    if (cols !== term.cols || rows !== term.rows) term.resize(cols, rows);
  }
  requestAnimationFrame(fit);
  window.addEventListener('resize', fit);

  // ------------------------------------------------------------ timers

  // A timer's callback runs in a fresh task: resuming the game straight from
  // a timer would let the browser stretch the next short sleep to 4 ms once
  // timers nest five deep.
  const hop = new MessageChannel();
  const hopQueue = [];
  hop.port1.onmessage = function () {
    const fn = hopQueue.shift();
    if (fn) fn();
  };
  function after(ms, fn) {
    return setTimeout(function () {
      hopQueue.push(fn);
      hop.port2.postMessage(0);
    }, Math.max(0, Math.floor(ms)));
  }

  // ------------------------------------------------------------ sound

  // One sound at a time on each channel: the looping typing sound on one,
  // a sound played once on the other. Any failure leaves the game silent.
  class Channel {
    constructor(player, loop) {
      this.player = player;
      this.loop = loop;
      this.name = null;
      this.state = 'idle';  // idle, playing, paused
      this.offset = 0;
      this.node = null;
      this.startedAt = 0;
      this.starts = 0;
      this.analyser = player.ctx.createAnalyser();
      this.analyser.fftSize = 2048;
      this.analyser.connect(player.ctx.destination);
    }
    position() {
      if (this.state !== 'playing' || !this.node) return this.offset;
      const d = this.node.buffer.duration;
      const p = this.offset + (this.player.ctx.currentTime - this.startedAt);
      return this.loop ? p % d : Math.min(p, d);
    }
    play(name) {
      this.stopNode();
      this.name = name;
      this.offset = 0;
      this.state = 'playing';
      this.sync();
    }
    pause() {
      if (this.state !== 'playing') return;
      this.offset = this.position();
      this.stopNode();
      this.state = 'paused';
    }
    resume() {
      if (this.state !== 'paused') return;
      this.state = 'playing';
      this.sync();
    }
    close() {
      this.stopNode();
      this.name = null;
      this.state = 'idle';
      this.offset = 0;
    }
    // Starts the sound if it should play and its file is decoded.
    sync() {
      if (this.state !== 'playing' || this.node) return;
      const buffer = this.player.decoded[this.name];
      if (!buffer) return;
      const ctx = this.player.ctx;
      const node = ctx.createBufferSource();
      node.buffer = buffer;
      node.loop = this.loop;
      node.connect(this.analyser);
      node.onended = () => {
        if (this.node !== node) return;
        this.node = null;
        this.state = 'idle';
        this.offset = 0;
      };
      node.start(0, this.offset % buffer.duration);
      this.startedAt = ctx.currentTime;
      this.node = node;
      this.starts += 1;
    }
    stopNode() {
      const node = this.node;
      if (!node) return;
      this.node = null;
      try {
        node.stop();
        node.disconnect();
      } catch (e) { /* already stopped */ }
    }
    level() {
      const data = new Float32Array(this.analyser.fftSize);
      this.analyser.getFloatTimeDomainData(data);
      let peak = 0;
      for (const v of data) peak = Math.max(peak, Math.abs(v));
      return peak;
    }
  }

  class Player {
    constructor() {
      this.ctx = null;
      this.decoded = {};
    }
    // Called from the player's first key or click: browsers let a page
    // sound only from there.
    start() {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      this.ctx = new AC();
      if (this.ctx.state === 'suspended') this.ctx.resume().catch(function () {});
      this.loop = new Channel(this, true);
      this.once = new Channel(this, false);
      for (const name of SOUNDS) {
        fetch(SOUND_DIR + encodeURIComponent(name))
          .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))))
          .then((data) => this.ctx.decodeAudioData(data))
          .then((buffer) => {
            this.decoded[name] = buffer;
            this.loop.sync();
            this.once.sync();
          })
          .catch(function () { /* no such sound: silence */ });
      }
    }
    // A command the game has taken apart already: verb "play" (looping with
    // repeat), "pause", "resume" or "close", and the file it is for; any
    // other verb is ignored.
    command(verb, file, repeat) {
      if (!this.ctx) return;
      if (verb === 'play') {
        (repeat ? this.loop : this.once).play(file);
      } else if (verb === 'pause' || verb === 'resume' || verb === 'close') {
        for (const ch of [this.loop, this.once]) {
          if (ch.name === file) ch[verb]();
        }
      }
    }
  }

  const player = new Player();

  // ------------------------------------------------------------ the game's side

  let state = 'loading';  // loading, ready, starting, running, ended, failed
  const keys = [];        // queued keys: bytes, 256 for an escape sequence
  let keysIn = 0;         // bytes and sequences queued since the start
  let waiter = null;      // the game's key wait: {wake, timer, forever}
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');
  const written = [];     // what the game wrote, as a pipe would carry it
  const writtenAt = [];   // performance.now() of each piece
  const moments = { ready: null, started: null, keys: [] };  // for the benchmarks

  function record(text) {
    written.push(text);
    writtenAt.push(performance.now());
  }

  function wakeGame() {
    const w = waiter;
    if (!w) return;
    waiter = null;
    if (w.timer !== null) clearTimeout(w.timer);
    w.wake();
  }

  // Keys from the widget: each key its UTF-8 bytes, the Enter key a line
  // end; an escape sequence (arrow keys, function keys) one key no scene takes.
  function queueInput(data) {
    if (state !== 'running') return;
    moments.keys.push(performance.now());
    if (data.length > 1 && data[0] === '\x1b') {
      keys.push(256);
      keysIn += 1;
    } else {
      for (const b of encoder.encode(data.replace(/\r/g, '\n'))) keys.push(b);
      keysIn += encoder.encode(data).length;
    }
    wakeGame();
  }
  term.onData(queueInput);

  const rh = {
    collectionKey: 'rulehorror.collection',
    write(bytes) {
      term.write(bytes);
      record(decoder.decode(bytes, { stream: true }).replace(/\x1b\[[0-9;]*m/g, ''));
    },
    echo(bytes) {
      term.write(bytes);
    },
    clear() {
      term.write('\x1b[H\x1b[2J\x1b[3J');
      record('\f');
    },
    pollKey() {
      return keys.length ? keys.shift() : -2;
    },
    waitKey(ms) {
      return new Promise(function (resolve) {
        waiter = { wake: resolve, timer: null, forever: ms < 0 };
        if (ms >= 0) waiter.timer = after(ms, wakeGame);
      });
    },
    sleep(ms) {
      return new Promise(function (resolve) { after(ms, resolve); });
    },
    media(verb, file, repeat) {
      try {
        player.command(verb, file, repeat);
      } catch (e) { /* sound is never worth an error */ }
    },
    finished() {
      state = 'ended';
      document.getElementById('about').textContent = '游戏已结束。Reload the page to play again.';
    },
  };

  // The run's recording, and a recording to replay (web/recording.js).
  if (window.rulehorrorRecording) window.rulehorrorRecording.attach(rh);
  const modulePromise = createRulehorror({ rh: rh });
  modulePromise.then(function () {
    if (state === 'loading') {
      state = 'ready';
      moments.ready = performance.now();
      term.write('按任意键或点击开始。Press any key or click to start.');
    }
  }, function () {
    state = 'failed';
    term.write('The game could not be loaded.');
  });

  // The first key or click starts the sound and the game; it is not a key
  // of the game.
  function begin(ev) {
    if (state !== 'ready') return;
    // The recording bar's buttons are not the start.
    if (ev.target && ev.target.closest && ev.target.closest('#recording')) return;
    if (ev.type === 'keydown') {
      if (['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock'].includes(ev.key)) return;
      ev.preventDefault();
      ev.stopPropagation();
    }
    state = 'starting';
    moments.started = performance.now();
    try {
      player.start();
    } catch (e) { /* no sound */ }
    modulePromise.then(function (game) {
      term.reset();
      term.focus();
      state = 'running';
      game.callMain([]);
    });
  }
  window.addEventListener('keydown', begin, true);
  window.addEventListener('pointerdown', begin, true);
  // A click anywhere on the page gives the keys back to the terminal.
  window.addEventListener('pointerup', function () {
    if (state === 'running') term.focus();
  });

  // For the tests and benchmarks that drive this page.
  window.rulehorror = {
    term: term,
    state: function () { return state; },
    // The game waits for a key without a time-out and none is queued.
    idle: function () {
      return state === 'ended' || (state === 'running' && waiter !== null && waiter.forever && keys.length === 0);
    },
    keysIn: function () { return keysIn; },
    transcript: function () { return written.join(''); },
    moments: function () { return moments; },
    writes: function (from) { return { text: written.slice(from || 0), at: writtenAt.slice(from || 0) }; },
    media: function (verb, file, repeat) { rh.media(verb, file, !!repeat); },
    // The typing loop's channel ('loop') or the other ('once').
    sound: function (which) {
      const ch = player[which];
      if (!ch) return null;
      return { name: ch.name, state: ch.state, position: ch.position(), starts: ch.starts, level: ch.level(),
        decoded: Object.keys(player.decoded).length };
    },
    audioContext: function () { return player.ctx ? player.ctx.state : null; },
  };
})();
