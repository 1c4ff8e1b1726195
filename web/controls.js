// The buttons under the story: at each wait the game says what it takes,
// and the page offers what the screen shows as real buttons or a text field,
// so the game is played by taps on a phone and by a screen reader's own keys.
// A choice gets a button for each option line on the screen ("A.看看吧。"),
// never for a key the game takes without showing it; the small keyboard
// button opens the phone's keyboard for any key at all. A tap feeds the same
// key queue as the keyboard; the controls go away as soon as the game takes
// a key, and while it types.

import { cutToKept } from './keys.js';

export class Controls {
  // box: the element the controls go into. options.feed(text) queues keys
  // as typed; options.log is the StoryLog (for the options' own lines);
  // options.keyboard() opens the keyboard for any key; options.keepFocus()
  // is true while the player types on a keyboard, where the focus then
  // stays; options.home() gives the keys back to the key field after a
  // button or the word field was used, where there is a keyboard (a screen
  // reader's single-letter commands would otherwise take the next letter);
  // options.words are the page's words.
  constructor(box, options) {
    this.box = box;
    this.feed = options.feed;
    this.log = options.log;
    this.openKeyboard = options.keyboard;
    this.keepFocus = options.keepFocus;
    this.home = options.home || (() => {});
    this.words = options.words;
    this.kind = null;   // what is shown now ('choice', 'anykey', ...), or null
    this.keys = '';
    this.deadline = -1;  // the duel's deadline (performance.now()), or -1
    this.serial = 0;    // counts the waits announced, for the tests
    this.shownAt = 0;   // performance.now() when the controls last appeared
    this.newScreen = false;
    const w = this.words;

    // The word field lives as long as the page: a phone's input method
    // keeps its state in it, and a tap on it focuses it in its own event.
    this.form = document.createElement('form');
    this.form.className = 'rh-word';
    this.form.hidden = true;
    this.form.setAttribute('autocomplete', 'off');
    const label = document.createElement('label');
    label.htmlFor = 'rh-word-input';
    label.textContent = w.word;
    this.input = document.createElement('input');
    this.input.id = 'rh-word-input';
    this.input.type = 'text';
    this.input.setAttribute('enterkeyhint', 'done');
    this.input.setAttribute('autocapitalize', 'off');
    this.input.setAttribute('autocorrect', 'off');
    this.input.spellcheck = false;
    // What the word is for: the line the game asks it with, read after
    // the field's name when the field gets the focus.
    this.purpose = document.createElement('span');
    this.purpose.id = 'rh-word-purpose';
    this.purpose.hidden = true;
    this.input.setAttribute('aria-describedby', this.purpose.id);
    const ok = document.createElement('button');
    ok.type = 'submit';
    ok.textContent = w.ok;
    this.form.append(label, this.input, ok, this.purpose);
    this.form.addEventListener('submit', (ev) => {
      ev.preventDefault();
      // The whole line at once, as if typed and ended with Enter: the
      // story echoes it as the game reads it.
      const text = cutToKept(this.input.value.replace(/[\r\n]/g, ' '));
      if (!text.trim()) return;
      this.input.value = '';
      this.home();
      this.feed(text + '\n');
    });

    this.pad = document.createElement('div');
    this.pad.className = 'rh-keys';
    this.keyboardButton = document.createElement('button');
    this.keyboardButton.type = 'button';
    this.keyboardButton.className = 'rh-keyboard';
    this.keyboardButton.textContent = '⌨ ' + w.keyboard;
    this.keyboardButton.setAttribute('aria-label', w.keyboardLabel);
    this.keyboardButton.hidden = true;
    this.keyboardButton.addEventListener('click', () => this.openKeyboard());
    // The duel runs on a real clock: where the words under the game give
    // way to the story (a phone), the advice comes with the duel's keys.
    this.advice = document.createElement('p');
    this.advice.className = 'rh-advice';
    this.advice.textContent = w.keepVisible;
    this.advice.hidden = true;
    this.box.append(this.pad, this.form, this.keyboardButton, this.advice);
    this.box.hidden = true;
  }

