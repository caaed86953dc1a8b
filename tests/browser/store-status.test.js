// Under the backup buttons in a browser: the store's fill level, as the web view reports
// the room it grants and, with a host, as far as the data folder's disk can still take it;
// and none of the host's own controls without one.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from '../support/browser.js';
import { hostWithFreeDisk } from '../support/host-disk.js';
import { QUOTA_BYTES } from '../../page/records/storage-quota.js';

const FILLING =
  'Pamięć na dane jest zapełniona w 80%. ' +
  'Zrób kopię przyciskiem „Kopia”, zanim zabraknie miejsca na nowe wpisy.';
const MEGABYTE = 1024 ** 2;
const GIGABYTE = 1024 ** 3;
/** The filling message where the disk sets the room, with `free` as the user reads it. */
const diskFilling = (percent, free) =>
  `${FILLING.replace('80%', `${percent}%`)} Na dysku z danymi programu zostało tylko ok. ` +
  `${free} wolnego miejsca: usuń z niego niepotrzebne pliki.`;

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser.close());

/** What the web view reports when the store takes just over or under `percent` of 5 MB. */
function estimateAt(percent, side) {
  const edge = (QUOTA_BYTES * percent) / 100;
  return { usage: side === 'over' ? Math.ceil(edge) : Math.floor(edge) - 1, quota: QUOTA_BYTES };
}

/** The line once it has been drawn with `expected` (any text when not given). */
async function fillLine(page, expected) {
  await page.waitForFunction((expected) => {
    const text = document.getElementById('storeFillLine').textContent;
    return expected === undefined ? text !== '' : text === expected;
  }, expected);
  return page
    .locator('#storeFillLine')
    .evaluate((line) => ({ text: line.textContent, className: line.className }));
}

const messages = (page) => page.evaluate(() => window.__messages);

test('the fill level line and its colour at each threshold of the room granted', async () => {
  const cases = [
    // [estimate, line, class, messages at start]
    [estimateAt(80, 'under'), 'Dane: 4,0 MB z ok. 5 MB (79%)', 'small', []],
    [estimateAt(80, 'over'), 'Dane: 4,0 MB z ok. 5 MB (80%)', 'small fill-filling', [FILLING]],
    [
      estimateAt(95, 'under'),
      'Dane: 4,7 MB z ok. 5 MB (94%)',
      'small fill-filling',
      [FILLING.replace('80%', '94%')],
    ],
    [
      estimateAt(95, 'over'),
      'Dane: 4,8 MB z ok. 5 MB (95%) – nowe wpisy mogą wkrótce zostać odrzucone.',
      'small fill-nearly-full',
      [FILLING.replace('80%', '95%')],
    ],
    [
      { usage: 22.3 * 1024 ** 2, quota: 120 * GIGABYTE },
      'Dane: 22,3 MB z ok. 120 GB (0%)',
      'small',
      [],
    ],
    [{ usage: 1024 ** 2, quota: 2.5 * GIGABYTE }, 'Dane: 1,0 MB z ok. 2,5 GB (0%)', 'small', []],
  ];
  for (const [estimate, text, className, told] of cases) {
    const page = await browser.newPage({ estimate });
    assert.deepEqual(await fillLine(page, text), { text, className }, text);
    assert.deepEqual(await messages(page), told, text);
    await page.close();
  }
});

test('in the host the room is what the web view grants, capped by what the disk can take', async () => {
  const POLISH = { serwis_klienci_v1: JSON.stringify([{ id: 1, name: 'ą'.repeat(60_000) }]) };
  const NO_ESTIMATE = { usage: 0, quota: 0 };
  const cases = [
    // [what, estimate, free disk, store, line, class, messages at start]
    [
      'the grant is smaller',
      { usage: 22.3 * MEGABYTE, quota: 1000 * MEGABYTE },
      120 * GIGABYTE,
      {},
      'Dane: 22,3 MB z ok. 1000 MB (2%), na dysku wolne ok. 120 GB',
      'small',
      [],
    ],
    [
      'the disk is smaller: 400 MB taken, 100 MB free',
      { usage: 400 * MEGABYTE, quota: 1000 * MEGABYTE },
      100 * MEGABYTE,
      {},
      'Dane: 400,0 MB z ok. 500 MB (80%), na dysku wolne ok. 100 MB',
      'small fill-filling',
      [diskFilling(80, '100 MB')],
    ],
    [
      'the disk is smaller and nearly full',
      { usage: 950 * MEGABYTE, quota: 1000 * MEGABYTE },
      40 * MEGABYTE,
      {},
      'Dane: 950,0 MB z ok. 990 MB (95%), na dysku wolne ok. 40 MB – ' +
        'nowe wpisy mogą wkrótce zostać odrzucone.',
      'small fill-nearly-full',
      [diskFilling(95, '40 MB')],
    ],
    [
      'no estimate: the disk alone',
      NO_ESTIMATE,
      2.5 * GIGABYTE,
      POLISH,
      'Dane: 0,1 MB z ok. 2,5 GB (0%)',
      'small',
      [],
    ],
    [
      'a host that does not tell its disk: the grant alone',
      { usage: 22.3 * MEGABYTE, quota: 120 * GIGABYTE },
      null,
      {},
      'Dane: 22,3 MB z ok. 120 GB (0%)',
      'small',
      [],
    ],
    ['neither', NO_ESTIMATE, null, POLISH, 'Dane: 0,1 MB', 'small', []],
  ];
  for (const [what, estimate, free, store, text, className, told] of cases) {
    const page = await browser.newPage({ estimate, store, beforeStart: hostWithFreeDisk(free) });
    assert.deepEqual(await fillLine(page, text), { text, className }, what);
    assert.deepEqual(await messages(page), told, what);
    await page.close();
  }
});

