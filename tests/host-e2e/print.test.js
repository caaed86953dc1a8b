// Printing in the real host: a document printed through the page's hidden frame reaches
// the system print dialog, modal to the main window, and prints that document alone; a
// protocol and the fullest F-gas card fit one A4 page and a long schedule repeats its
// headings on each page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { CARD_CLIENT, fullestCardUnit } from '../support/fgas-card-fixture.js';
import { makeHome, seedStore, startHost, waitFor } from '../support/host.js';
import { CLIENTS_KEY, COMPANY_KEY, DEVICES_KEY } from '../support/store-texts.js';
import { windowInput } from '../support/window-input.js';
import { startXvfb } from '../support/xvfb.js';

const run = promisify(execFile);

const UNIT = {
  id: 501,
  clientId: 7,
  model: 'Gree Pular 3,5 kW',
  indoorSerial: 'IN-501-XR',
  outdoorSerial: 'OUT-501-XR',
  installDate: '2023-06-01',
  intervalYears: '12',
  warrantyYears: '5',
  serviceHistory: ['2024-03-10'],
  reports: [
    { id: 1001, type: 'install', inspectionDate: '2023-06-01', notes: 'Montaż', actions: [] },
    { id: 1002, type: 'service', inspectionDate: '2024-03-10', notes: 'Bez uwag.', actions: [] },
  ],
};
// The fullest protocol: every field filled, both notes about 300 characters long.
const NOTE = 'Wymieniono filtry, sprawdzono odpływ skroplin i szczelność połączeń. '.repeat(5);
const FULL_UNIT = {
  ...UNIT,
  id: 502,
  model: 'Gree Pular 3,5 kW GWH12AGB-K6DNA1A',
  extraGas: '0,35',
  refrigerantType: 'R32',
  installLength: '7,5',
  heightDiff: '2',
  leakTest: 'tak',
  leakTestPressure: '40',
  vacuumTest: 'tak',
  vacuumPressure: '-1',
  pressureCooling: '8,5',
  pressureHeating: '26',
  deviceNotes: NOTE,
  reports: [
    {
      id: 2001,
      type: 'install',
      inspectionDate: '2023-06-01',
      notes: NOTE,
      actions: [],
      nextServiceDate: '2024-06-01',
      gasType: 'R32',
      gasAmount: '0,35',
    },
    {
      id: 2002,
      type: 'repair',
      inspectionDate: '2024-03-10',
      notes: NOTE,
      actions: [],
      nextServiceDate: '2025-03-10',
      gasType: 'R32',
      gasAmount: '0,5',
    },
  ],
};
// Enough overdue units for a schedule of several pages. Each client's name wraps in its
// narrow column, so a row cut at a page break would leave its two marks on two pages.
const SCHEDULE_UNITS = Array.from({ length: 30 }, (_, index) => {
  const mark = String(index + 1).padStart(2, '0');
  return {
    unit: { ...UNIT, id: 600 + index, clientId: 100 + index, reports: [] },
    client: { id: 100 + index, name: `Klient Nr${mark} Zamek${mark}`, address: 'ul. Leśna 1' },
    marks: [`Nr${mark}`, `Zamek${mark}`],
  };
});
const CARD_UNIT = fullestCardUnit(503);
const STORE = {
  [DEVICES_KEY]: JSON.stringify([
    UNIT,
    FULL_UNIT,
    CARD_UNIT,
    ...SCHEDULE_UNITS.map(({ unit }) => unit),
  ]),
  [CLIENTS_KEY]: JSON.stringify([
    CARD_CLIENT,
    ...SCHEDULE_UNITS.map(({ client }) => client),
    {
      id: 7,
      name: 'Anna Kowalska-Wiśniewska',
      address: 'ul. Długa 15/3, 00-950 Warszawa',
      nip: '525-000-00-00',
      phone: '600 100 200',
      email: 'anna.kowalska@example.pl',
    },
  ]),
  [COMPANY_KEY]: JSON.stringify({
    name: 'Chłód Serwis',
    owner: 'Adam Nowak',
    address: 'ul. Polna 2, 05-500 Piaseczno',
    nip: '123-456-78-90',
    companyCert: 'FGAZ-P/123/2020',
    fgazCert: 'FGAZ-O/456/2021',
    phone: '600 200 300',
    email: 'biuro@chlod.pl',
  }),
};

let xvfb;
let input;
let host;
let dialogTitle;
let pdfFolder;
let documents;

