// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The quizzes' pages in a browser engine of the distribution's (PAGE_ENGINE:
// chromium, the default, firefox or webkit; engines.mjs drives each): played
// whole with the keys, and each screen that does not depend on chance compared
// pixel for pixel with what the headless host shows, put through the same
// scaler (expected_screen) at the size of the engine's canvas.
//   WEB_DIR=build/web NPM_PREFIX=build/node EXPECTED_SCREEN=build/expected_screen PAGE_ENGINE=firefox \
//     node --test pages.test.mjs
// (ctest's Browser.*, Firefox.* and WebKit.* tests make both folders first.)
// The test that uses Chromium's DevTools protocol (its installability check)
// runs in Chromium alone; CMakeLists.txt says which engine runs what.
import {test as nodeTest, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {createHash} from 'node:crypto';
import {cpSync, readFileSync, readdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {connect} from 'node:net';
import {createRequire, syncBuiltinESMExports} from 'node:module';
import {join, dirname, extname} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {tmpdir} from 'node:os';
import {launch, programs} from './engines.mjs';
import {chromium} from './playwright.mjs';
import {readerSettled, serve, waitingForUser} from './page_server.mjs';
import {serveSite} from '../../../hosts/page/site/serve-site.mjs';

// PAGE_TEST, the start of a test's name, runs that test alone (each of ctest's
// Browser.* tests is one); the others are not even declared, so that node's
// count of skipped tests counts only those that skip themselves. A PAGE_TEST
// that starts no test's name is an error, not a pass.
const only = process.env.PAGE_TEST;
let chosen = 0;
function test(name, body) {
  if (only && !name.startsWith(only)) return;
  ++chosen;
  nodeTest(name, body);
}

const webDir = process.env.WEB_DIR;
const expectedScreen = process.env.EXPECTED_SCREEN;
const engine = process.env.PAGE_ENGINE || 'chromium';
const scratch = mkdtempSync(join(tmpdir(), 'page-tests-'));
let server, base, browser;

before(async () => {
  server = await serve(webDir);
  base = server.base;
  browser = await launch(engine, {scratch});
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(scratch, {recursive: true, force: true});
});

// A page of its own (1024 x 800), the quiz loaded and wanting the user; its
// errors() are what the page threw or logged as errors.
async function open(page, options = {}) {
  const p = await browser.newPage(options);
  await p.goto(`${base}/${page}`);
  await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                          {timeout: 30000});
  return p;
}

// The canvas's pixels, R G B A.
async function canvas(p) {
  const {width, height, data} = await p.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return {width: c.width, height: c.height, data: btoa(s)};
  });
  return {width, height, data: Buffer.from(data, 'base64')};
}

function expected(moment, width, height) {
  const file = join(scratch, `${moment}-${width}x${height}.rgba`);
  execFileSync(expectedScreen, [moment, String(width), String(height), file]);
  return readFileSync(file);
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

// Waits until the canvas shows `moment` (within `slack` pixels: a text screen's
// blinking cursor cell); the pixels that still differ otherwise.
async function shows(p, moment, slack = 0) {
  let got = await canvas(p);
  const want = expected(moment, got.width, got.height);
  assert.equal(want.length, got.data.length);
  let off = differing(got.data, want);
  for (let tries = 0; off > slack && tries < 100; ++tries) {
    await p.waitForTimeout(100);
    got = await canvas(p);
    off = differing(got.data, want);
  }
  return off;
}

// The pixels that differ between the canvas and `moment` in the rows that show
// only source rows above `sourceRow` (the part of a screen that chance leaves
// alone).
async function differingAbove(p, moment, sourceRow) {
  const got = await canvas(p);
  const want = expected(moment, got.width, got.height);
  const r = await p.evaluate(() => Module.quiz.picture);
  const rows = r.y + Math.floor((sourceRow - 2) * r.height / 350);
  const end = rows * got.width * 4;
  return differing(got.data.subarray(0, end), want.subarray(0, end));
}

// One text cell of the scaled 720 x 400 picture, the most a blink changes.
async function cellSlack(p) {
  const c = await canvas(p);
  const scale = Math.min(c.width / 720, c.height / 540);
  return Math.ceil(9 * scale + 2) * Math.ceil(16 * scale * 1.35 + 2);
}

function text(p) {
  return p.evaluate(() => UTF8ToString(Module._quiz_text_screen()));
}

async function ended(p) {
  await p.waitForFunction(() => document.body.classList.contains('ended'), null, {timeout: 30000});
  return p.evaluate(() => ({status: document.body.dataset.status,
                            said: document.getElementById('end-text').textContent}));
}

test('the sign quiz, played whole with the keys, shows each fixed screen as the window does', async () => {
  const p = await open('signquiz.html');
  assert.equal(await shows(p, 'signquiz-control-menu'), 0, 'control menu');
  await p.press('F2');
  assert.equal(await shows(p, 'signquiz-test-menu'), 0, 'test menu');
  await p.press('F1');
  assert.equal(await shows(p, 'signquiz-instructions'), 0, 'instructions');
  await p.press('Space');
  await waitingForUser(p);
  // The board of 70 signs with the keyboard's pointer on the first (the strip
  // under it names a sign chosen by chance).
  assert.equal(await differingAbove(p, 'signquiz-first-question', 310), 0, 'the board at the first question');
  for (let n = 1; n <= 20; ++n) {
    await waitingForUser(p);
    await p.press('Enter');
  }
  await waitingForUser(p);
  await p.press('Escape');
  const slack = await cellSlack(p);
  assert.ok(await shows(p, 'signquiz-closing', slack) <= slack, 'closing screen');
  await p.press('Space');
  assert.deepEqual(await ended(p), {status: '0', said: 'The quiz has ended.'});
  assert.deepEqual(await p.errors(), []);
  await p.close();
});

// A point of the 640 x 350 screen as the page's pointer reaches it.
async function clickScreen(p, x, y) {
  const at = await p.evaluate(([sx, sy]) => {
    const r = Module.quiz.picture, ratio = window.devicePixelRatio || 1;
    return {x: (r.x + (sx + 0.5) * r.width / 640) / ratio, y: (r.y + (sy + 0.5) * r.height / 350) / ratio};
  }, [x, y]);
  const box = await p.boundingBox('#screen');
  await p.click(box.x + at.x, box.y + at.y);
}

test('with the mouse, a click closes the instructions and a click on a sign is judged', async () => {
  const p = await open('signquiz.html');
  await p.press('F1');
  await waitingForUser(p);
  await p.press('F1');
  await waitingForUser(p);
  // The box takes a press about a second after it opened.
  await p.waitForTimeout(1500);
  await clickScreen(p, 320, 300);
  await waitingForUser(p);
  const before = await canvas(p);
  // The middle of the sign in cell 23 of the grid.
  await clickScreen(p, 221, 110);
  // Judged: the verdict's pause comes, and the screen shows it.
  await p.waitForFunction(() => Module.quiz.inputWanted === false, null, {timeout: 30000});
  const after = await canvas(p);
  assert.ok(differing(before.data, after.data) > 100, 'the verdict changed the screen');
  assert.deepEqual(await p.errors(), []);
  await p.close();
});

test('the rules quiz, played whole, ends with its closing screen and status 0', async () => {
  const p = await open('rulequiz.html');
  const slack = await cellSlack(p);
  assert.ok(await shows(p, 'rulequiz-title', slack) <= slack, 'title');
  await p.press('Space');
  let questions = 0;
  for (let guard = 0; guard < 200; ++guard) {
    await waitingForUser(p);
    const screen = await text(p);
    if (screen.includes(' Try again ?   Y/N ')) break;  // the prompt, not the frame's legend
    if (/Question No\.\s*\d+/.test(screen) && !screen.includes('Press any key')) ++questions;
    await p.press(screen.includes('Press any key') ? 'Space' : 'Digit1');
  }
  assert.equal(questions, 20);
  await p.press('KeyN');
  const closingOff = await shows(p, 'rulequiz-closing', slack);
  if (process.env.PAGE_SHOTS) await p.screenshot(join(process.env.PAGE_SHOTS, 'rulequiz-closing.png'));
  assert.ok(closingOff <= slack, `closing screen: ${closingOff} pixels differ (slack ${slack})`);
  await p.press('Enter');
  assert.deepEqual(await ended(p), {status: '0', said: 'The quiz has ended.'});
  await p.close();
});

// The rules quiz waits for an answer's key to come up before it goes on; when
// the page loses the focus with the key still down, the key comes up for it.
test('focus lost with a key held lets the key go', async () => {
  const p = await open('rulequiz.html');
  await p.press('Space');
  await waitingForUser(p);
  assert.match(await text(p), /Question No\. 1 /);
  await p.keyDown('Digit1');
  await p.waitForTimeout(1500);
  const held = await text(p);
  assert.ok(!held.includes('Press any key') && !held.includes('Question No. 2'), 'it waits for the key to come up');
  await p.evaluate(() => window.dispatchEvent(new Event('blur')));
  await p.waitForFunction(() => {
    const t = UTF8ToString(Module._quiz_text_screen());
    return t.includes('Press any key') || t.includes('Question No. 2');
  }, null, {timeout: 30000});
  await p.keyUp('Digit1');
  await p.close();
});

test('without its data the page shows the failure as the window does, and says so under it', async () => {
  const p = await open('signquiz.html?data=/none');
  const slack = await cellSlack(p);
  assert.ok(await shows(p, 'signquiz-no-data', slack) <= slack, 'the failure screen');
  await p.press('Space');
  const end = await ended(p);
  assert.equal(end.status, '1');
  assert.match(end.said, /Failed to open VELOQUIZ\.GEN file/);
  await p.close();
});

test('the program\'s code served without its type still runs; not served, the page says so', async () => {
  // A server that does not know .wasm (its code sent with no Content-Type):
  // the page takes the slower way and plays.
  const untyped = await serve(webDir, {untyped: ['signquiz.wasm']});
  try {
    const p = await browser.newPage();
    await p.goto(`${untyped.base}/signquiz.html`);
    await waitingForUser(p);
    assert.equal(await p.evaluate(() => fetch('signquiz.wasm').then((r) => r.headers.get('content-type'))), null,
                 'the code comes with no type');
    assert.equal(await shows(p, 'signquiz-control-menu'), 0, 'the first menu');
    await p.close();
  } finally {
    untyped.close();
  }
  // Not there at all: no program, and the line under the canvas says why.
  const missing = await serve(webDir, {missing: ['signquiz.wasm']});
  try {
    const p = await browser.newPage();
    await p.goto(`${missing.base}/signquiz.html`);
    const end = await ended(p);
    assert.equal(end.status, 'load');
    assert.match(end.said, /^The quiz could not be loaded: .*signquiz\.wasm: 404/);
    await p.close();
  } finally {
    missing.close();
  }
});

// The end line of a page whose code did not load: what it says, on one line,
// and its button to try again.
async function loadFailed(p) {
  const end = await ended(p);
  const shown = await p.evaluate(() => {
    const t = document.getElementById('end-text');
    const again = document.getElementById('again');
    return {lines: t.getClientRects().length, again: again.textContent, shown: again.getClientRects().length > 0,
            focused: document.activeElement === again};
  });
  return {...end, ...shown};
}

test('the code that does not come whole is said in one line, and a try again plays', async () => {
  const wasm = readFileSync(join(webDir, 'site', 'rulequiz.wasm'));
  // What the server sends instead of the code, and the words the page says.
  const cases = [
    [{missing: ['rulequiz.js']}, /^The quiz could not be loaded: rulequiz\.js did not come\.$/],
    [{damaged: {'rulequiz.js': 'this is not the program('}}, /^The quiz could not be loaded: rulequiz\.js did not run: /],
    [{damaged: {'rulequiz.js': 'var notTheProgram = 1;\n'}}, /^The quiz could not be loaded: rulequiz\.js did not come or did not run in 2 s\.$/],
    [{damaged: {'rulequiz.wasm': wasm.subarray(0, 10)}}, /^The quiz could not be loaded: rulequiz\.wasm did not compile: \S/],
  ];
  for (const [faults, said] of cases) {
    const own = await serve(webDir, faults);
    try {
      const p = await browser.newPage();
      await p.goto(`${own.base}/rulequiz.html?stall=2`);
      const end = await loadFailed(p);
      const what = JSON.stringify(Object.keys(faults));
      assert.equal(end.status, 'load', what);
      assert.match(end.said, said, what);
      assert.deepEqual([end.lines, end.again, end.shown, end.focused], [1, 'Try again', true, true], what);
      // The server mended: the same button plays the quiz.
      for (const key of Object.keys(faults)) delete faults[key];
      await p.evaluate(() => document.getElementById('again').click());
      await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                              {timeout: 30000});
      assert.match(await text(p), /Press any key to begin/, what);
      await p.close();
    } finally {
      own.close();
    }
  }
});

