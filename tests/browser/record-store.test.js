// The records in the browser's database: a save writes the part of a list that changed,
// not the whole register, each key's text stays exactly the JSON of its list, and a
// database written by an earlier version, one entry per unit, reads and saves as ever.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore, recordPrints, reloadStarted } from '../support/browser.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-06-10T10:00:00+02:00';
const ANNA = { id: 1, name: 'Anna Łęcka', address: 'Kraków', phone: '', email: '', notes: '' };
const unit = (id, notes = 'Montaż') => ({
  id,
  serviceHistory: [],
  reports: [{ id: id + 1, type: 'install', inspectionDate: '2023-06-01', notes }],
  clientId: '1',
  model: `Gree ${id}`,
  indoorSerial: `IN-${id}`,
  outdoorSerial: `OUT-${id}`,
  installDate: '2023-06-01',
  intervalYears: '12',
  warrantyYears: '5',
});
const UNITS = [unit(100), unit(200), unit(300)];
/** Enough units of about 3,500 characters, as with years of reports, to fill a few parts. */
const MANY = Array.from({ length: 120 }, (_, i) =>
  unit(100 * (i + 1), 'Przegląd okresowy, czyszczenie wymiennika. '.repeat(80)),
);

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

/** Run in the page: the records' database, open. */
function openDatabase() {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('vendrilo-serwis');
    opening.onsuccess = () => resolve(opening.result);
    opening.onerror = () => reject(opening.error);
  });
}

/** The kind and key of every record in the database, "part serwis_klienci_v1" and so on. */
const databaseKeys = (page) =>
  page.evaluate(async (open) => {
    const db = await eval(open)();
    const reading = db.transaction('texts').objectStore('texts').getAllKeys();
    const found = await new Promise(
      (resolve) => (reading.onsuccess = () => resolve(reading.result)),
    );
    db.close();
    return found
      .filter((key) => key[0] !== 'meta')
      .map((key) => key.slice(0, 2).join(' '))
      .sort();
  }, `(${openDatabase})`);

test('each save writes only the part that holds the change, and the text stays its JSON', async () => {
  const page = await browser.newPage({
    now: NOW,
    store: { [CLIENTS_KEY]: JSON.stringify([ANNA]), [DEVICES_KEY]: JSON.stringify(MANY) },
  });
  const parts = (await databaseKeys(page)).filter((key) => key === `part ${DEVICES_KEY}`);
  assert.ok(parts.length >= 3, `the units are kept in ${parts.length} parts`);
  await page.evaluate(recordPrints);
  await page.evaluate(countWrites);

  // A new report on a unit in the middle: its part alone.
  await page.click('tr[data-id="6000"] [data-action="details"]');
  await page.click('tr.details-row [data-action="service"]');
  await page.fill('#reportNotes', 'Przegląd: filtry, odgrzybianie.');
  await page.click('#reportGenerate');
  await page.waitForFunction(() => window.__printed.length > 0);
  assert.deepEqual(await writes(page), ['put part']);
  const afterReport = await stored(page);
  assert.equal(afterReport[59].reports.length, 2);
  assert.deepEqual(
    afterReport.filter((_, i) => i !== 59),
    MANY.filter((_, i) => i !== 59),
  );

  // The same unit edited in the form: its part alone.
  if (!(await page.isVisible('tr.details-row [data-action="edit"]')))
    await page.click('tr[data-id="6000"] [data-action="details"]');
  await page.click('tr.details-row [data-action="edit"]');
  await page.click('#toggleDeviceDetailsBtn');
  await page.fill('#model', 'Gree Amber');
  await page.click('#submitBtn');
  await page.waitForFunction(() =>
    document.querySelector('tr[data-id="6000"]')?.textContent.includes('Gree Amber'),
  );
  assert.deepEqual(await writes(page), ['put part']);
  assert.equal((await stored(page))[59].model, 'Gree Amber');

  // Another unit deleted: its part is written without it; nothing else is.
  await page.click('tr[data-id="300"] [data-action="details"]');
  await page.click('tr.details-row [data-action="delete-device"]');
  await page.waitForFunction(() => !document.querySelector('tr[data-id="300"]'));
  assert.deepEqual(await writes(page), ['put part']);

  const text = (await readStore(page))[DEVICES_KEY];
  assert.equal(text, JSON.stringify(JSON.parse(text)), 'compact JSON, members in order');
  assert.deepEqual(
    JSON.parse(text).map((u) => u.id),
    MANY.map((u) => u.id).filter((id) => id !== 300),
  );
  assert.deepEqual(page.errors, []);
});

