// The one door between the page and the game: the object the game's C++
// side calls as Module.rh (src/platform/web/). Every call it makes is listed
// here, and nowhere else does the page answer the game.
//
// page: the page's parts (main.js): screen (the story's text), keys (the
// key queue and clocks), player (sound), recording, and the page's own
// awaiting(kind, keys, deadlineMs) and finished().

import { WAIT_KINDS } from './game.js';

// Where the collection is kept in localStorage.
export const COLLECTION_KEY = 'rulehorror.collection';

export function makeBridge(page) {
  return {
    // The game's text as UTF-8 bytes, colour sequences among them.
    write(bytes) { page.write(bytes); },
    // The echo of the line being typed: on the screen, not in the transcript.
    echo(bytes) { page.echo(bytes); },
    // A new screen.
    clear() { page.clear(); },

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
