// The page's sound player: the game's media commands ("play 打字.mp3
// repeat", "pause ...", ...), taken apart by the game, played through Web
// Audio. The files are the ones the game names (game.js, from its headers).
import { SOUNDS } from './game.js';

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

export class Player {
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
    for (const name of Object.values(SOUNDS)) {
      fetch('sounds/' + encodeURIComponent(name))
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
