// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The web site (make web's <build>/web/site) served as a real host serves it:
// that folder alone, every text and program file compressed (brotli, else gzip)
// when the browser takes it, on 127.0.0.1. make serve runs it; the page tests
// and the page figures use the same server.
//   node hosts/page/site/serve-site.mjs <site folder> [port]
import {createServer} from 'node:http';
import {readdirSync, readFileSync, realpathSync, statSync} from 'node:fs';
import {extname, join, sep} from 'node:path';
import {brotliCompress, constants, gzip} from 'node:zlib';
import {pathToFileURL} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};
// PNG is compressed already.
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.webmanifest', '.json', '.svg', '.txt']);

// The file under `root` that a request's path names, or null: no part of the
// path may be empty of meaning ("..") or hidden (".name"), and what it names,
// links followed, must lie inside the folder and be a regular file.
function resolveIn(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (path.includes('\0') || path.includes('\\')) return null;
  const parts = path.split('/').filter((p) => p !== '');
  if (parts.some((p) => p.startsWith('.'))) return null;
  let file = join(root, ...parts);
  try {
    if (statSync(file).isDirectory()) file = join(file, 'index.html');
    const real = realpathSync(file);
    if (!real.startsWith(root + sep) || !statSync(real).isFile()) return null;
    return real;
  } catch {
    return null;
  }
}

// The path a request's target names, or null when it names none. An origin
// server is sent a path ("/a/b?x"), or, as a proxy is, the whole address
// ("http://host/a/b"); anything else, or an address that does not parse, names
// nothing here.
export function targetPath(target) {
  const text = String(target);
  if (text.startsWith('/')) return text.replace(/[?#].*$/s, '');
  if (!/^https?:\/\//i.test(text)) return null;
  try {
    return new URL(text).pathname;
  } catch {
    return null;
  }
}

// The encodings the browser takes, from its Accept-Encoding, best first: each
// coding with a weight above 0, where a weight is "q=" and a number from 0 to 1
// with at most three decimals. A weight written any other way takes nothing.
// "*" stands for every coding not named.
export function accepted(header, offered = ['br', 'gzip']) {
  const weights = new Map();
  for (const item of String(header || '').split(',')) {
    const [name, ...params] = item.split(';').map((p) => p.trim().toLowerCase());
    if (!name) continue;
    let q = 1;
    for (const param of params) {
      const m = /^q\s*=\s*(.*)$/.exec(param);
      if (!m) continue;
      q = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(m[1]) ? Number(m[1]) : 0;
    }
    weights.set(name, q);
  }
  const weight = (name) => (weights.has(name) ? weights.get(name) : weights.get('*') || 0);
  // Of equal weights, the order offered (the smaller first).
  return offered.filter((name) => weight(name) > 0)
      .sort((a, b) => weight(b) - weight(a) || offered.indexOf(a) - offered.indexOf(b));
}

// Off the server's thread (zlib's own pool), so that serving goes on meanwhile.
const offThread = (compress) => (body, options) =>
  new Promise((resolve, reject) => compress(body, options, (error, made) => (error ? reject(error) : resolve(made))));
const brotli = (body, options) => offThread(brotliCompress)(body, options);
const gzipped = (body, options) => offThread(gzip)(body, options);
// Each file's compressed forms, made once for each version of it (its path,
// size and time of change), in this process: a server started again on the
// same folder does not make them again.
const made = new Map();
function compressed(file, body, encoding) {
  const {size, mtimeMs} = statSync(file);
  const key = `${file}\0${size}\0${mtimeMs}\0${encoding}`;
  if (!made.has(key)) {
    made.set(key, encoding === 'br'
        ? brotli(body, {params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length}})
        : gzipped(body, {level: 9}));
  }
  return made.get(key);
}

// Serves the folder `site` on `port` (0: any free one); resolves to {base, close}
// once every file is compressed, so that no request waits for another's. A file
// that changes while it serves is compressed again off the server's thread,
// by the first request that wants it. Every request is answered with a status,
// whatever its target; what cannot be read is a 404, what fails inside a 500.
// `around(req, res, next)`, when given, takes each request first: next() serves
// it as ever (the page tests put a server that falls short around it).
export async function serveSite(site, port = 0, {around} = {}) {
  const root = realpathSync(site);
  const ready = [];
  for (const name of readdirSync(root)) {
    const file = join(root, name);
    if (name.startsWith('.') || !compressible.has(extname(name)) || !statSync(file).isFile()) continue;
    const body = readFileSync(file);
    for (const encoding of ['br', 'gzip']) ready.push(compressed(file, body, encoding));
  }
  await Promise.all(ready);
  const answer = async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'});
      res.end();
      return;
    }
    const path = targetPath(req.url);
    if (path === null) {
      res.writeHead(400, {'Content-Type': 'text/plain; charset=utf-8'});
      res.end('Bad request\n');
      return;
    }
    const file = resolveIn(root, path);
    let body = null;
    try {
      if (file) body = readFileSync(file);
    } catch {
      body = null;
    }
    if (!body) {
      res.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'});
      res.end('Not found\n');
      return;
    }
    const ext = extname(file);
    const headers = {
      'Content-Type': types[ext] || 'application/octet-stream',
      'X-Content-Type-Options': 'nosniff',
      // Looked at again on each visit: a new build is taken at once.
      'Cache-Control': 'no-cache',
    };
    if (compressible.has(ext)) {
      headers.Vary = 'Accept-Encoding';
      const [encoding] = accepted(req.headers['accept-encoding']);
      if (encoding) {
        body = await compressed(file, body, encoding);
        headers['Content-Encoding'] = encoding;
      }
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
  // Whatever goes wrong inside one request ends that request alone.
  const failed = (res, error) => {
    console.error(`serve-site: ${error && error.stack ? error.stack : error}`);
    if (res.headersSent) {
      res.destroy();
      return;
    }
    res.writeHead(500, {'Content-Type': 'text/plain; charset=utf-8'});
    res.end('Server error\n');
  };
  const handle = (req, res) => {
    try {
      const done = around ? around(req, res, () => answer(req, res).catch((e) => failed(res, e))) : answer(req, res);
      Promise.resolve(done).catch((e) => failed(res, e));
    } catch (e) {
      failed(res, e);
    }
  };
  const server = createServer(handle);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  // Closed, it drops the connections a browser keeps open too: nothing more is served.
  const close = () => {
    server.close();
    server.closeAllConnections();
  };
  return {base: `http://127.0.0.1:${server.address().port}`, close};
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [site, port] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node hosts/page/site/serve-site.mjs <site folder> [port]');
    process.exit(2);
  }
  const {base} = await serveSite(site, Number(port || 0));
  console.log(`${base}/`);
}
