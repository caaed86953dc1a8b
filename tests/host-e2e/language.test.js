// The program speaks Polish on a system whose language is not Polish.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startHost } from '../support/host.js';
import { startXvfb } from '../support/xvfb.js';

let xvfb;
let host;
before(async () => {
  xvfb = await startXvfb();
  host = await startHost({ display: xvfb.display, env: { LANG: 'en_US.UTF-8' } });
});
after(async () => {
  await host?.close();
  await xvfb?.stop();
});

test('under an English system the web view prefers Polish and writes dates day first', async () => {
  const seen = await host.eval(`return {
    language: navigator.language,
    date: new Intl.DateTimeFormat().format(new Date(2024, 4, 10)),
  };`);
  assert.deepEqual(seen, { language: 'pl-PL', date: '10.05.2024' });
});
