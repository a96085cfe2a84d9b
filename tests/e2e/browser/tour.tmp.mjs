import {chromium} from 'playwright-core';
const browser = await chromium.launch({executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox']});
const p = await browser.newPage({viewport: {width: 1024, height: 800}});
const calm = async () => {
  await p.waitForFunction(() => { const q = Module.quiz; if (!q || q.events.length || !q.inputWanted) { if (q) q.calm = 0; return false; } q.calm = (q.calm||0)+1; return q.calm >= 6; }, null, {polling: 50, timeout: 60000});
  await p.evaluate(() => { Module.quiz.calm = 0; });
};
await p.goto('http://127.0.0.1:8642/signquiz.html');
await calm(); await p.screenshot({path: '/tmp/shots/1-control.png'});
await p.keyboard.press('F2'); await calm(); await p.screenshot({path: '/tmp/shots/2-test-menu.png'});
await p.keyboard.press('F1'); await calm(); await p.screenshot({path: '/tmp/shots/3-instructions.png'});
await p.keyboard.press('Space'); await calm(); await p.screenshot({path: '/tmp/shots/4-question.png'});
await p.keyboard.press('Enter'); await p.waitForTimeout(300); await p.screenshot({path: '/tmp/shots/5-verdict.png'});
for (let i = 2; i <= 20; ++i) { await calm(); await p.keyboard.press('Enter'); }
await calm(); await p.screenshot({path: '/tmp/shots/6-score.png'});
await p.keyboard.press('Escape'); await calm(); await p.screenshot({path: '/tmp/shots/7-closing.png'});
await p.keyboard.press('Space'); await p.waitForFunction(() => document.body.classList.contains('ended'), null, {timeout: 30000});
await p.screenshot({path: '/tmp/shots/8-end.png'});
await browser.close();
