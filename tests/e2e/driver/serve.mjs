// One browser engine for the page's checks, driven by maintained libraries:
// puppeteer-core for Chromium (DevTools protocol) and Firefox ESR (WebDriver
// BiDi), selenium-webdriver for WebKitGTK (WebKitWebDriver and MiniBrowser
// under an Xvfb display of its own).
//
//   node serve.mjs --engine chromium|firefox|webkit --site DIR
//
// Serves the site folder on a loopback port, starts the browser, then takes
// the checks' connections on another loopback port: each connection is one
// page, driven by JSON lines ({"id", "op", ...} in, {"id", "value"} or
// {"id", "error"} out) and closed with its connection. Prints one line
// {"driver": "127.0.0.1:PORT", "url": "http://127.0.0.1:PORT/index.html"}
// once ready; stops everything it started on SIGTERM, SIGINT or when its
// standard input closes.

import { spawn } from 'node:child_process';
import { createReadStream, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', '..', 'web', 'package.json'));

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const engine = option('--engine', 'chromium');
const site = path.resolve(option('--site', 'build-web/site'));
const tmp = mkdtempSync(path.join(os.tmpdir(), 'rulehorror-' + engine + '-'));
const children = [];  // processes this driver started, stopped at the end

const CHROMIUM_FLAGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // Every walk has its own window; none of them is slowed as a hidden tab.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
  '--window-size=1200,800',
  // The browser's language is the page's default one: a check that wants
  // another names it in the address (?lang=).
  '--lang=zh-CN', '--accept-lang=zh-CN',
];

const FIREFOX_PREFS = {
  'intl.accept_languages': 'zh-CN',
  // Pages side by side, none of them slowed as a background one.
  'dom.min_background_timeout_value': 4,
  'dom.timeout.enable_budget_timer_throttling': false,
  'dom.suspend_inactive.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'app.update.enabled': false,
  'browser.safebrowsing.downloads.remote.enabled': false,
  // This machine has no sound device: Web Audio renders on the system
  // clock, as it would to speakers.
  'media.cubeb.force_mock_context': true,
};

// ------------------------------------------------------------ the site

// What a WebKit page asked for before its own scripts, by the plan number
// its session's cookie names: a script put first into the page, and the
// address patterns it may not load. (WebDriver classic has no script
// before the page's; the site's own server is the nearest place.)
const plans = new Map();
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8', '.cat': 'application/octet-stream', '.ico': 'image/x-icon',
};

