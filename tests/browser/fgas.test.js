// F-gas duties as the user meets them: the unit's line in its details row, the printed
// leak-check schedule and the unit's F-gas card.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { openBrowser, readStore, recordPrints } from '../support/browser.js';
import {
  CARD_CLIENT,
  CARD_COMPANY,
  CARD_INTERVENTIONS,
  fullestCardUnit,
} from '../support/fgas-card-fixture.js';
import { CLIENTS_KEY, COMPANY_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2026-02-10T10:00:00+01:00';

const ANNA = {
  id: 1,
  name: 'Anna Kowalska',
  address: 'ul. Leśna 5',
  phone: '600 100 200',
  nip: '111-22-33-444',
};
const COMPANY = {
  name: 'Chłodpol',
  address: 'ul. Mroźna 1, Kraków',
  companyCert: 'FGAZ-P/1/23',
  fgazCert: 'FGAZ-O/2/23',
};

/** An R410A unit of 2,40 kg in all (5,01 t: a leak check every 12 months). */
const DUE = {
  id: 11,
  clientId: '1',
  model: 'Split 7 kW',
  indoorSerial: 'IN-11',
  outdoorSerial: 'OUT-11',
  location: 'biuro',
  installDate: '2025-03-01',
  intervalYears: '12',
  extraGas: '0,35',
  refrigerantType: 'R410A',
  leakTest: 'tak',
  factoryCharge: '2,05',
  hermeticSystem: 'nie',
  leakDetection: 'nie',
  reports: [],
};
const SMALL = {
  ...DUE,
  id: 12,
  model: 'Mały',
  refrigerantType: 'R32',
  factoryCharge: '1,1',
  extraGas: '',
};

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser?.close());

async function openPage(devices, { clients = [ANNA], company = COMPANY } = {}) {
  const page = await browser.newPage({
    now: NOW,
    manualTimers: true,
    store: {
      [CLIENTS_KEY]: JSON.stringify(clients),
      [DEVICES_KEY]: JSON.stringify(devices),
      [COMPANY_KEY]: JSON.stringify(company),
    },
  });
  await page.evaluate(recordPrints);
  return page;
}

async function printedAfter(page, click) {
  await click();
  await page.clock.runFor(5000);
  return (await page.evaluate(() => window.__printed)).at(-1);
}

test('"Kontrole szczelności (wydruk)" lists the units whose leak check is due', async () => {
  const page = await openPage([DUE, SMALL]);
  const html = await printedAfter(page, () => page.click('#printLeakChecksBtn'));
  assert.match(html, /Liczba pozycji: <strong>1<\/strong>/);
  assert.match(
    html,
    /<td>Anna Kowalska<\/td><td>600 100 200<\/td><td>ul\. Leśna 5<\/td><td>Split 7 kW<br>biuro<\/td><td>R410A<\/td><td>2,40<\/td><td>5,01<\/td><td class="date">2025-03-01<\/td><td class="date">2026-03-01<\/td>/,
  );
  assert.doesNotMatch(html, /Mały/);
  assert.deepEqual(page.errors, []);
});

const leakCheck = (inspectionDate, leakCheckResult) => ({
  id: Date.parse(inspectionDate),
  type: 'service',
  inspectionDate,
  actions: ['Czyszczenie filtrów', 'Sprawdzenie szczelności instalacji'],
  leakCheckResult,
});
/** The unit as stored before it had F-gas fields. */
const BEFORE_FGAS = Object.fromEntries(
  Object.entries(DUE).filter(
    ([key]) => !['factoryCharge', 'hermeticSystem', 'leakDetection'].includes(key),
  ),
);

// Each unit and the "F-gaz:" line of its details row on 2026-02-10.
const DETAILS_LINES = [
  [
    DUE,
    'F-gaz: 2,40 kg R410A = 5,01 t CO2e, kontrola szczelności co 12 miesięcy, następna: 2026-03-01 (za niedługo)',
  ],
  [
    { ...DUE, id: 21, installDate: '2024-12-01' },
    'F-gaz: 2,40 kg R410A = 5,01 t CO2e, kontrola szczelności co 12 miesięcy, następna: 2025-12-01 (po terminie)',
  ],
  [
    { ...DUE, id: 22, leakDetection: 'tak', reports: [leakCheck('2026-01-20', 'szczelna')] },
    'F-gaz: 2,40 kg R410A = 5,01 t CO2e, kontrola szczelności co 24 miesiące, następna: 2028-01-20',
  ],
  [
    // A leak found: the check after the repair is due a month later.
    { ...DUE, id: 23, reports: [leakCheck('2025-12-05', 'nieszczelna')] },
    'F-gaz: 2,40 kg R410A = 5,01 t CO2e, kontrola szczelności co 12 miesięcy, następna: 2026-01-05 (po terminie)',
  ],
  [SMALL, 'F-gaz: 1,10 kg R32 = 0,74 t CO2e, kontrola szczelności nie jest wymagana'],
  [{ ...SMALL, id: 24, refrigerantType: 'R290' }, 'F-gaz: nie dotyczy (R290)'],
  [{ ...DUE, id: 25, factoryCharge: '' }, 'F-gaz: podaj fabryczną ilość czynnika'],
  [{ ...DUE, id: 26, refrigerantType: '' }, 'F-gaz: podaj fabryczną ilość czynnika'],
  [{ ...BEFORE_FGAS, id: 27 }, 'F-gaz: podaj fabryczną ilość czynnika'],
];

