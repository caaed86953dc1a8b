// The first start of this version moves a store written by an earlier one from
// localStorage into the database: every key, byte for byte, once. A move that fails
// leaves everything where it was, says so, and the program works there.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore, reloadStarted } from '../support/browser.js';
import { DEVICES_KEY, EARLIER_RECORDS } from '../support/store-texts.js';

// As an earlier version left it: the record keys, the backup folder, unread text it kept
// aside and a key of no record at all.
const OLD_STORE = {
  ...EARLIER_RECORDS,
  'serwis_klienci_v1__nieczytelne_2024-01-02_03-04-05': '[{"id":1,"na',
  inne: '  spacje i \u0000 znak ',
};
const NOT_MOVED = /^Nie udało się przenieść danych do nowego miejsca zapisu/;

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser.close());

const localKeys = (page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
const listedModels = (page) =>
  page.$$eval('#devicesTableBody tr[data-id]', (rows) => rows.map((row) => row.dataset.id));
const storeKind = (page) =>
  page.evaluate(async () => (await import('/records/store.js')).storeKind());

test('an earlier store moves whole into the database at the first start, and only then', async () => {
  const page = await browser.newPage({ store: OLD_STORE });
  assert.equal(await storeKind(page), 'indexeddb');
  assert.deepEqual(await readStore(page), OLD_STORE, 'every key, byte for byte');
  assert.deepEqual(Object.keys(await localKeys(page)), ['vendrilo_store_moved_v1']);
  assert.deepEqual(await listedModels(page), ['11']);
  assert.deepEqual(await page.evaluate(() => window.__messages), []);

  // Whatever turns up in localStorage later is not moved a second time.
  await page.evaluate((key) => localStorage.setItem(key, '[]'), DEVICES_KEY);
  await reloadStarted(page);
  assert.deepEqual(await readStore(page), OLD_STORE);
  assert.deepEqual(await listedModels(page), ['11']);
  assert.deepEqual(page.errors, []);
});

test('a move that fails at any step removes nothing, says so, and works on the old store', async () => {
  // Each fault, while sessionStorage holds "__fault", makes one step of the move fail.
  const faults = {
    'the copy is refused': () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (sessionStorage.getItem('__fault')) throw new DOMException('full', 'QuotaExceededError');
        return put.apply(this, args);
      };
    },
    'the copy reads back otherwise': () => {
      const getAll = IDBObjectStore.prototype.getAll;
      IDBObjectStore.prototype.getAll = function (...args) {
        const request = getAll.apply(this, args);
        if (!sessionStorage.getItem('__fault')) return request;
        request.addEventListener('success', () => {
          Object.defineProperty(request, 'result', { value: request.result.slice(1) });
        });
        return request;
      };
    },
    'the mark of the move is refused': () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (sessionStorage.getItem('__fault') && key?.[0] === 'meta')
          throw new DOMException('full', 'QuotaExceededError');
        return put.call(this, value, key);
      };
    },
    'the database cannot be opened': () => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...args) {
        if (sessionStorage.getItem('__fault')) throw new DOMException('off', 'InvalidStateError');
        return open.apply(this, args);
      };
    },
  };
  for (const [name, fault] of Object.entries(faults)) {
    const page = await browser.newPage({
      store: OLD_STORE,
      beforeStart: `() => {
        if (!sessionStorage.getItem('__faultSet')) {
          sessionStorage.setItem('__faultSet', '1');
          sessionStorage.setItem('__fault', '1');
        }
        (${fault})();
      }`,
    });
    const [told, ...rest] = await page.evaluate(() => window.__messages);
    assert.match(told, NOT_MOVED, name);
    assert.deepEqual(rest, [], name);
    assert.equal(await storeKind(page), 'localstorage', name);
    assert.deepEqual(await localKeys(page), OLD_STORE, `${name}: nothing removed`);

    // The program works on the old store: a save goes there.
    await page.click('tr[data-id="11"] [data-action="details"]');
    await page.evaluate(() => window.__confirmAnswers.push(true));
    await page.click('tr.details-row [data-action="delete-device"]');
    const after = { ...OLD_STORE, [DEVICES_KEY]: '[]' };
    assert.deepEqual(await localKeys(page), after, name);

    // The next start, the fault gone, moves what the old store holds then.
    await page.evaluate(() => sessionStorage.removeItem('__fault'));
    await reloadStarted(page);
    assert.equal(await storeKind(page), 'indexeddb', name);
    assert.deepEqual(await readStore(page), after, name);
    assert.deepEqual(await listedModels(page), [], name);
    assert.deepEqual(page.errors, [], name);
    await page.context().close();
  }
});