function glob(pattern) {
  return new RegExp('^' + pattern.split('*').map((s) => s.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('.*') + '$');
}

function planOf(req) {
  const m = /(?:^|;\s*)rh-plan=(\d+)/.exec(req.headers.cookie || '');
  return m ? plans.get(Number(m[1])) : undefined;
}

function serveSite(req, res) {
  const url = new URL(req.url, 'http://127.0.0.1');
  const plan = planOf(req);
  if (plan && plan.blocked.some((re) => re.test('http://' + req.headers.host + url.pathname))) {
    req.socket.destroy();  // as a request the browser blocked: no answer at all
    return;
  }
  if (url.pathname === '/__blank') {
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end('<!doctype html><title>blank</title>');
    return;
  }
  if (url.pathname === '/__plan.js') {
    res.writeHead(200, { 'content-type': 'text/javascript', 'cache-control': 'no-store' });
    res.end(plan ? plan.script : '');
    return;
  }
  let file = path.join(site, decodeURIComponent(url.pathname));
  if (!file.startsWith(site)) {
    res.writeHead(403).end();
    return;
  }
  try {
    if (statSync(file).isDirectory()) file = path.join(file, 'index.html');
    statSync(file);
  } catch {
    res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
    return;
  }
  const type = TYPES[path.extname(file)] || 'application/octet-stream';
  if (plan && file.endsWith('.html')) {
    // The plan's script first, before the page's own.
    import('node:fs').then((fs) => {
      const page = fs.readFileSync(file, 'utf8').replace('<head>', '<head><script src="/__plan.js"></script>');
      res.writeHead(200, { 'content-type': type, 'cache-control': 'no-cache' });
      res.end(page);
    });
    return;
  }
  res.writeHead(200, { 'content-type': type, 'cache-control': 'no-cache' });
  createReadStream(file).pipe(res);
}
const server = http.createServer(serveSite);

// A second server of the site on a port of its own, for a check to stop
// (the page then plays offline, from its service worker).
async function ownServer() {
  const sockets = new Set();
  const srv = http.createServer(serveSite);
  srv.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  const port = await listen(srv);
  return {
    url: 'http://127.0.0.1:' + port + '/index.html',
    stop: () => new Promise((resolve) => {
      srv.close(resolve);
      for (const s of sockets) s.destroy();
    }),
  };
}

const listen = (srv) => new Promise((resolve) => srv.listen(0, '127.0.0.1', () => resolve(srv.address().port)));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// ------------------------------------------------------------ helpers run in the page

// Text put in the focused field as an input method commits it (the
// engines without a protocol command for it).
const INSERT_TEXT = `(text) => {
  const el = document.activeElement;
  // Text typed where no text goes (a button, the page itself) is a fault of
  // the check, not a key the game missed.
  if (!el || !(el.isContentEditable || el.tagName === 'TEXTAREA' || (el.tagName === 'INPUT' &&
      /^(text|search|url|tel|email|password|number)$/.test(el.type)))) {
    throw new Error('text typed into ' + (el ? el.outerHTML.slice(0, 60) : 'nothing') + ', which takes none');
  }
  if (!document.execCommand('insertText', false, text) && el && 'value' in el) {
    el.value += text;
    el.dispatchEvent(new InputEvent('input', { data: text, inputType: 'insertText', bubbles: true }));
  }
}`;

// An input method's composition, character by character, then committed,
// as events dispatched from the page's own script: the engines with no
// protocol command for composition.
const COMPOSE = `(text) => {
  const el = document.activeElement;
  const base = el.value;
  const at = (data, composing) => {
    el.value = base + data;
    el.dispatchEvent(new InputEvent('input', { data, inputType: 'insertCompositionText', isComposing: composing, bubbles: true }));
  };
  el.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
  const chars = [...text];
  for (let n = 1; n <= chars.length; n++) {
    const data = chars.slice(0, n).join('');
    el.dispatchEvent(new CompositionEvent('compositionupdate', { data, bubbles: true }));
    at(data, true);
  }
  el.dispatchEvent(new CompositionEvent('compositionend', { data: text, bubbles: true }));
}`;

// What the page throws or complains of, kept where the driver reads it
// (WebKit, whose driver has no event for it).
const CATCH_ERRORS = `(() => {
  const errors = window.__rhErrors = [];
  addEventListener('error', (e) => errors.push('page exception: ' + e.message + (e.error && e.error.stack ? '\\n' + e.error.stack : '')));
  addEventListener('unhandledrejection', (e) => errors.push('page exception: ' + (e.reason && e.reason.stack || e.reason)));
  for (const kind of ['error', 'warn', 'assert']) {
    const own = console[kind];
    console[kind] = function (...a) {
      if (kind !== 'assert' || !a[0]) errors.push('console ' + (kind === 'warn' ? 'warning' : kind) + ': ' + a.slice(kind === 'assert' ? 1 : 0).map(String).join(' '));
      return own.apply(this, a);
    };
  }
})();`;

// The browser's language, as Chromium's --lang gives it: WebKitGTK takes
// its own from the machine's locale, which may not be installed.
const LANGUAGES = `Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['zh-CN'], configurable: true });
Object.defineProperty(Navigator.prototype, 'language', { get: () => 'zh-CN', configurable: true });
`;

// A phone's finger, for WebKitGTK, whose driver has no touch: the driver's
// mouse gives real input events (user gestures, as a tap is), which the
// page is told come from a finger, on a screen whose pointer is coarse.
const FINGER = `Object.defineProperty(PointerEvent.prototype, 'pointerType', { get: () => 'touch', configurable: true });
(() => {
  const own = window.matchMedia.bind(window);
  window.matchMedia = (q) => own(/pointer:\\s*coarse/.test(q) ? 'all' : /pointer:\\s*fine/.test(q) ? 'not all' : q);
})();
`;

// ------------------------------------------------------------ puppeteer: Chromium and Firefox

let browser = null;

async function startPuppeteer() {
  const puppeteer = require('puppeteer-core');
  const profile = path.join(tmp, 'profile');
  if (engine === 'chromium') {
    browser = await puppeteer.launch({
      browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
      args: CHROMIUM_FLAGS, defaultViewport: null, protocolTimeout: 600000,
    });
  } else {
    browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: '/usr/bin/firefox-esr', headless: true,
      userDataDir: profile, extraPrefsFirefox: FIREFOX_PREFS, defaultViewport: { width: 1200, height: 800 },
      protocolTimeout: 600000,
    });
  }
}

