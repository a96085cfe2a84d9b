// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The last step of make web, once every file of the site is made. It writes
// beside each quiz's page its self-contained copy, <program>-standalone.html,
// which plays opened straight from disk: the program's code (in base64), its
// script, the style sheet and the icons inside the one file. Then it writes the
// site's service worker (sw.js) from its template, with the list of the
// site's files, each with the SHA-256 sum of its contents (what the worker
// checks each copy against), and a hash of them all, the name of the cache it
// keeps them in. Each quiz's page is told the size of its program's code, for
// its loading to show how much of it has come. Run again on a changed site, it
// writes the worker of a new build.
//   node hosts/page/site/finish-site.mjs <site folder> <worker template>
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, statSync, writeFileSync, renameSync} from 'node:fs';
import {join} from 'node:path';

const [site, workerTemplate] = process.argv.slice(2);
if (!site || !workerTemplate) {
  console.error('usage: node hosts/page/site/finish-site.mjs <site folder> <worker template>');
  process.exit(2);
}

// Written whole or not at all: a server never sends half a file.
function put(path, text) {
  writeFileSync(path + '.part', text);
  renameSync(path + '.part', path);
}

const programs = ['signquiz', 'rulequiz'];
const standalone = (program) => `${program}-standalone.html`;

// `text` with `from` replaced by `to`, where `from` must be found.
function swap(text, from, to, what) {
  if (!text.includes(from)) throw new Error(`${what}: ${from} not found`);
  return text.replace(from, () => to);
}

// Text put inside a <script> or <style> element: nothing in it may end the
// element or open a comment the parser would follow.
function inside(element, text, what) {
  const safe = element === 'script' ? text.replace(/<\/script/gi, '<\\/script') : text;
  if (new RegExp(`</${element}|<!--`, 'i').test(safe)) throw new Error(`${what} cannot go inside <${element}>`);
  return safe;
}

for (const program of programs) {
  const read = (name) => readFileSync(join(site, name));
  const page = `${program}.html`;
  let html = read(page).toString('utf8');
  html = html.replace(/ data-code-bytes="\d*"/, '');
  html = swap(html, '<html lang="en"', `<html lang="en" data-code-bytes="${read(`${program}.wasm`).length}"`, page);
  put(join(site, page), html);
  html = swap(html, '<html lang="en"', '<html lang="en" data-code="inline"', page);
  // Nothing is fetched: no preloads, no manifest (an app installs from the site).
  html = html.replace(/<link rel="preload"[^>]*>\n?/g, '').replace(/<link rel="manifest"[^>]*>\n?/g, '');
  html = html.replace(/<!-- The program's code is asked for[\s\S]*?-->\n/, '');
  html = swap(html, '<link rel="stylesheet" href="quiz.css">',
              `<style>\n${inside('style', read('quiz.css').toString('utf8'), 'quiz.css')}</style>`, page);
  for (const size of [32, 64]) {
    const icon = `${program}-${size}.png`;
    html = swap(html, `href="${icon}"`, `href="data:image/png;base64,${read(icon).toString('base64')}"`, page);
  }
  // The end line's link to the other quiz goes to its own self-contained copy.
  for (const other of programs.filter((p) => p !== program))
    html = swap(html, `href="${other}.html"`, `href="${standalone(other)}"`, page);
  html = swap(html, `<script src="${program}.js"></script>`,
              `<script id="program-code" type="application/octet-stream">\n${read(`${program}.wasm`).toString('base64')}\n</script>\n` +
              `<script>\n${inside('script', read(`${program}.js`).toString('utf8'), `${program}.js`)}</script>`, page);
  put(join(site, standalone(program)), html);
}

// What the worker keeps: every file of the site but itself, the
// self-contained copies too (they play with no network), in a fixed order,
// each with its sum.
const sum = (bytes) => createHash('sha256').update(bytes).digest('hex');
const kept = {};
for (const name of readdirSync(site).sort()) {
  if (name !== 'sw.js' && !name.endsWith('.part') && statSync(join(site, name)).isFile())
    kept[name] = sum(readFileSync(join(site, name)));
}
const hash = createHash('sha256');
for (const [name, sha256] of Object.entries(kept)) hash.update(`${name}\0${sha256}\n`);
const worker = readFileSync(workerTemplate, 'utf8')
    .replace('@QUIZ_SITE_HASH@', () => hash.digest('hex').slice(0, 20))
    .replace('@QUIZ_SITE_FILES@', () => JSON.stringify(kept, null, 1));
put(join(site, 'sw.js'), worker);
