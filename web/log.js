// The story as a screen reader hears it: every line the game finishes goes
// whole into a log region (role="log", polite), never a character at a time,
// while the story on the screen (screen.js) stays hidden from the
// accessibility tree. The same finished lines name the choice buttons
// (controls.js).

// At most this many lines stay in the log: a reader can go back over the
// recent story, and a long game does not grow the page without end.
const KEEP = 200;

// How the lines reach the log: a screen reader that falls behind reads only
// the newest of the changes queued from one element (Orca skips the older
// ones), and reads an element added to the log as it is when it gets to it.
// So each group of lines written together goes in as one element, into an
// empty holder of its own that has been waiting in the log since long
// before (a stock of them is kept ahead): no two groups come from the same
// element, and a holder is still empty when its own arrival is read.
const STOCK = 40;
// Lines written while the game does not wait (the typewriter) go in once
// none has come for this long; at a wait at once. Groups close together
// could reach the screen reader out of their order.
const SETTLE_MS = 250;

export class StoryLog {
  constructor(region) {
    this.region = region;
    this.partial = '';      // the line being typed, not finished yet
    this.spoken = 0;        // how much of `partial` already went to the log
    this.screen = [];       // finished lines since the last clear
    this.pending = [];      // lines said, not yet in the log
    this.timer = 0;
    this.lines = 0;         // lines in the log
    this.empty = [];        // the holders waiting, in order
    this.restock();
  }

  // The holders and the groups are elements of their own in the
  // accessibility tree (aria-atomic keeps a browser from leaving a plain
  // div out of it), each read whole.
  static block() {
    const div = document.createElement('div');
    div.setAttribute('aria-atomic', 'true');
    return div;
  }

  restock() {
    const more = document.createDocumentFragment();
    for (let i = 0; i < STOCK; i++) {
      const holder = StoryLog.block();
      this.empty.push(holder);
      more.appendChild(holder);
    }
    this.region.appendChild(more);
  }

  // Text as the game wrote it (its colours are the screen's alone); '\f' clears.
  write(text) {
    for (const ch of text) {
      if (ch === '\f') {
        this.flush();
        this.partial = '';
        this.spoken = 0;
        this.screen = [];
      } else if (ch === '\n') {
        this.finish();
      } else {
        this.partial += ch;
      }
    }
  }

  finish() {
    const line = this.partial;
    const rest = line.slice(this.spoken);
    this.partial = '';
    this.spoken = 0;
    this.screen.push(line);
    if (rest.trim()) this.say(rest);
  }

  // At a wait the line in progress is as finished as it gets (the pause's
  // prompt, an attack's letter in the duel): it is read out now, and what
  // follows on the same line later comes as a line of its own.
  flush() {
    const rest = this.partial.slice(this.spoken);
    if (rest.trim()) this.say(rest);
    this.spoken = this.partial.length;
    this.commit();
  }

  // A line for the log: it goes in with the others written up to the
  // next wait, or once the game has written nothing for a moment.
  say(text) {
    this.pending.push(text);
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.commit(), SETTLE_MS);
  }

  commit() {
    clearTimeout(this.timer);
    this.timer = 0;
    if (!this.pending.length) return;
    const group = StoryLog.block();
    for (const line of this.pending) {
      const p = document.createElement('p');
      p.textContent = line;
      group.appendChild(p);
    }
    this.lines += this.pending.length;
    this.pending = [];
    this.empty.shift().appendChild(group);
    // Half the stock is used up: the next holders come in now, well before
    // they are filled.
    if (this.empty.length <= STOCK / 2) this.restock();
    while (this.lines > KEEP) {
      const oldest = this.region.firstElementChild;
      this.lines -= oldest.querySelectorAll('p').length;
      oldest.remove();
    }
  }

  // The last line on the screen (the one the game waits on included) that
  // begins with the key and a full stop, as options are written
  // ("A.看看吧。"), or null.
  optionLine(key) {
    const lines = this.partial ? this.screen.concat([this.partial]) : this.screen;
    for (let i = lines.length - 1; i >= 0; i--) {
      const line = lines[i].trim();
      if (line.length > 2 && line[0] === key && (line[1] === '.' || line[1] === '．')) return line;
    }
    return null;
  }

  lastLine() {
    if (this.pending.length) return this.pending[this.pending.length - 1];
    const all = this.region.querySelectorAll('p');
    return all.length ? all[all.length - 1].textContent : null;
  }
}