class PuppeteerPage {
  async open({ own_context: own = true, blocked = [], before = null }) {
    this.errors = [];
    this.context = own ? await browser.createBrowserContext() : null;
    this.page = await (this.context || browser.defaultBrowserContext()).newPage({ type: 'window' });
    const p = this.page;
    p.on('pageerror', (e) => this.errors.push('page exception: ' + (e.stack || e.message || e)));
    p.on('console', (m) => {
      const kind = m.type();
      if (kind === 'error' || kind === 'warn' || kind === 'assert') {
        const where = m.location() && m.location().url ? ' ' + m.location().url : '';
        // A file the page could not load is the browser's word, not the page's.
        if (m.text().startsWith('Failed to load resource')) this.errors.push('browser: ' + m.text() + where);
        else this.errors.push('console ' + (kind === 'warn' ? 'warning' : kind) + ': ' + m.text());
      }
    });
    if (engine === 'chromium') {
      this.cdp = await p.createCDPSession();
      // Side by side, every page acts as the focused one.
      await this.cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    }
    if (blocked.length) {
      const res = blocked.map(glob);
      await p.setRequestInterception(true);
      // (A request the browser has dropped meanwhile cannot be answered: no matter.)
      p.on('request', (r) => (res.some((re) => re.test(r.url())) ? r.abort('blockedbyclient') : r.continue())
        .catch(() => {}));
    }
    // Only in the site's own pages: Firefox runs it in the new window's
    // about:blank too, where storage is refused with a SecurityError that
    // would be taken for the page's.
    if (before) await p.evaluateOnNewDocument(`if (/^https?:$/.test(location.protocol)) {\n${before}\n}`);
  }
  goto({ url }) { return this.page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 }); }
  reload() { return this.page.reload({ waitUntil: 'domcontentloaded', timeout: 120000 }); }
  // A page being navigated has no context to evaluate in for a moment: the
  // expression is tried again in the new page, as a reader of the page would
  // (for up to 30 s).
  async js({ expr }) {
    const until = Date.now() + 30000;
    for (;;) {
      try {
        return await this.page.evaluate(expr);
      } catch (e) {
        const gone = /Execution context was destroyed|Cannot find context|context.*(detached|discarded)/i.test(String(e && e.message));
        if (!gone || Date.now() > until) throw e;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
  key({ key }) { return this.page.keyboard.press(key); }
  async text({ text }) {
    if (engine === 'chromium') return this.page.keyboard.sendCharacter(text);
    return this.page.evaluate(`(${INSERT_TEXT})(${JSON.stringify(text)})`);
  }
  async compose({ text }) {
    if (engine !== 'chromium') return this.page.evaluate(`(${COMPOSE})(${JSON.stringify(text)})`);
    const chars = [...text];
    for (let n = 1; n <= chars.length; n++) {
      const part = chars.slice(0, n).join('');
      await this.cdp.send('Input.imeSetComposition', { text: part, selectionStart: part.length, selectionEnd: part.length });
    }
    return this.cdp.send('Input.insertText', { text });
  }
  tap({ x, y }) { return this.page.touchscreen.tap(x, y); }
  async paste() {
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press('KeyV');
    await this.page.keyboard.up('Control');
  }
  click({ x, y }) { return this.page.mouse.click(x, y); }
  async viewport({ width, height, scale = 1, mobile = false, touch = false }) {
    if (engine === 'chromium') {
      // The protocol's own commands: puppeteer's setViewport loads the page
      // again when "mobile" or touch changes, which would start the game over.
      if (width === null) return this.cdp.send('Emulation.clearDeviceMetricsOverride');
      await this.cdp.send('Emulation.setDeviceMetricsOverride', {
        width, height, deviceScaleFactor: scale, mobile,
        screenOrientation: height > width ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 },
      });
      if (touch !== !!this.touch) {
        this.touch = touch;
        await this.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: touch ? 5 : 1 });
      }
      return null;
    }
    // Firefox: touch is set before the page loads (a change loads it again).
    if (width === null) return this.page.setViewport({ width: 1200, height: 800, hasTouch: !!this.touch });
    this.touch = touch;
    return this.page.setViewport({
      width, height, deviceScaleFactor: scale, isMobile: mobile, hasTouch: touch, isLandscape: width > height,
    });
  }
  screenshot({ file }) { return this.page.screenshot({ path: file }); }
  errorsSince() { return this.errors.splice(0); }
  grantClipboard({ origin }) {
    if (engine !== 'chromium') return false;
    return (this.context || browser.defaultBrowserContext())
      .overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']).then(() => true);
  }
  async axTree() {
    if (engine !== 'chromium') return null;
    return (await this.cdp.send('Accessibility.getFullAXTree')).nodes.map((n) => ({
      id: n.nodeId, role: n.role && n.role.value, name: n.name && n.name.value, ignored: !!n.ignored,
      children: n.childIds || [],
    }));
  }
  async installability() {
    if (engine !== 'chromium') return null;
    const errors = (await this.cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
    const manifest = await this.cdp.send('Page.getAppManifest');
    return errors.map((e) => JSON.stringify(e)).concat((manifest.errors || []).map((e) => 'manifest: ' + JSON.stringify(e)));
  }
  async fonts({ selector }) {
    if (engine !== 'chromium') return null;
    if (!this.cssOn) {
      await this.cdp.send('DOM.enable');
      await this.cdp.send('CSS.enable');
      this.cssOn = true;
    }
    const root = (await this.cdp.send('DOM.getDocument', { depth: -1 })).root.nodeId;
    const node = (await this.cdp.send('DOM.querySelector', { nodeId: root, selector })).nodeId;
    return (await this.cdp.send('CSS.getPlatformFontsForNode', { nodeId: node })).fonts;
  }
  async close() {
    try {
      await this.page.close();
      if (this.context) await this.context.close();
    } catch { /* gone already */ }
  }
}

