// What the page tests and the page figures share: the web build's site served
// on a port of its own on 127.0.0.1 by make serve's server, and the wait for the
// program to want the user.
import {join} from 'node:path';
import {serveSite, targetPath} from '../../../tools/serve-site.mjs';

// Serves the site of the web build folder `webDir` (its site/) as make serve
// does, on a port of its own; resolves to {base, close}. A server that falls
// short, for the page to cope with: `untyped` names the files it sends with no
// Content-Type, `missing` those it answers 404 for.
export function serve(webDir, {untyped = [], missing = []} = {}) {
  const around = (req, res, next) => {
    const name = (targetPath(req.url) || '').replace(/^\/+/, '');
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
  return serveSite(join(webDir, 'site'), 0, untyped.length || missing.length ? {around} : {});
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
