import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { changeStore, openBrowser, readStore, reloadStarted } from '../support/browser.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NO_DEVICES = 'Brak urządzeń. Dodaj pierwszą klimatyzację powyżej.';
const NO_MATCHES = 'Brak pasujących pozycji dla filtrów / wyszukiwania.';
const NOW = '2024-06-10T10:00:00+02:00';

const ANNA = {
  id: 1700000000001,
  name: 'Anna Kowalska',
  address: 'ul. Leśna 5, Kraków',
  phone: '600 100 200',
  email: 'anna@example.pl',
  notes: '',
};
const ZANETA = {
  id: 1700000000002,
  name: 'Żaneta Łódź & <b>Syn</b>',
  address: 'ul. Długa 1 "A"',
  phone: '',
  email: 'biuro@example.pl',
  notes: '',
};

function device(id, fields) {
  return {
    id,
    serviceHistory: [],
    reports: [],
    model: `Model ${id}`,
    indoorSerial: `IN-${id}`,
    outdoorSerial: `OUT-${id}`,
    installDate: '2024-01-15',
    intervalYears: '12',
    warrantyYears: '0',
    ...fields,
  };
}

// Today is 2024-06-10 in the page's clock.
const OVERDUE = device(101, { clientId: ANNA.id, installDate: '2023-06-09' }); // due yesterday
const SOON = device(102, {
  clientId: String(ZANETA.id),
  installDate: '2023-12-10',
  intervalYears: '6',
}); // due today
const OK = device(103, { clientId: String(ANNA.id), warrantyYears: '2' }); // due 2025-01-15
const NONE = device(104, { intervalYears: '' }); // no interval, no client

const STORE = {
  [CLIENTS_KEY]: JSON.stringify([ANNA, ZANETA]),
  [DEVICES_KEY]: JSON.stringify([OVERDUE, SOON, OK, NONE]),
};

/** Rows of the table body: data-id, class and the cells' texts. */
function listRows(page) {
  return page.$$eval('#devicesTableBody > tr', (trs) =>
    trs.map((tr) => ({
      id: tr.getAttribute('data-id'),
      cls: tr.className,
      cells: [...tr.cells].map((td) => td.innerText.trim()),
    })),
  );
}

const rowIds = async (page) => (await listRows(page)).map((row) => row.id);
const messageOf = async (page) => (await listRows(page)).map((row) => row.cells.join('')).join();

/** Selects a client in clientSelect (adding the option if the selector lacks it) and redraws. */
async function selectClient(page, id) {
  await page.evaluate((value) => {
    const select = document.getElementById('clientSelect');
    if (![...select.options].some((option) => option.value === value)) {
      select.add(new Option(value, value));
    }
  }, id);
  await page.selectOption('#clientSelect', id);
  await page.evaluate(() => import('./device-list.js').then((list) => list.renderDevices()));
}

function detailsButton(page, id) {
  return page.locator(
    `#devicesTableBody tr[data-id="${id}"]:not(.details-row) [data-action="details"]`,
  );
}

// Stand-ins for the modules the dispatch routes to; they record every call.
const STUB_MODULE = `
const record = (name) => (device, ...rest) => {
  (window.__calls ??= []).push({ name, deviceId: device?.id, rest });
};
export const startEditDevice = record('startEditDevice');
export const openServiceReport = record('openServiceReport');
export const openRepairReport = record('openRepairReport');
export const showServiceHistory = record('showServiceHistory');
export const sendReminderEmail = record('sendReminderEmail');
export const editReport = record('editReport');
export const previewReport = record('previewReport');
export const printReport = record('printReport');
export const deleteReport = record('deleteReport');
// The page's start-up imports the device form itself; these only need to exist.
export const bindDeviceForm = () => {};
export const setFormMode = () => {};
export const bindVisitReports = () => {};
`;

/** Routes the action modules to the stand-ins and reloads, so the page loads those. */
async function stubActionModules(page) {
  for (const path of ['**/device-form.js', '**/visit-reports.js']) {
    await page.route(path, (route) =>
      route.fulfill({ contentType: 'text/javascript', body: STUB_MODULE }),
    );
  }
  await reloadStarted(page);
}

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