test('a restore writes only the parts that differ and leaves the database holding exactly the backup', async () => {
  const page = await browser.newPage({
    now: NOW,
    store: { [CLIENTS_KEY]: JSON.stringify([ANNA]), [DEVICES_KEY]: JSON.stringify(UNITS) },
  });
  // A part and an entry no order names, as a write cut off by an older version could leave.
  await page.evaluate(
    async ([open, key]) => {
      const db = await eval(open)();
      const writing = db.transaction('texts', 'readwrite');
      writing.objectStore('texts').put('{"id":9}', ['entry', key, 99]);
      writing.objectStore('texts').put(new TextEncoder().encode('{"id":9}'), ['part', key, 99]);
      await new Promise((resolve) => (writing.oncomplete = resolve));
      db.close();
    },
    [`(${openDatabase})`, DEVICES_KEY],
  );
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
  // The units' part is written over and the company is new; the stray part and entry go;
  // the client is not written.
  assert.deepEqual(await writes(page), ['delete entry', 'delete part', 'put part', 'put whole']);
  assert.deepEqual(await readStore(page), backup);
  assert.deepEqual(await databaseKeys(page), [
    `part ${CLIENTS_KEY}`,
    `part ${DEVICES_KEY}`,
    `parts ${CLIENTS_KEY}`,
    `parts ${DEVICES_KEY}`,
    'whole serwis_dane_firmy_v1',
  ]);
  assert.deepEqual(page.errors, []);
});

test('a database kept one entry per unit, as earlier versions wrote it, reads and saves with nothing lost', async () => {
  const page = await browser.newPage({ now: NOW });
  const texts = {
    [CLIENTS_KEY]: JSON.stringify([ANNA]),
    [DEVICES_KEY]: JSON.stringify(UNITS),
    serwis_dane_firmy_v1: '{"name":"Chłodnictwo Żuraw"}',
  };
  // Written as that version did: each member's text under its slot, the slots' order, the
  // other keys whole; slots not in list order, as deletions and additions leave them.
  await page.evaluate(
    async ([open, texts, slots]) => {
      const db = await eval(open)();
      const writing = db.transaction('texts', 'readwrite');
      const store = writing.objectStore('texts');
      store.clear();
      for (const [key, text] of Object.entries(texts)) {
        if (!text.startsWith('[')) {
          store.put(text, ['whole', key]);
          continue;
        }
        const members = JSON.parse(text).map((member) => JSON.stringify(member));
        const order = slots.slice(0, members.length);
        members.forEach((member, i) => store.put(member, ['entry', key, order[i]]));
        store.put(order, ['order', key]);
      }
      store.put('2026-12-01T10:00:00.000Z', ['meta', 'moved']);
      await new Promise((resolve) => (writing.oncomplete = resolve));
      db.close();
    },
    [`(${openDatabase})`, texts, [7, 2, 5]],
  );
  await reloadStarted(page);
  assert.deepEqual(await readStore(page), texts);
  assert.equal(await page.locator('#devicesTableBody tr[data-id]').count(), UNITS.length);
  const backupBefore = await page.evaluate(async () => {
    const { takeBackup } = await import('/backup/backup.js');
    return new TextDecoder().decode(takeBackup().bytes);
  });

  // The first save of the units writes them in parts, in the same transaction taking the
  // old entries away; the clients stay as they were kept, and read as before.
  await page.evaluate(countWrites);
  const saved = await page.evaluate(async () => {
    const { loadDevice, saveDevice } = await import('/records/store.js');
    return (await saveDevice({ ...loadDevice(200), model: 'Gree Amber' })).ok;
  });
  assert.equal(saved, true);
  assert.deepEqual(await writes(page), ['delete order', 'delete range', 'put part', 'put parts']);
  const edited = JSON.stringify([UNITS[0], { ...UNITS[1], model: 'Gree Amber' }, UNITS[2]]);
  assert.deepEqual(await readStore(page), { ...texts, [DEVICES_KEY]: edited });
  assert.deepEqual(await databaseKeys(page), [
    `entry ${CLIENTS_KEY}`,
    `order ${CLIENTS_KEY}`,
    `part ${DEVICES_KEY}`,
    `parts ${DEVICES_KEY}`,
    'whole serwis_dane_firmy_v1',
  ]);

  // A restore of the backup taken before brings back exactly that store.
  const restored = await page.evaluate(async (text) => {
    const { replaceStore } = await import('/records/whole-store.js');
    return (await replaceStore(JSON.parse(text))).ok;
  }, backupBefore);
  assert.equal(restored, true);
  await reloadStarted(page);
  assert.deepEqual(await readStore(page), texts);
  assert.deepEqual(page.errors, []);
});

test('a part that is not bytes, as a damaged database may hold, does not stop the start and its text is kept', async () => {
  const page = await browser.newPage({
    now: NOW,
    store: { [CLIENTS_KEY]: JSON.stringify([ANNA]), [DEVICES_KEY]: JSON.stringify(UNITS) },
  });
  const cut = '{"id":100}\n{"id":2';
  await page.evaluate(
    async ([open, key, cut]) => {
      const db = await eval(open)();
      const writing = db.transaction('texts', 'readwrite');
      writing.objectStore('texts').put(cut, ['part', key, 0]);
      await new Promise((resolve) => (writing.oncomplete = resolve));
      db.close();
    },
    [`(${openDatabase})`, DEVICES_KEY, cut],
  );
  await reloadStarted(page);
  const store = await readStore(page);
  assert.equal(store[DEVICES_KEY], '[{"id":100},{"id":2]');
  const kept = Object.keys(store).filter((key) => key.includes('__nieczytelne_'));
  assert.deepEqual(
    kept.map((key) => store[key]),
    [store[DEVICES_KEY]],
    'the unread text is kept aside',
  );
  assert.deepEqual(page.errors, []);
});
