// The game's language: for any but Simplified Chinese the page fetches the
// game's catalog (locale/<lang>.cat, the lines' translations named by their
// hashes: the game holds the Simplified lines themselves) and hands its
// bytes to the game before it starts. A game without that door, or a
// catalog that cannot be fetched, plays in Simplified Chinese.

import { CATALOGS } from './game.js';

// The catalog's bytes, or null. A catalog fetched is kept by the service
// worker for offline play in its language, also when the page was not yet in
// the worker's hands when it fetched it.
export function fetchCatalog(lang) {
  if (!CATALOGS.includes(lang)) return Promise.resolve(null);
  const name = 'locale/' + encodeURIComponent(lang) + '.cat';
  return fetch(name)
    .then((r) => (r.ok ? r.arrayBuffer() : null))
    .then((buf) => {
      if (!buf) return null;
      keepOffline(name);
      return new Uint8Array(buf);
    }, () => null);
}

function keepOffline(name) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.ready.then((reg) => {
    if (reg.active) reg.active.postMessage({ keep: name });
  }, () => { /* no worker: online play only */ });
}

// Hands the catalog to the game: rh_set_language(lang, bytes, size).
// A language other than Simplified whose catalog could not be fetched is
// handed over without bytes, so the game can say it plays in Simplified.
export function setLanguage(game, lang, bytes) {
  if (typeof game._rh_set_language !== 'function' || typeof game._malloc !== 'function') return false;
  if (!bytes && lang === 'zh-CN') return false;
  const name = new TextEncoder().encode(lang + '\0');
  const size = bytes ? bytes.length : 0;
  const at = game._malloc(name.length + size);
  if (!at) return false;
  game.HEAPU8.set(name, at);
  if (bytes) game.HEAPU8.set(bytes, at + name.length);
  game._rh_set_language(at, size ? at + name.length : 0, size);
  // The game keeps what it needs: the bytes are its own from here on.
  return true;
}