describe('drawing the list', () => {
  test('an empty store shows the no-devices row whatever the filter and search', async () => {
    const page = await browser.newPage({ now: NOW });
    assert.equal(await messageOf(page), NO_DEVICES);
    await page.selectOption('#statusFilter', 'overdue');
    await page.fill('#searchClient', 'abc');
    const rows = await listRows(page);
    assert.equal(rows.length, 1);
    assert.equal(rows[0].cells[0], NO_DEVICES);
    assert.equal(await page.getAttribute('#devicesTableBody td.empty', 'colspan'), '10');
    assert.deepEqual(page.errors, []);
  });

  test('each status filter lists only its units; tints and badges follow the status', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const table = [
      ['all', ['101', '102', '103', '104']],
      ['overdue', ['101']],
      ['soon', ['102']],
      ['ok', ['103']],
    ];
    for (const [filter, ids] of table) {
      await page.selectOption('#statusFilter', filter);
      assert.deepEqual(await rowIds(page), ids, `filter ${filter}`);
    }
    await page.selectOption('#statusFilter', 'all');
    const byId = Object.fromEntries((await listRows(page)).map((row) => [row.id, row]));
    const statusOf = (id) => [byId[id].cls, byId[id].cells[7], byId[id].cells[8]];
    assert.deepEqual(statusOf('101'), ['status-row-overdue', '2024-06-09', 'PO TERMINIE']);
    assert.deepEqual(statusOf('102'), ['status-row-soon', '2024-06-10', 'ZA NIEDŁUGO']);
    assert.deepEqual(statusOf('103'), ['', '2025-01-15', 'OK']);
    assert.deepEqual(statusOf('104'), ['', '', '']);
    const badges = await page.$$eval('#devicesTableBody .status-cell .badge', (els) =>
      els.map((el) => el.className),
    );
    assert.deepEqual(badges, ['badge badge-overdue', 'badge badge-soon', 'badge badge-ok']);
  });

  test('the ten cells of a row', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const rows = await listRows(page);
    assert.deepEqual(rows[2].cells, [
      'Anna Kowalska',
      'ul. Leśna 5, Kraków',
      '600 100 200\nanna@example.pl',
      'Model 103\nSN wew: IN-103\nSN zew: OUT-103',
      '2024-01-15',
      '12 mies.',
      '2026-01-15\nNA GWARANCJI',
      '2025-01-15',
      'OK',
      'Szczegóły',
    ]);
    // e-mail alone stands on the first line; stored markup characters show literally
    assert.deepEqual(rows[1].cells.slice(0, 3), [
      'Żaneta Łódź & <b>Syn</b>',
      'ul. Długa 1 "A"',
      'biuro@example.pl',
    ]);
    assert.equal(await page.locator('#devicesTableBody b').count(), 0);
    // no client and no interval: empty parts, no badge
    assert.deepEqual(rows[3].cells.slice(0, 3), ['', '', '']);
    assert.deepEqual(rows[3].cells.slice(5, 9), ['', '', '', '']);
    const button = detailsButton(page, '102');
    assert.equal(await button.getAttribute('data-next-service'), '2024-06-10');
    assert.equal(await button.getAttribute('type'), 'button');
  });

  test("the model cell's serial-number lines, a stored line break kept on its line", async () => {
    const cases = [
      [{ indoorSerial: 'IN\n1', outdoorSerial: '' }, 'Model 201\nSN wew: IN 1'],
      [{ indoorSerial: '', outdoorSerial: 'OUT-2' }, 'Model 202\nSN zew: OUT-2'],
      [{ indoorSerial: '', outdoorSerial: '' }, 'Model 203'],
      [{ model: '', indoorSerial: 'IN-4', outdoorSerial: '' }, 'SN wew: IN-4'],
    ];
    const units = cases.map(([fields], i) => device(201 + i, { clientId: ANNA.id, ...fields }));
    const page = await browser.newPage({
      store: { ...STORE, [DEVICES_KEY]: JSON.stringify(units) },
      now: NOW,
    });
    const cells = (await listRows(page)).map((row) => row.cells[3]);
    assert.deepEqual(
      cells,
      cases.map(([, cell]) => cell),
    );
  });
});

