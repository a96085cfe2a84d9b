// What the page tests and the page figures share: the web build served on a
// port of its own on 127.0.0.1, and the wait for the program to want the user.
import {createServer} from 'node:http';
import {readFileSync} from 'node:fs';
import {join, extname, normalize} from 'node:path';

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
               '.png': 'image/png'};

// Serves `dir`; resolves to {base, close}.
export async function serve(dir) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    try {
      const body = readFileSync(join(dir, path === '/' ? 'index.html' : path));
      res.writeHead(200, {'Content-Type': types[extname(path)] || 'application/octet-stream'});
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {base: `http://127.0.0.1:${server.address().port}`, close: () => server.close()};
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
