// The page around the game: loads the game (rulehorror.js and its .wasm)
// with the bridge it calls (bridge.js), puts the page's parts together in
// the page's language (the story's text, the spoken log, the buttons, the
// keys, the sound, the settings, the recording), and starts the game at the
// player's first key or click.

import createRulehorror from './rulehorror.js';
import { makeBridge } from './bridge.js';
import { Controls } from './controls.js';
import { exposeHooks } from './hooks.js';
import { chooseLanguage, wordsFor } from './i18n.js';
import { routeInput } from './input.js';
import { KeyQueue } from './keys.js';
import { fetchCatalog, setLanguage } from './language.js';
import { StoryLog } from './log.js';
import { Recording, recordedLanguage } from './recording.js';
import { Screen } from './screen.js';
import { watchMoments } from './moments.js';
import { keepOffline } from './offline.js';
import { LANGUAGE_KEY, Settings, remembered } from './settings.js';
import { Player } from './sound.js';
import { PageState } from './state.js';

const byId = (id) => document.getElementById(id);

const state = new PageState();
const moments = watchMoments();

// ------------------------------------------------------------ the game

// What the game calls through the bridge, once it runs: the parts below.
const page = {
  get keys() { return keys; },
  get player() { return player; },
  get recording() { return recording; },
  write(text, colour) {
    screen.write(text, colour);
    record(text);
    controls.hide();
  },
  echo(text) { screen.echo(text); },
  echoRubout() { screen.rubout(); },
  echoEnd() { screen.echoEnd(); },
  clear() {
    screen.clear();
    record('\f');
    controls.cleared();
  },
  awaiting(kind, accepted, deadlineMs) {
    // The deadline first: the wait's clock is the game's, whatever showing
    // the buttons takes.
    keys.expect(deadlineMs);
    if (deadlineMs >= 0) moments.deadlines.push(deadlineMs);
    log.flush();
    screen.settle();
    controls.show(kind, accepted, deadlineMs);
  },
  // What became of the stored collection: 'blocked', or 'aside' and the
  // key it was set aside under.
  storage(what, name) {
    notice.textContent = what === 'blocked' ? words.storageBlocked : words.storageAside(name);
    notice.hidden = false;
  },
  finished() {
    state.set('ended');
    document.body.classList.add('rh-ended');
    log.flush();
    screen.settle();
    controls.hide();
    byId('about').textContent = words.ended;
  },
};
const gamePromise = createRulehorror({ rh: makeBridge(page) });

// ------------------------------------------------------------ words

// The browser's languages are read by the game's own rule: a page that has
// neither ?lang= nor a remembered language waits for the game to ask it.
const lang = await chooseLanguage(window.location.search, remembered(LANGUAGE_KEY), navigator.languages,
  gamePromise.catch(() => null));
const words = wordsFor(lang);
if (lang !== 'zh-CN') {
  document.documentElement.lang = lang;
  document.title = words.title;
  document.querySelector('meta[name=description]').content = words.description;
  document.querySelector('link[rel=manifest]').href = 'manifest.' + lang + '.json';
  byId('heading').textContent = words.heading;
  byId('about').textContent = words.about;
  byId('more-time-text').textContent = ' ' + words.moreTime;
}
byId('log').lang = lang;
byId('controls').setAttribute('aria-label', words.controls);

// ------------------------------------------------------------ the parts

const field = byId('keys');
field.setAttribute('aria-label', words.keyInput);
const codeBar = byId('code');
const copyButton = byId('copy-code');
copyButton.textContent = words.copyCode;
const screen = new Screen(byId('screen'), function (code) {
  codeBar.hidden = code === null;
  // The code is in the button's name: the story on the screen is hidden
  // from screen readers, and a screen reader's review reads the name a
  // character at a time.
  if (code === null) copyButton.removeAttribute('aria-label');
  else copyButton.setAttribute('aria-label', words.copyCode + ' ' + code);
  byId('code-status').textContent = '';
});
const log = new StoryLog(byId('log'));
const keys = new KeyQueue();
const player = new Player();
const settings = new Settings(byId('settings'), words, lang);
const recording = new Recording(words, () => state.started(), () => state.is('starting', 'running'));
byId('about').before(recording.bar);
// True once the player has touched the screen: no soft keyboard for keys,
// the focus goes to the buttons.
let touched = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);

