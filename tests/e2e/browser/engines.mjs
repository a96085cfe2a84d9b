// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one layer between the page tests (and the page figures) and a browser
// engine: Chromium through playwright-core, Firefox through puppeteer-core over
// WebDriver BiDi, WebKitGTK through W3C WebDriver (WebKitWebDriver, driving its
// MiniBrowser under an X server of its own). A test is written once against
// the Page below; whatever an engine's driver does differently stays here.
//   const browser = await launch('firefox', {scratch});
//   const p = await browser.newPage();            // 1024 x 800, a context of its own
//   const q = await browser.newPage({phone: {width: 390, height: 844}});  // touch, 3 device pixels a CSS pixel
// Keys are named as Playwright names them ('F1', 'Space', 'Digit1', 'KeyN',
// 'Alt+Enter'); points are CSS pixels from the viewport's top left.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {createRequire} from 'node:module';
import {join, resolve} from 'node:path';

const prefix = process.env.NPM_PREFIX;
if (!prefix) throw new Error('NPM_PREFIX is not set: the folder where npm ci installed package.json (build/node)');
const installed = createRequire(join(resolve(prefix), 'package.json'));

// Where each engine's browser is, unless the environment names another.
export const programs = {
  chromium: () => process.env.CHROMIUM || '/usr/bin/chromium',
  firefox: () => process.env.FIREFOX || '/usr/bin/firefox-esr',
  webkit: () => process.env.WEBKIT_WEBDRIVER || '/usr/bin/WebKitWebDriver',
};
const miniBrowser = () => process.env.WEBKIT_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const desktop = {width: 1024, height: 800};

// launch(engine, {scratch, profile}): a browser of that engine. `scratch` is a
// folder for the engine's own files (profiles, screenshots' temporaries);
// `profile` asks for a browser whose site data lives in a folder of its own,
// as a user's does (service workers and their caches kept).
export async function launch(engine, options = {}) {
  const make = {chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit}[engine];
  if (!make) throw new Error(`no such engine: ${engine} (chromium, firefox or webkit)`);
  return make(options);
}

// What every Page gives beyond its engine's own methods: polling for a
// condition in the page, and a pause.
class Page {
  constructor(engine) {
    this.engine = engine;
  }
  waitForTimeout(ms) {
    return sleep(ms);
  }
  // Evaluates `fn(arg)` in the page every `polling` ms until it is truthy.
  async waitForFunction(fn, arg = null, {timeout = 30000, polling = 100} = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const got = await this.evaluate(fn, arg);
      if (got) return got;
      if (Date.now() > end) throw new Error(`waitForFunction timed out after ${timeout} ms: ${String(fn).slice(0, 200)}`);
      await sleep(polling);
    }
  }
  // The box of the first element `selector` finds, in viewport CSS pixels (null
  // when there is none or it is not laid out).
  boundingBox(selector) {
    return this.evaluate((s) => {
      const e = document.querySelector(s);
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return r.width || r.height ? {x: r.left, y: r.top, width: r.width, height: r.height} : null;
    }, selector);
  }
  // A click of the main button at (x, y).
  async click(x, y) {
    await this.mouseMove(x, y);
    await this.mouseDown();
    await this.mouseUp();
  }
  // Alt+Enter and the like: the modifiers held down over the last key.
  async press(keys) {
    const names = keys.split('+');
    const key = names.pop();
    for (const m of names) await this.keyDown(m);
    await this.pressOne(key);
    for (const m of names.reverse()) await this.keyUp(m);
  }
}

// ---- Chromium: playwright-core ------------------------------------------------

async function launchChromium({scratch, profile} = {}) {
  const {chromium} = installed('playwright-core');
  const executablePath = programs.chromium();
  const args = ['--no-sandbox'];
  if (profile) {
    // A profile of its own: an off-the-record context keeps no worker.
    const dir = mkdtempSync(join(scratch, 'chromium-profile-'));
    const context = await chromium.launchPersistentContext(dir, {executablePath, headless: true, args,
                                                                 viewport: desktop});
    return {
      engine: 'chromium', playwright: context,
      async newPage() { return chromiumPage(await context.newPage(), null); },
      async close() { await context.close(); rmSync(dir, {recursive: true, force: true}); },
    };
  }
  const browser = await chromium.launch({executablePath, headless: true, args});
  return {
    engine: 'chromium', playwright: browser,
    async newPage({phone} = {}) {
      const context = await browser.newContext(phone
          ? {viewport: {width: phone.width, height: phone.height}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}
          : {viewport: desktop});
      return chromiumPage(await context.newPage(), context);
    },
    close: () => browser.close(),
  };
}

