// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The rules quiz under a real screen reader: Orca in its default mode, on a
// desktop of the test's own (Xvfb, a window manager, a private D-Bus session
// bus and the accessibility bus on it), its debug log on a terminal of its own
// so that every line comes as it is written. The browser (PAGE_ENGINE:
// chromium or firefox) shows the page in a window; the user's keys are typed
// into the X server, where Orca sees them first, as a user's would be. What
// Orca speaks is read back from the log's SPEECH OUTPUT lines: it has no
// speech server here, and says so, but logs each utterance all the same.
//   WEB_DIR=build/web NPM_PREFIX=build/node PAGE_ENGINE=firefox node --test screen_reader.test.mjs
import {test, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {programs} from './engines.mjs';
import {readerSettled, serve} from './page_server.mjs';

const engine = process.env.PAGE_ENGINE || 'chromium';
const installed = createRequire(join(resolve(process.env.NPM_PREFIX), 'package.json'));
const scratch = mkdtempSync(join(tmpdir(), 'screen-reader-'));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const started = [];

// The processes under `pid` (by their parents, as /proc has them).
function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {}
  }
  const found = [];
  const walk = (p) => {
    for (const [child, parent] of parents) if (parent === p) { found.push(child); walk(child); }
  };
  walk(pid);
  return found;
}

// Gone from the process table, not only ended: one screen reader counts
// another's that has ended and is not yet reaped.
const gone = (pid) => !existsSync(`/proc/${pid}`);

after(async () => {
  // Each process the test started and every one under it (the screen reader
  // runs in a session of its own, under its terminal), gone before the next
  // test may start its own: one screen reader ends itself when it finds another.
  const pids = started.flatMap((child) => [child.pid, ...descendants(child.pid)]);
  for (const pid of pids) {
    try { process.kill(pid, 'SIGKILL'); } catch {}
  }
  await until('the test\'s processes to end', () => pids.every(gone), 20000);
  rmSync(scratch, {recursive: true, force: true});
});

function start(command, args, env, options = {}) {
  const child = spawn(command, args, {env, detached: true, stdio: ['ignore', 'ignore', 'ignore'], ...options});
  started.push(child);
  return child;
}

