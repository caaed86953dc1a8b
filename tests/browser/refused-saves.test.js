// When the store refuses a save, the user sees the store's message and nothing acts as if
// it had been saved: what was typed stays, nothing is printed or drawn again, and the store
// holds exactly what it held before.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore, recordPrints, refuseKey } from '../support/browser.js';
import {
  CLIENTS_KEY,
  CLIENTS_REFUSED,
  COMPANY_KEY,
  COMPANY_REFUSED,
  DEVICES_KEY,
  DEVICES_REFUSED,
} from '../support/store-texts.js';

const ANNA = { id: 1700000000001, name: 'Anna Kowalska', address: 'Kraków', phone: '', email: '' };
const REPORT = {
  id: 1002,
  inspectionDate: '2024-03-10',
  notes: 'Bez uwag.',
  actions: [],
  nextServiceDate: '2025-03-10',
  type: 'service',
  gasType: null,
  gasAmount: null,
};
const UNIT = {
  id: 501,
  serviceHistory: ['2024-03-10'],
  reports: [REPORT],
  clientId: String(ANNA.id),
  model: 'Gree Pular',
  indoorSerial: 'IN-501',
  outdoorSerial: 'OUT-501',
  installDate: '2023-06-01',
  intervalYears: '12',
  warrantyYears: '5',
};
const STORE = {
  [CLIENTS_KEY]: JSON.stringify([ANNA]),
  [DEVICES_KEY]: JSON.stringify([UNIT]),
  [COMPANY_KEY]: JSON.stringify({ name: 'Chłód' }),
};

const value = (page, selector) => page.inputValue(selector);
const isOpen = (page, selector) => page.locator(selector).evaluate((el) => el.matches('.open'));
const detailsOpen = (page) => page.locator('tr.details-row').count();

async function openDetails(page) {
  await page.click(`tr[data-id="${UNIT.id}"] [data-action="details"]`);
}

async function chooseAnna(page) {
  await page.selectOption('#clientSelect', String(ANNA.id));
}

