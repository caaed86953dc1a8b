// The page started on stores that older versions, hand edits, restores or an attacker may
// have left: it always starts, lists every record it can read, loses no stored text, and
// never takes stored text for markup.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore, recordPrints } from '../support/browser.js';
import { CLIENTS_KEY, COMPANY_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-06-10T12:00:00+02:00';

// Markup that would show itself as an element (or run) if stored text ever became markup.
const PAYLOAD = `"'><img src=x onerror="window.__pwned=1"><b class="injected">&amp;</b>`;
const NO_TEXT_FORM = { toString: null, valueOf: null };

const client = (id, name, extra = {}) => ({ id, name, address: 'Kraków', ...extra });
const unit = (id, clientId, extra = {}) => ({
  id,
  clientId,
  model: `Model ${id}`,
  indoorSerial: 'IN',
  outdoorSerial: 'OUT',
  installDate: '2023-06-01',
  intervalYears: '12',
  warrantyYears: '2',
  reports: [],
  ...extra,
});
const ANNA = client(1, 'Anna');
const GOOD_UNITS = [unit(11, 1), unit(12, '1')];
const json = (value) => JSON.stringify(value);

// Each row: the stored texts, the unit ids and client names the page must list, and the
// keys whose texts it may rewrite (repaired ids).
const ROWS = [
  ['empty store', {}, [], []],
  ...['{"id":1,"name":"Ucię', 'null', '5', '"tekst"', 'true', '{"0":{"id":1,"name":"Obiekt"}}'].map(
    (text) => [
      `client list ${text}`,
      { [CLIENTS_KEY]: text, [DEVICES_KEY]: json(GOOD_UNITS) },
      [11, 12],
      [],
    ],
  ),
  ...['[{"id":11', 'null', '7', '"x"', '{"id":11,"model":"M"}'].map((text) => [
    `unit list ${text}`,
    { [CLIENTS_KEY]: json([ANNA]), [DEVICES_KEY]: text },
    [],
    ['Anna'],
  ]),
  ...['{zepsute', '[]', '12', '"Firma"', 'null'].map((text) => [
    `company ${text}`,
    { [COMPANY_KEY]: text, [CLIENTS_KEY]: json([ANNA]), [DEVICES_KEY]: json(GOOD_UNITS) },
    [11, 12],
    ['Anna'],
  ]),
  [
    'arrays of junk',
    {
      [CLIENTS_KEY]: json([1, 'x', null, [], true, ANNA]),
      [DEVICES_KEY]: json([null, 7, 'u', [], ...GOOD_UNITS]),
    },
    [11, 12],
    ['Anna'],
  ],
  [
    'wrong field types',
    {
      [CLIENTS_KEY]: json([
        ANNA,
        { id: 2, name: 12, address: ['a'], phone: true, email: { a: 1 } },
      ]),
      [DEVICES_KEY]: json([
        unit(11, 1, {
          model: 5,
          installDate: 20230601,
          intervalYears: ['12'],
          serviceHistory: 'x',
        }),
        unit(12, 2, { reports: 'r', warrantyYears: { y: 1 }, serviceHistory: [null, 5, {}] }),
        unit(13, { id: 1 }, { reports: [null, 'r', { type: 4, inspectionDate: 7 }] }),
      ]),
      [COMPANY_KEY]: json({ name: ['Firma'], nip: 5, email: null }),
    },
    [11, 12, 13],
    ['12', 'Anna'],
  ],
  [
    '__proto__ and constructor keys',
    {
      [CLIENTS_KEY]: `[{"__proto__":{"name":"zły"},"constructor":"x","id":1,"name":"Proto"}]`,
      [DEVICES_KEY]:
        `[{"__proto__":{"id":99},"constructor":{"a":1},"id":11,"clientId":1,"model":"M",` +
        `"installDate":"2023-06-01","intervalYears":"12","reports":[{"__proto__":null,"id":5,` +
        `"type":"constructor","inspectionDate":"2024-01-01"}]}]`,
      [COMPANY_KEY]: `{"__proto__":{"name":"zły"},"constructor":"x","name":"Firma"}`,
    },
    [11],
    ['Proto'],
  ],
  [
    'values without a text form',
    {
      [CLIENTS_KEY]: json([
        ANNA,
        client(2, NO_TEXT_FORM, { address: NO_TEXT_FORM, phone: NO_TEXT_FORM }),
      ]),
      [DEVICES_KEY]: json([
        ...Array.from({ length: 5 }, (_, i) => unit(20 + i, 1)),
        unit(11, 2, {
          model: NO_TEXT_FORM,
          installDate: NO_TEXT_FORM,
          intervalYears: NO_TEXT_FORM,
          serviceHistory: [NO_TEXT_FORM, '2024-01-01'],
          reports: [{ id: NO_TEXT_FORM, type: NO_TEXT_FORM, inspectionDate: NO_TEXT_FORM }],
        }),
        unit(12, NO_TEXT_FORM, { indoorSerial: NO_TEXT_FORM, lastServiceDate: NO_TEXT_FORM }),
        { ...unit(99, 1), id: NO_TEXT_FORM },
      ]),
      [COMPANY_KEY]: json({ name: NO_TEXT_FORM, owner: 'Jan' }),
    },
    [20, 21, 22, 23, 24, 11, 12, 'fresh'],
    ['', 'Anna'],
    [DEVICES_KEY],
  ],
  [
    'repeated ids',
    {
      [CLIENTS_KEY]: json([ANNA, client(1, 'Anna bis'), client('1', 'Anna ter')]),
      [DEVICES_KEY]: json([unit(5, 1), unit(5, 1), unit('5', 1)]),
    },
    [5, 'fresh', 'fresh'],
    ['Anna', 'Anna bis', 'Anna ter'],
    [CLIENTS_KEY, DEVICES_KEY],
  ],
  [
    'impossible dates',
    {
      [CLIENTS_KEY]: json([ANNA]),
      [DEVICES_KEY]: json([
        unit(11, 1, { installDate: '20245-06-01' }),
        unit(12, 1, { installDate: '2023-02-30', serviceHistory: ['2024-13-01'] }),
        unit(13, 1, {
          lastServiceDate: '0000-00-00',
          reports: [{ id: 1, inspectionDate: '99999-1-1' }],
        }),
      ]),
    },
    [11, 12, 13],
    ['Anna'],
  ],
  [
    'markup payloads',
    {
      [CLIENTS_KEY]: json([
        client(1, PAYLOAD, { address: PAYLOAD, phone: PAYLOAD, email: PAYLOAD }),
      ]),
      [DEVICES_KEY]: json([
        unit(11, 1, { model: PAYLOAD, indoorSerial: PAYLOAD, installDate: PAYLOAD }),
      ]),
      [COMPANY_KEY]: json({ name: PAYLOAD, owner: PAYLOAD }),
    },
    [11],
    [PAYLOAD],
  ],
  [
    'a lone surrogate',
    {
      [CLIENTS_KEY]: json([client(1, 'Zła\ud800nazwa')]),
      [DEVICES_KEY]: json([unit(11, 1, { model: '\udc00' })]),
      [COMPANY_KEY]: json({ name: 'Firma\ud800' }),
    },
    [11],
    ['Zła\ud800nazwa'],
  ],
];

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser?.close());

