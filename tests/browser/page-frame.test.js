import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { openBrowser, readStore } from '../support/browser.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2025-03-10T10:00:00+01:00';

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

test('an empty store starts a complete, quiet page', async () => {
  const page = await browser.newPage({ now: NOW });
  const frame = await page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    const fields = [...document.querySelectorAll('input, select, textarea')];
    const deviceForm = byId('deviceForm');
    return {
      title: document.title,
      lang: document.documentElement.lang,
      cards: [...document.querySelectorAll('.container > .card')].map((card) => [
        card.id,
        card.querySelector('h1, h2').textContent,
      ]),
      bodyOrder: [...document.body.children].map((el) => el.id || el.className || el.tagName),
      options: [...byId('clientSelect').options].map((o) => [o.value, o.text]),
      clientButtonsDisabled: [byId('editClientBtn').disabled, byId('deleteClientBtn').disabled],
      openDialogs: document.querySelectorAll('.modal-overlay.open').length,
      dialogsShown: [...document.querySelectorAll('.modal-overlay')].map(
        (el) => getComputedStyle(el).display,
      ),
      hiddenAtLoad: [
        'companyHideBtn',
        'companyForm',
        'importFile',
        'deviceDetailsSection',
        'cancelEditBtn',
      ].filter((id) => byId(id).offsetParent !== null),
      withoutNoAutofill: fields
        .filter((el) => el.getAttribute('autocomplete') !== 'new-password')
        .map((el) => el.id),
      formsAutocomplete: [...document.forms].map((f) => [f.id, f.getAttribute('autocomplete')]),
      deviceFieldsWithoutName: [...deviceForm.elements]
        .filter((el) => el.matches('input:not([type=checkbox]), select, textarea'))
        .filter((el) => el.name !== el.id)
        .map((el) => el.id),
      deviceFormChildren: [...deviceForm.querySelectorAll(':scope > *, :scope > * > button')]
        .map((el) => el.id)
        .filter(Boolean),
      outsideForms: [
        'searchClient',
        'statusFilter',
        'clientSelect',
        'reportDate',
        'clientName',
      ].filter((id) => byId(id).form !== null),
      statusOptions: [...byId('statusFilter').options].map((o) => [o.value, o.text, o.selected]),
      // A soft hyphen only marks where a narrow column may break a long word.
      headers: [...document.querySelectorAll('thead th')].map((th) =>
        th.textContent.replaceAll('\u00ad', ''),
      ),
      list: byId('devicesTableBody').innerText.trim(),
      footer: [
        byId('producerFooter').textContent,
        getComputedStyle(byId('producerFooter')).position,
      ],
    };
  });

  assert.deepEqual(page.errors, []);
  assert.equal(frame.title, 'Terminarz serwisów – klimatyzacji');
  assert.equal(frame.lang, 'pl');
  assert.deepEqual(frame.cards, [
    ['', 'Terminarz serwisów – klimatyzacji'],
    ['companyCard', 'Dane firmy'],
    ['', 'Dane klienta'],
    ['', 'Parametry klimatyzacji'],
    ['', 'Lista klimatyzacji'],
  ]);
  // Cards, then the dialogs, the busy state over them, then the footer; the page's scripts
  // are in the head.
  assert.deepEqual(frame.bodyOrder, [
    'container',
    'reportModal',
    'clientModal',
    'documentPreview',
    'safetyCopiesModal',
    'sheetImportModal',
    'busyOverlay',
    'producerFooter',
  ]);
  assert.deepEqual(frame.options, [['', '— wybierz klienta —']]);
  assert.deepEqual(frame.clientButtonsDisabled, [true, true]);
  assert.equal(frame.openDialogs, 0);
  assert.deepEqual(frame.dialogsShown, ['none', 'none', 'none', 'none', 'none']);
  assert.deepEqual(frame.hiddenAtLoad, []);
  assert.deepEqual(frame.withoutNoAutofill, []);
  assert.deepEqual(frame.formsAutocomplete, [
    ['companyForm', 'off'],
    ['deviceForm', 'off'],
  ]);
  assert.deepEqual(frame.deviceFieldsWithoutName, []);
  assert.deepEqual(frame.deviceFormChildren, [
    'deviceDetailsSection',
    'cancelEditBtn',
    'submitBtn',
  ]);
  assert.deepEqual(frame.outsideForms, []);
  assert.deepEqual(frame.statusOptions, [
    ['all', 'Wszystkie statusy', true],
    ['overdue', 'Po terminie', false],
    ['soon', 'Za niedługo', false],
    ['ok', 'OK', false],
  ]);
  assert.deepEqual(frame.headers, [
    'Klient',
    'Adres',
    'Kontakt',
    'Model / numery',
    'Data montażu',
    'Częstotliwość przeglądu',
    'Gwarancja',
    'Następny serwis',
    'Status',
    'Szczegóły',
  ]);
  assert.equal(frame.list, 'Brak urządzeń. Dodaj pierwszą klimatyzację powyżej.');
  assert.deepEqual(frame.footer, ['Producent: Vorlenta | v1.0', 'fixed']);
  assert.deepEqual(await page.evaluate(() => window.__messages), []);
  assert.deepEqual(await readStore(page), {});
});