// A download that never ends holds the page's load, and a driver waiting for
// it waits for ever: the page is opened inside a frame of one that has loaded
// (the server's own answer to an address it does not have), and looked at there.
test('a download that stalls shows how far it came and says which file did not come', async () => {
  const size = readFileSync(join(webDir, 'site', 'rulequiz.wasm')).length;
  for (const [file, said] of [
    ['rulequiz.wasm', `rulequiz.wasm stopped coming (4 of ${size} bytes in 5 s).`],
    ['rulequiz.js', 'rulequiz.js did not come or did not run in 5 s.'],
  ]) {
    const faults = {stalled: [file]};
    const own = await serve(webDir, faults);
    try {
      const p = await browser.newPage();
      await p.goto(`${own.base}/no-page-here`);
      await p.evaluate(() => {
        const frame = document.createElement('iframe');
        frame.style.cssText = 'width: 1000px; height: 700px; border: 0';
        frame.src = 'rulequiz.html?stall=5';
        document.body.replaceChildren(frame);
      });
      // While it waits, the loading line is on show, with what has come of the code.
      const shown = await p.waitForFunction(() => {
        const d = frames[0] && frames[0].document;
        const line = d && d.getElementById('loading');
        const bar = d && d.getElementById('loading-bar');
        return line && bar && frames[0].getComputedStyle(line).display !== 'none' && bar.value > 0 &&
            {value: bar.value, max: bar.max, text: line.textContent.replace(/\s+/g, ' ').trim()};
      }, null, {timeout: 30000, polling: 50});
      if (file === 'rulequiz.wasm') {
        assert.deepEqual(shown, {value: 4, max: size, text: `Loading the quiz 0 of ${Math.round(size / 1000)} kB`});
      } else {
        assert.deepEqual([shown.value, shown.max], [size, size], file);
      }
      await p.waitForFunction(() => frames[0].document.body.classList.contains('ended'), null, {timeout: 30000});
      const end = await p.evaluate(() => {
        const d = frames[0].document;
        const t = d.getElementById('end-text');
        const again = d.getElementById('again');
        return {status: d.body.dataset.status, said: t.textContent, lines: t.getClientRects().length,
                again: again.textContent, shown: again.getClientRects().length > 0,
                loading: frames[0].getComputedStyle(d.getElementById('loading')).display};
      });
      assert.deepEqual(end, {status: 'load', said: `The quiz could not be loaded: ${said}`, lines: 1, again: 'Try again',
                             shown: true, loading: 'none'}, file);
      // The server mended: the button plays the quiz.
      faults.stalled = [];
      await p.evaluate(() => frames[0].document.getElementById('again').click());
      await p.waitForFunction(() => {
        const f = frames[0];
        return f.Module && f.Module.quiz && f.Module.quiz.inputWanted === true &&
            /Press any key to begin/.test(f.UTF8ToString(f.Module._quiz_text_screen()));
      }, null, {timeout: 30000});
      await p.close();
    } finally {
      own.close();
    }
  }
});

