// Careless input and damaged stores never cost records: unread text survives the next
// save, one action hits one record, impossible dates are refused.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { changeStore, openBrowser, readStore, refuseKey } from '../support/browser.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-06-10T12:00:00+02:00';
const json = (value) => JSON.stringify(value);

const unit = (id, clientId, extra = {}) => ({
  id,
  clientId,
  model: `Model ${id}`,
  indoorSerial: `IN-${id}`,
  outdoorSerial: 'OUT',
  installDate: '2023-06-01',
  intervalYears: '12',
  reports: [{ id: 900, inspectionDate: '2023-06-01', type: 'install', notes: '', actions: [] }],
  ...extra,
});

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser?.close());

const messages = (page) => page.evaluate(() => window.__messages);
const keptKeys = (store) => Object.keys(store).filter((key) => key.includes('__nieczytelne_'));

async function saveNewClient(page, name) {
  await page.click('#newClientBtn');
  await page.fill('#clientName', name);
  await page.click('#clientSave');
}

test('an unreadable client list: no migration, the user is told, the next save keeps it', async () => {
  const cut = '[{"id":1,"name":"Anna"},{"id":2,"name":"Ba';
  const legacy = json([{ id: 11, client: 'Jan', phone: '600', model: 'Stary' }]);
  const page = await browser.newPage({
    store: { [CLIENTS_KEY]: cut, [DEVICES_KEY]: legacy },
    now: NOW,
  });
  let store = await readStore(page);
  assert.equal(store[CLIENTS_KEY], cut, 'the client list is not written over');
  assert.equal(store[DEVICES_KEY], legacy, 'the legacy unit is not migrated');
  const [kept] = keptKeys(store);
  assert.equal(store[kept], cut);
  const [notice, ...more] = await messages(page);
  assert.deepEqual(more, [], 'told once');
  assert.ok(notice.includes(`lista klientów: zachowano pod kluczem „${kept}”`), notice);

  await saveNewClient(page, 'Nowy');
  store = await readStore(page);
  assert.deepEqual(
    JSON.parse(store[CLIENTS_KEY]).map((c) => c.name),
    ['Nowy'],
  );
  assert.deepEqual(keptKeys(store), [kept]);
  assert.equal(store[kept], cut, 'the unread text survives the save');

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportBtn')]);
  const backup = JSON.parse(await readFile(await download.path(), 'utf8'));
  assert.equal(backup[kept], cut, 'and goes into every backup');
  assert.deepEqual(page.errors, []);
});

test('a save that would replace unread text is refused while no copy can be kept', async () => {
  const page = await browser.newPage({ store: { [CLIENTS_KEY]: '{"id":1}' }, now: NOW });
  // The start kept a copy already: it goes, and no copy can be kept from now on.
  const copies = keptKeys(await readStore(page));
  await changeStore(page, Object.fromEntries(copies.map((key) => [key, null])));
  await refuseKey(page, '__nieczytelne_', { partOf: true });
  await page.evaluate(() => {
    window.__messages.length = 0;
  });
  await saveNewClient(page, 'Nowy');
  const [message] = await messages(page);
  assert.match(message, /^Błąd zapisu klientów w przeglądarce\.\n/);
  assert.deepEqual(await readStore(page), { [CLIENTS_KEY]: '{"id":1}' });
  assert.equal(await page.inputValue('#clientName'), 'Nowy', 'the dialog keeps the typing');
});

test('repeated unit ids: deleting the second of three units with id 5 removes only it', async () => {
  const units = [unit(5, 1), unit(5, 1), unit(5, 1)];
  const page = await browser.newPage({
    store: { [CLIENTS_KEY]: json([{ id: 1, name: 'Anna' }]), [DEVICES_KEY]: json(units) },
    now: NOW,
  });
  const ids = await page.$$eval('#devicesTableBody tr[data-id]', (rows) =>
    rows.map((r) => r.dataset.id),
  );
  assert.equal(ids[0], '5');
  assert.equal(new Set(ids).size, 3);
  await page.click(`tr[data-id="${ids[1]}"] [data-action="details"]`);
  await page.click('tr.details-row [data-action="delete-device"]');
  await page.waitForFunction(() => window.__questions.length === 1);
  await page.waitForFunction(
    () => document.querySelectorAll('#devicesTableBody tr[data-id]').length === 2,
  );
  const stored = JSON.parse((await readStore(page))[DEVICES_KEY]);
  assert.deepEqual(
    stored.map((u) => String(u.id)),
    [ids[0], ids[2]],
  );
});