  // The game waits: kind by name, the keys of a choice, the duel's deadline.
  show(kind, keys, deadlineMs) {
    const w = this.words;
    this.serial += 1;
    this.kind = kind;
    this.keys = keys;
    this.deadline = deadlineMs;
    this.pad.textContent = '';
    this.pad.className = 'rh-keys rh-' + kind;
    this.form.hidden = kind !== 'word';
    if (kind === 'word') this.purpose.textContent = this.log.lastLine() || '';
    this.keyboardButton.hidden = kind === 'word';
    this.advice.hidden = kind !== 'direction';
    if (kind === 'choice') {
      // The options the screen shows; a choice that shows none as lines
      // gets its keys bare.
      const shown = [...keys].map((key) => [key, this.log.optionLine(key)]).filter(([, line]) => line);
      if (shown.length) for (const [key, line] of shown) this.button(key, line);
      else for (const key of keys) this.button(key, key);
    } else if (kind === 'anykey') {
      this.button(' ', w.go);
    } else if (kind === 'digit') {
      for (const key of '1234567890') this.button(key, key, key === '0' ? w.noDelay : null);
    } else if (kind === 'direction') {
      for (const [key, arrow, name, area] of [['W', '↑', w.up, 'up'], ['A', '←', w.left, 'left'],
        ['S', '↓', w.down, 'down'], ['D', '→', w.right, 'right']]) {
        this.button(key, arrow + ' ' + key, name + ' ' + key, area);
      }
    }
    // A new screen may take less room than the last; within a screen the
    // room only grows, so the story above does not jump at every key.
    if (this.newScreen) this.box.style.minHeight = '';
    this.newScreen = false;
    this.box.hidden = false;
    this.box.classList.remove('rh-idle');
    this.shownAt = performance.now();
    if (!this.keepFocus()) {
      const first = kind === 'word' ? this.input : this.pad.querySelector('button');
      if (first) this.focusOn(first);
    }
  }

  // The focus on a control of this wait. WebKit judges whether an element
  // it has not drawn yet can take the focus from the styles the page had
  // before (the controls hidden while the game typed) and then silently
  // keeps it where it was, on the page's body: the layout is brought up to
  // date first, and a focus still refused is given at the next frame, if
  // the wait still shows and the player has not put the focus elsewhere.
  focusOn(el) {
    el.getBoundingClientRect();
    el.focus({ preventScroll: true });
    if (document.activeElement === el) return;
    const serial = this.serial;
    requestAnimationFrame(() => {
      const now = document.activeElement;
      if (this.serial !== serial || this.kind === null || !el.isConnected || this.keepFocus()) return;
      if (!now || now === document.body) el.focus({ preventScroll: true });
    });
  }

  button(key, text, spoken, area) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.dataset.key = key;
    if (spoken) b.setAttribute('aria-label', spoken);
    if (area) b.classList.add('rh-' + area);
    b.addEventListener('click', () => {
      // The focus moves before the button goes: a screen reader then hears
      // a move to the key field (and types into it) rather than losing
      // the button under it.
      this.home();
      this.feed(key);
    });
    this.pad.appendChild(b);
    return b;
  }

  // The game took a key, or writes again: nothing to press until the next wait.
  hide() {
    if (this.kind === null) return;
    this.kind = null;
    // The room stays, empty, until the next wait: the story keeps its
    // place instead of growing for a moment.
    this.box.style.minHeight = this.box.offsetHeight + 'px';
    this.box.classList.add('rh-idle');
    this.pad.textContent = '';
    this.form.hidden = true;
    this.keyboardButton.hidden = true;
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
    if (this.kind !== 'anykey') return false;
    this.feed(' ');
    return true;
  }

  state() {
    return {
      kind: this.kind,
      keys: this.keys,
      deadline: this.deadline,
      serial: this.serial,
      buttons: [...this.pad.querySelectorAll('button')].map((b) => b.dataset.key),
    };
  }
}