// ------------------------------------------------------------ selenium: WebKitGTK

const WEBKIT_KEYS = {
  Enter: '\uE007', Backspace: '\uE003', Escape: '\uE00C', Tab: '\uE004', ArrowUp: '\uE013', ArrowDown: '\uE015',
  ArrowLeft: '\uE012', ArrowRight: '\uE014', Home: '\uE011', End: '\uE010', Delete: '\uE017', PageUp: '\uE00E',
  PageDown: '\uE00F', Insert: '\uE016', F1: '\uE031',
};
const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];
let display = null;
let gtkConfigDir = null;

function gtkConfig() {
  if (!gtkConfigDir) {
    gtkConfigDir = path.join(tmp, 'config');
    mkdirSync(path.join(gtkConfigDir, 'gtk-3.0'), { recursive: true });
    writeFileSync(path.join(gtkConfigDir, 'gtk-3.0', 'gtk.css'),
      'window * { min-width: 0; min-height: 0; padding: 0; margin: 0; border-width: 0; font-size: 1px;' +
      ' -gtk-icon-transform: scale(0.1); }\n');
  }
  return gtkConfigDir;
}
let nextPlan = 1;
let siteOrigin = null;

async function startXvfb() {
  // -displayfd: Xvfb picks a free display number and says which.
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2000x6000x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  children.push(x);
  display = await new Promise((resolve, reject) => {
    let got = '';
    x.stdio[3].on('data', (d) => {
      got += d;
      if (got.includes('\n')) resolve(':' + got.trim());
    });
    x.on('exit', (code) => reject(new Error('Xvfb exited: ' + code)));
    setTimeout(() => reject(new Error('Xvfb did not start in 60 s')), 60000);
  });
}

function which(paths) {
  for (const p of paths) {
    try {
      if (statSync(p).isFile()) return p;
    } catch { /* not here */ }
  }
  throw new Error('none of ' + paths.join(', '));
}

async function waitForPort(port, proc, what) {
  const deadline = Date.now() + 60000;
  for (;;) {
    if (proc.exitCode !== null) throw new Error(what + ' exited: ' + proc.exitCode);
    const up = await new Promise((resolve) => {
      const s = net.connect(port, '127.0.0.1', () => { s.end(); resolve(true); });
      s.on('error', () => resolve(false));
    });
    if (up) return;
    if (Date.now() > deadline) throw new Error(what + ' did not listen in 60 s');
    await new Promise((r) => setTimeout(r, 50));
  }
}

