// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's figures, one line each as "name<TAB>value<TAB>unit":
//   WEB_DIR=build/web NPM_PREFIX=build/node node page_figures.mjs
// sizes of each program's wasm and js, raw and gzipped; the bytes each quiz's
// own files and each self-contained file take on the wire as make serve sends
// them; a first visit's bytes on the wire before its first frame and in all
// (the worker's cache filled), each against the page's own; navigation to the sign quiz's first frame and to its first menu
// on view against a plain page's first paint (median of 11 cold loads, each in
// a new browser context), on this machine and on an emulated phone; Chromium's
// CPU at the sign quiz's first menu over 10 s against a blank page in the same
// run; from a pointer move over the grid to the frame that shows it (median);
// each quiz's first frame in Chromium, Firefox and WebKitGTK (median of 11
// cold loads each).
import {readFileSync, readdirSync, mkdtempSync, rmSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {gzipSync} from 'node:zlib';
import {join} from 'node:path';
import {serve, waitingForUser} from '../../../tests/e2e/browser/page_server.mjs';
// playwright-core as the page tests pin and install it, and the page tests'
// layer over each engine.
import {chromium} from '../../../tests/e2e/browser/playwright.mjs';
import {launch} from '../../../tests/e2e/browser/engines.mjs';

const webDir = process.env.WEB_DIR;
const row = (name, value, unit) => console.log(`${name}\t${value}\t${unit}`);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

for (const program of ['signquiz', 'rulequiz']) {
  let raw = 0, gz = 0;
  for (const ext of ['.wasm', '.js']) {
    const bytes = readFileSync(join(webDir, 'site', program + ext));
    raw += bytes.length;
    gz += gzipSync(bytes, {level: 9}).length;
  }
  row(`${program} wasm + js`, (raw / 1000).toFixed(1), 'kB');
  row(`${program} wasm + js gzipped`, (gz / 1000).toFixed(1), 'kB');
}

const server = await serve(webDir);
const base = server.base;
const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                       args: ['--no-sandbox']});

// The bytes of `path` as the server sends them to a browser that takes brotli
// and gzip (what it chooses is brotli).
function wireBytes(path) {
  const {hostname, port} = new URL(base);
  return new Promise((resolve, reject) => {
    request({hostname, port, path, headers: {'Accept-Encoding': 'gzip, deflate, br'}}, (res) => {
      let n = 0;
      res.on('data', (c) => { n += c.length; });
      res.on('end', () => resolve({bytes: n, encoding: res.headers['content-encoding'] || 'none'}));
    }).on('error', reject).end();
  });
}
// A first visit's files before the quiz plays: the page, its program's code and
// script, the style sheet, its manifest and the icons it and the page name
// (the page's own).
const own = (program) => [`${program}.html`, `${program}.js`, `${program}.wasm`, 'quiz.css', `${program}.webmanifest`,
                          ...[32, 64, 128, 256].map((size) => `${program}-${size}.png`)];
const ownBytes = {};
for (const program of ['signquiz', 'rulequiz']) {
  let bytes = 0;
  const encodings = new Set();
  for (const file of own(program)) {
    const got = await wireBytes(`/${file}`);
    bytes += got.bytes;
    if (!file.endsWith('.png')) encodings.add(got.encoding);
  }
  ownBytes[program] = bytes;
  row(`${program} first visit: the page's own files on the wire`, (bytes / 1000).toFixed(1), 'kB');
  row(`${program} first visit: the page's own files' encodings`, [...encodings].join('+'), '');
  const whole = await wireBytes(`/${program}-standalone.html`);
  row(`${program} self-contained file on the wire (${whole.encoding})`, (whole.bytes / 1000).toFixed(1), 'kB');
}

// A first visit as a user's browser makes it (a profile of its own, where the
// site's worker is kept): what the server sent before the page showed its
// first frame, and in all once the worker has filled its cache, each against
// the page's own files.
for (const program of ['signquiz', 'rulequiz']) {
  const sent = [];
  const counted = await serve(webDir, {sent});
  const profile = mkdtempSync(join(tmpdir(), 'page-figures-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
    viewport: {width: 1024, height: 800}});
  const p = context.pages()[0] || await context.newPage();
  await p.goto(`${counted.base}/${program}.html`);
  const frameAt = await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.firstFrameMs > 0 &&
                                              performance.timeOrigin + Module.quiz.firstFrameMs,
                                          null, {timeout: 60000, polling: 100}).then((h) => h.jsonValue());
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 60000});
  await context.close();
  rmSync(profile, {recursive: true, force: true});
  counted.close();
  const before = sent.filter((s) => s.at <= frameAt).reduce((n, s) => n + s.bytes, 0);
  const all = sent.reduce((n, s) => n + s.bytes, 0);
  row(`${program} first visit: on the wire before the first frame`, (before / 1000).toFixed(1), 'kB');
  row(`${program} first visit: responses before the first frame`, sent.filter((s) => s.at <= frameAt).length, '');
  row(`${program} first visit: on the wire in all, the worker's cache filled`, (all / 1000).toFixed(1), 'kB');
  row(`${program} first visit: responses in all`, sent.length, '');
}

// A phone of a few years ago on a slow mobile network: the CPU four times
// slower, 150 ms each way, 1.6 Mbit/s down and 750 kbit/s up.
const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
async function slowed(context, p) {
  const cdp = await context.newCDPSession(p);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                                                     uploadThroughput: 750e3 / 8});
}

