// The register's files for a calendar and a spreadsheet, and a spreadsheet read in, in a
// plain browser: downloads, the import dialog, and files that must store nothing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { openBrowser, readStore, refuseKey } from '../support/browser.js';
import {
  REGISTER_CLIENTS,
  REGISTER_DEVICES,
  REGISTER_STORE as STORE,
  withoutIds,
} from '../support/register-fixture.js';
import { DEVICES_KEY, CLIENTS_KEY, DEVICES_REFUSED } from '../support/store-texts.js';

const NOW = '2024-01-15T10:30:00+01:00';
const MESSAGE_TOO_LARGE = /^Plik jest za duży do importu/;

/** Clicks a button and collects the `count` downloads it starts. */
async function downloads(page, selector, count) {
  const files = [];
  const done = new Promise((resolve) => {
    page.on('download', async (download) => {
      files.push({
        name: download.suggestedFilename(),
        bytes: await readFile(await download.path()),
      });
      if (files.length === count) resolve(files);
    });
  });
  await page.click(selector);
  return (await done).sort((a, b) => a.name.localeCompare(b.name));
}

/** Chooses a file in the import's chooser, its bytes made in the page by `make`. */
async function chooseSheet(page, name, bytes) {
  await page.evaluate(
    ({ name, bytes }) => {
      const input = /** @type {HTMLInputElement} */ (document.getElementById('sheetImportFile'));
      const content =
        typeof bytes === 'number' ? new Uint8Array(bytes).fill(0x61) : Uint8Array.from(bytes);
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], name, { type: 'text/csv' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    },
    { name, bytes: typeof bytes === 'number' ? bytes : [...bytes] },
  );
}

/** Waits until the dialog is open or a message was shown; says which. */
async function outcome(page, messagesBefore) {
  await page.waitForFunction(
    (before) =>
      document.getElementById('sheetImportModal').classList.contains('open') ||
      window.__messages.length > before,
    messagesBefore,
  );
  return page.evaluate(
    (before) => ({
      open: document.getElementById('sheetImportModal').classList.contains('open'),
      messages: window.__messages.slice(before),
    }),
    messagesBefore,
  );
}

/** Imports a file through the dialog as the user does; resolves to the closing message. */
async function importSheet(page, file) {
  const before = await page.evaluate(() => window.__messages.length);
  await chooseSheet(page, file.name, file.bytes);
  assert.equal((await outcome(page, before)).open, true);
  await page.click('#sheetImportConfirm');
  await page.waitForFunction((n) => window.__messages.length > n, before);
  return page.evaluate((n) => window.__messages[n], before);
}