class WebKitPage {
  // Each page is a session of its own (its own MiniBrowser, its own
  // storage); WebKitWebDriver takes one session at a time, so each has its
  // own driver too.
  async open({ blocked = [], before = null }) {
    const { Builder } = require('selenium-webdriver');
    const port = await freePort();
    // GTK's own widgets (MiniBrowser's toolbar) are drawn small, so that
    // the window can be as narrow as a phone's screen.
    this.proc = spawn('/usr/bin/WebKitWebDriver', ['--port=' + port, '--host=127.0.0.1'], {
      stdio: 'ignore',
      env: { ...process.env, DISPLAY: display, XDG_CONFIG_HOME: gtkConfig() },
    });
    children.push(this.proc);
    await waitForPort(port, this.proc, 'WebKitWebDriver');
    this.driver = await new Builder()
      .usingServer('http://127.0.0.1:' + port)
      .withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: which(MINIBROWSER), args: ['--automation'] },
      })
      .build();
    await this.driver.manage().setTimeouts({ script: 600000, pageLoad: 120000 });
    this.plan = nextPlan++;
    plans.set(this.plan, {
      script: CATCH_ERRORS + LANGUAGES + (before || ''),
      blocked: blocked.map(glob),
    });
    // The session's cookie names its plan to the site's server.
    await this.driver.get(siteOrigin + '/__blank');
    await this.driver.manage().addCookie({ name: 'rh-plan', value: String(this.plan), path: '/' });
    this.errors = [];
  }
  async goto({ url }) { await this.driver.get(url); }
  async reload() { await this.driver.navigate().refresh(); }
  async js({ expr }) {
    const r = await this.driver.executeAsyncScript(
      'const done = arguments[arguments.length - 1];' +
      'try { Promise.resolve((0, eval)(arguments[0])).then((v) => done({ v: v === undefined ? null : v }),' +
      ' (e) => done({ e: String(e && e.stack || e) })); } catch (e) { done({ e: String(e && e.stack || e) }); }',
      expr);
    if (r && 'e' in r) throw new Error(r.e);
    return r ? r.v : null;
  }
  async key({ key }) {
    const k = WEBKIT_KEYS[key] || key;
    await this.driver.actions().keyDown(k).keyUp(k).perform();
  }
  text({ text }) { return this.js({ expr: `(${INSERT_TEXT})(${JSON.stringify(text)})` }); }
  compose({ text }) { return this.js({ expr: `(${COMPOSE})(${JSON.stringify(text)})` }); }
  // WebKitGTK's driver has no touch (a touch action arrives as the mouse):
  // a tap is the mouse's click, told to the page as a finger's (FINGER).
  async click({ x, y }) {
    const { Origin } = require('selenium-webdriver/lib/input');
    await this.driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
      .press().release().perform();
  }
  tap(where) { return this.click(where); }
  async paste() {
    await this.driver.actions().keyDown('\uE009').keyDown('v').keyUp('v').keyUp('\uE009').perform();
  }
  async viewport({ width, height, touch = false }) {
    const plan = plans.get(this.plan);
    if (touch && !plan.script.includes(FINGER)) plan.script = FINGER + plan.script;
    if (width === null) {
      width = 1200;
      height = 800;
    }
    width = Math.round(width);
    height = Math.round(height);
    // MiniBrowser's window holds more than the page (its own bar), and it
    // takes its new size some time after the driver's answer (longer on a
    // busy machine): the page's size is waited for until it holds still,
    // and what the window holds besides the page is learnt from it. A size
    // far from the one asked for is a window not resized yet, never taken
    // for its bar (the next size asked would be negative).
    const win = this.driver.manage().window();
    const until = Date.now() + 60000;
    let extra = this.extra || [0, 0];
    let got = null;
    for (;;) {
      await win.setRect({ width: width + extra[0], height: height + extra[1] });
      got = await this.settledSize(width, height, until);
      if (got[0] === width && got[1] === height) break;
      if (Date.now() > until) throw new Error(`the page is ${got.join('x')} after 60 s, not ${width}x${height}`);
      const off = [width - got[0], height - got[1]];
      if (Math.abs(off[0]) < 200 && Math.abs(off[1]) < 200) {
        extra = [Math.max(0, extra[0] + off[0]), Math.max(0, extra[1] + off[1])];
      }
    }
    this.extra = extra;
    await this.js({ expr: 'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))' });
  }
  // The page's [innerWidth, innerHeight] once it is the size asked for, or
  // once it has held still for half a second (or at the deadline).
  async settledSize(width, height, until) {
    let last = null;
    let since = Date.now();
    for (;;) {
      const now = await this.js({ expr: '[innerWidth, innerHeight]' });
      if (now[0] === width && now[1] === height) return now;
      if (!last || now[0] !== last[0] || now[1] !== last[1]) {
        last = now;
        since = Date.now();
      } else if (Date.now() - since >= 500 || Date.now() > until) {
        return now;
      }
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  async screenshot({ file }) {
    writeFileSync(file, Buffer.from(await this.driver.takeScreenshot(), 'base64'));
  }
  async errorsSince() {
    try {
      return await this.js({ expr: 'window.__rhErrors ? window.__rhErrors.splice(0) : []' });
    } catch {
      return [];
    }
  }
  grantClipboard() { return false; }
  axTree() { return null; }
  installability() { return null; }
  fonts() { return null; }
  async close() {
    plans.delete(this.plan);
    try {
      await this.driver.quit();
    } catch { /* gone already */ }
    this.proc.kill('SIGTERM');
  }
}

// ------------------------------------------------------------ the checks' connections

const OPS = {
  open: 'open', goto: 'goto', reload: 'reload', js: 'js', key: 'key', text: 'text', compose: 'compose', tap: 'tap',
  click: 'click', paste: 'paste', viewport: 'viewport', screenshot: 'screenshot', errors: 'errorsSince',
  grant_clipboard: 'grantClipboard', ax_tree: 'axTree', installability: 'installability', fonts: 'fonts',
  server_start: 'serverStart', server_stop: 'serverStop',
};

function serveConnection(sock) {
  const page = engine === 'webkit' ? new WebKitPage() : new PuppeteerPage();
  let own = null;
  page.serverStart = async () => {
    own = own || await ownServer();
    return own.url;
  };
  page.serverStop = async () => {
    if (own) await own.stop();
  };
  let buffered = '';
  let queue = Promise.resolve();
  let opened = false;
  sock.setEncoding('utf8');
  sock.on('data', (data) => {
    buffered += data;
    let nl;
    while ((nl = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, nl);
      buffered = buffered.slice(nl + 1);
      const msg = JSON.parse(line);
      // One command at a time, in order.
      queue = queue.then(async () => {
        let reply;
        try {
          const method = OPS[msg.op];
          if (!method) throw new Error('no such command: ' + msg.op);
          if (msg.op === 'open') opened = true;
          const value = await page[method](msg);
          reply = { id: msg.id, value: value === undefined ? null : value };
        } catch (e) {
          reply = { id: msg.id, error: String(e && e.message || e) };
        }
        if (!sock.destroyed) sock.write(JSON.stringify(reply) + '\n');
      });
    }
  });
  const end = () => {
    queue = queue.then(() => (opened ? page.close() : null)).then(() => page.serverStop()).catch(() => {});
  };
  sock.on('close', end);
  sock.on('error', () => {});
}

let stopping = false;
async function stop(code) {
  if (stopping) return;
  stopping = true;
  try {
    if (browser) await Promise.race([browser.close(), new Promise((r) => setTimeout(r, 10000))]);
  } catch { /* gone already */ }
  for (const c of children) {
    if (c.exitCode === null) c.kill('SIGTERM');
  }
  rmSync(tmp, { recursive: true, force: true });
  process.exit(code);
}

async function main() {
  // A page's failure is that page's, told to its check; the driver serves on.
  process.on('unhandledRejection', (e) => process.stderr.write('serve.mjs: ' + (e && e.stack || e) + '\n'));
  process.on('SIGTERM', () => stop(143));
  process.on('SIGINT', () => stop(130));
  process.stdin.on('end', () => stop(0));
  process.stdin.resume();
  const sitePort = await listen(server);
  siteOrigin = 'http://127.0.0.1:' + sitePort;
  if (engine === 'webkit') await startXvfb();
  else if (engine === 'chromium' || engine === 'firefox') await startPuppeteer();
  else throw new Error('no such engine: ' + engine);
  const control = net.createServer(serveConnection);
  const controlPort = await listen(control);
  process.stdout.write(JSON.stringify({
    driver: '127.0.0.1:' + controlPort, url: siteOrigin + '/index.html', engine, display,
  }) + '\n');
}

main().catch((e) => {
  process.stderr.write('serve.mjs: ' + (e && e.stack || e) + '\n');
  stop(1);
});