test('the keys the quiz takes do not scroll the page, and Alt+Enter makes the canvas full screen', async () => {
  const p = await open('signquiz.html');
  // A key pressed with the focus on `focus` (the picture, a button of the page,
  // or none: the page's body): whether the page keeps it from the browser.
  const cases = [
    ['screen', {code: 'ArrowDown'}, true], ['screen', {code: 'Space', key: ' '}, true], ['screen', {code: 'F1'}, true],
    ['screen', {code: 'ArrowLeft', altKey: true}, false, 'Alt+\u2190 is the browser\'s Back'],
    ['screen', {code: 'ArrowRight', altKey: true}, false, 'Alt+\u2192 is the browser\'s Forward'],
    ['screen', {code: 'KeyR', key: 'r', ctrlKey: true}, false, 'Ctrl+R stays the browser\'s'],
    ['keys-shown', {code: 'F1'}, false, 'F1 on a button of the page is the browser\'s help'],
    ['body', {code: 'F1'}, false, 'F1 with the picture unfocused is the browser\'s help'],
    ['body', {code: 'ArrowDown'}, true, 'the quiz\'s keys do not scroll the page'],
  ];
  for (const [focus, init, kept, why] of cases) {
    const got = await p.evaluate(([where, k]) => {
      if (where === 'body') document.activeElement.blur();
      else document.getElementById(where).focus();
      const ev = new KeyboardEvent('keydown', {key: k.code, ...k, cancelable: true, bubbles: true});
      document.activeElement.dispatchEvent(ev);
      window.dispatchEvent(new KeyboardEvent('keyup', {key: k.code, ...k, bubbles: true}));
      return ev.defaultPrevented;
    }, [focus, init]);
    assert.equal(got, kept, why || `${init.code} on ${focus}`);
  }
  await p.evaluate(() => document.getElementById('screen').focus());
  await p.press('Alt+Enter');
  await p.waitForFunction(() => document.fullscreenElement === document.getElementById('screen'), null,
                          {timeout: 10000});
  await p.close();
});

// A phone: touch alone, 390 x 844 CSS pixels upright (or on its side) at 3
// device pixels to each.
async function openPhone(page, {width = 390, height = 844} = {}) {
  return open(page, {phone: {width, height}});
}

