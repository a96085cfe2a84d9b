// What the page tests and the page figures share: the web build's site served
// on a port of its own on 127.0.0.1 by make serve's server, and the wait for the
// program to want the user.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {serveSite, targetPath} from '../../../tools/serve-site.mjs';

// Serves the site of the web build folder `webDir` (its site/) as make serve
// does, on a port of its own; resolves to {base, close}. A server that falls
// short, for the page to cope with: `untyped` names the files it sends with no
// Content-Type, `missing` those it answers 404 for. `clock` gives each quiz's
// page a clock the test can set: Date.now() moved on by window.clockShift ms
// (the programs draw their questions from the time).
export function serve(webDir, {untyped = [], missing = [], clock = false} = {}) {
  const around = (req, res, next) => {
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
  return serveSite(join(webDir, 'site'), 0, untyped.length || missing.length || clock ? {around} : {});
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