function chromiumPage(p, context) {
  const page = new Page('chromium');
  const errors = [];
  p.on('pageerror', (e) => errors.push(String(e)));
  // A resource the page asks for and does not get (its icon, say) is an error too.
  p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  let touches = null;
  const touch = async (type, points) => {
    touches ??= await p.context().newCDPSession(p);
    await touches.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  };
  const fingers = new Map();
  let nextFinger = 1;
  const points = () => [...fingers.entries()].map(([id, at]) => ({x: at.x, y: at.y, id}));
  return Object.assign(page, {
    playwright: p,
    errors: async () => [...errors],
    goto: (url) => p.goto(url),
    reload: () => p.reload(),
    title: () => p.title(),
    evaluate: (fn, arg) => p.evaluate(fn, arg),
    async waitForFunction(fn, arg = null, {timeout = 30000, polling = 100} = {}) {
      return (await p.waitForFunction(fn, arg, {timeout, polling})).jsonValue();
    },
    pressOne: (key) => p.keyboard.press(key),
    keyDown: (key) => p.keyboard.down(key),
    keyUp: (key) => p.keyboard.up(key),
    mouseMove: (x, y) => p.mouse.move(x, y),
    mouseDown: () => p.mouse.down(),
    mouseUp: () => p.mouse.up(),
    tap: (x, y) => p.touchscreen.tap(x, y),
    // A finger put down at (x, y), beside any still down; end() lifts it.
    async touchStart(x, y) {
      const id = nextFinger++;
      fingers.set(id, {x, y});
      await touch('touchStart', points());
      return {end: async () => { fingers.delete(id); await touch(fingers.size ? 'touchMove' : 'touchEnd', points()); }};
    },
    screenshot: (path) => p.screenshot({path}),
    // Chromium's accessibility tree, over CDP: every node's name, and the
    // texts under the polite status region in the tree's order.
    async accessible() {
      const cdp = await p.context().newCDPSession(p);
      const {nodes} = await cdp.send('Accessibility.getFullAXTree');
      await cdp.detach();
      const names = nodes.filter((n) => !n.ignored).map((n) => String(n.name?.value ?? ''));
      const status = nodes.find((n) => n.role?.value === 'status' &&
                                       n.properties?.some((q) => q.name === 'live' && q.value.value === 'polite'));
      const byId = new Map(nodes.map((n) => [n.nodeId, n]));
      const lines = [];
      const walk = (n) => {
        if (n.role?.value === 'StaticText') lines.push(String(n.name?.value ?? ''));
        else for (const id of n.childIds || []) if (byId.has(id)) walk(byId.get(id));
      };
      if (status) walk(status);
      return {names, said: lines.join('\n')};
    },
    close: () => (context ? context.close() : p.close()),
  });
}

// ---- Firefox: puppeteer-core over WebDriver BiDi --------------------------------

// Puppeteer's BiDi keyboard takes key values, not codes: a code becomes the
// key that gives it on a US layout (Firefox then derives the code back from it).
const bidiKey = (name) => (name === 'Space' ? ' ' : /^Digit\d$/.test(name) ? name.slice(5)
    : /^Key[A-Z]$/.test(name) ? name.slice(3).toLowerCase() : name);

// A phone's Firefox: its primary pointer a finger (pointer: coarse) with
// touch points, as on a phone, where BiDi's touch emulation gives neither.
const firefoxPhonePrefs = {'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
                           'dom.maxtouchpoints.testing.value': 5};

async function launchFirefox({scratch, profile} = {}) {
  const puppeteer = installed('puppeteer-core');
  const start = async (prefs) => {
    const dir = mkdtempSync(join(scratch, 'firefox-profile-'));
    const browser = await puppeteer.launch({browser: 'firefox', executablePath: programs.firefox(), headless: true,
                                            userDataDir: dir, extraPrefsFirefox: prefs,
                                            // Firefox's own crash reporter and updates have no place here.
                                            env: {...process.env, MOZ_CRASHREPORTER_DISABLE: '1'}});
    return {browser, close: async () => { await browser.close(); rmSync(dir, {recursive: true, force: true}); }};
  };
  const main = await start({});
  let phone = null;
  return {
    engine: 'firefox',
    async newPage({phone: size} = {}) {
      if (size && !phone) phone = await start(firefoxPhonePrefs);
      const browser = (size ? phone : main).browser;
      // A user's profile keeps its workers in its default context; a test's
      // page otherwise gets a context of its own.
      const context = profile ? browser.defaultBrowserContext() : await browser.createBrowserContext();
      const p = await context.newPage();
      await p.setViewport(size ? {width: size.width, height: size.height, deviceScaleFactor: 3} : desktop);
      return firefoxPage(p, profile ? null : context);
    },
    async close() {
      await main.close();
      await phone?.close();
    },
  };
}