// The middle of an on-screen key, by the code it sends.
async function keyAt(p, code) {
  const box = await p.boundingBox(`#keys button[data-code="${code}"]`);
  assert.ok(box, `the key ${code} is on screen`);
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// A tap on an on-screen key; the focus stays with the quiz.
async function tapKey(p, code) {
  const at = await keyAt(p, code);
  await p.tap(at.x, at.y);
  assert.equal(await p.evaluate(() => document.activeElement.id), 'screen', `the focus after ${code}`);
}

// A tap on a point of the 640 x 350 screen.
async function tapScreen(p, x, y) {
  const at = await p.evaluate(([sx, sy]) => {
    const r = Module.quiz.picture, ratio = window.devicePixelRatio || 1;
    const c = document.getElementById('screen').getBoundingClientRect();
    return {x: c.left + (r.x + (sx + 0.5) * r.width / 640) / ratio, y: c.top + (r.y + (sy + 0.5) * r.height / 350) / ratio};
  }, [x, y]);
  await p.tap(at.x, at.y);
}

// Where to tap for each sign of the grid, by its description: a point of its
// picture that the quiz takes (expected_screen reads the build's own art).
function gridTargets() {
  const file = join(scratch, 'grid-targets.txt');
  execFileSync(expectedScreen, ['signquiz-grid-targets', file]);
  return new Map(readFileSync(file, 'utf8').split('\n').filter((l) => l).map((l) => {
    const [, x, y, description] = l.match(/^\d+ (\d+) (\d+) (.*)$/);
    return [description, {x: Number(x), y: Number(y)}];
  }));
}

// The lines the screen says (the program's own texts, in reading order, each
// after its mark of whether it is new), blanks squeezed.
async function screenLines(p) {
  const lines = await p.evaluate(() => UTF8ToString(Module._quiz_screen_text(0)).split('\n'));
  return lines.map((l) => l.slice(1).replace(/\s+/g, ' ').trim()).filter((l) => l);
}

// What a person sees of the page: no scrolling, the picture and every key whole
// on the screen, none over another, each key at least 44 x 44. Read once the
// picture has been drawn for the canvas's size as it stands (the page's layout
// may settle after the first picture).
async function layout(p) {
  await p.waitForFunction(() => {
    const c = document.getElementById('screen'), seen = Module.quiz.seen;
    return seen && seen[0] === c.clientWidth && seen[1] === c.clientHeight && seen[2] === (window.devicePixelRatio || 1);
  }, null, {timeout: 30000});
  return p.evaluate(() => {
    const r = (e) => e.getBoundingClientRect();
    const canvas = r(document.getElementById('screen'));
    const q = Module.quiz.picture, ratio = window.devicePixelRatio;
    const picture = {left: canvas.left + q.x / ratio, top: canvas.top + q.y / ratio,
                     right: canvas.left + (q.x + q.width) / ratio, bottom: canvas.top + (q.y + q.height) / ratio};
    const buttons = [...document.querySelectorAll('#keys button')];
    const keys = buttons.map(r);
    // Each label's own text, against the inside of its button's border.
    const text = (e) => { const range = document.createRange(); range.selectNodeContents(e); return range.getBoundingClientRect(); };
    const labels = buttons.flatMap((b) => [...b.children].map((span) => {
      const t = text(span), k = r(b), border = parseFloat(getComputedStyle(b).borderLeftWidth);
      return {label: span.textContent, inside: t.left >= k.left + border - 0.5 && t.right <= k.right - border + 0.5 &&
              t.top >= k.top + border - 0.5 && t.bottom <= k.bottom - border + 0.5, width: t.width, room: k.width - 2 * border};
    }));
    return {scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
            width: innerWidth, height: innerHeight, picture, labels, keys: keys.map((k) => ({left: k.left, top: k.top,
            right: k.right, bottom: k.bottom, width: k.width, height: k.height}))};
  });
}
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('on a phone, upright and on its side, the picture and the program\'s keys fit the screen', async () => {
  for (const [page, count] of [['signquiz.html', 9], ['rulequiz.html', 9]]) {
    for (const [width, height] of [[390, 844], [844, 390], [320, 568]]) {
      const p = await openPhone(page, {width, height});
      const l = await layout(p);
      const where = `${page} at ${width} x ${height}`;
      assert.equal(l.scrolls, false, `${where}: no scrolling`);
      assert.equal(l.keys.length, count, `${where}: the keys`);
      // The picture keeps at least the width of the narrower side, less the keys' column.
      assert.ok(l.picture.right - l.picture.left >= Math.min(380, width - 10), `${where}: the picture's width`);
      // On its side the keys stand beside the picture, which has the whole height.
      if (width > height) assert.ok(l.picture.bottom - l.picture.top >= height - 8, `${where}: the picture's height`);
      for (const label of l.labels)
        assert.ok(label.inside, `${where}: "${label.label}" is ${label.width} wide in ${label.room}`);
      for (const rect of [l.picture, ...l.keys])
        assert.ok(rect.left >= 0 && rect.top >= 0 && rect.right <= l.width && rect.bottom <= l.height, where);
      for (const k of l.keys) {
        assert.ok(k.width >= 44 && k.height >= 44, `${where}: a key of ${k.width} x ${k.height}`);
        assert.ok(!overlaps(k, l.picture), `${where}: a key over the picture`);
      }
      if (process.env.PAGE_SHOTS)
        await p.screenshot(join(process.env.PAGE_SHOTS, `${page.replace('.html', '')}-${width}x${height}.png`));
      await p.close();
    }
  }
});

test('on a phone, the sign quiz played whole with taps alone, to the end line', async () => {
  const p = await openPhone('signquiz.html');
  assert.equal(await shows(p, 'signquiz-control-menu'), 0, 'control menu');
  await tapKey(p, 'F1');
  assert.equal(await shows(p, 'signquiz-test-menu'), 0, 'test menu');
  await tapKey(p, 'F1');
  await waitingForUser(p);
  // The box takes a tap about a second after it opened.
  await p.waitForTimeout(1500);
  await tapScreen(p, 320, 300);
  // Each a tap on the sign asked, with no move before it: a finger lands where
  // it likes, and each answer is judged where it landed.
  const targets = gridTargets();
  for (let n = 1; n <= 20; ++n) {
    await waitingForUser(p);
    const lines = await screenLines(p);
    assert.ok(lines.some((l) => new RegExp(`^Sign No\\. ${n}$`).test(l)), `question ${n}: ${lines.join('|')}`);
    const asked = lines.find((l) => targets.has(l));
    assert.ok(asked, `question ${n}: no sign's description in ${lines.join('|')}`);
    const before = await canvas(p);
    await tapScreen(p, targets.get(asked).x, targets.get(asked).y);
    await p.waitForFunction(() => Module.quiz.inputWanted === false, null, {timeout: 30000});
    assert.ok(differing(before.data, (await canvas(p)).data) > 100, `answer ${n} judged`);
  }
  await waitingForUser(p);
  assert.ok((await screenLines(p)).some((l) => /^You scored\s+20\s+out of 20$/.test(l)),
            `the score: ${(await screenLines(p)).join('|')}`);
  if (process.env.PAGE_SHOTS) await p.screenshot(join(process.env.PAGE_SHOTS, 'signquiz-phone-score.png'));
  await tapKey(p, 'Escape');
  const slack = await cellSlack(p);
  assert.ok(await shows(p, 'signquiz-closing', slack) <= slack, 'closing screen');
  await tapKey(p, 'Space');
  assert.deepEqual(await ended(p), {status: '0', said: 'The quiz has ended.'});
  await endLine(p, 'rulequiz.html');
  assert.deepEqual(await p.errors(), []);
  await p.close();
});

// The end line: it says so, and "Start again" and the links to the list and to
// the other quiz are on screen, each big enough to tap.
async function endLine(p, other) {
  const l = await p.evaluate(() => [...document.querySelectorAll('#end button, #end a')].map((e) => {
    const r = e.getBoundingClientRect();
    return {text: e.textContent, href: e.getAttribute('href'), width: r.width, height: r.height,
            inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight};
  }));
  assert.deepEqual(l.map((e) => e.href), [null, 'index.html', other]);
  assert.equal(l[0].text, 'Start again');
  for (const e of l) assert.ok(e.inside && e.width >= 44 && e.height >= 44, `${e.text}: ${e.width} x ${e.height}`);
  if (process.env.PAGE_SHOTS) await p.screenshot(join(process.env.PAGE_SHOTS, `end-${other.replace('.html', '')}.png`));
}

test('on a phone on its side, the rules quiz played whole with the on-screen keys alone', async () => {
  const p = await openPhone('rulequiz.html', {width: 844, height: 390});
  await tapKey(p, 'Space');
  let questions = 0;
  for (let guard = 0; guard < 200; ++guard) {
    await waitingForUser(p);
    const screen = await text(p);
    if (screen.includes('Try again ?   Y/N')) break;
    if (/Question No\.\s*\d+/.test(screen) && !screen.includes('Press any key')) ++questions;
    await tapKey(p, screen.includes('Press any key') ? 'Space' : `Digit${1 + (guard % 5)}`);
  }
  assert.equal(questions, 20);
  if (process.env.PAGE_SHOTS) await p.screenshot(join(process.env.PAGE_SHOTS, 'rulequiz-phone-side-score.png'));
  await tapKey(p, 'KeyN');
  const slack = await cellSlack(p);
  assert.ok(await shows(p, 'rulequiz-closing', slack) <= slack, 'closing screen');
  await tapKey(p, 'Space');
  assert.deepEqual(await ended(p), {status: '0', said: 'The quiz has ended.'});
  await endLine(p, 'signquiz.html');
  assert.deepEqual(await p.errors(), []);
  await p.close();
});

// The rules quiz waits for an answer's key to come up before it goes on: an
// on-screen key held down keeps it waiting, until a second finger comes down or
// the page is hidden.
test('an on-screen key held is let go by a second finger or by the page being hidden', async () => {
  const hide = (p) => p.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  for (const [how, letGo] of [['a second finger', null], ['the page hidden', hide]]) {
    const p = await openPhone('rulequiz.html');
    await tapKey(p, 'Space');
    await waitingForUser(p);
    assert.match(await text(p), /Question No\. 1 /);
    const one = await keyAt(p, 'Digit1');
    const first = await p.touchStart(one.x, one.y);
    await p.waitForTimeout(1500);
    const held = await text(p);
    assert.ok(!held.includes('Press any key') && !held.includes('Question No. 2'), `${how}: it waits for the key`);
    assert.equal(await p.evaluate(() => document.querySelector('#keys button[data-code="Digit1"]').classList.contains('down')), true);
    const second = letGo ? await letGo(p) : await p.touchStart(200, 100);
    await p.waitForFunction(() => {
      const t = UTF8ToString(Module._quiz_text_screen());
      return t.includes('Press any key') || t.includes('Question No. 2');
    }, null, {timeout: 30000});
    assert.equal(await p.evaluate(() => document.querySelector('#keys button[data-code="Digit1"]').classList.contains('down')), false,
                 `${how}: the key shows as up`);
    await first.end();
    await second?.end();
    await p.close();
  }
});

// Two fingers come down on the on-screen keys, as a pinch does: neither key is
// pressed. A tap after it is (and is all the quiz gets).
test('a pinch over the on-screen keys presses none of them', async () => {
  const p = await openPhone('rulequiz.html');
  await tapKey(p, 'Space');
  await waitingForUser(p);
  assert.match(await text(p), /Question No\. 1 /);
  await p.evaluate(() => {
    const sent = Module.quiz.screenKey;
    window.keysSent = [];
    Module.quiz.screenKey = (code, key, down) => { window.keysSent.push(`${code} ${down ? 'down' : 'up'}`); sent(code, key, down); };
  });
  const one = await keyAt(p, 'Digit1'), two = await keyAt(p, 'Digit2');
  const first = await p.touchStart(one.x, one.y);
  const second = await p.touchStart(two.x, two.y);
  await second.end();
  await first.end();
  await tapKey(p, 'Digit3');
  await p.waitForFunction(() => window.keysSent.includes('Digit3 up'), null, {timeout: 10000});
  assert.deepEqual(await p.evaluate(() => window.keysSent), ['Digit3 down', 'Digit3 up']);
  await p.close();
});

test('focus lost in play shows the overlay, a tap on the picture gives the keys back, Tab leaves', async () => {
  const p = await openPhone('rulequiz.html');
  const away = () => p.evaluate(() => !document.getElementById('away').hidden);
  assert.equal(await p.evaluate(() => document.activeElement.id), 'screen');
  assert.equal(await away(), false);
  // The focus ring is drawn while the picture has the keys.
  assert.notEqual(await p.evaluate(() => getComputedStyle(document.getElementById('screen')).outlineStyle), 'none');
  // Tab goes on to the page's own button and then out of the page: no trap.
  await p.press('Tab');
  assert.equal(await p.evaluate(() => document.activeElement.id), 'keys-shown');
  assert.equal(await away(), true);
  // Keys typed there are not the quiz's: the title screen stays.
  await p.press('Digit1');
  await p.waitForTimeout(500);
  assert.match(await text(p), /Press any key to begin/);
  // The next Tab leaves the page's controls: to the browser, or (headless, with no
  // browser around the page) round to the page's start.
  await p.press('Tab');
  assert.notEqual(await p.evaluate(() => document.activeElement && document.activeElement.id), 'keys-shown',
                  'Tab goes on from the last control');
  await p.evaluate(() => document.activeElement && document.activeElement.blur());
  // A tap anywhere on the picture brings the keys back, and it is not a click for the quiz.
  const box = await p.boundingBox('#screen');
  await p.tap(box.x + box.width * 0.8, box.y + box.height * 0.2);
  assert.equal(await p.evaluate(() => document.activeElement.id), 'screen');
  assert.equal(await away(), false);
  await p.press('Space');
  await waitingForUser(p);
  assert.match(await text(p), /Question No\. 1 /);
  // The window losing the focus says so too.
  await p.evaluate(() => window.dispatchEvent(new Event('blur')));
  assert.equal(await away(), true);
  await p.close();
});

// What the engine's own accessibility view holds: the names it gives (the
// screen's whole text among them), and the lines of the polite status region,
// what was said last (engines.mjs: each engine's way).
const accessible = (p) => p.accessible();

// The text screen's rows as a reader would have them: the characters between
// its frames and wide gaps, blanks squeezed (read straight from video memory).
async function screenRows(p) {
  return (await text(p)).split('\n').flatMap((row) => row.split(/[^\x20-\x7e]+| {5,}/))
      .map((t) => t.replace(/\s+/g, ' ').trim()).filter((t) => t && !/^\d+$/.test(t));
}

// From now on, each text the page gives the polite status region, in order:
// heard() takes what was added since it was last asked, as lists of lines (a
// text that keeps the one before and adds to it counts for what it adds).
async function listen(p) {
  await p.evaluate(() => {
    const region = document.getElementById('said');
    window.saidTexts = [];
    new MutationObserver(() => window.saidTexts.push(region.textContent))
        .observe(region, {childList: true, characterData: true, subtree: true});
  });
  let last = '';
  return async () => {
    const texts = await p.evaluate(() => window.saidTexts.splice(0));
    const told = [];
    for (const t of texts) {
      if (t === last) continue;
      const added = last && t.startsWith(last) ? t.slice(last.length) : t;
      last = t;
      const lines = added.split('\n').filter((l) => l);
      if (lines.length) told.push(lines);
    }
    return told;
  };
}

// Every text of the screen in the tree, read while the page is settled (the
// program waiting, all it wrote read), when neither can change.
async function treeHoldsTheScreen(p) {
  const ax = await accessible(p);
  for (const row of await screenRows(p)) assert.ok(ax.names.some((n) => n.includes(row)), `not in the tree: ${row}`);
  return ax;
}

// The closing screen, said whole; a key, and the farewell and the end line are
// said, once each.
async function farewellHeard(p, heard) {
  await readerSettled(p);
  const notice = (await heard()).flat();
  assert.equal(notice[0], 'Road quizzes: practice for the driving test', notice.join('|'));
  assert.ok(notice.includes('Well ! how did you score ?'), notice.join('|'));
  assert.equal(notice.at(-1), 'Press any key for DOS', notice.join('|'));
  await p.press('Space');
  await ended(p);
  await p.waitForFunction(() => document.getElementById('said').textContent.endsWith('The quiz has ended.'), null,
                          {timeout: 10000});
  assert.deepEqual((await heard()).flat(), ['Bye for now !', 'The quiz has ended.']);
  assert.match((await accessible(p)).said, /The quiz has ended\.$/);
}

test('the accessibility tree hears each rules quiz screen whole and once: questions sharing lines, a verdict, the farewell', async () => {
  // A clock the test sets, so that the draw gives the stopping distance at 20
  // and then at 40 mph (seed 5): two questions with a line and three answers
  // alike, where they stand on the screen.
  const clocked = await serve(webDir, {clock: true});
  let p = null;
  try {
    for (let tries = 1; ; ++tries) {
      p = await browser.newPage();
      await p.goto(`${clocked.base}/rulequiz.html`);
      await readerSettled(p);
      await p.evaluate(() => {
        const now = Date.now(), second = Math.floor(now / 1000);
        window.clockShift = ((Math.floor(second / 65536) + 1) * 65536 + 5) * 1000 + 100 - now;
      });
      await p.press('Space');
      await readerSettled(p);
      // The draw takes the time when the key is read: a second late, it draws others.
      if ((await text(p)).includes('tyres at 20 mph')) break;
      assert.ok(tries < 3, `the set clock missed the draw ${tries} times`);
      await p.close();
    }
    const heard = await listen(p);
    const question = (n, mph, metres) => [`Question No. ${n}`,
      `What is the shortest stopping distance on a dry road with good brakes and tyres at ${mph} mph`,
      ...metres.map((m, i) => `${i + 1} ${m}`)];
    // The first question, with the frame around it (the test's first screen).
    let ax = await treeHoldsTheScreen(p);
    const said = ax.said.split('\n');
    const first = question(1, 20, ['12 metres ( 40 feet )', '18 metres ( 59 feet )', '50 metres ( 164 feet )',
                                   '73 metres ( 240 feet )', '96 metres ( 315 feet )']);
    assert.deepEqual(said.filter((l) => first.includes(l)), first, ax.said);
    // A wrong answer: the verdict once, then the prompt once (one text or two,
    // as the machine's pace has it), and nothing of the question again.
    await p.press('Digit2');
    await readerSettled(p);
    assert.deepEqual((await heard()).flat(), ['WRONG..The correct answer was No. 1',
                                              'Press any key for the next question']);
    ax = await treeHoldsTheScreen(p);
    assert.match(ax.said, /Press any key for the next question$/);
    // The next question, whole, though its first line and three answers were
    // on the screen before, where they are now.
    await p.press('Space');
    await readerSettled(p);
    assert.deepEqual(await heard(), [question(2, 40, ['12 metres ( 40 feet )', '23 metres ( 75 feet )',
                                                      '36 metres ( 120 feet )', '73 metres ( 240 feet )',
                                                      '96 metres ( 315 feet )'])]);
    ax = await treeHoldsTheScreen(p);
    assert.equal(ax.said.split('\n')[0], 'Question No. 2');
    await p.press('Escape');
    await farewellHeard(p, heard);
  } finally {
    await p?.close();
    clocked.close();
  }
});

test('the accessibility tree hears the sign quiz: what it asks of the user, menus, instructions, lists, the sign asked, the verdict, the farewell', async () => {
  const p = await open('signquiz.html');
  await readerSettled(p);
  const intro = 'This quiz asks you to recognise road signs by sight: each sign is shown as a picture, with no words for it.';
  const ax = await treeHoldsTheScreen(p);
  assert.ok(ax.said.startsWith(`${intro}\n`), ax.said);
  assert.match(ax.said, /\nF1 \.+ MOUSE CONTROL\nF2 \.+ KEYBOARD CONTROL/);
  const listened = await listen(p);
  const everything = [];
  const heard = async () => {
    const told = await listened();
    everything.push(...told.flat());
    return told;
  };
  await p.press('F2');
  await readerSettled(p);
  assert.deepEqual((await heard()).flat().slice(-2), ['F1 ...... I choose description, you match sign',
                                                      'F2 ...... I choose sign, you match description']);
  // The list of descriptions, two columns, a line each; then the instructions
  // over it, a line each, none run into the list under them.
  await p.press('F2');
  await readerSettled(p);
  const board = (await heard()).flat();
  assert.deepEqual(board.slice(0, 4), ['Ahead only', 'Accompanied horses or ponies crossing the road ahead',
                                       'Bend to right', 'Change to opposite carriageway'], board.join('|'));
  const box = board.slice(board.indexOf('You will be asked to identify 20 randomly chosen'));
  assert.deepEqual(box, ['You will be asked to identify 20 randomly chosen',
                         'road signs, the same question may therefore be', 'asked several times, this is no bad thing however',
                         'as it appears to help the learning process.', 'When you think you know the answer , move the',
                         'cursor onto your selection and press the ENTER', 'key , if you were wrong , the correct answer',
                         'is highlighted by a flashing box ... Good Luck !', 'Press the SPACE BAR to begin or ESCAPE to quit'],
                   board.join('|'));
  await treeHoldsTheScreen(p);
  // The box goes, the list it covered is not said again: the sign's number alone.
  await p.press('Space');
  await readerSettled(p);
  assert.deepEqual(await heard(), [['Sign No. 1']]);
  await p.press('Enter');
  await readerSettled(p);
  const verdict = (await heard()).flat();
  assert.equal(verdict.length, 2, verdict.join('|'));
  assert.match(verdict[0], /^(CORRECT|WRONG - The correct answer was \.\.\.)$/);
  assert.equal(verdict[1], 'Sign No. 2');
  await treeHoldsTheScreen(p);
  await p.press('Escape');
  await farewellHeard(p, heard);
  // What the quiz asks of its user was said at the start alone.
  assert.ok(!everything.includes(intro), everything.join('|'));
  await p.close();
});

// axe-core's rules over the page as it stands: each rule it breaks, with the
// impact axe gives it ("region (moderate)").
async function axeViolations(p) {
  const source = readFileSync(join(process.env.NPM_PREFIX, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
  return p.evaluate(async (src) => {
    if (!window.axe) {
      const script = document.createElement('script');
      script.textContent = src;
      document.head.append(script);
    }
    const result = await window.axe.run(document, {resultTypes: ['violations']});
    return result.violations.map((v) => `${v.id} (${v.impact})`);
  }, source);
}

// Every state a page passes through (the list, a quiz's first screen, a question,
// its end line): one main landmark, one h1, all of it in landmarks, and nothing
// axe calls serious or critical.
test('axe-core finds one main landmark and one heading, and nothing serious, in every state', async () => {
  const plays = {
    'index.html': null,
    'signquiz.html': ['F2', 'F1', 'Space'],
    'rulequiz.html': ['Space'],
  };
  for (const [page, toQuestion] of Object.entries(plays)) {
    const p = toQuestion ? await open(page) : await browser.newPage();
    if (!toQuestion) await p.goto(`${base}/${page}`);
    const check = async (state) => {
      const found = await axeViolations(p);
      for (const rule of ['landmark-one-main', 'page-has-heading-one', 'region'])
        assert.ok(!found.some((v) => v.startsWith(`${rule} `)), `${page}, ${state}: ${found.join(', ')}`);
      assert.deepEqual(found.filter((v) => /\((serious|critical)\)$/.test(v)), [], `${page}, ${state}`);
      assert.equal(await p.evaluate(() => document.querySelectorAll('main, [role="main"]').length), 1, `${page}, ${state}`);
      assert.equal(await p.evaluate(() => document.querySelectorAll('h1').length), 1, `${page}, ${state}`);
    };
    await check('first screen');
    if (toQuestion) {
      for (const key of toQuestion) {
        await p.press(key);
        await waitingForUser(p);
      }
      await check('a question');
      await p.press('Escape');
      await waitingForUser(p);
      await p.press('Space');
      await ended(p);
      await check('the end line');
    }
    await p.close();
  }
});

// A GET of `path` as it is written (no normalising of "..") with the headers
// given; resolves to {status, headers, body}.
function get(base, path, headers = {}) {
  const {hostname, port} = new URL(base);
  return new Promise((resolve, reject) => {
    request({hostname, port, path, headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject).end();
  });
}

test('make serve serves the site alone, compressed, and 404 for the rest of the build', async () => {
  const site = join(webDir, 'site');
  // What is published: pages, programs, styles, icons; nothing the build made beside them.
  for (const name of readdirSync(site))
    assert.ok(['.html', '.js', '.wasm', '.css', '.png', '.webmanifest'].includes(extname(name)), name);
  // The server as make serve starts it, on a free port.
  const tool = join(dirname(fileURLToPath(import.meta.url)), '../../../hosts/page/site/serve-site.mjs');
  const child = spawn(process.execPath, [tool, site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  try {
    const base = await new Promise((resolve, reject) => {
      child.stdout.once('data', (d) => resolve(String(d).trim().replace(/\/$/, '')));
      child.once('exit', (code) => reject(new Error(`the server ended: ${code}`)));
    });
    for (const path of ['/CMakeCache.txt', '/compile_commands.json', '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt',
                        '/..%2fcompile_commands.json', '/site/../CMakeCache.txt', '/x/../../Makefile',
                        '/%2E%2E%5Ccompile_commands.json', '/CMakeFiles/', '/.hidden', '/nothing.html'])
      assert.equal((await get(base, path)).status, 404, path);
    const index = await get(base, '/');
    assert.equal(index.status, 200);
    assert.match(index.headers['content-type'], /^text\/html/);
    const wasm = readFileSync(join(site, 'signquiz.wasm'));
    const plain = await get(base, '/signquiz.wasm');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, wasm);
    const br = await get(base, '/signquiz.wasm', {'Accept-Encoding': 'gzip, deflate, br'});
    assert.equal(br.headers['content-encoding'], 'br');
    assert.equal(br.headers['content-type'], 'application/wasm');
    assert.ok(br.body.length < wasm.length / 2, `brotli: ${br.body.length} of ${wasm.length} bytes`);
    assert.deepEqual(brotliDecompressSync(br.body), wasm);
    const gz = await get(base, '/rulequiz.js', {'Accept-Encoding': 'gzip'});
    assert.equal(gz.headers['content-encoding'], 'gzip');
    assert.deepEqual(gunzipSync(gz.body), readFileSync(join(site, 'rulequiz.js')));
  } finally {
    child.kill();
  }
});

// make serve's server as make serve starts it, on a free port: resolves to
// {base, child}; its end, should it end, rejects `ended`.
async function serveSiteProcess(site) {
  const tool = join(dirname(fileURLToPath(import.meta.url)), '../../../hosts/page/site/serve-site.mjs');
  const child = spawn(process.execPath, [tool, site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const ended = new Promise((resolve, reject) => {
    child.once('exit', (code, signal) => reject(new Error(`the server ended: ${code ?? signal}`)));
  });
  ended.catch(() => {});
  const base = await Promise.race([ended, new Promise((resolve) => {
    child.stdout.once('data', (d) => resolve(String(d).trim().replace(/\/$/, '')));
  })]);
  return {base, child, ended};
}

// What a server says to `bytes` sent raw on a connection of their own: its
// first line, or '' when it closes the connection without a word.
function rawRequest(base, bytes) {
  const {hostname, port} = new URL(base);
  return new Promise((resolve, reject) => {
    const socket = connect(Number(port), hostname, () => socket.end(bytes));
    let got = Buffer.alloc(0);
    socket.on('data', (d) => { got = Buffer.concat([got, d]); });
    socket.on('close', () => resolve(got.toString('latin1').split('\r\n')[0]));
    socket.on('error', reject);
  });
}
const requestLine = (target) => Buffer.from(`GET ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`, 'latin1');

test('make serve\'s server answers every request target with a status, and serves on', async () => {
  const {base, child, ended} = await serveSiteProcess(join(webDir, 'site'));
  try {
    // Targets that once ended it; the address forms a proxy is sent; the site's own.
    const targets = [
      ['//', 200], ['///', 200], ['//:', 404], ['//@', 404], ['//[', 404], ['//%', 404], ['/\\', 404], ['/\\\\', 404],
      ['//x:99999', 404], ['// ', 200], ['/%', 404], ['/?', 200], ['/#', 200],
      ['http://[', 400], ['https://', 400], ['http://x:99999/', 400], ['*', 400], ['x', 400],
      ['http://x/signquiz.html', 200], ['https://x/nothing.html', 404], ['/signquiz.html?data=%zz', 200],
    ];
    for (const [target, status] of targets) {
      const line = await Promise.race([ended, rawRequest(base, requestLine(target))]);
      assert.match(line, new RegExp(`^HTTP/1\\.1 ${status} `), JSON.stringify(target));
    }
    // Request lines made at random (the same ones each run) from what URLs,
    // paths and request lines are made of, bytes past ASCII among them: each
    // gets a status line.
    let seed = 12345;
    const random = (n) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return Math.floor((seed / 2147483648) * n);
    };
    const pieces = ['/', '//', '\\', ':', '@', '[', ']', '%', '%2f', '%00', '%zz', '?', '#', '*', '.', '..', ' ', '\t',
                    'http:', 'https://', 'x', 'signquiz.html', ':99999', '\xff', '\xfe', '~', ';', '\x7f'];
    const methods = ['GET', 'HEAD', 'POST', 'OPTIONS', 'G\xe9T', ''];
    for (let i = 0; i < 300; ++i) {
      let target = '';
      for (let n = 1 + random(8); n > 0; --n) target += pieces[random(pieces.length)];
      const version = ['HTTP/1.1', 'HTTP/1.0', 'HTTP/9.9', ''][random(4)];
      const bytes = Buffer.from(`${methods[random(methods.length)]} ${target} ${version}\r\nHost: x\r\n` +
                                'Connection: close\r\n\r\n', 'latin1');
      const line = await Promise.race([ended, rawRequest(base, bytes)]);
      assert.match(line, /^HTTP\/1\.[01] [1-5]\d\d /, JSON.stringify(bytes.toString('latin1')));
    }
    const index = await get(base, '/');
    assert.equal(index.status, 200, 'the site after them all');
  } finally {
    child.kill();
  }
});

test('make serve\'s server reads Accept-Encoding\'s weights as HTTP does', async () => {
  const wasm = readFileSync(join(webDir, 'site', 'signquiz.wasm'));
  const own = await serveSite(join(webDir, 'site'));
  try {
    // What each header gets: the coding of the greatest weight above 0, brotli
    // before gzip of the same; a weight written any other way takes nothing.
    const cases = [
      ['br', 'br'], ['gzip, br', 'br'], ['br;q=1.000, gzip', 'br'], ['br;q=0, gzip', 'gzip'],
      ['br;q=0.0, gzip;q=0.001', 'gzip'], ['br;q=-1', undefined], ['br;q=abc', undefined], ['br;q=1.5', undefined],
      ['br;q=0.5555', undefined], ['br;q=, gzip', 'gzip'], ['br;q=0.5, gzip;q=0.8', 'gzip'], ['BR ; Q=0.9', 'br'],
      ['*', 'br'], ['*;q=0', undefined], ['gzip;q=0, *', 'br'], ['br;q=0, *;q=0.5', 'gzip'], ['identity', undefined],
      ['', undefined], [',,;', undefined],
    ];
    for (const [header, encoding] of cases) {
      const got = await get(own.base, '/signquiz.wasm', {'Accept-Encoding': header});
      assert.equal(got.headers['content-encoding'], encoding, JSON.stringify(header));
      const body = encoding === 'br' ? brotliDecompressSync(got.body) : encoding === 'gzip' ? gunzipSync(got.body) : got.body;
      assert.deepEqual(body, wasm, JSON.stringify(header));
    }
  } finally {
    own.close();
  }
});

test('make serve\'s server compresses each file once, before it serves, and never on a request', async () => {
  // Each compression the server asks of zlib: its name and the length of what
  // it was given (the server's imports follow the module's own, once synced).
  const zlib = createRequire(import.meta.url)('node:zlib');
  const made = [];
  const kept = {brotliCompress: zlib.brotliCompress, gzip: zlib.gzip,
                brotliCompressSync: zlib.brotliCompressSync, gzipSync: zlib.gzipSync};
  for (const [name, original] of Object.entries(kept)) {
    zlib[name] = function (bytes, ...rest) {
      made.push(`${name} ${bytes.length}`);
      return original.call(this, bytes, ...rest);
    };
  }
  syncBuiltinESMExports();
  // A copy of its own: files the server has not compressed before.
  const site = join(scratch, 'compressed-once');
  cpSync(join(webDir, 'site'), site, {recursive: true});
  try {
    const own = await serveSite(site);
    const atStart = made.length;
    try {
      const files = readdirSync(site).filter((name) => !name.endsWith('.png'));
      assert.equal(atStart, 2 * files.length, made.join(', '));
      for (let round = 0; round < 2; ++round) {
        for (const name of files) {
          for (const encoding of ['br', 'gzip']) {
            const got = await get(own.base, `/${name}`, {'Accept-Encoding': encoding});
            assert.equal(got.headers['content-encoding'], encoding, name);
          }
        }
      }
      assert.equal(made.length, atStart, 'compressed again on a request');
    } finally {
      own.close();
    }
  } finally {
    Object.assign(zlib, kept);
    syncBuiltinESMExports();
  }
});

// The site as an app: Chromium with a profile of its own (an off-the-record
// one installs nothing), at the site served from `site`.
let profiles = 0;
async function appBrowser() {
  const profile = join(scratch, `profile-${++profiles}`);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: programs.chromium(), headless: true, args: ['--no-sandbox'], viewport: {width: 1024, height: 800}});
  const errors = [];
  context.on('page', (p) => {
    p.on('pageerror', (e) => errors.push(String(e)));
    p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  });
  return {context, errors};
}

// The page is shown by the site's worker, its cache filled: the names of the
// site's caches.
async function keptByWorker(p) {
  await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
  return p.evaluate(() => caches.keys());
}

const siteTool = join(dirname(fileURLToPath(import.meta.url)), '../../../hosts/page/site/finish-site.mjs');
const workerTemplate = join(dirname(fileURLToPath(import.meta.url)), '../../../hosts/page/site/sw.js');
const siteHash = (site) => readFileSync(join(site, 'sw.js'), 'utf8').match(/SITE_HASH = '([0-9a-f]+)'/)[1];

test('each quiz installs as an app: Chromium finds no installability error', async () => {
  const {context, errors} = await appBrowser();
  for (const page of ['signquiz.html', 'rulequiz.html']) {
    const p = await context.newPage();
    await p.goto(`${base}/${page}`);
    await keptByWorker(p);
    const cdp = await context.newCDPSession(p);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], page);
    const {url, errors: manifestErrors} = await cdp.send('Page.getAppManifest');
    assert.equal(url, `${base}/${page.replace('.html', '.webmanifest')}`);
    assert.deepEqual(manifestErrors, [], page);
    await cdp.detach();
    await p.close();
  }
  assert.deepEqual(errors, []);
  await context.close();
});

// No network: the site's server stopped once the page has loaded (what any
// engine can be put through), in a browser with a profile of its own (where
// workers are kept).
test('loaded once, then with no network, each quiz still plays and the list still shows', async () => {
  const own = await serve(webDir);
  const app = await launch(engine, {scratch, profile: true});
  const p = await app.newPage();
  await p.goto(`${own.base}/signquiz.html`);
  assert.deepEqual(await keptByWorker(p), [`road-quizzes-${siteHash(join(webDir, 'site'))}`]);
  own.close();
  await p.reload();
  await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                          {timeout: 30000});
  assert.equal(await shows(p, 'signquiz-control-menu'), 0, 'control menu');
  await p.press('F2');
  assert.equal(await shows(p, 'signquiz-test-menu'), 0, 'test menu');
  // The other quiz and the list, never visited, were kept with the rest.
  await p.goto(`${own.base}/rulequiz.html`);
  await waitingForUser(p);
  assert.match(await text(p), /Press any key to begin/);
  await p.press('Space');
  await waitingForUser(p);
  assert.match(await text(p), /Question No\. 1 /);
  await p.goto(`${own.base}/`);
  assert.equal(await p.evaluate(() => document.querySelector('h1').textContent), 'Road quizzes');
  // So were the self-contained files.
  for (const program of ['signquiz', 'rulequiz']) {
    await p.goto(`${own.base}/${program}-standalone.html`);
    await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                            {timeout: 30000});
    if (program === 'signquiz') assert.equal(await shows(p, 'signquiz-control-menu'), 0, program);
    else assert.match(await text(p), /Press any key to begin/, program);
  }
  assert.deepEqual(await p.errors(), []);
  await p.close();
  await app.close();
});