// Each row: the key the store refuses, the message the user sees, what the user does
// (`typed`, before the store refuses) and `act` (the refused save), then what must still
// be on the page.
const ROWS = [
  {
    name: 'saving a new report',
    key: DEVICES_KEY,
    message: DEVICES_REFUSED,
    async typed(page) {
      await openDetails(page);
      await page.click('tr.details-row [data-action="service"]');
      await page.fill('#reportNotes', 'Wymieniono filtry.');
    },
    act: (page) => page.click('#reportGenerate'),
    async kept(page) {
      assert.equal(await isOpen(page, '#reportModal'), true, 'the dialog stays open');
      assert.equal(await value(page, '#reportNotes'), 'Wymieniono filtry.');
      assert.equal(await detailsOpen(page), 1, 'the list is not drawn again');
    },
  },
  {
    name: 'saving an edited report',
    key: DEVICES_KEY,
    message: DEVICES_REFUSED,
    async typed(page) {
      await openDetails(page);
      await page.click(`tr.details-row [data-action="edit-report"][data-report-id="${REPORT.id}"]`);
      await page.fill('#reportNotes', 'Poprawione.');
    },
    act: (page) => page.click('#reportGenerate'),
    async kept(page) {
      assert.equal(await isOpen(page, '#reportModal'), true);
      assert.equal(await value(page, '#reportNotes'), 'Poprawione.');
    },
  },
  {
    name: 'deleting a report',
    key: DEVICES_KEY,
    message: DEVICES_REFUSED,
    typed: openDetails,
    act: (page) =>
      page.click(`tr.details-row [data-action="delete-report"][data-report-id="${REPORT.id}"]`),
    async kept(page) {
      assert.equal(await detailsOpen(page), 1);
      assert.equal(await page.locator('tr.details-row li').count(), 1, 'the report is listed');
    },
  },
  {
    name: 'deleting a unit',
    key: DEVICES_KEY,
    message: DEVICES_REFUSED,
    typed: openDetails,
    act: (page) => page.click('tr.details-row [data-action="delete-device"]'),
    async kept(page) {
      assert.equal(await detailsOpen(page), 1);
      assert.equal(await page.locator(`tr[data-id="${UNIT.id}"]`).count(), 2);
    },
  },
  {
    name: 'adding a unit',
    key: DEVICES_KEY,
    message: DEVICES_REFUSED,
    async typed(page) {
      await chooseAnna(page);
      await page.click('#toggleDeviceDetailsBtn');
      await page.fill('#model', 'M');
      await page.fill('#indoorSerial', 'I');
      await page.fill('#outdoorSerial', 'O');
      await page.fill('#installDate', '2024-05-01');
    },
    act: (page) => page.click('#submitBtn'),
    async kept(page) {
      assert.equal(await value(page, '#indoorSerial'), 'I');
      assert.equal(await value(page, '#installDate'), '2024-05-01');
      assert.equal(await value(page, '#leakTest'), 'nie');
    },
  },
  {
    name: 'saving an edited client',
    key: CLIENTS_KEY,
    message: CLIENTS_REFUSED,
    async typed(page) {
      await chooseAnna(page);
      await page.click('#editClientBtn');
      await page.fill('#clientName', 'Anna Nowa');
    },
    act: (page) => page.click('#clientSave'),
    async kept(page) {
      assert.equal(await isOpen(page, '#clientModal'), true);
      assert.equal(await value(page, '#clientName'), 'Anna Nowa');
      assert.equal(await page.locator('#clientSelect option:checked').innerText(), ANNA.name);
    },
  },
  // The client goes first and its units after; the refused second write takes the first
  // back, so the client never stays without its units or the units without their client.
  ...[CLIENTS_KEY, DEVICES_KEY].map((key) => ({
    name: `deleting a client with units, ${key} refused`,
    key,
    message: key === CLIENTS_KEY ? CLIENTS_REFUSED : DEVICES_REFUSED,
    typed: chooseAnna,
    act: (page) => page.click('#deleteClientBtn'),
    async kept(page) {
      assert.equal(await value(page, '#clientSelect'), String(ANNA.id), 'still selected');
      assert.equal(await value(page, '#clientAddressDisplay'), ANNA.address);
      assert.equal(await page.locator(`tr[data-id="${UNIT.id}"]`).count(), 1);
    },
  })),
  {
    name: 'saving the company',
    key: COMPANY_KEY,
    message: COMPANY_REFUSED,
    async typed(page) {
      await page.click('#companyEditBtn');
      await page.fill('#c_name', 'Nowa Firma');
    },
    act: (page) => page.locator('#companyForm button[type="submit"]').click(),
    async kept(page) {
      assert.equal(await page.isVisible('#companyForm'), true, 'the form stays open');
      assert.equal(await value(page, '#c_name'), 'Nowa Firma');
      assert.match(await page.innerText('#companySummary'), /Chłód/);
    },
  },
  {
    name: 'clearing the company',
    key: COMPANY_KEY,
    message: COMPANY_REFUSED,
    typed: (page) => page.click('#companyEditBtn'),
    act: (page) => page.click('#companyClearBtn'),
    async kept(page) {
      assert.match(await page.innerText('#companySummary'), /Chłód/);
    },
  },
];

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser?.close());

for (const row of ROWS) {
  test(`a refused save is not done: ${row.name}`, async () => {
    const page = await browser.newPage({ store: STORE, manualTimers: true, now: '2024-06-10' });
    await page.evaluate(recordPrints);
    await row.typed(page);
    await refuseKey(page, row.key);
    await row.act(page);
    // Confirmations answer through a promise: the message marks the end of the action.
    await page.waitForFunction(() => window.__messages.length > 0, null, { polling: 50 });
    // Past every delay a print would wait for.
    await page.clock.runFor(5000);

    assert.deepEqual(await page.evaluate(() => window.__messages), [row.message]);
    assert.deepEqual(await page.evaluate(() => window.__printed), [], 'nothing printed');
    assert.deepEqual(await readStore(page), STORE, 'the store holds what it held');
    await row.kept(page);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
