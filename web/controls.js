// The buttons under the story: at each wait the game says what it takes
// (Module.rh.awaiting), and the page offers exactly that as real buttons or a
// text field, so the game is played by taps on a phone and by a screen
// reader's own keys. A tap feeds the same key queue as the keyboard; the
// controls go away as soon as the game takes a key, and while it types.
(function () {
  'use strict';

  // The kinds of wait, as the game numbers them.
  const CHOICE = 0;
  const ANY_KEY = 1;
  const DIGIT = 2;
  const DIRECTION = 3;
  const WORD = 4;
  const KIND_NAMES = ['choice', 'anykey', 'digit', 'direction', 'word'];

  // The direction pad: the key, its arrow, and what a screen reader says.
  const PAD = [
    { key: 'W', arrow: '↑', name: '上', area: 'up' },
    { key: 'A', arrow: '←', name: '左', area: 'left' },
    { key: 'S', arrow: '↓', name: '下', area: 'down' },
    { key: 'D', arrow: '→', name: '右', area: 'right' },
  ];

  class Controls {
    // box: the element the controls go into. options.feed(text) queues keys
    // as typed; options.log is the StoryLog (for the options' own lines);
    // options.keepFocus() is true while the player types into the terminal,
    // where the focus then stays.
    constructor(box, options) {
      this.box = box;
      this.feed = options.feed;
      this.log = options.log;
      this.keepFocus = options.keepFocus;
      this.kind = null;   // what is shown now, or null
      this.keys = '';
      this.deadline = -1;  // the duel's deadline (performance.now()), or -1
      this.serial = 0;    // counts the waits announced, for the tests
      this.shownAt = 0;   // performance.now() when the controls last appeared
      this.newScreen = false;

      // The word field lives as long as the page: a phone's input method
      // keeps its state in it, and a tap on it focuses it in its own event.
      this.form = document.createElement('form');
      this.form.className = 'rh-word';
      this.form.hidden = true;
      this.form.setAttribute('autocomplete', 'off');
      const label = document.createElement('label');
      label.htmlFor = 'rh-word-input';
      label.textContent = '输入：';
      this.input = document.createElement('input');
      this.input.id = 'rh-word-input';
      this.input.type = 'text';
      this.input.lang = 'zh-CN';
      this.input.setAttribute('enterkeyhint', 'done');
      this.input.setAttribute('autocapitalize', 'off');
      this.input.setAttribute('autocorrect', 'off');
      this.input.spellcheck = false;
      const ok = document.createElement('button');
      ok.type = 'submit';
      ok.textContent = '确定';
      this.form.append(label, this.input, ok);
      this.form.addEventListener('submit', (ev) => {
        ev.preventDefault();
        // The whole line at once, as if typed and ended with Enter: the
        // terminal echoes it as the game reads it.
        const text = this.input.value.replace(/[\r\n]/g, ' ');
        if (!text.trim()) return;
        this.input.value = '';
        this.feed(text + '\n');
      });

      this.pad = document.createElement('div');
      this.pad.className = 'rh-keys';
      this.box.append(this.pad, this.form);
      this.box.hidden = true;
    }

    // The game waits: kind, the keys of a choice, the duel's deadline.
    show(kind, keys, deadlineMs) {
      this.serial += 1;
      this.kind = kind;
      this.keys = keys;
      this.deadline = deadlineMs;
      this.pad.textContent = '';
      this.pad.className = 'rh-keys rh-' + KIND_NAMES[kind];
      this.form.hidden = kind !== WORD;
      if (kind === CHOICE) {
        for (const key of keys) this.button(key, this.log.optionLine(key) || key);
      } else if (kind === ANY_KEY) {
        this.button(' ', '继续');
      } else if (kind === DIGIT) {
        for (const key of '1234567890') this.button(key, key, key === '0' ? '0（无间隔）' : null);
      } else if (kind === DIRECTION) {
        for (const d of PAD) this.button(d.key, d.arrow + ' ' + d.key, d.name + ' ' + d.key, d.area);
      }
      // A new screen may take less room than the last; within a screen the
      // room only grows, so the story above does not jump at every key.
      if (this.newScreen) this.box.style.minHeight = '';
      this.newScreen = false;
      this.box.hidden = false;
      this.box.classList.remove('rh-idle');
      this.shownAt = performance.now();
      if (!this.keepFocus()) {
        const first = kind === WORD ? this.input : this.pad.querySelector('button');
        if (first) first.focus({ preventScroll: true });
      }
    }

    button(key, text, spoken, area) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = text;
      b.dataset.key = key;
      if (spoken) b.setAttribute('aria-label', spoken);
      if (area) b.style.gridArea = area;
      b.addEventListener('click', () => this.feed(key));
      this.pad.appendChild(b);
      return b;
    }

    // The game took a key, or writes again: nothing to press until the next wait.
    hide() {
      if (this.kind === null) return;
      this.kind = null;
      // The room stays, empty, until the next wait: the terminal keeps its
      // rows instead of growing for a moment.
      this.box.style.minHeight = this.box.offsetHeight + 'px';
      this.box.classList.add('rh-idle');
      this.pad.textContent = '';
      this.form.hidden = true;
    }

    // The game cleared the screen: the next controls may take less room.
    cleared() {
      this.newScreen = true;
    }

    // The window changed: the room is measured again.
    resized() {
      this.box.style.minHeight = '';
    }

    // A tap on the story at a pause is the "继续" button's tap.
    anyKeyTap() {
      if (this.kind !== ANY_KEY) return false;
      this.feed(' ');
      return true;
    }

    state() {
      return {
        kind: this.kind === null ? null : KIND_NAMES[this.kind],
        keys: this.keys,
        deadline: this.deadline,
        serial: this.serial,
        buttons: [...this.pad.querySelectorAll('button')].map((b) => b.dataset.key),
      };
    }
  }

  window.RulehorrorControls = Controls;
})();