describe('calendar and spreadsheet in a browser', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
  });
  after(() => browser.close());

  test('the calendar downloads as terminy_<date>.ics with one event per due unit', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const [file] = await downloads(page, '#calendarExportBtn', 1);
    assert.equal(file.name, 'terminy_2024-01-15.ics');
    const text = file.bytes.toString('utf8');
    assert.equal(text.match(/BEGIN:VEVENT/g).length, 2);
    assert.match(text, /DTSTART;VALUE=DATE:20240229\r\n/);
    assert.deepEqual(await page.evaluate(() => window.__messages), []);
  });

  test('an empty register gives no empty calendar but a message', async () => {
    const page = await browser.newPage({ now: NOW });
    await page.click('#calendarExportBtn');
    await page.waitForFunction(() => window.__messages.length === 1);
    assert.match(await page.evaluate(() => window.__messages[0]), /nie ma jeszcze terminu/);
  });

  test('round trip: both exported files read into an empty store give the same register', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const [clientsFile, unitsFile] = await downloads(page, '#sheetExportBtn', 2);
    assert.deepEqual(
      [clientsFile.name, unitsFile.name],
      ['klienci_2024-01-15.csv', 'urzadzenia_2024-01-15.csv'],
    );
    assert.deepEqual([...unitsFile.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    assert.match(unitsFile.bytes.toString('utf8'), /;2024-02-29;OK\r\n/);

    const empty = await browser.newPage({ now: NOW });
    assert.equal(
      await importSheet(empty, clientsFile),
      'Import zakończony.\nDodano: 2 klientów.\nPominięto: 0 wierszy.',
    );
    assert.equal(
      await importSheet(empty, unitsFile),
      'Import zakończony.\nDodano: 0 klientów, 2 urządzenia.\nPominięto: 0 wierszy.',
    );
    const stored = await readStore(empty);
    assert.deepEqual(withoutIds(JSON.parse(stored[CLIENTS_KEY])), withoutIds(REGISTER_CLIENTS));
    assert.deepEqual(withoutIds(JSON.parse(stored[DEVICES_KEY])), withoutIds(REGISTER_DEVICES));
    assert.equal(await empty.locator('#devicesTableBody tr').count(), 2, 'the list shows them');
  });

  test('the dialog previews, keeps the focus, and stores nothing when cancelled', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const sheet =
      'Klient;Adres;Model;SN wew.;SN zew.;Data montażu\r\n' +
      '"=HYPERLINK(""http://zly.example"")";"ul. Długa 1\r\nII piętro";"X ""Y""";A;B;29.02.2024\r\n' +
      'Ktoś;Gdzieś;X;;B2;01.01.2024\r\n';
    await page.focus('#sheetImportBtn');
    const before = await readStore(page);
    await chooseSheet(page, 'arkusz.csv', Buffer.from(sheet, 'utf8'));
    assert.equal((await outcome(page, 0)).open, true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'sheetMap_name');
    const preview = await page.innerText('#sheetImportPreview');
    assert.match(preview, /=HYPERLINK\("http:\/\/zly\.example"\)/);
    assert.match(preview, /X "Y"/);
    assert.equal(
      await page.innerText('#sheetImportRefused'),
      'Wiersz 4: brak numeru seryjnego jednostki wewnętrznej – pominięty',
    );

    // Another column for the serial: the preview follows the mapping.
    await page.selectOption('#sheetMap_indoorSerial', '-1');
    assert.match(await page.innerText('#sheetImportRefused'), /Wiersz 2: brak numeru seryjnego/);
    assert.equal(await page.isDisabled('#sheetImportConfirm'), true);

    await page.click('#sheetImportCancel');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'sheetImportBtn');
    assert.deepEqual(await readStore(page), before);
    assert.deepEqual(await page.evaluate(() => window.__messages), []);
  });

  test('files that cannot be imported: a clear message, no dialog, nothing stored', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const before = await readStore(page);
    const cases = [
      ['duzy.csv', 50 * 1024 * 1024, MESSAGE_TOO_LARGE],
      ['pusty.csv', Buffer.alloc(0), /^Plik jest pusty/],
      ['puste-wiersze.csv', Buffer.from('\uFEFF;;\r\n\r\n', 'utf8'), /^Plik jest pusty/],
      ['naglowek.csv', Buffer.from('Klient;Adres\r\n', 'utf8'), /tylko wiersz nagłówków/],
      [
        'utf16.csv',
        Buffer.from('\uFEFFKlient;Adres\r\nA;B\r\n', 'utf16le'),
        /nie da się odczytać jako tekstu CSV/,
      ],
      [
        'obraz.csv',
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00]),
        /nie da się odczytać/,
      ],
    ];
    for (const [name, bytes, expected] of cases) {
      const shown = await page.evaluate(() => window.__messages.length);
      await chooseSheet(page, name, bytes);
      const result = await outcome(page, shown);
      assert.equal(result.open, false, name);
      assert.match(result.messages[0], expected, name);
    }
    assert.deepEqual(await readStore(page), before);
  });

  test('a refused save stores nothing, says so, and keeps the dialog open', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const before = await readStore(page);
    await refuseKey(page, DEVICES_KEY);
    const sheet =
      'Klient;Adres;SN wew.;SN zew.;Data montażu\r\nNowy klient;Adres;A9;B9;2024-01-01\r\n';
    assert.equal(
      await importSheet(page, { name: 'a.csv', bytes: Buffer.from(sheet) }),
      DEVICES_REFUSED,
    );
    assert.equal(
      await page.evaluate(() =>
        document.getElementById('sheetImportModal').classList.contains('open'),
      ),
      true,
    );
    assert.deepEqual(await readStore(page), before);
  });

  test('the buttons fit an 800×600 window without sideways scrolling', async () => {
    const page = await browser.newPage({
      store: STORE,
      now: NOW,
      viewport: { width: 800, height: 600 },
    });
    const overflow = await page.evaluate(
      () => document.documentElement.scrollWidth - window.innerWidth,
    );
    assert.ok(overflow <= 0, `${overflow}px wider than the window`);
    for (const id of ['calendarExportBtn', 'sheetExportBtn', 'sheetImportBtn']) {
      assert.equal(await page.isVisible(`#${id}`), true, id);
    }
  });
});
