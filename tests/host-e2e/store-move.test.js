// In the real host: the records an earlier version kept in the web view's localStorage
// move into the database at the first start of this one, every key as it was, and never
// again.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, readStore, startHost } from '../support/host.js';
import { DEVICES_KEY, EARLIER_RECORDS } from '../support/store-texts.js';

const OLD_STORE = {
  ...EARLIER_RECORDS,
  inne: 'ąę'.repeat(100_000),
};

const home = makeHome();
let host;
after(() => host?.kill());

const localKeys = () => host.inPage(() => Object.keys(localStorage).sort());
const listed = () =>
  host.inPage(() =>
    [...document.querySelectorAll('#devicesTableBody tr[data-id]')].map((row) => row.dataset.id),
  );

test('a store left in localStorage by an earlier version moves at the first start, once', async () => {
  // What an earlier version leaves: its keys in localStorage, no database, written to disk
  // by a program that closed.
  host = await startHost({ home });
  await host.inPage(async (store) => {
    localStorage.clear();
    for (const [key, text] of Object.entries(store)) localStorage.setItem(key, text);
    await new Promise((resolve, reject) => {
      const request = indexedDB.deleteDatabase('vendrilo-serwis');
      request.onsuccess = resolve;
      request.onerror = () => reject(request.error);
    });
  }, OLD_STORE);
  assert.equal(await host.close(), 0);

  host = await startHost({ home });
  assert.deepEqual(await readStore(host), OLD_STORE);
  assert.deepEqual(await localKeys(), ['vendrilo_store_moved_v1']);
  assert.deepEqual(await listed(), ['11']);
  assert.deepEqual(await host.dialogs(), []);
  // Whatever turns up in localStorage later is not moved again.
  await host.inPage((key) => localStorage.setItem(key, '[]'), DEVICES_KEY);
  assert.equal(await host.close(), 0);

  host = await startHost({ home });
  assert.deepEqual(await readStore(host), OLD_STORE);
  assert.deepEqual(await listed(), ['11']);
  assert.equal(await host.close(), 0);
});
