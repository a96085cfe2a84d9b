'use strict';
// Starts the page's quiz: signquiz.html runs the sign quiz, rulequiz.html the
// rules quiz. ?data=DIR reads the data files from DIR of the page's file system.
(() => {
  const page = location.pathname.split('/').pop();
  const program = page === 'rulequiz.html' ? 'rulequiz' : 'signquiz';
  document.title = program === 'rulequiz' ? 'Rules of the road quiz' : 'Road sign quiz';
  const params = new URLSearchParams(location.search);
  const args = params.has('data') ? ['--data', params.get('data')] : [];
  const errors = [];
  window.Module = {
    arguments: args,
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
  document.getElementById('again').addEventListener('click', () => location.reload());
  const script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();
