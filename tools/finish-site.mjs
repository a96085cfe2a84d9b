// The last step of make web, once every file of the site is made: writes the
// site's service worker (sw.js) from its template, with the list of the
// site's files and a hash of their contents, the name of the cache it keeps
// them in. Run again on a changed site, it writes the worker of a new build.
//   node tools/finish-site.mjs <site folder> <worker template>
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, statSync, writeFileSync, renameSync} from 'node:fs';
import {join} from 'node:path';

const [site, workerTemplate] = process.argv.slice(2);
if (!site || !workerTemplate) {
  console.error('usage: node tools/finish-site.mjs <site folder> <worker template>');
  process.exit(2);
}

// Written whole or not at all: a server never sends half a file.
function put(path, text) {
  writeFileSync(path + '.part', text);
  renameSync(path + '.part', path);
}

// What the worker keeps: every file of the site but itself, in a fixed order.
const kept = readdirSync(site)
    .filter((name) => name !== 'sw.js' && !name.endsWith('.part') && statSync(join(site, name)).isFile())
    .sort();
const hash = createHash('sha256');
for (const name of kept) hash.update(`${name}\0${createHash('sha256').update(readFileSync(join(site, name))).digest('hex')}\n`);
const worker = readFileSync(workerTemplate, 'utf8')
    .replace('@QUIZ_SITE_HASH@', () => hash.digest('hex').slice(0, 20))
    .replace('@QUIZ_SITE_FILES@', () => JSON.stringify(kept));
put(join(site, 'sw.js'), worker);