function queueInput(data) {
  if (!state.is('running')) return;
  moments.keys.push(performance.now());
  keys.push(data);
}

const controls = new Controls(byId('controls'), {
  feed: queueInput,
  log: log,
  words: words,
  keyboard: () => field.focus({ preventScroll: true }),
  keepFocus: () => !touched && document.activeElement === field,
  home: () => { if (!touched) field.focus({ preventScroll: true }); },
});
keys.taken = () => controls.hide();

// What the game wrote, as a pipe would carry it (its text, a form feed for
// a clear), with the time each piece came: the walks' transcripts.
const written = [];
const writtenAt = [];
function record(text) {
  written.push(text);
  writtenAt.push(performance.now());
  log.write(text);
}

// A word of the page about the game's storage, where every layout shows it.
const notice = document.createElement('p');
notice.id = 'notice';
notice.setAttribute('role', 'status');
notice.hidden = true;
byId('controls').before(notice);

copyButton.addEventListener('click', function () {
  const code = byId('screen').querySelector('.code');
  if (!code) return;
  const status = byId('code-status');
  const done = () => { status.textContent = words.copied; };
  const fallback = () => {
    // Selected on the page and copied the old way.
    const range = document.createRange();
    range.selectNodeContents(code);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    status.textContent = document.execCommand && document.execCommand('copy') ? words.copied : words.notCopied;
  };
  if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(code.textContent).then(done, fallback);
  else fallback();
});

// ------------------------------------------------------------ loading and the start

// The catalog of the page's language is fetched while the game loads.
let catalogLang = lang;
let catalog = fetchCatalog(lang);
gamePromise.then(function () {
  if (!state.is('loading')) return;
  state.set('ready');
  moments.ready = performance.now();
  screen.say(words.start);
  log.say(words.startSpoken);
}, function () {
  state.set('failed');
  screen.say(words.failed);
});

// The first key or click starts the sound and the game; it is not a key
// of the game.
function begin(ev) {
  if (!state.is('ready')) return;
  // The recording bar's buttons and the settings are not the start.
  if (ev.target && ev.target.closest && (ev.target.closest('#recording') || settings.contains(ev.target))) return;
  if (ev.type === 'keydown') {
    if (['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'Tab'].includes(ev.key)) return;
    ev.preventDefault();
    ev.stopPropagation();
  }
  state.set('starting');
  settings.lock();
  moments.started = performance.now();
  try {
    player.start();
  } catch (e) { /* no sound */ }
  // A replay plays in the language it was recorded in; one whose header
  // cannot be read is refused in the page's.
  const replay = recording.replay();
  gamePromise.then(function (game) {
    const gameLang = replay ? recordedLanguage(game, replay.bytes) || lang : lang;
    if (gameLang !== catalogLang) catalog = fetchCatalog(gameLang);
    return Promise.all([game, gameLang, catalog]);
  }).then(function ([game, gameLang, bytes]) {
    setLanguage(game, gameLang, bytes);
    screen.clear();
    // On a touch screen the key field stays unfocused: no soft keyboard
    // opens for a choice.
    if (!touched) field.focus({ preventScroll: true });
    state.set('running');
    document.body.classList.add('rh-running');
    game.callMain(settings.moreTime.checked ? ['--more-time'] : []);
  });
}
settings.onLanguage = () => state.is('loading', 'ready');
window.addEventListener('pointerdown', function (ev) {
  touched = ev.pointerType !== 'mouse';
  begin(ev);
}, true);
window.addEventListener('keydown', begin, true);
routeInput({
  field: field,
  screen: byId('screen'),
  controlsBox: byId('controls'),
  settings: settings,
  feed: queueInput,
  running: () => state.is('running'),
  touched: () => touched,
  anyKeyTap: () => controls.anyKeyTap(),
});

// ------------------------------------------------------------ the window

window.addEventListener('resize', function () { controls.resized(); });
// The page follows the visible part of the window, which a phone's soft
// keyboard shrinks: the word field stays in sight above it.
function followViewport() {
  const vv = window.visualViewport;
  document.documentElement.style.setProperty('--rh-height', vv.height + 'px');
  const active = document.activeElement;
  if (active && active.tagName === 'INPUT') active.scrollIntoView({ block: 'nearest' });
}
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', followViewport);
  followViewport();
}

keepOffline();

exposeHooks({
  state: () => state.now, keys, written, writtenAt, moments, page, player, controls, log, screen, recording, lang,
});
