// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the page tests and the page figures share: the web build's site served
// on a port of its own on 127.0.0.1 by make serve's server, and the wait for the
// program to want the user.
import {readFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {serveSite, targetPath} from '../../../hosts/page/site/serve-site.mjs';

// Serves the site of the web build folder `webDir` (its site/) as make serve
// does, on a port of its own; resolves to {base, close}. A server that falls
// short, for the page to cope with: `untyped` names the files it sends with no
// Content-Type, `missing` those it answers 404 for, `damaged` maps names to
// the bytes sent in their place, `stalled` names those whose headers and first
// 4 bytes it sends and then nothing more. `asked`, when given, is an array each
// request's target is pushed onto; `sent`, one each response's {target, bytes,
// at} is pushed onto once it has gone (its bytes with its headers, at the
// time, Date.now(), it went). `clock` gives each quiz's page a clock the test
// can set: Date.now() moved on by window.clockShift ms (the programs draw their
// questions from the time). The options are looked at on each request: a test
// that changes them mends the server.
export function serve(webDir, faults = {}) {
  const around = (req, res, next) => {
    const {untyped = [], missing = [], damaged = {}, stalled = [], asked, sent, clock = false} = faults;
    if (asked) asked.push(req.url);
    if (sent) {
      let bytes = 0;
      const count = (write) => function (chunk, ...rest) {
        if (chunk && typeof chunk !== 'function') bytes += Buffer.byteLength(chunk);
        return write.call(this, chunk, ...rest);
      };
      res.write = count(res.write);
      res.end = count(res.end);
      res.on('finish', () => {
        const head = Object.entries(res.getHeaders()).map(([k, v]) => `${k}: ${v}\r\n`).join('');
        sent.push({target: req.url, bytes: bytes + Buffer.byteLength(`HTTP/1.1 ${res.statusCode}\r\n${head}\r\n`),
                   at: Date.now()});
      });
    }
    const name = (targetPath(req.url) || '').replace(/^\/+/, '');
    if (clock && /^(signquiz|rulequiz)\.html$/.test(name)) {
      const page = readFileSync(join(webDir, 'site', name), 'utf8').replace('<head>', '<head>\n<script>' +
          '(() => { const now = Date.now; Date.now = () => now.call(Date) + (window.clockShift || 0); })();' +
          '</script>');
      res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store'});
      res.end(page);
      return;
    }
    if (missing.includes(name)) {
      res.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'});
      res.end('Not found\n');
      return;
    }
    const type = {'.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html'}[extname(name)];
    if (Object.prototype.hasOwnProperty.call(damaged, name)) {
      const body = Buffer.from(damaged[name]);
      res.writeHead(200, {'Content-Type': type || 'application/octet-stream', 'Content-Length': body.length,
                          'Cache-Control': 'no-cache'});
      res.end(body);
      return;
    }
    if (stalled.includes(name)) {
      const body = readFileSync(join(webDir, 'site', name));
      res.writeHead(200, {'Content-Type': type || 'application/octet-stream', 'Content-Length': body.length,
                          'Cache-Control': 'no-cache'});
      res.write(body.subarray(0, 4));
      return;
    }
    if (untyped.includes(name)) {
      const writeHead = res.writeHead;
      res.writeHead = (status, headers) => {
        const kept = {...headers};
        delete kept['Content-Type'];
        return writeHead.call(res, status, kept);
      };
    }
    next();
  };
  return serveSite(join(webDir, 'site'), 0, Object.keys(faults).length ? {around} : {});
}

// The program waits for the user: every key given is taken and it has wanted
// input for 300 ms on end (a pause, such as a verdict on show, does not).
export async function waitingForUser(p) {
  await p.waitForFunction(() => {
    const q = window.Module && Module.quiz;
    if (!q || q.events.length || !q.inputWanted) {
      if (q) q.calm = 0;
      return false;
    }
    q.calm = (q.calm || 0) + 1;
    return q.calm >= 6;
  }, null, {polling: 50, timeout: 60000});
  await p.evaluate(() => { Module.quiz.calm = 0; });
}

// The program waits for the user and the page has read all it wrote: the
// screen, the reader's whole text and what was said last agree until the next
// input.
export async function readerSettled(p) {
  await waitingForUser(p);
  await p.waitForFunction(() => Module.quiz.textWrites === Module._quiz_screen_writes(), null,
                          {polling: 50, timeout: 10000});
}
