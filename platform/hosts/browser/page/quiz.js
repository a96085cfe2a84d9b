'use strict';
// Sets up the page's quiz before its program starts (the next script of the
// page). ?data=DIR reads the data files from DIR of the page's file system.
(() => {
  const params = new URLSearchParams(location.search);
  const errors = [];
  window.Module = {
    arguments: params.has('data') ? ['--data', params.get('data')] : [],
    print: (line) => console.log(line),
    printErr: (line) => { errors.push(line); console.warn(line); },
    // The program's end: its last screen stays, a line under it says so.
    onQuizEnd: (status) => {
      const said = status === 0 ? 'The quiz has ended.'
          : 'The quiz ended with status ' + status + (errors.length ? ': ' + errors.join(' ') : '.');
      document.getElementById('end-text').textContent = said;
      document.body.classList.add('ended');
      document.body.dataset.status = String(status);
      document.getElementById('again').focus();
    },
  };
  document.addEventListener('DOMContentLoaded', () => {
    document.getElementById('again').addEventListener('click', () => location.reload());
  });
})();