test('start-up gives legacy devices their clients before anything is drawn', async () => {
  const page = await browser.newPage({
    now: NOW,
    store: {
      [DEVICES_KEY]: JSON.stringify([
        { id: 1, client: 'Jan Kowalski', phone: '600 100 200' },
        { id: 2, client: ' jan kowalski', phone: '600 100 200' },
      ]),
    },
  });
  const store = await readStore(page);
  const clients = JSON.parse(store[CLIENTS_KEY]);
  const devices = JSON.parse(store[DEVICES_KEY]);
  assert.equal(clients.length, 1);
  assert.equal(clients[0].name, 'Jan Kowalski');
  assert.ok(Math.abs(clients[0].id - Date.parse(NOW)) < 1000);
  assert.deepEqual(
    devices.map((d) => d.clientId),
    [clients[0].id, clients[0].id],
  );
  assert.deepEqual(page.errors, []);
});

const MARKUP_NAME = `A & B <Klimat> "Chłód" 'Serwis'`;
const MARKUP_STORE = {
  [CLIENTS_KEY]: JSON.stringify([{ id: 5, name: MARKUP_NAME, address: '<b>ul. Długa</b>' }]),
  [DEVICES_KEY]: JSON.stringify([{ id: 1, clientId: 5, model: '<i>Split</i>' }]),
};

test('stored text with markup characters shows literally in the list', async () => {
  const page = await browser.newPage({ now: NOW, store: MARKUP_STORE });
  const cells = await page.$$eval('#devicesTableBody tr:first-child td', (tds) =>
    tds.slice(0, 4).map((td) => [td.innerText, td.querySelector('b, i, klimat') === null]),
  );
  assert.deepEqual(cells.slice(0, 2), [
    [MARKUP_NAME, true],
    ['<b>ul. Długa</b>', true],
  ]);
  assert.ok(cells[3][0].startsWith('<i>Split</i>') && cells[3][1], cells[3]);
  assert.deepEqual(page.errors, []);
});

test(
  'stored text with markup characters shows literally in the client selector',
  // The selector is filled by the client panel; until it joins the start-up this stays a todo.
  { todo: !existsSync(new URL('../../page/client-panel.js', import.meta.url)) },
  async () => {
    const page = await browser.newPage({ now: NOW, store: MARKUP_STORE });
    const options = await page.$$eval('#clientSelect option', (els) => els.map((o) => o.text));
    assert.deepEqual(options, ['— wybierz klienta —', MARKUP_NAME]);
    assert.deepEqual(page.errors, []);
  },
);

test('dialogs close only through their own buttons', async () => {
  const page = await browser.newPage({ now: NOW, viewport: { width: 1000, height: 700 } });
  for (const id of ['reportModal', 'clientModal']) {
    await page.evaluate((id) => document.getElementById(id).classList.add('open'), id);
    const overlay = page.locator(`#${id}`);
    assert.equal(await overlay.evaluate((el) => getComputedStyle(el).display), 'flex');
    // The dimmed backdrop, outside the box.
    await page.mouse.click(8, 8);
    await page.keyboard.press('Escape');
    await page.locator(`#${id} input`).first().press('Escape');
    assert.equal(await overlay.evaluate((el) => el.classList.contains('open')), true);
    const onTop = await page.evaluate(() => {
      const probe = (x, y) => document.elementFromPoint(x, y);
      const footer = document.getElementById('producerFooter').getBoundingClientRect();
      return {
        corner: probe(8, 8).id,
        footer: probe(footer.left + 4, footer.top + footer.height / 2).id,
      };
    });
    assert.deepEqual(onTop, { corner: id, footer: 'producerFooter' });
    await page.evaluate((id) => document.getElementById(id).classList.remove('open'), id);
    assert.equal(await overlay.evaluate((el) => getComputedStyle(el).display), 'none');
  }
  assert.deepEqual(page.errors, []);
});