// The SHA-256 sum of a file of the site, as the worker reckons it.
const siteSum = (name) => createHash('sha256').update(readFileSync(join(webDir, 'site', name))).digest('hex');

test('a first visit asks the server for each file once: the worker takes what the page has', async () => {
  const asked = [];
  const own = await serve(webDir, {asked});
  const app = await launch(engine, {scratch, profile: true});
  try {
    const p = await app.newPage();
    await p.goto(`${own.base}/signquiz.html`);
    const [cache] = await keptByWorker(p);
    // Every file of the site is kept, the self-contained ones too, each the build's own.
    const kept = await p.evaluate(async (name) => {
      const c = await caches.open(name);
      const sums = {};
      for (const request of await c.keys()) {
        const bytes = await (await c.match(request)).arrayBuffer();
        sums[new URL(request.url).pathname.slice(1)] =
            Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), (b) => b.toString(16).padStart(2, '0')).join('');
      }
      return sums;
    }, cache);
    const site = readdirSync(join(webDir, 'site')).filter((name) => name !== 'sw.js').sort();
    assert.deepEqual(Object.keys(kept).sort(), site);
    for (const name of site) assert.equal(kept[name], siteSum(name), name);
    // Before the worker, the page asked for its own files alone: those it and
    // its manifest name.
    const mine = new Set(['signquiz.html', 'signquiz.wasm', 'signquiz.js', 'quiz.css', 'signquiz.webmanifest',
                          ...[32, 64, 128, 256].map((size) => `signquiz-${size}.png`)].map((name) => `/${name}`));
    const first = asked.slice(0, asked.indexOf('/sw.js'));
    assert.ok(asked.includes('/sw.js') && first.length > 0, asked.join(' '));
    assert.deepEqual(first.filter((target) => !mine.has(target)), [], `before the worker: ${first.join(' ')}`);
    // And none of them was asked for twice.
    const twice = asked.map((target) => target.replace(/[?#].*$/, '')).filter((t, i, all) => all.indexOf(t) !== i);
    assert.deepEqual(twice, [], `asked for: ${asked.join(' ')}`);
    assert.deepEqual(await p.errors(), []);
    await p.close();
  } finally {
    own.close();
    await app.close();
  }
});

test('a damaged copy in the worker\'s cache is never served: the server\'s is, and mends it', async () => {
  const js = readFileSync(join(webDir, 'site', 'rulequiz.js'), 'latin1');
  const own = await serve(webDir);
  const app = await launch(engine, {scratch, profile: true});
  try {
    const p = await app.newPage();
    await p.goto(`${own.base}/rulequiz.html`);
    const [cache] = await keptByWorker(p);
    // The code cut to 10 bytes, the script cut in half: each put in the cache
    // in the place of the build's copy.
    for (const [name, type, body] of [['rulequiz.wasm', 'application/wasm', 'AGFzbQEAAAABBg=='],
                                      ['rulequiz.js', 'text/javascript', Buffer.from(js.slice(0, js.length / 2), 'latin1').toString('base64')]]) {
      await p.evaluate(async ([cache, name, type, body]) => {
        const c = await caches.open(cache);
        await c.put(new URL(name, location.href).href,
                    new Response(Uint8Array.from(atob(body), (ch) => ch.charCodeAt(0)), {headers: {'Content-Type': type}}));
      }, [cache, name, type, body]);
      // A visit of its own (WebKitGTK's reload takes what the page had from
      // its memory, and asks the worker nothing).
      await p.goto(`${own.base}/rulequiz.html?after=${name}`);
      await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                              {timeout: 30000});
      assert.match(await text(p), /Press any key to begin/, name);
      const mended = await p.evaluate(async ([cache, name]) => {
        const bytes = await (await (await caches.open(cache)).match(new URL(name, location.href).href)).arrayBuffer();
        return Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), (b) => b.toString(16).padStart(2, '0')).join('');
      }, [cache, name]);
      assert.equal(mended, siteSum(name), `${name} mended in the cache`);
    }
    // The mended copies play with no network.
    own.close();
    await p.reload();
    await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                            {timeout: 30000});
    assert.match(await text(p), /Press any key to begin/, 'offline');
    assert.deepEqual(await p.errors(), []);
    await p.close();
  } finally {
    own.close();
    await app.close();
  }
});