before(async () => {
  xvfb = await startXvfb();
  input = windowInput(xvfb.display);
  // The user's documents folder, named as the desktop names it.
  const home = makeHome();
  documents = join(home, 'Dokumenty');
  mkdirSync(documents);
  mkdirSync(join(home, '.config'));
  writeFileSync(join(home, '.config/user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Dokumenty"\n');
  host = await startHost({ home, display: xvfb.display });
  pdfFolder = mkdtempSync(join(tmpdir(), 'vendrilo-print-'));
  await seedStore(host, STORE);
  await waitUntil(`return document.querySelector('tr[data-id="${UNIT.id}"]') !== null;`);
});

after(async () => {
  await host?.close();
  await xvfb?.stop();
  if (pdfFolder) rmSync(pdfFolder, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Waits until a script in the page returns true. */
const waitUntil = (body) =>
  waitFor(async () => (await host.eval(body).catch(() => false)) === true, body);

/** The PDF's text once the print job has finished writing it. */
async function pdfText(path, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  let lastSize = -1;
  while (Date.now() < deadline) {
    const size = existsSync(path) ? statSync(path).size : 0;
    if (size > 0 && size === lastSize) {
      try {
        return (await run('pdftotext', ['-enc', 'UTF-8', path, '-'])).stdout;
      } catch {
        // not a whole PDF yet
      }
    }
    lastSize = size;
    await sleep(300);
  }
  throw new Error(`no readable PDF at ${path} within ${timeoutMs} ms`);
}

async function printInto(name) {
  const path = join(pdfFolder, name);
  ({ dialogTitle } = await host.command({ cmd: 'print-to-file', path }));
  return path;
}

const clickDetails = (reportAction, reportId, unitId = UNIT.id) =>
  host.eval(`
    if (!document.querySelector('tr.details-row[data-id="${unitId}"]')) {
      document.querySelector('tr[data-id="${unitId}"] [data-action="details"]').click();
    }
    document
      .querySelector('tr.details-row [data-action="${reportAction}"][data-report-id="${reportId}"]')
      .click();
    return true;`);

// First of the file's prints: what a print to a file suggests before the user chose a folder.
test('a print to a file suggests each protocol a name of its own in the documents folder', async () => {
  ({ dialogTitle } = await host.command({ cmd: 'print-to-file' }));
  const printed = [];
  for (const reportId of [1001, 1002, 1001]) {
    await clickDetails('print-report', reportId);
    await input.press(await input.newestWindow(dialogTitle), 'Return');
    await waitFor(() => readdirSync(documents).length > printed.length, 'the file printed');
    const [name] = readdirSync(documents).filter((file) => !printed.includes(file));
    printed.push(name);
    await pdfText(join(documents, name));
    await waitUntil('return document.querySelectorAll("iframe").length === 0;');
  }
  assert.deepEqual(printed, [
    'Protokół_Anna_Kowalska-Wiśniewska_2023-06-01.pdf',
    'Protokół_Anna_Kowalska-Wiśniewska_2024-03-10.pdf',
    // The same protocol again keeps the first print.
    'Protokół_Anna_Kowalska-Wiśniewska_2023-06-01_2.pdf',
  ]);
});

test('"Drukuj" on a report prints its protocol alone, through a dialog modal to the window', async () => {
  const pdf = await printInto('montaz.pdf');
  await clickDetails('print-report', 1001);

  const dialog = await input.newestWindow(dialogTitle);
  const main = await input.mainWindow();
  const { stdout: transient } = await run('xprop', ['-id', dialog, 'WM_TRANSIENT_FOR'], {
    env: { ...process.env, DISPLAY: xvfb.display },
  });
  assert.equal(Number(transient.match(/0x[0-9a-f]+/i)?.[0]), Number(main), transient);

  await input.press(dialog, 'Return');
  const text = await pdfText(pdf);
  assert.match(text, /PROTOKÓŁ MONTAŻU \/ INSTALACJI/);
  assert.match(text, /IN-501-XR/);
  assert.match(text, /Anna Kowalska/);
  assert.match(text, /CHŁÓD SERWIS/);
  assert.doesNotMatch(text, /Lista klimatyzacji/, 'the page itself is not printed');
  assert.doesNotMatch(text, /Dane firmy/);

  // The page goes on after the dialog, and the print frame goes 2 s later.
  await waitUntil('return document.querySelectorAll("iframe").length === 0;');
});

test('"Podgląd" shows the protocol without printing; its "Drukuj" prints it, a cancel prints nothing', async () => {
  await clickDetails('preview-report', 1002);
  // The page's timers run in order: one set now for 500 ms runs after the 300 ms and
  // 100 ms ones a print of the report would have set on the click.
  await host.eval('await new Promise((resolve) => setTimeout(resolve, 500)); return true;');
  const preview = await host.eval(`
    const overlay = document.getElementById('documentPreview');
    return {
      open: overlay.classList.contains('open'),
      title: document.getElementById('documentPreviewTitle').textContent,
      frames: [...document.querySelectorAll('iframe')].map((frame) => frame.getAttribute('sandbox')),
    };`);
  assert.deepEqual(preview, { open: true, title: 'RAPORT PRZEGLĄDU', frames: [''] });

  const cancelled = await printInto('anulowany.pdf');
  await host.eval(`document.getElementById('documentPreviewPrint').click(); return true;`);
  await input.press(await input.newestWindow(dialogTitle), 'Escape');
  await input.windowCount(dialogTitle, 0);

  const pdf = await printInto('przeglad.pdf');
  await host.eval(`document.getElementById('documentPreviewPrint').click(); return true;`);
  await input.press(await input.newestWindow(dialogTitle), 'Return');
  const text = await pdfText(pdf);
  assert.match(text, /RAPORT PRZEGLĄDU/);
  assert.match(text, /IN-501-XR/);
  assert.match(text, /Bez uwag\./);
  assert.doesNotMatch(text, /Lista klimatyzacji/);
  assert.doesNotMatch(text, /Zamknij/, 'the preview dialog is not printed');
  // Print jobs finish in order, so a job for the cancelled dialog would be written by now.
  assert.equal(existsSync(cancelled), false, 'a cancelled dialog writes nothing');

  await host.eval(`document.getElementById('documentPreviewClose').click(); return true;`);
  assert.equal(
    await host.eval(
      `return document.getElementById('documentPreview').classList.contains('open');`,
    ),
    false,
  );
});

test("a printed document's scripts run nowhere, and it prints all the same", async () => {
  // Record text that escaping, were it ever to fail, would let into a document as markup:
  // each piece would reach the page, and through it the host's bridge.
  const reach = (what) =>
    `parent.__ran = '${what}'; parent.__vendriloHost.invoke('dialog.message', { text: '${what}' });`;
  const hostile = [
    `<script>${reach('script')}</script>`,
    `<img src="data:," onerror="${reach('image')}">`,
    `<svg onload="${reach('svg')}"></svg>`,
  ].join('');
  const since = (await host.dialogs()).length;
  const pdf = await printInto('obcy-skrypt.pdf');
  await host.inPage((hostile) => {
    const win = window.open('', '_blank');
    win.document.write(
      '<!DOCTYPE html><html><head><title>Protokół</title></head>' +
        `<body><h1>Protokół Jana</h1>${hostile}</body></html>`,
    );
    win.print();
    return true;
  }, hostile);
  await input.press(await input.newestWindow(dialogTitle), 'Return');
  assert.match(await pdfText(pdf), /Protokół Jana/);
  // Every event a handler could have run on has happened by then.
  await waitUntil(`
    const doc = document.querySelector('iframe[aria-hidden="true"]').contentDocument;
    return doc.readyState === 'complete' && [...doc.images].every((image) => image.complete);`);
  assert.equal(await host.eval('return window.__ran ?? null;'), null);
  assert.deepEqual((await host.dialogs()).slice(since), []);
  await waitUntil('return document.querySelectorAll("iframe").length === 0;');
});

const PROTOCOL_SIZE_LIMIT = 200_000;

for (const { reportId, title } of [
  { reportId: 2001, title: 'PROTOKÓŁ MONTAŻU / INSTALACJI' },
  { reportId: 2002, title: 'RAPORT NAPRAWY' },
]) {
  test(`the fullest protocol "${title}" prints on one small A4 page with every section`, async () => {
    const pdf = await printInto(`pelny-${reportId}.pdf`);
    await clickDetails('print-report', reportId, FULL_UNIT.id);
    await input.press(await input.newestWindow(dialogTitle), 'Return');
    const text = await pdfText(pdf);
    const { stdout: info } = await run('pdfinfo', [pdf]);
    assert.match(info, /^Pages:\s+1$/m);
    assert.match(info, /^Page size:.*\(A4\)$/m);
    const { size } = statSync(pdf);
    assert.ok(size < PROTOCOL_SIZE_LIMIT, `${size} bytes`);
    for (const part of [
      'CHŁÓD SERWIS',
      title,
      '1. Dane klienta',
      '2. Dane urządzenia',
      '3. Informacje o wizycie',
      '4. Uzupełnienie czynnika',
      'Podpis klienta',
      'FGAZ-O/456/2021', // under the right signature line
      'Producent: Vorlenta | v1.0',
    ]) {
      assert.ok(text.includes(part), part);
    }
    await waitUntil('return document.querySelectorAll("iframe").length === 0;');
  });
}

test('the fullest F-gas card, with 20 interventions, prints on one A4 page', async () => {
  const pdf = await printInto('karta-fgaz.pdf');
  await host.eval(`
    document.querySelector('tr[data-id="${CARD_UNIT.id}"] [data-action="details"]').click();
    document.querySelector('tr.details-row [data-action="fgas-card"]').click();
    return true;`);
  await input.press(await input.newestWindow(dialogTitle), 'Return');
  const text = await pdfText(pdf);
  const { stdout: info } = await run('pdfinfo', [pdf]);
  assert.match(info, /^Pages:\s+1$/m);
  assert.match(info, /^Page size:.*\(A4\)$/m);
  for (const part of [
    'Karta F-gaz',
    CARD_CLIENT.nip,
    CARD_UNIT.outdoorSerial,
    '50,11 t CO2e',
    'kontrola szczelności co 6 miesięcy',
    'FGAZ-P/123/2020',
    ...CARD_UNIT.reports.map((report) => report.inspectionDate),
    '2025-04-01 (po terminie)',
    'Producent: Vorlenta | v1.0',
  ]) {
    assert.ok(text.includes(part), part);
  }
  assert.doesNotMatch(text, /Lista klimatyzacji/);
  await waitUntil('return document.querySelectorAll("iframe").length === 0;');
});

test('the details row tells the F-gas duty; "Kontrole szczelności (wydruk)" prints the unit due', async () => {
  const lines = await host.eval(`
    if (!document.querySelector('tr.details-row[data-id="${CARD_UNIT.id}"]')) {
      document.querySelector('tr[data-id="${CARD_UNIT.id}"] [data-action="details"]').click();
    }
    const row = document.querySelector('tr.details-row[data-id="${CARD_UNIT.id}"]');
    return row.innerText.split('\\n').filter((line) => line.startsWith('F-gaz:'));`);
  assert.deepEqual(lines, [
    'F-gaz: 24,00 kg R410A = 50,11 t CO2e, kontrola szczelności co 6 miesięcy, następna: 2025-04-01 (po terminie)',
  ]);

  const pdf = await printInto('kontrole-szczelnosci.pdf');
  await host.eval(`document.getElementById('printLeakChecksBtn').click(); return true;`);
  await input.press(await input.newestWindow(dialogTitle), 'Return');
  const text = await pdfText(pdf);
  for (const part of [
    'Kontrole szczelności po terminie i za niedługo (30 dni)',
    'Liczba pozycji: 1',
    'R410A',
    '50,11',
    '2025-03-01', // the last check
    '2025-04-01',
    'po terminie',
  ]) {
    assert.ok(text.includes(part), part);
  }
  assert.doesNotMatch(text, /Lista klimatyzacji/);
  await waitUntil('return document.querySelectorAll("iframe").length === 0;');
});

// "Następny serwis" breaks onto two lines within its heading cell.
const SCHEDULE_HEADINGS = [
  'Lp.',
  'Klient',
  'Adres',
  'Telefon',
  'Model',
  'Lokalizacja',
  'Następny',
  'Częstotliwość',
];

test('a schedule of several pages repeats its column headings on each and cuts no row', async () => {
  const pdf = await printInto('po-terminie.pdf');
  await host.eval(`document.getElementById('printOverdueBtn').click(); return true;`);
  await input.press(await input.newestWindow(dialogTitle), 'Return');
  await pdfText(pdf);
  const { stdout: info } = await run('pdfinfo', [pdf]);
  const pages = Number(info.match(/^Pages:\s+(\d+)$/m)[1]);
  assert.ok(pages >= 2, `${pages} pages`);

  const texts = [];
  for (let page = 1; page <= pages; page += 1) {
    const args = ['-enc', 'UTF-8', '-f', String(page), '-l', String(page), pdf, '-'];
    texts.push((await run('pdftotext', args)).stdout);
  }
  texts.forEach((text, index) => {
    for (const heading of SCHEDULE_HEADINGS) {
      assert.ok(text.includes(heading), `page ${index + 1}: ${heading}`);
    }
  });
  for (const { marks } of SCHEDULE_UNITS) {
    const pagesOf = marks.map((mark) =>
      texts.flatMap((text, index) => (new RegExp(`\\b${mark}\\b`).test(text) ? [index + 1] : [])),
    );
    assert.equal(pagesOf[0].length, 1, `${marks[0]} on pages ${pagesOf[0]}`);
    assert.deepEqual(pagesOf[1], pagesOf[0], `${marks.join(' ')} on one page`);
  }
  await waitUntil('return document.querySelectorAll("iframe").length === 0;');
});