/** Opens the unit's details row and gives its "F-gaz:" line. */
async function detailsLine(page, id) {
  await page.click(`tr[data-id="${id}"] [data-action="details"]`);
  const text = await page.innerText(`tr.details-row[data-id="${id}"]`);
  return text.split('\n').filter((line) => line.startsWith('F-gaz:'));
}

test('the details row tells each unit\'s F-gas duty in one "F-gaz:" line', async () => {
  const page = await openPage(DETAILS_LINES.map(([unit]) => unit));
  for (const [unit, line] of DETAILS_LINES) {
    assert.deepEqual(await detailsLine(page, unit.id), [line], `unit ${unit.id}`);
  }
  // The row of the unit's own buttons stays as it was; the card's button stands by the line.
  const row = page.locator('tr.details-row');
  assert.equal(await row.locator('.details-actions button').count(), 6);
  assert.equal(await row.getByRole('button', { name: 'Karta F-gaz', exact: true }).count(), 1);
  assert.deepEqual(page.errors, []);
});

test('"Karta F-gaz" prints the unit\'s card through the print frame', async () => {
  const page = await openPage([SMALL, DUE]);
  await page.click(`tr[data-id="${DUE.id}"] [data-action="details"]`);
  const html = await printedAfter(page, () =>
    page.getByRole('button', { name: 'Karta F-gaz' }).click(),
  );
  assert.equal(await page.evaluate(() => window.__printed.length), 1);
  for (const part of [
    '<h1>Karta F-gaz</h1>',
    '<tr><th>Nazwa</th><td>Anna Kowalska</td></tr>',
    '<tr><th>NIP</th><td>111-22-33-444</td></tr>',
    '<tr><th>Nr seryjny jedn. zewnętrznej</th><td>OUT-11</td></tr>',
    '<tr><th>Razem</th><td>2,40 kg</td></tr>',
    '<tr><th>Ekwiwalent CO2</th><td>5,01 t CO2e</td></tr>',
    '<tr><th>Certyfikat przedsiębiorcy</th><td>FGAZ-P/1/23</td></tr>',
    '<tr><th>Częstotliwość</th><td>kontrola szczelności co 12 miesięcy</td></tr>',
    'Brak zapisanych interwencji.',
    '<strong>Następna kontrola szczelności:</strong> 2026-03-01 (za niedługo)',
  ]) {
    assert.ok(html.includes(part), part);
  }
  assert.doesNotMatch(html, /Mały|Lista klimatyzacji/);
  assert.deepEqual(page.errors, []);
});

test('the fullest card, with 20 interventions, prints on one A4 page', async () => {
  const unit = fullestCardUnit(31);
  const page = await openPage([unit], { clients: [CARD_CLIENT], company: CARD_COMPANY });
  await page.click(`tr[data-id="${unit.id}"] [data-action="details"]`);
  const html = await printedAfter(page, () =>
    page.getByRole('button', { name: 'Karta F-gaz' }).click(),
  );
  assert.equal(html.match(/<tr><td>20\d\d-\d\d-01<\/td>/g)?.length, CARD_INTERVENTIONS);
  assert.match(
    html,
    /<td>2025-03-01<\/td><td>Naprawa \/ uzupełnienie czynnika<\/td><td>tak – wykryto nieszczelność<\/td><td>0,45 kg<\/td>/,
  );
  assert.ok(html.includes('2025-04-01 (po terminie)'));

  const paper = await browser.newPage();
  // What the frame held, as a document of its own (outerHTML leaves out the doctype).
  await paper.setContent(`<!DOCTYPE html>${html}`);
  const folder = mkdtempSync(join(tmpdir(), 'vendrilo-fgas-'));
  try {
    const pdf = join(folder, 'karta.pdf');
    writeFileSync(pdf, await paper.pdf({ preferCSSPageSize: true }));
    const { stdout } = await promisify(execFile)('pdfinfo', [pdf]);
    assert.match(stdout, /^Pages:\s+1$/m);
    assert.match(stdout, /^Page size:.*\(A4\)$/m);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a backup from before the F-gas fields restores, and its units ask for the factory charge', async () => {
  const units = [
    { ...BEFORE_FGAS, id: 41 },
    { ...BEFORE_FGAS, id: 42, refrigerantType: 'R32', extraGas: '' },
    { ...BEFORE_FGAS, id: 43, refrigerantType: '' },
  ];
  const backup = {
    [CLIENTS_KEY]: JSON.stringify([ANNA]),
    [DEVICES_KEY]: JSON.stringify(units),
    [COMPANY_KEY]: JSON.stringify(COMPANY),
  };
  const page = await browser.newPage({ now: NOW });
  await Promise.all([
    page.waitForEvent('load'),
    page.setInputFiles('#importFile', {
      name: 'kopia_2024-05-01_10-00-00.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify(backup, null, 2)),
    }),
  ]);
  for (const { id } of units) {
    assert.deepEqual(await detailsLine(page, id), ['F-gaz: podaj fabryczną ilość czynnika']);
  }
  // Restored as they were: nothing is added to the stored units until one is edited.
  assert.deepEqual(JSON.parse((await readStore(page))[DEVICES_KEY]), units);
  await page.click('tr.details-row [data-action="edit"]');
  assert.deepEqual(
    await page.evaluate(() =>
      ['factoryCharge', 'hermeticSystem', 'leakDetection'].map(
        (id) => /** @type {HTMLInputElement} */ (document.getElementById(id)).value,
      ),
    ),
    ['', 'nie', 'nie'],
  );
  assert.deepEqual(page.errors, []);
});
