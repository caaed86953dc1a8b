// Under the backup buttons in a browser: the store's fill level, counted as the web view
// counts it, and none of the host's own controls.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from '../support/browser.js';
import { QUOTA_BYTES } from '../../page/records/storage-quota.js';

const FILLING =
  'Pamięć na dane jest zapełniona w 80%. ' +
  'Zrób kopię przyciskiem „Kopia”, zanim zabraknie miejsca na nowe wpisy.';

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser.close());

/**
 * A store of one key "z" whose value holds a Polish letter, so it counts 2 bytes a
 * character: just over `percent` of the quota (`side` 'over') or just under it ('under').
 */
function storeAt(percent, side) {
  const edge = (QUOTA_BYTES * percent) / 100;
  const characters = side === 'over' ? Math.ceil(edge / 2) : Math.floor((edge - 2) / 2);
  return { z: 'ą'.repeat(characters) };
}

async function fillLine(page) {
  return page
    .locator('#storeFillLine')
    .evaluate((line) => ({ text: line.textContent, className: line.className }));
}

const messages = (page) => page.evaluate(() => window.__messages);

test('the fill level line and its colour at each threshold', async () => {
  const cases = [
    // [store, line, class, messages at start]
    [storeAt(80, 'under'), 'Dane: 4,0 MB z ok. 5 MB (79%)', 'small', []],
    [storeAt(80, 'over'), 'Dane: 4,0 MB z ok. 5 MB (80%)', 'small fill-filling', [FILLING]],
    [
      storeAt(95, 'under'),
      'Dane: 4,7 MB z ok. 5 MB (94%)',
      'small fill-filling',
      [FILLING.replace('80%', '94%')],
    ],
    [
      storeAt(95, 'over'),
      'Dane: 4,8 MB z ok. 5 MB (95%) – nowe wpisy mogą wkrótce zostać odrzucone.',
      'small fill-nearly-full',
      [FILLING.replace('80%', '95%')],
    ],
  ];
  for (const [store, text, className, told] of cases) {
    const page = await browser.newPage({ store });
    assert.deepEqual(await fillLine(page), { text, className }, text);
    assert.deepEqual(await messages(page), told, text);
    await page.close();
  }
});

test('a save follows on the line; the filling message comes once a start', async () => {
  const page = await browser.newPage({ store: storeAt(80, 'under') });
  const addClient = async (name) => {
    await page.click('#newClientBtn');
    await page.fill('#clientName', name);
    await page.click('#clientSave');
  };
  await addClient('Łucja Wiśniewska');
  assert.equal((await fillLine(page)).className, 'small fill-filling');
  await addClient('Żaneta Kłos');
  assert.deepEqual(await messages(page), [FILLING]);
  await page.close();
});

test('without the host: no safety copies, no folder change, no folder line', async () => {
  const page = await browser.newPage();
  const hidden = await page.evaluate(() =>
    ['safetyCopiesBtn', 'changeFolderBtn', 'backupFolderLine'].map(
      (id) => document.getElementById(id).hidden,
    ),
  );
  assert.deepEqual(hidden, [true, true, true]);
  assert.equal((await fillLine(page)).text, 'Dane: 0,0 MB z ok. 5 MB (0%)');
  await page.close();
});