// A new build is a new site folder served at the same address: the old
// build's server stopped, the new one's started on its port.
test('a new build is taken at the next visit: its cache comes, the old one goes', async () => {
  const site = join(scratch, 'first-build');
  cpSync(join(webDir, 'site'), site, {recursive: true});
  let own = await serveSite(site);
  const app = await launch(engine, {scratch, profile: true});
  try {
    const p = await app.newPage();
    await p.goto(`${own.base}/signquiz.html`);
    const before = siteHash(site);
    assert.deepEqual(await keptByWorker(p), [`road-quizzes-${before}`]);
    assert.equal(await p.title(), 'Road sign quiz');
    // The next build: one page's words changed, and the worker made again.
    const next = join(scratch, 'next-build');
    cpSync(site, next, {recursive: true});
    const page = join(next, 'signquiz.html');
    writeFileSync(page, readFileSync(page, 'utf8').replace('<title>Road sign quiz</title>',
                                                          '<title>Road sign quiz, built again</title>'));
    execFileSync(process.execPath, [siteTool, next, workerTemplate]);
    const after = siteHash(next);
    assert.notEqual(after, before);
    const port = Number(new URL(own.base).port);
    own.close();
    own = await serveSite(next, port);
    // The next visit: the page of the old build comes first, from its cache;
    // the new build's worker takes over and the page loads again, new.
    await p.goto(`${own.base}/signquiz.html`);
    let title = '';
    for (let tries = 0; tries < 300 && title !== 'Road sign quiz, built again'; ++tries) {
      await p.waitForTimeout(100);
      title = await p.title().catch(() => '');
    }
    assert.equal(title, 'Road sign quiz, built again', 'the new build on show');
    await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                            {timeout: 30000});
    assert.equal(await shows(p, 'signquiz-control-menu'), 0, 'the new build plays');
    assert.deepEqual(await keptByWorker(p), [`road-quizzes-${after}`]);
    // And it is what the site shows with no network.
    own.close();
    await p.reload();
    await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                            {timeout: 30000});
    assert.equal(await p.title(), 'Road sign quiz, built again');
    assert.deepEqual(await p.errors(), []);
    await p.close();
  } finally {
    own.close();
    await app.close();
  }
});

