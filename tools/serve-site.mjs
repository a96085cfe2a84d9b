// The web site (make web's <build>/web/site) served as a real host serves it:
// that folder alone, every text and program file compressed (brotli, else gzip)
// when the browser takes it, on 127.0.0.1. make serve runs it; the page tests
// and the page figures use the same server.
//   node tools/serve-site.mjs <site folder> [port]
import {createServer} from 'node:http';
import {readFileSync, realpathSync, statSync} from 'node:fs';
import {extname, join, sep} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';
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

// The encodings the browser takes, from its Accept-Encoding.
function accepted(header) {
  const taken = new Set();
  for (const item of String(header || '').split(',')) {
    const [name, ...params] = item.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (q && Number(q.slice(2)) === 0) continue;
    if (name) taken.add(name);
  }
  return taken;
}

// Serves the folder `site` on `port` (0: any free one); resolves to {base, close}.
// `around(req, res, next)`, when given, takes each request first: next() serves
// it as ever (the page tests put a server that falls short around it).
export async function serveSite(site, port = 0, {around} = {}) {
  const root = realpathSync(site);
  // Each file's compressed forms, made once for each version of it.
  const made = new Map();
  const answer = (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'});
      res.end();
      return;
    }
    const file = resolveIn(root, new URL(req.url, 'http://site').pathname);
    if (!file) {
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
    let body = readFileSync(file);
    if (compressible.has(ext)) {
      headers.Vary = 'Accept-Encoding';
      const taken = accepted(req.headers['accept-encoding']);
      const encoding = taken.has('br') ? 'br' : taken.has('gzip') ? 'gzip' : null;
      if (encoding) {
        const key = `${file}\0${statSync(file).mtimeMs}\0${encoding}`;
        if (!made.has(key)) {
          made.set(key, encoding === 'br'
              ? brotliCompressSync(body, {params: {[constants.BROTLI_PARAM_QUALITY]: 11,
                                                   [constants.BROTLI_PARAM_SIZE_HINT]: body.length}})
              : gzipSync(body, {level: 9}));
        }
        body = made.get(key);
        headers['Content-Encoding'] = encoding;
      }
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
  const server = createServer(around ? (req, res) => around(req, res, () => answer(req, res)) : answer);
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
    console.error('usage: node tools/serve-site.mjs <site folder> [port]');
    process.exit(2);
  }
  const {base} = await serveSite(site, Number(port || 0));
  console.log(`${base}/`);
}
