// The main window and its page, as the real host shows them.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { startHost, waitFor } from '../support/host.js';

const PAGE = new URL('../../page/', import.meta.url);

/** Leaves a mark in the page that only survives as long as the page stays loaded. */
const mark = (host) => host.eval('window.__stayed = (window.__stayed ?? 0) + 1; return true;');
const markOf = (host) => host.eval('return [location.href, window.__stayed ?? null];');

describe('the main window', () => {
  let host;
  before(async () => {
    host = await startHost();
  });
  after(() => host.kill());

  test('is shown with the product name as title, 800 × 600 and resizable', async () => {
    assert.deepEqual(await host.command({ cmd: 'window' }), {
      title: 'vendrilo-serwis',
      width: 800,
      height: 600,
      visible: true,
      resizable: true,
    });
    assert.deepEqual(await host.eval('return [innerWidth, innerHeight];'), [800, 600]);
  });

  test('shows the page from the embedded files at the app origin', async () => {
    const source = await readFile(new URL('index.html', PAGE), 'utf8');
    const title = source.match(/<title>([^<]*)<\/title>/)[1];
    assert.deepEqual(
      await host.eval('return [location.href, location.origin, document.title, isSecureContext];'),
      ['vendrilo://app/index.html', 'vendrilo://app', title, true],
    );
  });

  test('answers page files with their bytes and type, and unknown paths with 404', async () => {
    const answers = await host.eval(`
      const answer = async (path) => {
        const response = await fetch(path);
        return [response.status, response.headers.get('content-type'), await response.text()];
      };
      return [await answer('/main.js'), await answer('/style.css'), await answer('/nothing.js')];
    `);
    assert.deepEqual(answers, [
      [200, 'text/javascript', await readFile(new URL('main.js', PAGE), 'utf8')],
      [200, 'text/css', await readFile(new URL('style.css', PAGE), 'utf8')],
      [404, 'text/plain', ''],
    ]);
  });

  test('runs module scripts and keeps web storage', async () => {
    const result = await host.eval(`
      const { escapeHtml } = await import('/escape-html.js');
      localStorage.setItem('__probe', 'zażółć');
      const stored = localStorage.getItem('__probe');
      localStorage.removeItem('__probe');
      return [escapeHtml('<b>"x"</b>'), stored];
    `);
    assert.deepEqual(result, ['&lt;b&gt;&quot;x&quot;&lt;/b&gt;', 'zażółć']);
  });

  test('content follows the window when it is resized', async () => {
    await host.command({ cmd: 'resize', width: 1000, height: 700 });
    await waitFor(
      async () => (await host.eval('return innerWidth;')) === 1000,
      'the page to take the new width',
    );
    await host.command({ cmd: 'resize', width: 320, height: 240 });
    await waitFor(async () => (await host.eval('return innerWidth;')) === 320, 'a small window');
  });

  // The web view itself drops a file: address from this origin before the host is asked;
  // its navigation runs from a page timer, so one more page timer set after it runs later.
  // The host turns down the others and says so on stderr.
  const refusals = [
    ['file:///etc/hostname', 'web view'],
    ['https://example.com/', 'host'],
    ['data:text/html,x', 'host'],
  ];
  for (const [address, refusedBy] of refusals) {
    test(`refuses to leave the page for ${address.split(':')[0]}: (the ${refusedBy})`, async () => {
      await mark(host);
      const [, before] = await markOf(host);
      await host.eval(`location.href = ${JSON.stringify(address)};
        await new Promise((resolve) => setTimeout(resolve, 0));
        return true;`);
      if (refusedBy === 'host') {
        await waitFor(
          () => host.stderr().includes(`refused to leave the page for ${address}\n`),
          'the host to turn the navigation down',
        );
      }
      assert.deepEqual(await markOf(host), ['vendrilo://app/index.html', before]);
    });
  }

  test('opens no other window', async () => {
    const opened = await host.eval(`
      const w = window.open('vendrilo://app/index.html', '_blank');
      return w === null;
    `);
    assert.equal(opened, true);
    assert.equal((await host.command({ cmd: 'window' })).title, 'vendrilo-serwis');
  });

  test('hands a mailto: address to the mail program and keeps the page as it was', async () => {
    const address = 'mailto:jan%40example.pl?subject=Przegl%C4%85d&body=Dzie%C5%84%20dobry';
    await mark(host);
    const [, before] = await markOf(host);
    await host.eval(`location.href = ${JSON.stringify(address)}; return true;`);
    const sent = await waitFor(async () => {
      const uris = await host.command({ cmd: 'mailto' });
      return uris.length > 0 && uris;
    }, 'the mail program');
    assert.deepEqual(sent, [address]);
    assert.deepEqual(await markOf(host), ['vendrilo://app/index.html', before]);
  });

  test('ends the program when the window is closed', async () => {
    assert.equal(await host.close(), 0);
  });
});