/** Everything the page built that stored text must never produce. */
function injected(page) {
  return page.evaluate(() => ({
    elements: document.querySelectorAll('img, .injected').length,
    ran: window.__pwned === 1,
  }));
}

test('the page starts on every stored value, lists what it can read and loses nothing', async (t) => {
  for (const [name, store, units, clients, rewritten = []] of ROWS) {
    await t.test(name, async () => {
      const page = await browser.newPage({ store, now: NOW, manualTimers: true });
      await page.evaluate(recordPrints);
      assert.deepEqual(page.errors, [], 'it starts');

      const listed = await page.$$eval('#devicesTableBody tr[data-id]', (rows) =>
        rows.map((row) => row.dataset.id),
      );
      assert.equal(listed.length, units.length, `units listed: ${listed}`);
      units.forEach((id, i) => id === 'fresh' || assert.equal(listed[i], String(id)));
      assert.equal(new Set(listed).size, listed.length, 'every listed unit has an id of its own');
      const names = await page.$$eval('#clientSelect option', (options) =>
        options.slice(1).map((option) => option.textContent),
      );
      assert.deepEqual(names, clients);

      // Nothing stored is lost: each text is still there, under its key or a kept copy.
      const now = await readStore(page);
      for (const [key, text] of Object.entries(store)) {
        if (rewritten.includes(key)) continue;
        const kept = Object.entries(now).some(([k, v]) => v === text && k.startsWith(key));
        assert.ok(kept, `${key} keeps ${text}`);
      }

      // Both schedules, the leak-check list, a details row and its F-gas card draw on the
      // same data.
      await page.click('#printOverdueBtn');
      await page.click('#printUpcomingBtn');
      await page.click('#printLeakChecksBtn');
      await page.clock.runFor(500);
      assert.equal(await page.evaluate(() => window.__printed.length), 3, 'every list prints');
      if (listed.length) {
        await page.locator('[data-action="details"]').first().click();
        await page.getByRole('button', { name: 'Karta F-gaz' }).click();
        await page.clock.runFor(500);
        assert.equal(await page.evaluate(() => window.__printed.length), 4, 'the card prints');
      }
      assert.deepEqual(await injected(page), { elements: 0, ran: false });
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

test('markup in every field is shown as text in every view and document', async () => {
  const fields = (keys) => Object.fromEntries(keys.map((key) => [key, PAYLOAD]));
  const REPORT = {
    ...fields(['notes', 'gasType', 'gasAmount', 'nextServiceDate', 'leakCheckResult']),
    id: 7001,
    inspectionDate: '2024-01-10',
    actions: [PAYLOAD, 'Sprawdzenie szczelności instalacji'],
    type: 'repair',
  };
  const unitFields = fields(
    'model indoorSerial outdoorSerial location extraGas refrigerantType installLength heightDiff leakTest leakTestPressure vacuumTest vacuumPressure pressureCooling pressureHeating deviceNotes factoryCharge hermeticSystem leakDetection'.split(
      ' ',
    ),
  );
  const store = {
    [CLIENTS_KEY]: json([
      { id: 1, ...fields(['name', 'address', 'phone', 'email', 'nip', 'notes']) },
    ]),
    [DEVICES_KEY]: json([
      // Overdue and due soon, so both schedules list a unit.
      {
        id: 11,
        clientId: 1,
        installDate: '2023-01-01',
        intervalYears: '12',
        ...unitFields,
        reports: [REPORT],
      },
      {
        id: 12,
        clientId: 1,
        installDate: '2023-06-20',
        intervalYears: '12',
        ...unitFields,
        reports: [],
      },
      // Its leak check is due (none recorded since the installation), so the leak-check
      // list has a unit; no service interval keeps it off the two schedules.
      {
        id: 13,
        clientId: 1,
        installDate: '2024-06-20',
        ...unitFields,
        intervalYears: '',
        refrigerantType: 'R410A',
        factoryCharge: '3',
        extraGas: '',
        reports: [],
      },
    ]),
    [COMPANY_KEY]: json(
      fields('name owner nip address phone email companyCert fgazCert'.split(' ')),
    ),
  };
  const page = await browser.newPage({ store, now: NOW, manualTimers: true });
  await page.evaluate(recordPrints);
  await page.selectOption('#clientSelect', '1');
  await page.click('tr[data-id="11"] [data-action="details"]');
  assert.ok((await page.innerText('#devicesTableBody')).includes('<img src=x'), 'shown as text');
  assert.ok((await page.innerText('#companySummary')).includes('<img src=x'));
  assert.equal(await page.inputValue('#clientPhoneDisplay'), PAYLOAD);

  await page.click('[data-action="preview-report"]');
  const preview = await page.getAttribute('#documentPreviewBody iframe', 'srcdoc');
  await page.click('#documentPreviewClose');
  await page.click('[data-action="print-report"]');
  await page.getByRole('button', { name: 'Karta F-gaz' }).click();
  await page.click('#printOverdueBtn');
  await page.click('#printUpcomingBtn');
  await page.click('#printLeakChecksBtn');
  await page.clock.runFor(5000);
  await page.click('tr[data-id="13"] [data-action="details"]');
  await page.getByRole('button', { name: 'Karta F-gaz' }).click();
  await page.clock.runFor(5000);
  const printed = await page.evaluate(() => window.__printed);
  assert.equal(printed.length, 6);
  for (const html of [preview, ...printed]) {
    assert.ok(html.includes('&lt;img src=x'), 'the payload is in the document, as text');
    assert.ok(!/<img|<b class/.test(html), 'and never as markup');
  }
  const schedules = printed.filter((html) => html.includes('Liczba pozycji: <strong>1</strong>'));
  assert.equal(schedules.length, 3, 'each schedule and the leak-check list lists its unit');
  const cards = printed.filter((html) => html.includes('<h1>Karta F-gaz</h1>'));
  assert.equal(cards.length, 2);
  // The unreadable factory charge is printed as typed.
  assert.ok(cards[0].includes('<th>Ilość fabryczna</th><td>"\'&gt;&lt;img src=x'));
  assert.deepEqual(await injected(page), { elements: 0, ran: false });
  assert.deepEqual(page.errors, []);
});
