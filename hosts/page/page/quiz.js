'use strict';
// Sets up the page's quiz before its program starts (the script at the end of
// the page). ?data=DIR looks for the data files in DIR, where the page has none.
(() => {
  const program = document.documentElement.dataset.program;
  const params = new URLSearchParams(location.search);
  const errors = [];
  const showEnd = (said, status) => {
    const put = () => {
      const text = document.getElementById('end-text');
      text.textContent = said;
      text.title = said;
      document.body.classList.add('ended');
      document.body.dataset.status = String(status);
      document.getElementById('again').focus();
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', put);
    else put();
  };
  // The code is fetched and compiled at once, while the page and the program's
  // script still come; a server that does not say application/wasm gets the
  // slower way.
  const url = program + '.wasm';
  const streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch(url, {credentials: 'same-origin'}))
      : Promise.reject(new Error('no streaming compile'));
  const compiled = streamed.catch(() => fetch(url, {credentials: 'same-origin'}).then((response) => {
        if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes)));
  window.Module = {
    arguments: params.has('data') ? ['--data', params.get('data')] : [],
    instantiateWasm: (imports, receive) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((error) => {
            console.warn(error);
            showEnd('The quiz could not be loaded: ' + (error && error.message ? error.message : error), 'load');
          });
      return {};
    },
    print: (line) => console.log(line),
    printErr: (line) => { errors.push(line); console.warn(line); },
    // The program's end: its last screen stays, a line under it says so.
    onQuizEnd: (status) => {
      showEnd(status === 0 ? 'The quiz has ended.'
          : 'The quiz ended with status ' + status + (errors.length ? ': ' + errors.join(' ') : '.'), status);
    },
  };
  document.addEventListener('DOMContentLoaded', () => {
    document.getElementById('again').addEventListener('click', () => location.reload());
  });
})();