test("the disk's room is asked again after a save", async () => {
  const page = await browser.newPage({
    estimate: { usage: 400 * MEGABYTE, quota: 1000 * MEGABYTE },
    beforeStart: hostWithFreeDisk(120 * GIGABYTE),
  });
  await fillLine(page, 'Dane: 400,0 MB z ok. 1000 MB (40%), na dysku wolne ok. 120 GB');
  await page.evaluate((free) => (window.__freeDisk = free), 100 * MEGABYTE);
  await page.click('#newClientBtn');
  await page.fill('#clientName', 'Łucja Wiśniewska');
  await page.click('#clientSave');
  const text = 'Dane: 400,0 MB z ok. 500 MB (80%), na dysku wolne ok. 100 MB';
  assert.deepEqual(await fillLine(page, text), { text, className: 'small fill-filling' });
  assert.deepEqual(await messages(page), [diskFilling(80, '100 MB')]);
  await page.close();
});

test('a save asks the host about its data folder once', async () => {
  // No check every few seconds in between: timers run only when the test says.
  const page = await browser.newPage({
    estimate: { usage: 400 * MEGABYTE, quota: 1000 * MEGABYTE },
    beforeStart: hostWithFreeDisk(120 * GIGABYTE),
    manualTimers: true,
  });
  await fillLine(page, 'Dane: 400,0 MB z ok. 1000 MB (40%), na dysku wolne ok. 120 GB');
  const before = await page.evaluate(() => window.__checks);
  await page.evaluate((free) => (window.__freeDisk = free), 100 * MEGABYTE);
  await page.click('#newClientBtn');
  await page.fill('#clientName', 'Łucja Wiśniewska');
  await page.click('#clientSave');
  await fillLine(page, 'Dane: 400,0 MB z ok. 500 MB (80%), na dysku wolne ok. 100 MB');
  assert.equal((await page.evaluate(() => window.__checks)) - before, 1);
  await page.close();
});

test('a save follows on the line; the filling message comes once a start', async () => {
  const page = await browser.newPage({ estimate: estimateAt(80, 'under') });
  await fillLine(page, 'Dane: 4,0 MB z ok. 5 MB (79%)');
  const addClient = async (name) => {
    await page.click('#newClientBtn');
    await page.fill('#clientName', name);
    await page.click('#clientSave');
  };
  await page.evaluate((over) => (window.__estimate = over), estimateAt(80, 'over'));
  await addClient('Łucja Wiśniewska');
  assert.equal(
    (await fillLine(page, 'Dane: 4,0 MB z ok. 5 MB (80%)')).className,
    'small fill-filling',
  );
  await page.evaluate((over) => (window.__estimate = over), estimateAt(81, 'over'));
  await addClient('Żaneta Kłos');
  await fillLine(page, 'Dane: 4,1 MB z ok. 5 MB (81%)');
  assert.deepEqual(await messages(page), [FILLING]);
  await page.close();
});

test('a web view that does not report its room: only what the store takes', async () => {
  const page = await browser.newPage({
    store: { serwis_klienci_v1: JSON.stringify([{ id: 1, name: 'ą'.repeat(60_000) }]) },
    estimate: { usage: 0, quota: 0 },
  });
  assert.deepEqual(await fillLine(page), { text: 'Dane: 0,1 MB', className: 'small' });
  await page.close();
});

test('without the host: no safety copies, no folder change, no folder line', async () => {
  const page = await browser.newPage({ estimate: { usage: 0, quota: 300 * GIGABYTE } });
  const hidden = await page.evaluate(() =>
    ['safetyCopiesBtn', 'changeFolderBtn', 'backupFolderLine'].map(
      (id) => document.getElementById(id).hidden,
    ),
  );
  assert.deepEqual(hidden, [true, true, true]);
  assert.equal((await fillLine(page)).text, 'Dane: 0,0 MB z ok. 300 GB (0%)');
  await page.close();
});
