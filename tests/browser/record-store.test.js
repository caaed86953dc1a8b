// The records in the browser's database: a save writes what changed, not the whole
// register, and each key's text stays exactly the JSON of its list.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore, recordPrints } from '../support/browser.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-06-10T10:00:00+02:00';
const ANNA = { id: 1, name: 'Anna Łęcka', address: 'Kraków', phone: '', email: '', notes: '' };
const unit = (id) => ({
  id,
  serviceHistory: [],
  reports: [{ id: id + 1, type: 'install', inspectionDate: '2023-06-01', notes: 'Montaż' }],
  clientId: '1',
  model: `Gree ${id}`,
  indoorSerial: `IN-${id}`,
  outdoorSerial: `OUT-${id}`,
  installDate: '2023-06-01',
  intervalYears: '12',
  warrantyYears: '5',
});
const UNITS = [unit(100), unit(200), unit(300)];

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser.close());

/** Counts from now on what the database is asked to write, by kind of entry. */
function countWrites() {
  window.__writes = [];
  const note = (op) =>
    function (...args) {
      const key = op === 'put' ? args[1] : args[0];
      window.__writes.push(`${op} ${key instanceof IDBKeyRange ? 'range' : key?.[0]}`);
      return IDBObjectStore.prototype[`__${op}`].apply(this, args);
    };
  for (const op of ['put', 'delete', 'clear']) {
    IDBObjectStore.prototype[`__${op}`] ??= IDBObjectStore.prototype[op];
    IDBObjectStore.prototype[op] = note(op);
  }
}

const writes = (page) => page.evaluate(() => window.__writes.splice(0).sort());
const stored = async (page) => JSON.parse((await readStore(page))[DEVICES_KEY]);

test('each save writes only the entries that changed, and the text stays its JSON', async () => {
  const page = await browser.newPage({
    now: NOW,
    store: { [CLIENTS_KEY]: JSON.stringify([ANNA]), [DEVICES_KEY]: JSON.stringify(UNITS) },
  });
  await page.evaluate(recordPrints);
  await page.evaluate(countWrites);

  // A new report on the second unit: its entry alone.
  await page.click('tr[data-id="200"] [data-action="details"]');
  await page.click('tr.details-row [data-action="service"]');
  await page.fill('#reportNotes', 'Przegląd: filtry, odgrzybianie.');
  await page.click('#reportGenerate');
  await page.waitForFunction(() => window.__printed.length > 0);
  assert.deepEqual(await writes(page), ['put entry']);
  const afterReport = await stored(page);
  assert.equal(afterReport[1].reports.length, 2);
  assert.deepEqual([afterReport[0], afterReport[2]], [UNITS[0], UNITS[2]]);

  // The same unit edited in the form: its entry alone.
  if (!(await page.isVisible('tr.details-row [data-action="edit"]')))
    await page.click('tr[data-id="200"] [data-action="details"]');
  await page.click('tr.details-row [data-action="edit"]');
  await page.click('#toggleDeviceDetailsBtn');
  await page.fill('#model', 'Gree Amber');
  await page.click('#submitBtn');
  await page.waitForFunction(() =>
    document.querySelector('tr[data-id="200"]')?.textContent.includes('Gree Amber'),
  );
  assert.deepEqual(await writes(page), ['put entry']);
  assert.equal((await stored(page))[1].model, 'Gree Amber');

  // Another unit deleted: its entry goes and the order changes; nothing else is written.
  await page.click('tr[data-id="300"] [data-action="details"]');
  await page.click('tr.details-row [data-action="delete-device"]');
  await page.waitForFunction(() => !document.querySelector('tr[data-id="300"]'));
  assert.deepEqual(await writes(page), ['delete entry', 'put order']);

  const text = (await readStore(page))[DEVICES_KEY];
  assert.equal(text, JSON.stringify(JSON.parse(text)), 'compact JSON, members in order');
  assert.deepEqual(
    JSON.parse(text).map((u) => u.id),
    [100, 200],
  );
  assert.deepEqual(page.errors, []);
});

test('a restore writes only the entries that differ and leaves the database holding exactly the backup', async () => {
  const page = await browser.newPage({
    now: NOW,
    store: { [CLIENTS_KEY]: JSON.stringify([ANNA]), [DEVICES_KEY]: JSON.stringify(UNITS) },
  });
  // An entry no order names, as a write cut off by an older version could leave.
  await page.evaluate(async (key) => {
    const db = await new Promise((resolve, reject) => {
      const opening = indexedDB.open('vendrilo-serwis');
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = () => reject(opening.error);
    });
    const writing = db.transaction('texts', 'readwrite');
    writing.objectStore('texts').put('{"id":9}', ['entry', key, 99]);
    await new Promise((resolve) => (writing.oncomplete = resolve));
    db.close();
  }, DEVICES_KEY);
  await page.evaluate(countWrites);

  const backup = {
    [CLIENTS_KEY]: JSON.stringify([ANNA]),
    [DEVICES_KEY]: JSON.stringify([UNITS[2], { ...UNITS[0], model: 'Gree Amber' }]),
    serwis_dane_firmy_v1: '{"name":"Chłodnictwo"}',
  };
  assert.deepEqual(
    await page.evaluate(async (data) => {
      const { replaceStore } = await import('/records/whole-store.js');
      return (await replaceStore(data)).ok;
    }, backup),
    true,
  );
  // The edited unit and the company are new; the unit that went, the edited unit's old
  // text and the stray entry go; the unit kept and the client are not written.
  assert.deepEqual(await writes(page), [
    'delete entry',
    'delete entry',
    'delete entry',
    'put entry',
    'put order',
    'put whole',
  ]);
  assert.deepEqual(await readStore(page), backup);
  const keys = await page.evaluate(async () => {
    const db = await new Promise((resolve) => {
      const opening = indexedDB.open('vendrilo-serwis');
      opening.onsuccess = () => resolve(opening.result);
    });
    const reading = db.transaction('texts').objectStore('texts').getAllKeys();
    const found = await new Promise(
      (resolve) => (reading.onsuccess = () => resolve(reading.result)),
    );
    db.close();
    return found.filter((key) => key[0] !== 'meta').map((key) => key.slice(0, 2).join(' '));
  });
  assert.deepEqual(keys.sort(), [
    `entry ${CLIENTS_KEY}`,
    `entry ${DEVICES_KEY}`,
    `entry ${DEVICES_KEY}`,
    `order ${CLIENTS_KEY}`,
    `order ${DEVICES_KEY}`,
    'whole serwis_dane_firmy_v1',
  ]);
  assert.deepEqual(page.errors, []);
});
