// The one door between the page and the game: the object the game's C++
// side calls as Module.rh (src/platform/web/). Every call it makes is listed
// here, and nowhere else does the page answer the game. Below it, what the
// page asks the game.
//
// page: the page's parts (main.js): what it draws (write(text, colour),
// clear(), echo(text), echoRubout(), echoEnd()), keys (the key queue and
// clocks), player (sound), recording, and the page's own awaiting(kind,
// keys, deadlineMs) and finished().

import { WAIT_KINDS } from './game.js';

// Where the collection is kept in localStorage.
export const COLLECTION_KEY = 'rulehorror.collection';

export function makeBridge(page) {
  // The game's bytes as text; a character cut between two writes is joined.
  const text = new TextDecoder('utf-8');
  const echoed = new TextDecoder('utf-8');
  return {
    // The game's text as UTF-8 bytes and the colour it is drawn in: 0..7
    // the usual colours (red 1, green 2, blue 4), 8..15 their bright forms,
    // -1 the default.
    write(bytes, colour) { page.write(text.decode(bytes, { stream: true }), colour); },
    // A new screen.
    clear() { page.clear(); },
    // The echo of the line being typed, on the screen and not in what the
    // game wrote: typed bytes, one character taken back, the line's end.
    echo(bytes) { page.echo(echoed.decode(bytes, { stream: true })); },
    echoRubout() { page.echoRubout(); },
    echoEnd() { page.echoEnd(); },

    // The next queued key: a byte, 256 for a key that is no character, -2
    // for none.
    pollKey() { return page.keys.poll(); },
    // What the game waits for next: the kind (an Awaiting::Kind, named in
    // game.js), the keys of a choice, the deadline of a timed wait on the
    // performance.now() clock (-1: none).
    awaiting(kind, keys, deadlineMs) { page.awaiting(WAIT_KINDS[kind], keys, deadlineMs); },
    // Resolves once a key is queued or ms ran out (negative: no time-out).
    waitKey(ms) { return page.keys.wait(ms); },
    sleep(ms) { return page.keys.sleep(ms); },

    // A sound command taken apart by the game: "play" (looped with repeat),
    // "pause", "resume" or "close", and its file.
    media(verb, file, repeat) {
      try {
        page.player.command(verb, file, repeat);
      } catch (e) { /* sound is never worth an error */ }
    },

    // What became of the stored collection: "blocked" (the browser lets the
    // page keep nothing), or "aside" with the key a value this tab could
    // not read was set aside under during the game.
    storage(what, name) { page.storage(what, name); },

    // The game has ended.
    finished() { page.finished(); },

    // The collection's key in localStorage (the game reads and writes it).
    collectionKey: COLLECTION_KEY,

    // Each line of this run's recording as the game writes it.
    recordLine(bytes) { page.recording.line(bytes); },
    // The recording to replay ({bytes, name, fast}) or null: read at the start.
    get replay() { return page.recording.replay(); },
    // A line about the replay: its end, or why it cannot be played.
    notice(text) { page.recording.notice(text); },
  };
}

// ------------------------------------------------------------ the page asks
// What the page asks the game, whose own rules answer (game: the loaded
// module; src/platform/web/page_language.cpp). The bytes go in memory from
// the game's malloc, which the game frees; an answer is a code or null.

// Enough of a recording for its header, however long its lines.
const HEADER_BYTES = 512 * 1024;

function ask(game, answer, bytes) {
  const at = game._malloc(bytes.length + 1);
  if (!at) return null;
  game.HEAPU8.set(bytes, at);
  game.HEAPU8[at + bytes.length] = 0;
  const code = answer(at, bytes.length);
  if (!code) return null;
  const end = game.HEAPU8.indexOf(0, code);
  return new TextDecoder('utf-8').decode(game.HEAPU8.subarray(code, end));
}

// The language of the browser's list of languages (navigator.languages).
export function languageOfBrowser(game, tags) {
  const list = new TextEncoder().encode(Array.from(tags || [], String).join('\n'));
  return ask(game, (at) => game._rh_language_of_browser(at), list) || 'zh-CN';
}

// The language a recording was played in, or null if its header cannot be
// read.
export function languageOfRecording(game, bytes) {
  return ask(game, (at, size) => game._rh_language_of_recording(at, size), bytes.subarray(0, HEADER_BYTES));
}
