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
// ones), so the lines written together go in at once, as one group, and
// each group goes into an empty holder of its own that waits in the log
// for it. Nothing is lost when the groups come faster than they are read.

export class StoryLog {
  constructor(region) {
    this.region = region;
    this.partial = '';      // the line being typed, not finished yet
    this.spoken = 0;        // how much of `partial` already went to the log
    this.screen = [];       // finished lines since the last clear
    this.pending = [];      // lines said, not yet in the log
    this.timer = 0;
    this.lines = 0;         // lines in the log
    this.holder = this.newHolder();
  }

  newHolder() {
    const holder = document.createElement('div');
    this.region.appendChild(holder);
    return holder;
  }

  // Text as the game wrote it, colours already taken out; '\f' clears.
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

  // A line for the log: it goes in with the others written in the same
  // turn, or at the wait that follows.
  say(text) {
    this.pending.push(text);
    if (!this.timer) this.timer = setTimeout(() => this.commit(), 0);
  }

  commit() {
    clearTimeout(this.timer);
    this.timer = 0;
    if (!this.pending.length) return;
    const group = document.createElement('div');
    for (const line of this.pending) {
      const p = document.createElement('p');
      p.textContent = line;
      group.appendChild(p);
    }
    this.lines += this.pending.length;
    this.pending = [];
    this.holder.appendChild(group);
    this.holder = this.newHolder();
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