// Each cold load of the sign quiz: to the frame that shows the program's first
// picture, and to the frame that shows the first screen the user is asked to
// act on (the menu). Each of a plain page (the list, no program): to its first
// paint, what any page costs here, for the figures above to be read against.
// The two alternate, so that both see the machine as it is.
async function coldLoads(options, slow, program = 'signquiz') {
  const firsts = [], screens = [], plains = [];
  for (let i = 0; i < 11; ++i) {
    let context = await browser.newContext(options);
    let p = await context.newPage();
    if (slow) await slowed(context, p);
    await p.goto(`${base}/${program}.html`);
    await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.firstScreenMs > 0, null,
                            {timeout: 60000, polling: 100});
    const [frame, screen] = await p.evaluate(() => [Module.quiz.firstFrameMs, Module.quiz.firstScreenMs]);
    firsts.push(frame);
    screens.push(screen);
    await context.close();
    context = await browser.newContext(options);
    p = await context.newPage();
    if (slow) await slowed(context, p);
    await p.goto(`${base}/index.html`);
    await p.waitForFunction(() => performance.getEntriesByName('first-paint').length > 0, null,
                            {timeout: 60000, polling: 100});
    plains.push(await p.evaluate(() => performance.getEntriesByName('first-paint')[0].startTime));
    await context.close();
  }
  return {first: median(firsts), screen: median(screens), plain: median(plains)};
}
const here = await coldLoads({viewport: {width: 1024, height: 800}}, false);
row('signquiz first frame (median of 11 cold loads)', here.first.toFixed(1), 'ms');
row('signquiz first menu on view (median of 11 cold loads)', here.screen.toFixed(1), 'ms');
row('plain page first paint (median of 11 cold loads)', here.plain.toFixed(1), 'ms');
for (const program of ['signquiz', 'rulequiz']) {
  const slow = await coldLoads(phone, true, program);
  row(`phone: ${program} first frame (median of 11 cold loads)`, slow.first.toFixed(1), 'ms');
  row(`phone: plain page first paint (median of 11 cold loads, beside ${program})`, slow.plain.toFixed(1), 'ms');
}

// Each quiz's first frame in each engine, as the page tests drive it
// (engines.mjs): 11 cold loads, each in a page of its own (a new browser
// context in Chromium and Firefox, a new session with its own MiniBrowser and
// ephemeral site data in WebKitGTK), the median of them. The frame is timed
// in the page, from navigation to the animation frame that shows it.
const scratch = mkdtempSync(join(tmpdir(), 'page-figures-'));
for (const engine of ['chromium', 'firefox', 'webkit']) {
  let browser;
  try {
    browser = await launch(engine, {scratch});
  } catch (e) {
    console.error(`${engine}: ${e.message}`);
    continue;
  }
  for (const program of ['signquiz', 'rulequiz']) {
    const firsts = [];
    for (let i = 0; i < 11; ++i) {
      const p = await browser.newPage();
      await p.goto(`${base}/${program}.html`);
      firsts.push(await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.firstScreenMs > 0 &&
                                                Module.quiz.firstFrameMs, null, {timeout: 60000, polling: 100}));
      await p.close();
    }
    row(`${engine}: ${program} first frame (median of 11 cold loads)`, median(firsts).toFixed(1), 'ms');
  }
  await browser.close();
}
rmSync(scratch, {recursive: true, force: true});

// CPU time, in seconds, of every process whose command line names `marker` (a
// browser started with its own profile folder: all its processes carry it).
const hz = 100;
function cpuSecondsOf(marker) {
  let sum = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(marker)) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      sum += (Number(f[11]) + Number(f[12])) / hz;
    } catch {}
  }
  return sum;
}
async function idleCpuPercent(url) {
  const profile = mkdtempSync(join(tmpdir(), 'page-figures-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
    viewport: {width: 1024, height: 800}});
  const p = context.pages()[0] || await context.newPage();
  await p.goto(url);
  if (url.includes('signquiz'))
    await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                            {timeout: 30000});
  await p.waitForTimeout(2000);
  const before = cpuSecondsOf(profile);
  await p.waitForTimeout(10000);
  const after = cpuSecondsOf(profile);
  await context.close();
  rmSync(profile, {recursive: true, force: true});
  return ((after - before) / 10) * 100;
}
const blank = await idleCpuPercent('about:blank');
const menu = await idleCpuPercent(`${base}/signquiz.html`);
row('idle CPU: Chromium, blank page (baseline)', blank.toFixed(2), '%');
row('idle CPU: Chromium, signquiz at its first menu', menu.toFixed(2), '%');

// Pointer moves over the grid of a mouse test, each after the last was shown.
const p = await browser.newPage({viewport: {width: 1024, height: 800}});
await p.goto(`${base}/signquiz.html`);
const calm = () => waitingForUser(p);
await calm();
await p.keyboard.press('F1');
await calm();
await p.keyboard.press('F1');
await calm();
await p.waitForTimeout(1500);
const box = await p.locator('#screen').boundingBox();
await p.mouse.click(box.x + box.width / 2, box.y + box.height * 0.85);
await calm();
await p.evaluate(() => { Module.quiz.measure = true; Module.quiz.latencies = []; });
for (let i = 0; i < 60; ++i) {
  await p.mouse.move(box.x + 100 + (i % 30) * 20, box.y + 100 + (i % 7) * 40);
  await p.waitForTimeout(50);
}
const latencies = await p.evaluate(() => Module.quiz.latencies);
row(`pointer move to its frame (median of ${latencies.length})`, median(latencies).toFixed(2), 'ms');
await browser.close();
server.close();
