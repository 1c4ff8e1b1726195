// The run's recording in the page: every line the game records is kept
// here as it is written and can be downloaded at any time; a recording the
// player opens (the button, or dropped on the page) is replayed, with or
// without delays ("快放").
//
// The game hands each line of the run's recording to line(), reads replay()
// when it starts and tells notice() a line about the replay (its end, or why
// it cannot be played). A recording opened after the game has started is
// replayed by loading the page again: it waits in sessionStorage meanwhile.

import { languageOfRecording } from './bridge.js';

const PENDING = 'rulehorror.replay';

function toBase64(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

function fromBase64(text) {
  const s = atob(text);
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
  return bytes;
}

function concat(chunks) {
  let n = 0;
  for (const c of chunks) n += c.length;
  const all = new Uint8Array(n);
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  return all;
}

// The language a recording was played in, as the game reads its header
// (game: the loaded module), or null if the header cannot be read.
export function recordedLanguage(game, bytes) {
  return languageOfRecording(game, bytes);
}

// words: the page's words; started(): whether a game has started;
// running(): whether one is being played now (not yet ended).
export class Recording {
  constructor(words, started, running) {
    this.words = words;
    this.started = started;
    this.running = running || started;
    this.chunks = [];      // the lines of this run, as the game wrote them
    this.notices = [];
    this.pending = null;   // {bytes, name, fast}: what the game replays
    try {
      const kept = window.sessionStorage.getItem(PENDING);
      if (kept) {
        window.sessionStorage.removeItem(PENDING);
        const r = JSON.parse(kept);
        this.pending = { bytes: fromBase64(r.data), name: r.name, fast: !!r.fast };
      }
    } catch (e) { /* no session storage: nothing waits */ }
    this.bar = this.makeBar();
  }

  makeBar() {
    const w = this.words;
    const bar = document.createElement('div');
    bar.id = 'recording';
    const download = document.createElement('button');
    download.type = 'button';
    download.textContent = w.download;
    download.title = w.downloadTitle;
    const open = document.createElement('button');
    open.type = 'button';
    open.textContent = w.open;
    open.title = w.openTitle;
    this.picker = document.createElement('input');
    this.picker.type = 'file';
    this.picker.hidden = true;
    const fastLabel = document.createElement('label');
    this.fast = document.createElement('input');
    this.fast.type = 'checkbox';
    fastLabel.append(this.fast, ' ' + w.fast);
    this.status = document.createElement('span');
    this.status.className = 'recording-status';
    this.status.setAttribute('role', 'status');
    // The question before a recording ends the game being played.
    this.ask = document.createElement('span');
    this.ask.className = 'recording-ask';
    this.ask.hidden = true;
    this.yes = document.createElement('button');
    this.yes.type = 'button';
    this.yes.textContent = w.replaceYes;
    this.no = document.createElement('button');
    this.no.type = 'button';
    this.no.textContent = w.replaceNo;
    this.ask.append(this.yes, ' ', this.no);
    this.asked = null;  // what waits for the answer
    this.yes.addEventListener('click', () => this.answer(true));
    this.no.addEventListener('click', () => this.answer(false));
    bar.append(download, open, fastLabel, this.status, this.ask, this.picker);
    if (this.pending) this.say(w.loaded(this.pending.name));

    download.addEventListener('click', () => this.download());
    open.addEventListener('click', () => this.picker.click());
    this.picker.addEventListener('change', () => {
      this.open(this.picker.files[0]);
      this.picker.value = '';
    });
    // A file dropped anywhere on the page.
    window.addEventListener('dragover', (ev) => ev.preventDefault());
    window.addEventListener('drop', (ev) => {
      ev.preventDefault();
      if (ev.dataTransfer && ev.dataTransfer.files.length) this.open(ev.dataTransfer.files[0]);
    });
    return bar;
  }

  say(text) {
    this.status.textContent = text;
  }

  download() {
    const blob = new Blob(this.chunks, { type: 'text/plain' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'rulehorror-last-run.txt';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }

  // Replays a file: at once if the game has not started, else after
  // loading the page again.
  open(file) {
    const w = this.words;
    if (!file) return;
    if (file.size > 64 * 1024 * 1024) {
      this.say(w.tooBig);
      return;
    }
    file.arrayBuffer().then((buf) => {
      const next = { bytes: new Uint8Array(buf), name: file.name, fast: this.fast.checked };
      if (!this.started()) {
        this.pending = next;
        this.say(w.loaded(file.name));
      } else if (this.running()) {
        // The game being played ends only if the player says so.
        this.asked = next;
        this.say(w.replaceRunning(file.name));
        this.ask.hidden = false;
        this.no.focus({ preventScroll: true });
      } else {
        this.handOver(next);
      }
    }, () => this.say(w.unreadable));
  }

  answer(yes) {
    const next = this.asked;
    this.asked = null;
    this.ask.hidden = true;
    this.say('');
    if (yes && next) this.handOver(next);
  }

  // Loads the page again, which replays next.
  handOver(next) {
    try {
      window.sessionStorage.setItem(PENDING, JSON.stringify({ data: toBase64(next.bytes), name: next.name,
        fast: next.fast }));
      window.location.reload();
    } catch (e) {
      this.say(this.words.notHanded);
    }
  }

  // The game's side (bridge.js).
  line(bytes) {
    this.chunks.push(bytes);
  }

  replay() {
    return this.pending;
  }

  notice(text) {
    this.notices.push(text);
    this.say(text.replace(/^rulehorror: /, '').trim());
  }

  // The recording so far, as text.
  text() {
    return new TextDecoder('utf-8').decode(concat(this.chunks));
  }
}
