// Where the player's keys come in: a desktop keyboard anywhere on the page,
// the key field (a text field out of sight that takes an input method's
// words and, on a phone, the soft keyboard the small keyboard button opens),
// and taps on the story.

import { SPECIAL, cutToKept } from './keys.js';

// Keys that are no character: each is one key no scene takes. The function
// keys are the browser's (reload, its tools, full screen): the game reads none.
const SPECIAL_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp',
  'PageDown', 'Insert', 'Delete']);

// What a key press gives the game: text, SPECIAL, or null for a key the
// page leaves to the browser.
export function keyData(ev) {
  if (ev.ctrlKey || ev.metaKey || ev.altKey) return null;
  if (ev.key.length === 1 || (ev.key.length === 2 && ev.key.codePointAt(0) > 0xffff)) return ev.key;
  if (ev.key === 'Enter') return '\r';
  if (ev.key === 'Backspace') return '\x7f';
  if (ev.key === 'Escape') return '\x1b';
  if (SPECIAL_KEYS.has(ev.key)) return SPECIAL;
  return null;
}

// parts: {field, screen, controlsBox, settings, feed(data), running(),
// touched(), anyKeyTap()}.
export function routeInput(parts) {
  const { field, screen, controlsBox, settings, feed } = parts;

  // Keys pressed anywhere but in a text field of the page answer the game;
  // a button's own Enter and Space press it.
  window.addEventListener('keydown', function (ev) {
    if (!parts.running() || ev.defaultPrevented || ev.isComposing || ev.keyCode === 229) return;
    const t = ev.target;
    if (t !== field && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT')) return;
    if (t.tagName === 'BUTTON' && (ev.key === 'Enter' || ev.key === ' ')) return;
    const data = keyData(ev);
    if (data === null) return;
    ev.preventDefault();
    feed(data);
  });

  // What reaches the key field as text (an input method's words, a phone's
  // soft keyboard) is taken whole once it is committed.
  function takeField() {
    const text = cutToKept(field.value);
    field.value = '';
    if (text) feed(text.replace(/\n/g, '\r'));
  }
  field.addEventListener('input', function (ev) {
    if (!ev.isComposing) takeField();
  });
  field.addEventListener('compositionend', takeField);
  // A soft keyboard's Backspace on the empty field.
  field.addEventListener('beforeinput', function (ev) {
    if (ev.inputType === 'deleteContentBackward' && !field.value) {
      ev.preventDefault();
      if (parts.running()) feed('\x7f');
    }
  });

  // Once the player has used one of the page's own controls (a setting, the
  // recording's buttons, the save code's copy button), by mouse or by keys,
  // the keys go back to the game: what is typed into a control stays that
  // control's only while it is in use. A menu opened by a click is left
  // open until it changes; the word field and the buttons of a wait keep
  // their own focus.
  // A menu closed without a change gives the keys back too: the click
  // that shuts it (the same option picked, or the menu clicked again), and
  // Escape or Enter on it (a keyboard's way to be done with it).
  let openMenu = null;   // the menu a click opened
  let changed = null;    // the menu that last changed, and when: the click that
  let changedAt = -1;    // comes with its change is no new one
  function giveBack(ev) {
    const t = ev.target;
    if (!parts.running() || parts.touched() || !t || !t.closest) return;
    if (t === field || controlsBox.contains(t) || t.type === 'file') return;
    const menu = t.closest('select');
    if (ev.type === 'change' && menu) {
      changed = menu;
      changedAt = ev.timeStamp;
    }
    if (ev.type === 'click' && menu) {
      // Only the menu that changed: a click on another one soon after
      // (a fast player, a page at speed 0) is a click of its own.
      if (menu === changed && ev.timeStamp - changedAt < 100) return;
      if (openMenu !== menu) {
        openMenu = menu;
        return;
      }
    }
    if (ev.type === 'keydown') {
      if (!menu || (ev.key !== 'Escape' && ev.key !== 'Enter') || ev.isComposing) return;
      ev.preventDefault();
    }
    openMenu = null;
    if (!t.closest('button, input, select, label')) return;
    field.focus({ preventScroll: true });
  }
  window.addEventListener('change', giveBack);
  window.addEventListener('click', giveBack);
  window.addEventListener('keydown', giveBack);
  window.addEventListener('focusout', function (ev) {
    if (ev.target === openMenu) openMenu = null;
  });

  // A mouse click on the story gives the keys back to the key field, as a
  // desktop player expects, unless it selected text; a tap at a pause goes on.
  screen.addEventListener('click', function () {
    if (!parts.running()) return;
    const selected = !window.getSelection().isCollapsed;
    if (parts.touched()) {
      if (!selected) parts.anyKeyTap();
    } else if (!selected) {
      field.focus({ preventScroll: true });
    }
  });
  window.addEventListener('pointerup', function (ev) {
    if (!parts.running() || ev.pointerType !== 'mouse' || !window.getSelection().isCollapsed) return;
    if (controlsBox.contains(ev.target) || settings.contains(ev.target) || ev.target.closest('a, button, input, select')) {
      return;
    }
    field.focus({ preventScroll: true });
  });
}