describe('search and client selection', () => {
  test('search runs across adjacent fields, ignores surrounding blanks and case', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    const table = [
      ['kowalska ul. leś', ['101', '103']], // end of name, blank, start of address
      ['  KOWALSKA  ', ['101', '103']],
      ['200 anna@', ['101', '103']], // phone into e-mail
      ['żaneta łódź', ['102']],
      ['ŁÓDŹ', ['102']],
      ['zaneta', []], // no folding of diacritics
      ['in-103 out', ['103']], // serial numbers
      ['model 104', ['104']],
      ['2024-01-15', []], // dates are not searched
      ['   ', ['101', '102', '103', '104']],
    ];
    for (const [text, ids] of table) {
      await page.fill('#searchClient', text);
      assert.deepEqual(await rowIds(page), ids.length ? ids : [null], JSON.stringify(text));
      if (!ids.length) assert.equal(await messageOf(page), NO_MATCHES);
    }
  });

  test('search combines with the status filter', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    await page.fill('#searchClient', 'kowalska');
    await page.selectOption('#statusFilter', 'ok');
    assert.deepEqual(await rowIds(page), ['103']);
    await page.selectOption('#statusFilter', 'soon');
    assert.equal(await messageOf(page), NO_MATCHES);
  });

  test('a selected client lists its units whether clientId is a number or text', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    await selectClient(page, String(ANNA.id));
    assert.deepEqual(await rowIds(page), ['101', '103']);
    await selectClient(page, String(ZANETA.id));
    assert.deepEqual(await rowIds(page), ['102']);
    await selectClient(page, '');
    assert.deepEqual(await rowIds(page), ['101', '102', '103', '104']);
  });

  test('a client without units shows the no-matches row', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    await selectClient(page, '999');
    assert.equal(await messageOf(page), NO_MATCHES);
  });
});

describe('what limits the list, and its order', () => {
  const notice = (page) =>
    page.evaluate(() => {
      const box = document.getElementById('listClientNotice');
      return box.hidden ? null : document.getElementById('listClientNoticeText').textContent;
    });

  test('a selected client is named above the list; its button lets go of it', async () => {
    const page = await browser.newPage({ store: STORE, now: NOW });
    assert.equal(await notice(page), null);
    await page.selectOption('#clientSelect', String(ZANETA.id));
    assert.equal(await notice(page), `Pokazano urządzenia klienta: ${ZANETA.name}`);
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.fill('#searchClient', 'łódź');
    assert.equal(await messageOf(page), NO_MATCHES);
    assert.equal(await notice(page), 'Pokazano urządzenia klienta: Anna Kowalska');

    await page.getByRole('button', { name: 'Pokaż wszystkie' }).click();
    assert.equal(await notice(page), null);
    assert.deepEqual(await rowIds(page), ['102']);
    const card = await page.evaluate(() => ({
      selected: document.getElementById('clientSelect').value,
      address: document.getElementById('clientAddressDisplay').value,
      editable: !document.getElementById('editClientBtn').disabled,
      focused: document.activeElement.id,
    }));
    assert.deepEqual(card, { selected: '', address: '', editable: false, focused: 'searchClient' });
    assert.deepEqual(page.errors, []);
  });

  test('a heading sorts by its column and reverses on a second click, until reload', async () => {
    // Stored order 104, 103, 102, 101; 104 has no client and no next service.
    const store = { ...STORE, [DEVICES_KEY]: JSON.stringify([NONE, OK, SOON, OVERDUE]) };
    const page = await browser.newPage({ store, now: NOW });
    const stored = ['104', '103', '102', '101'];
    assert.deepEqual(await rowIds(page), stored);
    const marks = () =>
      page.$$eval('thead th[aria-sort]', (ths) =>
        ths.map((th) => [th.textContent, th.getAttribute('aria-sort')]),
      );
    assert.deepEqual(await marks(), []);

    // Rows without a value go last both ways; equal values keep the stored order.
    const table = [
      ['Klient', ['103', '101', '102', '104'], ['102', '103', '101', '104']],
      ['Data montażu', ['101', '102', '104', '103'], ['104', '103', '102', '101']],
      ['Następny serwis', ['101', '102', '103', '104'], ['103', '102', '101', '104']],
      ['Status', ['101', '102', '103', '104'], ['103', '102', '101', '104']],
    ];
    for (const [heading, ascending, descending] of table) {
      const button = page.getByRole('button', { name: heading, exact: true });
      await button.click();
      assert.deepEqual(await rowIds(page), ascending, heading);
      assert.deepEqual(await marks(), [[heading, 'ascending']]);
      await button.focus();
      await page.keyboard.press('Enter');
      assert.deepEqual(await rowIds(page), descending, heading);
      assert.deepEqual(await marks(), [[heading, 'descending']]);
    }
    const arrow = await page
      .locator('th[aria-sort] .sort-mark')
      .evaluate((el) => getComputedStyle(el, '::after').content);
    assert.equal(arrow, '" ▼"');

    // A search keeps the order; a reload brings back the stored one.
    await page.fill('#searchClient', 'anna');
    assert.deepEqual(await rowIds(page), ['103', '101']);
    await reloadStarted(page);
    assert.deepEqual(await rowIds(page), stored);
    assert.deepEqual(await marks(), []);
    assert.deepEqual(page.errors, []);
  });
});

