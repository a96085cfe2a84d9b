// The page's figures, one line each as "name<TAB>value<TAB>unit":
//   WEB_DIR=build/web NPM_PREFIX=build/node node page_figures.mjs
// sizes of each program's wasm and js, raw and gzipped; navigation to the first
// frame and to the first menu on view (median of 11 cold loads, each in a new
// browser context); Chromium's CPU at the sign quiz's first menu over 10 s
// against a blank page in the same run;
// from a pointer move over the grid to the frame that shows it (median).
import {readFileSync, readdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {gzipSync} from 'node:zlib';
import {join} from 'node:path';
import {serve, waitingForUser} from '../../../tests/e2e/browser/page_server.mjs';
// playwright-core as the page tests pin and install it.
import {chromium} from '../../../tests/e2e/browser/playwright.mjs';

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

// Each cold load: to the frame that shows the program's first picture, and to
// the frame that shows the first screen the user is asked to act on (the menu).
const firsts = [], screens = [];
for (let i = 0; i < 11; ++i) {
  const context = await browser.newContext({viewport: {width: 1024, height: 800}});
  const p = await context.newPage();
  await p.goto(`${base}/signquiz.html`);
  await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.firstScreenMs > 0, null,
                          {timeout: 30000, polling: 100});
  const [frame, screen] = await p.evaluate(() => [Module.quiz.firstFrameMs, Module.quiz.firstScreenMs]);
  firsts.push(frame);
  screens.push(screen);
  await context.close();
}
row('signquiz first frame (median of 11 cold loads)', median(firsts).toFixed(1), 'ms');
row('signquiz first menu on view (median of 11 cold loads)', median(screens).toFixed(1), 'ms');
// The same browser loading a plain page (the index, no program): what any page
// costs here, for the figure above to be read against.
const plains = [];
for (let i = 0; i < 11; ++i) {
  const context = await browser.newContext({viewport: {width: 1024, height: 800}});
  const p = await context.newPage();
  await p.goto(`${base}/index.html`);
  plains.push(await p.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
  await context.close();
}
row('plain page load (median of 11 cold loads)', median(plains).toFixed(1), 'ms');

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