test('repeated client ids: the second client is shown, edited and deleted alone', async () => {
  const anna = { id: 1, name: 'Anna', address: 'Kraków', phone: '111' };
  const basia = { id: 1, name: 'Basia', address: 'Gdańsk', phone: '222' };
  const page = await browser.newPage({
    store: { [CLIENTS_KEY]: json([anna, basia]), [DEVICES_KEY]: json([unit(11, 1)]) },
    now: NOW,
  });
  const basiaId = await page.$eval(
    '#clientSelect',
    (select) => [...select.options].find((o) => o.textContent === 'Basia').value,
  );
  assert.notEqual(basiaId, '1');
  await page.selectOption('#clientSelect', basiaId);
  assert.equal(await page.inputValue('#clientAddressDisplay'), 'Gdańsk');
  assert.equal(
    await page.locator('#devicesTableBody tr[data-id]').count(),
    0,
    'the unit stays with Anna',
  );

  await page.click('#editClientBtn');
  assert.equal(await page.inputValue('#clientName'), 'Basia');
  await page.fill('#clientPhone', '333');
  await page.click('#clientSave');
  let clients = JSON.parse((await readStore(page))[CLIENTS_KEY]);
  assert.deepEqual(
    clients.map((c) => [c.name, c.phone]),
    [
      ['Anna', '111'],
      ['Basia', '333'],
    ],
  );

  await page.selectOption('#clientSelect', basiaId);
  await page.click('#deleteClientBtn');
  await page.waitForFunction(() => window.__messages.length > 0);
  const store = await readStore(page);
  clients = JSON.parse(store[CLIENTS_KEY]);
  assert.deepEqual(clients, [anna]);
  assert.equal(JSON.parse(store[DEVICES_KEY]).length, 1, "Anna's unit stays");
});

test('impossible dates are refused with a message naming the field; nothing is stored', async (t) => {
  const store = {
    [CLIENTS_KEY]: json([{ id: 1, name: 'Anna' }]),
    [DEVICES_KEY]: json([unit(11, 1)]),
  };
  const setDate = (page, selector, text) =>
    page.$eval(selector, (input, value) => (input.value = value), text);
  const rows = [
    {
      name: 'installation date of a new unit',
      message: 'Podaj prawidłową datę w polu „Data montażu”.',
      async act(page) {
        await page.selectOption('#clientSelect', '1');
        await page.click('#toggleDeviceDetailsBtn');
        await page.fill('#model', 'Nowy');
        await page.fill('#indoorSerial', 'I');
        await page.fill('#outdoorSerial', 'O');
        await setDate(page, '#installDate', '20245-06-01');
        await page.click('#submitBtn');
        assert.equal(await page.inputValue('#model'), 'Nowy');
      },
    },
    {
      name: 'installation date of an edited unit',
      message: 'Podaj prawidłową datę w polu „Data montażu”.',
      async act(page) {
        await page.click('tr[data-id="11"] [data-action="details"]');
        await page.click('tr.details-row [data-action="edit"]');
        await page.waitForFunction(
          () => document.getElementById('submitBtn').textContent === 'Zapisz zmiany',
        );
        await setDate(page, '#installDate', '20245-06-01');
        await page.click('#submitBtn');
        assert.equal(await page.textContent('#submitBtn'), 'Zapisz zmiany', 'still editing');
      },
    },
    {
      name: 'visit date of an edited report',
      message: 'Podaj prawidłową datę wizyty.',
      async act(page) {
        await page.click('tr[data-id="11"] [data-action="details"]');
        await page.click('tr.details-row [data-action="edit-report"]');
        await page.waitForSelector('#reportModal.open');
        await setDate(page, '#reportDate', '20245-06-01');
        await page.click('#reportGenerate');
        assert.ok(await page.isVisible('#reportModal.open'), 'the dialog stays open');
      },
    },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const page = await browser.newPage({ store, now: NOW });
      await row.act(page);
      await page.waitForFunction(() => window.__messages.length > 0);
      assert.deepEqual(await messages(page), [row.message]);
      assert.deepEqual(await readStore(page), store);
      await page.close();
    });
  }
});