describe('details row', () => {
  const REPORTS_DEVICE = device(201, {
    clientId: ANNA.id,
    serviceHistory: ['2024-03-01', '2023-09-01'],
    lastServiceDate: '2024-03-01',
    intervalYears: '6',
    reports: [
      { id: 11, inspectionDate: '2024-03-01', type: 'service' },
      { id: 12, inspectionDate: '2024-01-15', type: 'install' },
      { id: 13, inspectionDate: '', type: 'repair' },
      { id: 14, inspectionDate: '2024-03-01', type: 'repair' },
      { id: 15, inspectionDate: '2023-09-01' },
      { id: 16, type: 'inspection' },
    ],
  });
  const store = {
    [CLIENTS_KEY]: JSON.stringify([ANNA, ZANETA]),
    [DEVICES_KEY]: JSON.stringify([REPORTS_DEVICE, SOON, NONE]),
  };

  const bodyRows = (page) =>
    page.$$eval('#devicesTableBody > tr', (trs) =>
      trs.map((tr) => `${tr.classList.contains('details-row') ? 'details:' : ''}${tr.dataset.id}`),
    );
  const openId = (page) =>
    page.evaluate(() => import('./page-state.js').then((m) => m.openDetailsId()));

  test('opens below its row, closes on a second click, switches, and any drawing closes it', async () => {
    const page = await browser.newPage({ store, now: NOW });
    await detailsButton(page, '201').click();
    assert.deepEqual(await bodyRows(page), ['201', 'details:201', '102', '104']);
    assert.equal(await openId(page), '201');
    assert.equal(await page.getAttribute('tr.details-row > td', 'colspan'), '10');

    await detailsButton(page, '201').click();
    assert.deepEqual(await bodyRows(page), ['201', '102', '104']);
    assert.equal(await openId(page), null);

    await detailsButton(page, '201').click();
    await detailsButton(page, '104').click();
    assert.deepEqual(await bodyRows(page), ['201', '102', '104', 'details:104']);
    assert.equal(await openId(page), '104');

    await page.fill('#searchClient', '');
    await page.dispatchEvent('#searchClient', 'input');
    assert.deepEqual(await bodyRows(page), ['201', '102', '104']);
    assert.equal(await openId(page), null);
    assert.deepEqual(page.errors, []);
  });

  test('header, the six actions in order and the reports sorted by date', async () => {
    const page = await browser.newPage({ store, now: NOW });
    await detailsButton(page, '201').click();
    const box = page.locator('tr.details-row .details-box');
    assert.equal(
      await box.locator('.details-header-main').innerText(),
      'Anna Kowalska – Model 201',
    );
    assert.equal(
      await box.locator('.details-header > div').nth(1).innerText(),
      'Montaż: 2024-01-15\nOstatni serwis: 2024-03-01\nNastępny serwis: 2024-09-01',
    );

    const actions = await box
      .locator('.details-actions button')
      .evaluateAll((buttons) =>
        buttons.map((b) => [
          b.textContent,
          b.className,
          b.dataset.action,
          b.dataset.id,
          b.getAttribute('data-next-service'),
          b.type,
        ]),
      );
    assert.deepEqual(actions, [
      ['Edytuj', 'btn-secondary', 'edit', '201', null, 'button'],
      ['Przegląd', 'btn-ghost', 'service', '201', '2024-09-01', 'button'],
      ['Naprawa / uzupełnienie czynnika', 'btn-ghost', 'repair', '201', '2024-09-01', 'button'],
      ['Historia serwisów', 'btn-ghost', 'history', '201', null, 'button'],
      ['E-mail', 'btn-ghost', 'email', '201', '2024-09-01', 'button'],
      ['Usuń klimatyzację', 'btn-ghost', 'delete-device', '201', null, 'button'],
    ]);

    const lines = await box.locator('.details-reports li').evaluateAll((items) =>
      items.map((li) => ({
        text: li.firstChild.textContent.trim(),
        buttons: [...li.querySelectorAll('button')].map(
          (b) => `${b.textContent}:${b.dataset.action}:${b.dataset.reportId}`,
        ),
      })),
    );
    assert.deepEqual(
      lines.map((line) => line.text),
      [
        'brak daty (naprawa / środek)',
        'brak daty (przegląd)',
        '2023-09-01 (przegląd)',
        '2024-01-15 (montaż)',
        '2024-03-01 (przegląd)',
        '2024-03-01 (naprawa / środek)',
      ],
    );
    assert.deepEqual(lines[0].buttons, [
      'Podgląd:preview-report:13',
      'Drukuj:print-report:13',
      'Edytuj:edit-report:13',
      'Usuń:delete-report:13',
    ]);
    const reportsText = await box.locator('.details-reports').innerText();
    assert.equal(reportsText.split('\n')[0], 'Poprzednie raporty:');
  });

  test('a unit without reports, client or dates', async () => {
    const page = await browser.newPage({ store, now: NOW });
    await detailsButton(page, '104').click();
    const box = page.locator('tr.details-row .details-box');
    assert.equal(await box.locator('.details-header-main').innerText(), '– Model 104');
    assert.match(await box.innerText(), /Ostatni serwis: -\nNastępny serwis: -/);
    assert.equal(await box.locator('.details-reports').innerText(), 'Brak zapisanych raportów.');
  });

  test('stored markup characters show literally in the details box', async () => {
    const page = await browser.newPage({ store, now: NOW });
    await detailsButton(page, '102').click();
    const box = page.locator('tr.details-row .details-box');
    assert.equal(
      await box.locator('.details-header-main').innerText(),
      'Żaneta Łódź & <b>Syn</b> – Model 102',
    );
    assert.match(await box.innerText(), /ul\. Długa 1 "A"/);
    assert.equal(await box.locator('b').count(), 0);
  });
});