// Waits for `check()` to give a truthy value, looking every `every` ms.
async function until(what, check, timeout = 30000, every = 100) {
  const end = Date.now() + timeout;
  for (;;) {
    const got = await check();
    if (got) return got;
    if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what}`);
    await sleep(every);
  }
}

// An X server on a display of its own, named on a pipe.
async function startX() {
  const x = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                  {detached: true, stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  started.push(x);
  let said = '';
  x.stdio[3].on('data', (d) => { said += String(d); });
  await until('Xvfb to name its display', () => said.includes('\n'), 10000);
  return `:${said.trim()}`;
}

// A session bus of its own: dbus-daemon prints its address.
async function startBus(env) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'],
                    {env, detached: true, stdio: ['ignore', 'pipe', 'ignore']});
  started.push(bus);
  let said = '';
  bus.stdout.on('data', (d) => { said += String(d); });
  await until('dbus-daemon to print its address', () => said.includes('\n'), 10000);
  return said.trim();
}

// The utterances of Orca's debug log, in order, each whole (an utterance of
// several lines goes on over lines that the log indents).
function spoken(log) {
  const said = [];
  if (!existsSync(log)) return said;
  for (const record of readFileSync(log, 'utf8').replace(/\r/g, '').split(/\n(?=\d\d:\d\d:\d\d\.\d+ - )/)) {
    const m = /^\S+ - SPEECH OUTPUT: '([\s\S]*)'\s*\[?\{/.exec(record);
    if (m) said.push(m[1].replace(/\n {18}/g, '\n'));
  }
  return said;
}

const xdotool = (env, ...args) => new Promise((done, fail) => {
  execFile('xdotool', args, {env}, (error, out) => (error ? fail(error) : done(out)));
});

async function openBrowser(env, home) {
  if (engine === 'chromium') {
    const {chromium} = installed('playwright-core');
    const browser = await chromium.launch({executablePath: programs.chromium(), headless: false, env,
                                           args: ['--no-sandbox', '--no-first-run', '--force-renderer-accessibility']});
    const context = await browser.newContext({viewport: null});
    const page = await context.newPage();
    return {page, close: () => browser.close()};
  }
  const puppeteer = installed('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: programs.firefox(), headless: false, userDataDir: join(home, 'firefox'),
    // A test's profile could have accessibility forced off; a user's has it on
    // as soon as a screen reader asks.
    extraPrefsFirefox: {'accessibility.force_disabled': -1},
    env: {...env, MOZ_CRASHREPORTER_DISABLE: '1'}});
  const page = await browser.newPage();
  return {page, close: () => browser.close()};
}

// The page as page_server.mjs's waits take it, over either driver's page.
const waitable = (page) => ({
  evaluate: (fn, arg) => page.evaluate(fn, arg),
  waitForFunction: (fn, arg, {timeout = 30000, polling = 100} = {}) => until(`the page: ${String(fn).slice(0, 80)}`,
                                                                              () => page.evaluate(fn, arg), timeout, polling),
});

// The question on the screen: its number's line, its words and five answers,
// as the page's reader text has them.
async function questionLines(page) {
  // A number alone (the speed sign beside the question) is not said.
  const lines = (await page.evaluate(() => UTF8ToString(Module._quiz_screen_text(0)))).split('\n')
      .map((l) => l.slice(1)).filter((l) => l && !/^\d+$/.test(l));
  const at = lines.findIndex((l) => /^Question No\. \d+$/.test(l));
  assert.ok(at >= 0, lines.join('|'));
  const question = lines.slice(at, at + 7);
  assert.match(question[1], /\S/);
  question.slice(2).forEach((answer, i) => assert.ok(answer.startsWith(`${i + 1} `), question.join('|')));
  return question;
}

// Whether `lines` come in that order within one utterance of `said`.
const heardInOrder = (said, lines) => said.some((u) => {
  let from = 0;
  for (const line of lines) {
    const at = u.indexOf(line, from);
    if (at < 0) return false;
    from = at + line.length;
  }
  return true;
});

test('under a screen reader in its default mode, the rules quiz is answered by its keys and heard whole', async () => {
  const home = join(scratch, 'home');
  const run = join(scratch, 'run');
  mkdirSync(home, {recursive: true});
  mkdirSync(run, {recursive: true, mode: 0o700});
  const display = await startX();
  const env = {...process.env, DISPLAY: display, HOME: home, XDG_RUNTIME_DIR: run,
               XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local', 'share'),
               XDG_CACHE_HOME: join(home, '.cache'),
               // Toolkits and browsers take part in accessibility.
               GNOME_ACCESSIBILITY: '1', ACCESSIBILITY_ENABLED: '1',
               // No speech server: one would wait for a sound card that is not there.
               SPEECHD_CMD: '/bin/false', SPEECHD_ADDRESS: `unix_socket:${join(run, 'no-speech.sock')}`};
  env.DBUS_SESSION_BUS_ADDRESS = await startBus(env);
  start('openbox', [], env);
  start(process.env.AT_SPI_BUS_LAUNCHER || '/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], env);
  const log = join(scratch, 'orca.log');
  // On a terminal its debug log is written line by line, not in blocks.
  start('script', ['-qfec', 'orca --debug-file=/dev/tty', log], env);
  await until('Orca to start', () => spoken(log).includes('Screen reader on.')).catch((error) => {
    error.message += `: ${existsSync(log) ? readFileSync(log, 'utf8').slice(-2000) : 'no log'}`;
    throw error;
  });

  const server = await serve(process.env.WEB_DIR);
  const {page, close} = await openBrowser(env, home);
  try {
    await page.goto(`${server.base}/rulequiz.html`);
    const ready = waitable(page);
    await ready.waitForFunction(() => window.Module && Module.quiz && Module.quiz.inputWanted === true);
    await readerSettled(ready);
    // The user gives the page the keyboard as any user would: a click on the
    // picture (the browser may have left it in its address bar).
    const {x, y} = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const left = 'mozInnerScreenX' in window ? mozInnerScreenX : screenX + (outerWidth - innerWidth) / 2;
      const top = 'mozInnerScreenY' in window ? mozInnerScreenY : screenY + outerHeight - innerHeight;
      return {x: Math.round(left + r.left + r.width / 2), y: Math.round(top + r.top + r.height / 2)};
    });
    await xdotool(env, 'mousemove', String(x), String(y), 'click', '1');
    await until('the picture to have the focus', () => page.evaluate(
        () => document.activeElement === document.getElementById('screen')));
    const before = spoken(log).length;
    const screen = () => page.evaluate(() => UTF8ToString(Module._quiz_text_screen()));

    // Any key starts the test; 1 answers the first question: the quiz takes
    // it, not the screen reader (whose browse mode would make it "next heading").
    await xdotool(env, 'key', 'space');
    await until('the first question', async () => /Question No\. 1 /.test(await screen()));
    await readerSettled(ready);
    const first = await questionLines(page);
    await until('the first question to be said', () => heardInOrder(spoken(log).slice(before), first), 15000);
    await xdotool(env, 'key', '1');
    // A right answer goes on to the next question; a wrong one asks for a key.
    await until('the next question or the prompt', async () => /Press any key|Question No\. 2 /.test(await screen()));
    if ((await screen()).includes('Press any key')) {
      await readerSettled(ready);
      await xdotool(env, 'key', 'space');
    }
    await until('the second question', async () => /Question No\. 2 /.test(await screen()));
    await readerSettled(ready);
    const second = await questionLines(page);
    await until('the second question to be said', () => heardInOrder(spoken(log).slice(before), second), 15000);

    const said = spoken(log).slice(before);
    const verdicts = said.filter((u) => /CORRECT|WRONG/.test(u));
    assert.equal(verdicts.length, 1, said.join(' | '));
    assert.match(verdicts[0], /^(CORRECT|WRONG\.\.The correct answer was No\. [1-5](\nPress any key for the next question)?)$/,
                 said.join(' | '));
    // The question, its answers in order, the verdict and the next question,
    // in that order; nothing about headings.
    const at = (lines) => said.findIndex((u) => heardInOrder([u], lines));
    assert.ok(at(first) < said.indexOf(verdicts[0]) && said.indexOf(verdicts[0]) < at(second), said.join(' | '));
    assert.ok(!said.some((u) => /heading/i.test(u)), said.join(' | '));
  } catch (error) {
    // What was said, to see why.
    error.message += `\nsaid: ${spoken(log).slice(-40).join(' | ')}`;
    throw error;
  } finally {
    await close();
    server.close();
  }
});