// What the page asks of anything beyond itself, as the page's own record has
// it: its navigation entries (one: the page loaded once), the resources it
// fetched over the network since (the resource timing record; engines keep
// none for file: addresses), and every address its own elements and styles
// name for the engine to fetch: src, srcset, poster and data attributes, a
// <link>'s href, url() and @import in its style sheets and style attributes.
// data: URLs aside: what they hold is in the page already.
const askedFor = (p) => p.evaluate(() => {
  const outside = (url) => url && !/^data:/i.test(url.trim());
  const inStyle = (text) => [...text.matchAll(/url\(\s*([^)]*)\)|@import\s+(['"][^'"]*['"])/gi)]
      .map((m) => (m[1] || m[2]).trim().replace(/^['"]|['"]$/g, ''));
  const named = [];
  for (const e of document.querySelectorAll('[src], [srcset], [poster], object[data], link[href]'))
    for (const attribute of ['src', 'srcset', 'poster', 'data', 'href'])
      if (e.hasAttribute(attribute) && (attribute !== 'href' || e.localName === 'link') &&
          (attribute !== 'data' || e.localName === 'object'))
        named.push(e.getAttribute(attribute));
  for (const sheet of document.styleSheets) {
    // A sheet of its own file: its rules are not the page's to read.
    if (sheet.href) named.push(sheet.href);
    else for (const rule of sheet.cssRules) named.push(...inStyle(rule.cssText));
  }
  for (const e of document.querySelectorAll('[style]')) named.push(...inStyle(e.getAttribute('style')));
  return {
    page: location.href,
    loads: performance.getEntriesByType('navigation').length,
    fetched: performance.getEntriesByType('resource').map((e) => e.name).filter(outside),
    named: named.filter(outside),
  };
});

test('each quiz\'s self-contained file, alone in a folder, plays opened from disk', async () => {
  // Copied alone: nothing beside it to fetch, and no server.
  const alone = join(scratch, 'alone');
  for (const program of ['signquiz', 'rulequiz'])
    cpSync(join(webDir, 'site', `${program}-standalone.html`), join(alone, `${program}-standalone.html`));
  const file = (program) => pathToFileURL(join(alone, `${program}-standalone.html`)).href;
  const p = await browser.newPage();
  await p.goto(file('rulequiz'));
  await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                          {timeout: 30000});
  assert.equal(await p.title(), 'Rules of the road quiz');
  const slack = await cellSlack(p);
  assert.ok(await shows(p, 'rulequiz-title', slack) <= slack, 'title');
  await p.press('Space');
  await waitingForUser(p);
  assert.match(await text(p), /Question No\. 1 /);
  await p.press('Digit1');
  await p.waitForFunction(() => /WRONG|CORRECT|RIGHT|Well done/i.test(UTF8ToString(Module._quiz_text_screen())), null,
                          {timeout: 10000});
  assert.deepEqual(await askedFor(p), {page: file('rulequiz'), loads: 1, fetched: [], named: []});
  await p.goto(file('signquiz'));
  await p.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true, null,
                          {timeout: 30000});
  assert.equal(await shows(p, 'signquiz-control-menu'), 0, 'control menu');
  await p.press('F2');
  assert.equal(await shows(p, 'signquiz-test-menu'), 0, 'test menu');
  assert.deepEqual(await askedFor(p), {page: file('signquiz'), loads: 1, fetched: [], named: []});
  assert.deepEqual(await p.errors(), []);
  await p.close();
});

