// The page's settings, each remembered by the browser: more time for the
// duel (read by the game at its start), the text size, the language.

import { LANGUAGES, LANGUAGE_NAMES } from './i18n.js';

const MORE_TIME_KEY = 'rulehorror.moreTime';  // '1' on
const TEXT_SIZE_KEY = 'rulehorror.textSize';  // an index of TEXT_SIZES
export const LANGUAGE_KEY = 'rulehorror.lang';

// The story's text size against the browser's own, which it follows.
const TEXT_SIZES = [0.875, 1, 1.25, 1.5];
const DEFAULT_SIZE = 1;

export function remembered(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;  // no storage: the defaults
  }
}

function remember(key, value) {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch (e) { /* not kept */ }
}

// box: the settings' element (index.html has the more-time box); words: the
// page's words; lang: the language shown.
export class Settings {
  constructor(box, words, lang) {
    this.box = box;
    this.moreTime = box.querySelector('#more-time');
    this.moreTime.checked = remembered(MORE_TIME_KEY) === '1';
    this.moreTime.addEventListener('change', () => remember(MORE_TIME_KEY, this.moreTime.checked ? '1' : null));

    this.size = this.select('rh-text-size', words.textSize, words.sizes.map((name, i) => [String(i), name]));
    const kept = remembered(TEXT_SIZE_KEY);
    this.size.value = /^[0-9]$/.test(kept || "") && TEXT_SIZES[Number(kept)] !== undefined ? kept : String(DEFAULT_SIZE);
    this.applySize();
    this.size.addEventListener('change', () => {
      remember(TEXT_SIZE_KEY, this.size.value);
      this.applySize();
    });

    this.language = this.select('rh-language', words.language, LANGUAGES.map((l) => [l, LANGUAGE_NAMES[l]]));
    this.language.value = lang;
    this.languageNote = document.createElement('span');
    this.languageNote.setAttribute('role', 'status');
    this.language.parentNode.after(this.languageNote);
    // Before the game starts the page loads again in the new language; a
    // running game keeps its language until then.
    // The choice wins over a language the address named, from now on: the
    // address forgets it at once.
    this.language.addEventListener('change', () => {
      remember(LANGUAGE_KEY, this.language.value);
      const url = new URL(window.location.href);
      const named = url.searchParams.has('lang');
      url.searchParams.delete('lang');
      if (this.onLanguage && this.onLanguage()) {
        window.location.replace(url.href);
      } else {
        if (named) window.history.replaceState(window.history.state, '', url.href);
        this.languageNote.textContent = words.languageLater;
      }
    });
  }

  select(id, text, options) {
    const label = document.createElement('label');
    const select = document.createElement('select');
    select.id = id;
    for (const [value, name] of options) select.add(new Option(name, value));
    label.append(text + ' ', select);
    this.box.appendChild(label);
    return select;
  }

  applySize() {
    document.documentElement.style.setProperty('--rh-text-scale', String(TEXT_SIZES[Number(this.size.value)]));
  }

  // Settles once a game runs: the game reads it at its start.
  lock() {
    this.moreTime.disabled = true;
  }

  contains(el) {
    return this.box.contains(el);
  }
}
