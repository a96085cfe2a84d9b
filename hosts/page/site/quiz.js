// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

'use strict';
// Sets up the page's quiz before its program starts (the script at the end of
// the page). Its parameters: ?data=DIR looks for the data files in DIR, where
// the page has none; ?stall=SECONDS is how long a download may bring nothing
// before the page says it did not come (15 s unless given).
(() => {
  const program = document.documentElement.dataset.program;
  const params = new URLSearchParams(location.search);
  const errors = [];
  // Said once, before anything else: what a quiz asks of its user that its
  // texts do not say (the sign quiz's signs are pictures: words for them would
  // give the answers away).
  const before = {
    signquiz: 'This quiz asks you to recognise road signs by sight: each sign is shown as a picture, ' +
              'with no words for it.',
  }[program];
  // Into the polite status region (#said, its block #said-lines): one text a
  // screen, which readers say in its order. `after` keeps what was said before
  // and adds the lines to it (the end line after the farewell), so that only
  // they are new.
  let introduced = false;
  const say = (lines, after) => {
    const region = document.getElementById('said-lines');
    if (!region) return;
    if (!introduced && before) lines = [before, ...lines];
    introduced = true;
    const text = lines.join('\n');
    if (after && region.textContent) region.append('\n' + text);
    else region.textContent = text;
  };
  // `link` (when given): {href, text}, a link shown after the words and said with them.
  const showEnd = (said, status, link) => {
    const put = () => {
      const again = document.getElementById('again');
      // What did not load is asked of the server again first: a browser may
      // otherwise take the failed copy from its own cache once more.
      again.onclick = status !== 'load' ? () => location.reload()
          : () => Promise.all([url, script].map((file) => fetch(file, {cache: 'reload'}).catch(() => {})))
              .then(() => location.reload());
      const text = document.getElementById('end-text');
      say([link ? `${said} ${link.text}.` : said], true);
      text.textContent = said;
      text.title = said;
      if (link) {
        const a = document.createElement('a');
        a.id = 'end-link';
        a.href = link.href;
        a.textContent = link.text;
        text.after(' ', a);
      }
      document.body.classList.add('ended');
      document.body.dataset.status = String(status);
      // What did not load may come whole the next time.
      if (status === 'load') again.textContent = 'Try again';
      again.focus();
    };
    // The end line comes before the program's script, which may never come.
    if (document.getElementById('again')) put();
    else document.addEventListener('DOMContentLoaded', put);
  };
  // The code is fetched and compiled at once, while the page and the program's
  // script still come, and its bytes counted as they come (against the size
  // hosts/page/site/finish-site.mjs writes into the page). The self-contained page
  // (<program>-standalone.html, made by hosts/page/site/finish-site.mjs) holds the code
  // itself, in base64 in the element #program-code; a page opened from disk
  // can fetch nothing, and says so.
  const url = program + '.wasm';
  const script = program + '.js';
  const inline = document.documentElement.dataset.code === 'inline';
  const fromDisk = location.protocol === 'file:' && !inline;
  // A download that brings nothing for this long has stalled, and the page
  // says which file did not come; ?stall=SECONDS sets another time.
  const stallMs = 1000 * (Number(params.get('stall')) > 0 ? Number(params.get('stall')) : 15);
  const codeBytes = Number(document.documentElement.dataset.codeBytes) || 0;
  const load = {answered: false, bytes: 0, done: false, started: false, failed: false, timer: 0};
  const failLoad = (said) => {
    if (load.failed || load.started) return;
    load.failed = true;
    clearTimeout(load.timer);
    showEnd('The quiz could not be loaded: ' + said, 'load');
  };
  // Each time bytes come, the watch starts again. Once the code is whole, the
  // program's script is what is awaited.
  const watch = () => {
    clearTimeout(load.timer);
    if (load.started || load.failed) return;
    load.timer = setTimeout(() => {
      if (!load.done) failLoad(url + ' stopped coming (' + load.bytes + ' of ' + (codeBytes || '?') +
                               ' bytes in ' + stallMs / 1000 + ' s).');
      else failLoad(script + ' did not come or did not run in ' + stallMs / 1000 + ' s.');
    }, stallMs);
  };
  const progress = () => {
    const bar = document.getElementById('loading-bar');
    if (!bar) return;
    if (codeBytes) bar.max = codeBytes;
    bar.value = Math.min(load.bytes, codeBytes || load.bytes);
    document.getElementById('loading-text').textContent = Math.round(load.bytes / 1000) + ' of ' +
        (codeBytes ? Math.round(codeBytes / 1000) : '?') + ' kB';
  };
  // The response's body, counted as it comes, as a response the compiler can
  // take while it streams.
  const counted = (response) => {
    load.answered = true;
    if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
    const reader = response.body.getReader();
    const body = new ReadableStream({
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) {
          load.done = true;
          watch();
          controller.close();
          return;
        }
        load.bytes += value.length;
        progress();
        watch();
        controller.enqueue(value);
      },
      cancel: (why) => reader.cancel(why),
    });
    return new Response(body, {headers: {'Content-Type': 'application/wasm'}});
  };
  const fetched = () => {
    watch();
    const response = fetch(url, {credentials: 'same-origin'}).then(counted);
    const streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
        : response.then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
    return streamed.catch((error) => {
      // A stall has been said already.
      if (load.failed) return new Promise(() => {});
      const said = error && error.message ? error.message : String(error);
      if (said.startsWith(url)) throw error;
      const what = !load.answered ? ' did not come: ' : !load.done ? ' stopped coming: ' : ' did not compile: ';
      throw new Error(url + what + said);
    });
  };
  // The element comes before the program's script, which asks for the code.
  const held = () => new Promise((resolve) => {
    const bytes = Uint8Array.from(atob(document.getElementById('program-code').textContent.trim()),
                                  (c) => c.charCodeAt(0));
    resolve(WebAssembly.compile(bytes));
  });
  const compiled = inline || fromDisk ? null : fetched();
  if (compiled) compiled.catch(() => {});
  if (fromDisk) {
    // Short enough for a phone's width, the file to open instead a link beside it.
    showEnd('This page needs a web server.', 'server',
            {href: program + '-standalone.html', text: 'Open ' + program + '-standalone.html'});
  }
  // The program's script that does not come, or does not run, is said too.
  window.addEventListener('error', (ev) => {
    const from = ev.target && ev.target.localName === 'script' ? ev.target.src : ev.filename;
    if (!load.started && from && new URL(from, location.href).pathname.endsWith('/' + script))
      failLoad(script + (ev.target && ev.target.localName === 'script' ? ' did not come.' : ' did not run: ' + ev.message));
  }, true);
  window.Module = {
    arguments: params.has('data') ? ['--data', params.get('data')] : [],
    instantiateWasm: (imports, receive) => {
      if (fromDisk) return {};
      (compiled || held()).then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
        load.started = true;
        clearTimeout(load.timer);
        document.body.classList.add('started');
        receive(instance, module);
      })).catch((error) => {
        console.warn(error);
        failLoad(error && error.message ? error.message : String(error));
      });
      return {};
    },
    // What the screen says, each time it changes: the whole of it kept for a
    // reader to go through, and what the program wrote since it was last read
    // said once, whole and in reading order, as one text (a question and its
    // answers; then the verdict), whatever it shares with the screen before.
    onScreenText: (lines, written) => {
      const whole = document.getElementById('screen-text');
      if (!whole) return;
      whole.replaceChildren(...lines.map((line) => {
        const p = document.createElement('p');
        p.textContent = line;
        return p;
      }));
      // A number alone (a counter ticking down) is not said each time it changes.
      const news = written.filter((line) => !/^\d+$/.test(line));
      if (news.length) say(news, false);
    },
    print: (line) => console.log(line),
    printErr: (line) => { errors.push(line); console.warn(line); },
    // The program's end: its last screen stays, a line under it says so.
    onQuizEnd: (status) => {
      showEnd(status === 0 ? 'The quiz has ended.'
          : 'The quiz ended with status ' + status + (errors.length ? ': ' + errors.join(' ') : '.'), status);
    },
  };
  // A load that takes a while shows how far it has come; a quick one shows
  // nothing but the quiz (a first text on the page would cost the first frame
  // the font's loading).
  if (compiled) {
    setTimeout(() => {
      if (load.started || load.failed || !document.body) return;
      progress();
      document.body.classList.add('loading');
    }, 1000);
  }
  document.addEventListener('DOMContentLoaded', () => {
    screenKeys();
    focusWatch();
  });
  siteWorker();

  // The site's worker (sw.js) keeps the site for use with no network; it is
  // asked for once the page has loaded and the program's first picture is on
  // show (or the page has said why there is none), so that neither its script
  // nor the files it fetches delay the quiz, and the page's own files are in the
  // browser for it to take. A page shown by an older build's worker, whose new
  // build has just taken over, loads again at once, the new build whole, unless
  // the quiz has already been touched (the next visit then has it).
  function siteWorker() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    let touched = false;
    for (const type of ['keydown', 'pointerdown']) window.addEventListener(type, () => { touched = true; }, true);
    const older = Boolean(navigator.serviceWorker.controller);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (older && !touched) location.reload();
    });
    const register = () => {
      const shown = window.Module && Module.quiz && Module.quiz.firstFrameMs;
      if (document.readyState !== 'complete' || !(shown || document.body.classList.contains('ended'))) {
        requestAnimationFrame(register);
        return;
      }
      navigator.serviceWorker.register('sw.js').catch((error) => console.warn('No offline copy:', error));
    };
    window.addEventListener('load', register);
  }

  // The program's own keys as buttons, for a screen with no keyboard: [code,
  // key, name, what it does]. Each acts as the key: down while pressed, up when
  // let go, as the machine sees a keyboard's.
  const programKeys = {
    signquiz: [['F1', 'F1', 'F1', 'choice 1'], ['F2', 'F2', 'F2', 'choice 2'], ['Space', ' ', 'Space', 'begin'],
               ['ArrowLeft', 'ArrowLeft', '\u2190', 'left'], ['ArrowUp', 'ArrowUp', '\u2191', 'up'],
               ['ArrowDown', 'ArrowDown', '\u2193', 'down'], ['ArrowRight', 'ArrowRight', '\u2192', 'right'],
               ['Enter', 'Enter', 'Enter', 'choose'], ['Escape', 'Escape', 'Esc', 'leave']],
    rulequiz: [['Digit1', '1', '1', 'answer'], ['Digit2', '2', '2', 'answer'], ['Digit3', '3', '3', 'answer'],
               ['Digit4', '4', '4', 'answer'], ['Digit5', '5', '5', 'answer'], ['KeyY', 'y', 'Y', 'yes'],
               ['KeyN', 'n', 'N', 'no'], ['Escape', 'Escape', 'Esc', 'leave'], ['Space', ' ', 'Any', 'key']],
  };
  const send = (code, key, down) => {
    if (window.Module && Module.quiz && Module.quiz.screenKey) Module.quiz.screenKey(code, key, down);
  };
  function screenKeys() {
    const box = document.getElementById('keys');
    const shown = document.getElementById('keys-shown');
    // At most one key is down at a time: the pointer that holds it, and the button.
    // A finger presses its key only once it is plainly a press and not the start
    // of a gesture: when it lifts, or when it has stayed down a moment. A second
    // finger before then (a pinch, say) presses nothing.
    const settleMs = 250;
    const fingers = new Set();
    let held = null;
    const press = (h) => {
      if (h.timer) clearTimeout(h.timer);
      h.timer = 0;
      if (h.sent) return;
      h.sent = true;
      send(h.code, h.key, true);
    };
    // `lifted`: the finger came up on the key, which was a tap if not yet pressed.
    const release = (lifted = false) => {
      if (!held) return;
      const h = held;
      held = null;
      h.button.classList.remove('down');
      if (!h.sent && lifted) press(h);
      if (h.timer) clearTimeout(h.timer);
      if (h.sent) send(h.code, h.key, false);
    };
    for (const [code, key, name, what] of programKeys[program] || []) {
      const button = document.createElement('button');
      button.type = 'button';
      // Not in the tab order: the keyboard has these keys itself.
      button.tabIndex = -1;
      button.dataset.code = code;
      const nameSpan = document.createElement('span');
      nameSpan.className = 'name';
      nameSpan.textContent = name;
      // An arrow reads as its word alone.
      if (/^[\u2190-\u2193]$/.test(name)) nameSpan.setAttribute('aria-hidden', 'true');
      const whatSpan = document.createElement('span');
      whatSpan.className = 'what';
      whatSpan.textContent = what;
      button.append(nameSpan, whatSpan);
      button.addEventListener('pointerdown', (ev) => {
        // The focus stays with the quiz; no text is selected, no zoom begins.
        ev.preventDefault();
        release();
        if (ev.pointerType === 'touch' && fingers.size > 1) return;
        const h = {button, code, key, pointer: ev.pointerId, sent: false, timer: 0};
        held = h;
        button.classList.add('down');
        try { button.setPointerCapture(ev.pointerId); } catch {}
        if (ev.pointerType === 'touch') h.timer = setTimeout(() => press(h), settleMs);
        else press(h);
      });
      const up = (ev) => { if (held && held.pointer === ev.pointerId) release(ev.type === 'pointerup'); };
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
      button.addEventListener('lostpointercapture', up);
      // Activated with no pointer (a screen reader's action, say): pressed and let go.
      button.addEventListener('click', (ev) => {
        if (ev.detail !== 0 || held) return;
        send(code, key, true);
        send(code, key, false);
      });
      button.addEventListener('contextmenu', (ev) => ev.preventDefault());
      box.append(button);
    }
    // A second finger, anywhere, lets the held key go (one not yet pressed goes
    // unpressed); so do the page losing the focus and the page being hidden.
    document.addEventListener('pointerdown', (ev) => {
      if (ev.pointerType === 'touch') fingers.add(ev.pointerId);
      if (held && held.pointer !== ev.pointerId) release();
    }, true);
    for (const type of ['pointerup', 'pointercancel'])
      document.addEventListener(type, (ev) => fingers.delete(ev.pointerId), true);
    window.addEventListener('blur', () => release());
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') release(); });
    const show = (on) => {
      document.body.classList.toggle('keys-on', on);
      shown.setAttribute('aria-pressed', String(on));
    };
    // A touch screen, or the first touch: the keys come; elsewhere the button shows them.
    if (window.matchMedia && matchMedia('(pointer: coarse)').matches) show(true);
    window.addEventListener('pointerdown', (ev) => { if (ev.pointerType === 'touch') show(true); },
                            {capture: true, once: false});
    shown.addEventListener('pointerdown', (ev) => ev.preventDefault());
    shown.addEventListener('click', () => show(!document.body.classList.contains('keys-on')));
  }

  // While the quiz is played, the keyboard's focus away from it is said over the
  // picture; a click or tap there gives the keys back.
  function focusWatch() {
    const canvas = document.getElementById('screen');
    const away = document.getElementById('away');
    // Firefox: once the focus has gone on to the browser's own controls (Tab
    // past the page's last one), a press back in the page can leave
    // document.hasFocus() false while the keys come to the page again; a press
    // in the page since the window last lost the focus counts as its focus.
    let pressed = false;
    const update = () => {
      const has = (document.hasFocus() || pressed) && document.activeElement === canvas;
      away.hidden = has || document.body.classList.contains('ended');
    };
    window.addEventListener('pointerdown', () => { pressed = true; }, true);
    canvas.addEventListener('focus', update);
    canvas.addEventListener('blur', update);
    window.addEventListener('focus', update);
    window.addEventListener('blur', () => {
      pressed = false;
      away.hidden = document.body.classList.contains('ended');
    });
    away.addEventListener('pointerdown', (ev) => {
      ev.preventDefault();
      canvas.focus({preventScroll: true});
      update();
    });
  }
})();