function firefoxPage(p, context) {
  const page = new Page('firefox');
  const errors = [];
  p.on('pageerror', (e) => errors.push(String(e)));
  p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return Object.assign(page, {
    puppeteer: p,
    errors: async () => [...errors],
    goto: (url) => p.goto(url),
    reload: () => p.reload(),
    title: () => p.title(),
    evaluate: (fn, arg) => p.evaluate(fn, arg),
    pressOne: (key) => p.keyboard.press(bidiKey(key)),
    keyDown: (key) => p.keyboard.down(bidiKey(key)),
    keyUp: (key) => p.keyboard.up(bidiKey(key)),
    mouseMove: (x, y) => p.mouse.move(x, y),
    mouseDown: () => p.mouse.down(),
    mouseUp: () => p.mouse.up(),
    tap: (x, y) => p.touchscreen.tap(x, y),
    async touchStart(x, y) {
      const handle = await p.touchscreen.touchStart(x, y);
      return {end: () => handle.end()};
    },
    screenshot: (path) => p.screenshot({path}),
    // Firefox's own accessibility view as BiDi gives it: nodes located by the
    // role and the name Firefox computes (browsingContext.locateNodes). The
    // polite status region is found by its role, the screen's whole text by
    // its name; the lines of the one are its text's, of the other the texts of
    // its paragraphs.
    async accessible() {
      const status = await p.$$('::-p-aria([role="status"])');
      const whole = await p.$$('::-p-aria([name="What the screen says"])');
      const names = (await Promise.all(whole.map((h) => h.evaluate(
          (e) => [...e.querySelectorAll('p')].map((q) => q.textContent))))).flat();
      const said = await Promise.all(status.map((h) => h.evaluate((e) => e.textContent)));
      for (const h of [...status, ...whole]) await h.dispose();
      return {names, said: said.join('\n')};
    },
    close: () => (context ? context.close() : p.close()),
  });
}

// ---- WebKitGTK: W3C WebDriver over HTTP (WebKitWebDriver) -----------------------

// A port no one listens on, for WebKitWebDriver.
function freePort() {
  return new Promise((done, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => done(port));
    });
  });
}

// An X server of its own (Xvfb picks a free display and says which on a pipe).
// -noreset: without it the server starts itself over each time its last client
// goes, and a browser that connects in that moment, as the next WebDriver
// session's does, is refused the display.
function startXvfb() {
  return new Promise((done, fail) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                    {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    let said = '';
    x.once('error', fail);
    x.once('exit', (code) => fail(new Error(`Xvfb ended: ${code}`)));
    x.stdio[3].on('data', (d) => {
      said += String(d);
      if (said.includes('\n')) done({display: `:${said.trim()}`, stop: () => x.kill()});
    });
  });
}

// WebDriver's key values for the keys that are not characters.
const webdriverKeys = {Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
                       Escape: '\uE00C', Space: ' ', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
                       ArrowDown: '\uE015', F1: '\uE031', F2: '\uE032'};
const webdriverKey = (name) => webdriverKeys[name] ?? bidiKey(name);

async function launchWebKit({scratch} = {}) {
  const x = await startXvfb();
  const port = await freePort();
  const driver = spawn(programs.webkit(), [`--port=${port}`, '--host=127.0.0.1'],
                       {stdio: ['ignore', 'pipe', 'pipe'], env: {...process.env, DISPLAY: x.display}});
  let log = '';
  const keep = (d) => { log = (log + String(d)).slice(-20000); };
  driver.stdout.on('data', keep);
  driver.stderr.on('data', keep);
  let ended = null;
  driver.once('exit', (code, signal) => { ended = `it ended: ${signal || code}`; });
  driver.once('error', (e) => { ended = e.message; });
  const base = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; ++tries) {
    try {
      if ((await fetch(`${base}/status`, {signal: AbortSignal.timeout(5000)})).ok) break;
    } catch {}
    if (tries > 300 || ended) {
      driver.kill();
      x.stop();
      throw new Error(`WebKitWebDriver did not answer on ${base} (${ended || 'after 30 s'}): ${log}`);
    }
    await sleep(100);
  }
  const sessions = new Set();
  return {
    engine: 'webkit',
    // Each page is a session of its own: a MiniBrowser of its own, its site
    // data with it.
    async newPage({phone} = {}) {
      if (phone) throw new Error('WebKitWebDriver emulates no phone: it can size the window only');
      const page = await webkitPage(base, scratch, () => log);
      sessions.add(page);
      const close = page.close;
      page.close = async () => { sessions.delete(page); await close(); };
      return page;
    },
    async close() {
      for (const s of [...sessions]) await s.close().catch(() => {});
      driver.kill();
      x.stop();
    },
  };
}