describe('actions', () => {
  const REPORTS_DEVICE = device(301, {
    clientId: ANNA.id,
    installDate: '2024-01-15',
    reports: [{ id: 31, inspectionDate: '2024-01-15', type: 'install' }],
  });
  const store = {
    [CLIENTS_KEY]: JSON.stringify([ANNA]),
    [DEVICES_KEY]: JSON.stringify([REPORTS_DEVICE, OVERDUE]),
  };
  const calls = (page) => page.evaluate(() => window.__calls ?? []);

  test('each button reaches its handler once with the unit and its texts', async () => {
    const page = await browser.newPage({ store, now: NOW });
    await stubActionModules(page);
    await detailsButton(page, '301').click();
    const box = page.locator('tr.details-row');
    const table = [
      ['edit', { name: 'startEditDevice', rest: [] }],
      ['service', { name: 'openServiceReport', rest: ['2025-01-15'] }],
      ['repair', { name: 'openRepairReport', rest: ['2025-01-15'] }],
      ['history', { name: 'showServiceHistory', rest: [] }],
      ['email', { name: 'sendReminderEmail', rest: ['2025-01-15'] }],
      ['preview-report', { name: 'previewReport', rest: ['31'] }],
      ['print-report', { name: 'printReport', rest: ['31'] }],
      ['edit-report', { name: 'editReport', rest: ['31'] }],
      ['delete-report', { name: 'deleteReport', rest: ['31'] }],
    ];
    for (const [action, expected] of table) {
      await page.evaluate(() => (window.__calls = []));
      // The dispatch calls its handler within the click, so every call is in by now.
      await box.locator(`button[data-action="${action}"]`).click();
      assert.deepEqual(await calls(page), [{ ...expected, deviceId: 301 }], action);
    }
    assert.deepEqual(page.errors, []);
  });

  test('a button whose unit is gone from the store, or lacks a report id, does nothing', async () => {
    const page = await browser.newPage({ store, now: NOW });
    await stubActionModules(page);
    await detailsButton(page, '301').click();
    await page.evaluate(() => {
      document.querySelector('[data-action="print-report"]').removeAttribute('data-report-id');
    });
    await page.click('tr.details-row [data-action="print-report"]');
    await changeStore(page, { [DEVICES_KEY]: '[]' });
    await page.click('tr.details-row [data-action="edit"]');
    await page.click('tr.details-row [data-action="history"]');
    // Calls would have been made within the clicks.
    assert.deepEqual(await calls(page), []);
  });

  test('deleting a unit asks first; "no" keeps it, "yes" removes it and redraws', async () => {
    const page = await browser.newPage({ store, now: NOW });
    const before = (await readStore(page))[DEVICES_KEY];

    await detailsButton(page, '301').click();
    await page.evaluate(() => (window.__confirmAnswers = [false]));
    await page.click('tr.details-row [data-action="delete-device"]');
    await page.waitForFunction(() => window.__questions.length === 1);
    assert.deepEqual(await page.evaluate(() => window.__questions), [
      'Na pewno usunąć tę klimatyzację wraz ze wszystkimi raportami?',
    ]);
    assert.equal((await readStore(page))[DEVICES_KEY], before);
    assert.equal(await page.locator('tr.details-row').count(), 1, 'nothing redrawn');

    await page.click('tr.details-row [data-action="delete-device"]');
    await page.waitForFunction(
      () => document.querySelectorAll('#devicesTableBody tr').length === 1,
    );
    const stored = JSON.parse((await readStore(page))[DEVICES_KEY]);
    assert.deepEqual(
      stored.map((d) => d.id),
      [101],
    );
    assert.deepEqual(await rowIds(page), ['101']);
    assert.deepEqual(await page.evaluate(() => window.__messages), []);
  });

  test('deleting the last unit leaves the no-devices row', async () => {
    const page = await browser.newPage({
      store: { [DEVICES_KEY]: JSON.stringify([NONE]) },
      now: NOW,
    });
    await detailsButton(page, '104').click();
    await page.click('tr.details-row [data-action="delete-device"]');
    await page.waitForFunction((text) => document.body.innerText.includes(text), NO_DEVICES);
    assert.equal((await readStore(page))[DEVICES_KEY], '[]');
  });
});