test('grids show one column below 768px and their own count from 768px', async () => {
  const columnsAt = async (width) => {
    const page = await browser.newPage({ now: NOW, viewport: { width, height: 800 } });
    return page.evaluate(() => {
      // Every grid rendered, so each reports its resolved column tracks.
      document.getElementById('deviceDetailsSection').hidden = false;
      document.getElementById('companyForm').hidden = false;
      document.getElementById('clientModal').classList.add('open');
      const count = (el) => getComputedStyle(el).gridTemplateColumns.split(' ').length;
      return ['.grid-2', '.grid-3', '.grid-4'].map((sel) =>
        [...document.querySelectorAll(sel)].map(count),
      );
    });
  };
  const narrow = await columnsAt(767);
  const wide = await columnsAt(768);
  for (const counts of narrow) assert.ok(counts.length && counts.every((n) => n === 1), narrow);
  assert.deepEqual(
    wide.map((counts) => [...new Set(counts)]),
    [[2], [3], [4]],
  );
});

test('Enter in the list controls submits nothing', async () => {
  const page = await browser.newPage({ now: NOW });
  await page.evaluate(() => {
    window.__submits = 0;
    for (const type of ['submit', 'invalid']) {
      document.addEventListener(type, () => (window.__submits += 1), true);
    }
  });
  await page.locator('#searchClient').fill('Kowalski');
  await page.locator('#searchClient').press('Enter');
  await page.locator('#statusFilter').press('Enter');
  assert.equal(await page.evaluate(() => window.__submits), 0);
  assert.equal(await page.locator('#searchClient').inputValue(), 'Kowalski');
  assert.equal(new URL(page.url()).search, '');
  // The same key in a device field does reach the device form.
  await page.locator('#toggleDeviceDetailsBtn').evaluate(() => {
    document.getElementById('deviceDetailsSection').hidden = false;
  });
  await page.locator('#model').press('Enter');
  assert.ok((await page.evaluate(() => window.__submits)) > 0);
});

test('long lists scroll under sticky headings, tints beat stripes, footer leaves room', async () => {
  const page = await browser.newPage({ now: NOW, viewport: { width: 800, height: 600 } });
  const look = await page.evaluate(() => {
    const body = document.getElementById('devicesTableBody');
    body.innerHTML = Array.from({ length: 40 }, (_, i) => {
      const tint = i === 1 ? 'status-row-soon' : i === 3 ? 'status-row-overdue' : '';
      return `<tr class="${tint}"><td>${i}</td>${'<td>x</td>'.repeat(9)}</tr>`;
    }).join('');
    const scroller = body.closest('table').parentElement;
    scroller.scrollTop = 300;
    const rows = body.rows;
    const colour = (el) => getComputedStyle(el).backgroundColor;
    window.scrollTo(0, document.documentElement.scrollHeight);
    const cards = document.querySelectorAll('.card');
    return {
      scrollerHeight: scroller.getBoundingClientRect().height,
      scrolled: scroller.scrollTop,
      headingOffset:
        document.querySelector('thead th').getBoundingClientRect().top -
        scroller.getBoundingClientRect().top,
      plainOdd: colour(rows[0]),
      plainEven: colour(rows[5]),
      soonEven: colour(rows[1]),
      overdueEven: colour(rows[3]),
      lastCardBottom: cards[cards.length - 1].getBoundingClientRect().bottom,
      footerTop: document.getElementById('producerFooter').getBoundingClientRect().top,
    };
  });
  assert.ok(look.scrollerHeight <= 450, look);
  assert.equal(look.scrolled, 300);
  assert.ok(Math.abs(look.headingOffset) < 1, look);
  assert.equal(look.plainOdd, 'rgba(0, 0, 0, 0)');
  assert.equal(look.plainEven, 'rgb(249, 250, 251)');
  assert.equal(look.soonEven, 'rgb(255, 251, 235)');
  assert.equal(look.overdueEven, 'rgb(254, 242, 242)');
  assert.ok(look.lastCardBottom <= look.footerTop, look);
});