async function webkitPage(base, scratch, log) {
  const call = async (method, path, body) => {
    const r = await fetch(base + path, {method, headers: {'content-type': 'application/json'},
                                        body: body === undefined ? undefined : JSON.stringify(body)});
    const j = await r.json();
    if (j.value && j.value.error) throw new Error(`WebDriver ${method} ${path}: ${j.value.error}: ${j.value.message}`);
    return j.value;
  };
  const created = await call('POST', '/session', {capabilities: {alwaysMatch: {
    'webkitgtk:browserOptions': {binary: miniBrowser(), args: ['--automation']}}}}).catch((e) => {
    throw new Error(`${e.message}\n${log()}`);
  });
  const s = `/session/${created.sessionId}`;
  // The window sized so that its viewport is the desktop's 1024 x 800.
  await call('POST', `${s}/window/rect`, {width: desktop.width, height: desktop.height});
  const inner = await call('POST', `${s}/execute/sync`, {script: 'return [innerWidth, innerHeight]', args: []});
  await call('POST', `${s}/window/rect`, {width: 2 * desktop.width - inner[0], height: 2 * desktop.height - inner[1]});
  const page = new Page('webkit');
  const run = (fn, arg) => call('POST', `${s}/execute/sync`,
                                {script: `return (${fn}).apply(null, arguments)`, args: [arg ?? null]});
  // WebDriver has no events: each document loaded gets listeners that keep its
  // errors, read back with the rest.
  let errors = [];
  const listen = () => run(() => {
    if (window.driverErrors) return;
    window.driverErrors = [];
    window.addEventListener('error', (e) => window.driverErrors.push(String(e.message || e)));
    window.addEventListener('unhandledrejection', (e) => window.driverErrors.push(String(e.reason)));
    const original = console.error;
    console.error = (...args) => { window.driverErrors.push(args.map(String).join(' ')); original.apply(console, args); };
  });
  const collect = async () => {
    try {
      const got = await run(() => (window.driverErrors || []).splice(0));
      errors.push(...got);
    } catch {}
  };
  const keys = (list) => call('POST', `${s}/actions`, {actions: [{type: 'key', id: 'keyboard', actions: list}]});
  const pointer = (type, list) => call('POST', `${s}/actions`, {actions: [
    {type: 'pointer', id: type, parameters: {pointerType: type}, actions: list}]});
  return Object.assign(page, {
    async errors() { await collect(); return [...errors]; },
    async goto(url) { await collect(); await call('POST', `${s}/url`, {url}); await listen(); },
    async reload() { await collect(); await call('POST', `${s}/refresh`, {}); await listen(); },
    title: () => call('GET', `${s}/title`),
    evaluate: run,
    pressOne: (key) => keys([{type: 'keyDown', value: webdriverKey(key)}, {type: 'keyUp', value: webdriverKey(key)}]),
    keyDown: (key) => keys([{type: 'keyDown', value: webdriverKey(key)}]),
    keyUp: (key) => keys([{type: 'keyUp', value: webdriverKey(key)}]),
    // WebDriver's points are whole CSS pixels.
    mouseMove: (x, y) => pointer('mouse', [{type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport'}]),
    mouseDown: () => pointer('mouse', [{type: 'pointerDown', button: 0}]),
    mouseUp: () => pointer('mouse', [{type: 'pointerUp', button: 0}]),
    async screenshot(path) {
      writeFileSync(path, Buffer.from(await call('GET', `${s}/screenshot`), 'base64'));
    },
    // WebKit's own accessibility view as WebDriver gives it: the role and the
    // label WebKit computes for an element. The polite status region is the
    // element whose computed role is status, the screen's whole text the one
    // whose computed label says so; the lines of the one are its text's, of
    // the other the paragraphs in it.
    async accessible() {
      const find = async (css) => Object.values(await call('POST', `${s}/element`, {using: 'css selector', value: css}))[0];
      const region = async (css, want, read) => {
        const id = await find(css);
        const [role, label] = await Promise.all(['computedrole', 'computedlabel'].map(
            (what) => call('GET', `${s}/element/${id}/${what}`)));
        return want(role, label) ? run(read, css) : [];
      };
      const said = await region('[aria-live]', (role) => role === 'status', (c) => [document.querySelector(c).textContent]);
      const names = await region('section', (role, label) => label === 'What the screen says',
                                 (c) => [...document.querySelector(c).querySelectorAll('p')].map((q) => q.textContent));
      return {names, said: said.join('\n')};
    },
    async close() {
      await call('DELETE', s).catch(() => {});
    },
  });
}