describe('every listed row is there for every reader', () => {
  const UNITS = 40;
  const units = Array.from({ length: UNITS }, (_, i) =>
    device(400 + i, {
      clientId: ANNA.id,
      warrantyYears: '2',
      reports: [{ id: 4000 + i, inspectionDate: '2024-01-15', type: 'install' }],
    }),
  );
  const store = {
    [CLIENTS_KEY]: JSON.stringify([ANNA]),
    [DEVICES_KEY]: JSON.stringify(units),
  };
  const LAST = String(400 + UNITS - 1);
  const scrolled = (page) =>
    page.$eval('.table-scroll', (scroller) => [scroller.scrollTop, scroller.scrollLeft]);

  test('the last row and its details row are complete without scrolling', async () => {
    const page = await browser.newPage({ store, now: NOW });
    const last = page.locator(`#devicesTableBody tr[data-id="${LAST}"]:not(.details-row)`);
    assert.ok(
      await last.evaluate(
        (row) =>
          row.getBoundingClientRect().top >
          row.closest('.table-scroll').getBoundingClientRect().bottom,
      ),
      'the row starts out of view',
    );
    // A click that scrolls nothing, as from the keyboard.
    await detailsButton(page, LAST).dispatchEvent('click');
    await page.locator('tr.details-row').waitFor({ state: 'attached' });
    assert.deepEqual(await scrolled(page), [0, 0]);

    const cells = [
      'Anna Kowalska',
      'ul. Leśna 5, Kraków',
      '600 100 200\nanna@example.pl',
      `Model ${LAST}\nSN wew: IN-${LAST}\nSN zew: OUT-${LAST}`,
      '2024-01-15',
      '12 mies.',
      '2026-01-15\nNA GWARANCJI',
      '2025-01-15',
      'OK',
      'Szczegóły',
    ];
    assert.deepEqual(await last.locator('td').allInnerTexts(), cells);
    const details = page.locator('tr.details-row');
    assert.equal(
      await details.innerText(),
      [
        `Anna Kowalska – Model ${LAST}`,
        'ul. Leśna 5, Kraków',
        'Montaż: 2024-01-15',
        'Ostatni serwis: -',
        'Następny serwis: 2025-01-15',
        ...['Edytuj', 'Przegląd', 'Naprawa / uzupełnienie czynnika', 'Historia serwisów'],
        ...['E-mail', 'Usuń klimatyzację'],
        'F-gaz: podaj fabryczną ilość czynnika',
        'Karta F-gaz',
        'Poprzednie raporty:',
        '2024-01-15 (montaż) PodglądDrukujEdytujUsuń',
      ].join('\n'),
    );

    // The same through the accessibility tree: a table with its headings, rows and cells.
    const table = page.getByRole('table');
    assert.equal(await table.getByRole('columnheader').count(), 10);
    const row = table.getByRole('row', { name: new RegExp(`SN wew: IN-${LAST} `) });
    assert.deepEqual(await row.getByRole('cell').allInnerTexts(), cells);
    const snapshot = await row.ariaSnapshot();
    for (const text of ['Anna Kowalska', `SN zew: OUT-${LAST}`, 'NA GWARANCJI', 'OK']) {
      assert.ok(snapshot.includes(text), `${text} in ${snapshot}`);
    }
    const detailsRow = table.getByRole('row', {
      name: new RegExp(`Anna Kowalska – Model ${LAST}`),
    });
    const named = (name) => detailsRow.getByRole('button', { name, exact: true }).count();
    for (const [name, count] of [
      ['Edytuj', 2], // the unit's and the report's
      ['Historia serwisów', 1],
      ['E-mail', 1],
      ['Usuń klimatyzację', 1],
      ['Podgląd', 1],
    ]) {
      assert.equal(await named(name), count, name);
    }
    assert.match(await detailsRow.ariaSnapshot(), /- button "Naprawa \/ uzupełnienie czynnika"/);
    assert.deepEqual(await scrolled(page), [0, 0]);
  });

  test('at the default 800 × 600 window every "Szczegóły" is in view sideways and clickable', async () => {
    const page = await browser.newPage({ store, now: NOW, viewport: { width: 800, height: 600 } });
    const look = await page.$eval('.table-scroll', (scroller) => {
      const area = scroller.getBoundingClientRect();
      const visibleRight = area.left + scroller.clientWidth;
      return {
        sideways: scroller.scrollWidth > scroller.clientWidth,
        outside: [...scroller.querySelectorAll('[data-action="details"]')].filter((button) => {
          const box = button.getBoundingClientRect();
          return box.left < area.left || box.right > visibleRight;
        }).length,
      };
    });
    assert.deepEqual(look, { sideways: false, outside: 0 });

    await detailsButton(page, LAST).click();
    await page.locator(`tr.details-row[data-id="${LAST}"]`).waitFor();
    assert.equal((await scrolled(page))[1], 0);
  });
});