test('an ordinary page opened from disk says in one line that it needs a web server', async () => {
  // On a desktop, and on a phone (where the engine can put a page on one).
  const sizes = engine === 'webkit' ? [null] : [null, {width: 390, height: 844}];
  for (const phone of sizes) {
    const p = await browser.newPage(phone ? {phone} : {});
    for (const program of ['signquiz', 'rulequiz']) {
      const where = `${program}${phone ? ' on a phone' : ''}`;
      await p.goto(pathToFileURL(join(webDir, 'site', `${program}.html`)).href);
      const end = await ended(p);
      assert.equal(end.status, 'server');
      assert.equal(end.said, 'This page needs a web server.');
      // One line: the words are laid out on a single row, whole; the file to
      // open instead is a link beside them, whole on the screen.
      const box = await p.evaluate(() => {
        const t = document.getElementById('end-text'), a = document.getElementById('end-link');
        const r = a.getBoundingClientRect();
        return {lines: t.getClientRects().length, whole: t.scrollWidth <= t.clientWidth,
                link: {text: a.textContent, href: a.href, whole: a.scrollWidth <= a.clientWidth,
                       inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
                       big: r.width >= 44 && r.height >= 44}};
      });
      const file = pathToFileURL(join(webDir, 'site', `${program}-standalone.html`)).href;
      assert.deepEqual(box, {lines: 1, whole: true,
                             link: {text: `Open ${program}-standalone.html`, href: file, whole: true, inside: true, big: true}},
                       where);
      if (process.env.PAGE_SHOTS)
        await p.screenshot(join(process.env.PAGE_SHOTS, `${program}-from-disk${phone ? '-phone' : ''}.png`));
    }
    await p.close();
  }
});

if (only && chosen === 0) throw new Error(`PAGE_TEST=${JSON.stringify(only)} starts no test's name`);
