// Redrawing the device list: rows kept from one drawing to the next must be
// exactly what a fresh page shows for the same store, the stripe must follow
// the rows (the details row counted), and the columns must line up.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { changeStore, openBrowser } from '../support/browser.js';
import { rowsInSightAfterSearch } from '../support/list-geometry.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-06-10T10:00:00+02:00';
const STRIPE = 'rgb(249, 250, 251)';
const PLAIN = 'rgba(0, 0, 0, 0)';
const SOON_TINT = 'rgb(255, 251, 235)';

const CLIENTS = [
  { id: 1, name: 'Anna Kowalska', address: 'ul. Leśna 5', phone: '600 100 200', email: '' },
  { id: 2, name: 'Jan Nowak', address: 'ul. Długa 1', phone: '', email: 'jan@example.pl' },
];

function device(id, fields) {
  return {
    id,
    clientId: 1,
    serviceHistory: [],
    reports: [],
    model: `Model ${id}`,
    indoorSerial: `IN-${id}`,
    outdoorSerial: '',
    installDate: '2024-01-15',
    intervalYears: '12',
    warrantyYears: '2',
    ...fields,
  };
}

// All due 2025-01-15 (status OK, no tint) unless told otherwise.
const DEVICES = [
  device(1),
  device(2, { clientId: 2 }),
  device(3),
  device(4, { clientId: 2 }),
  device(5),
  device(6, { clientId: 2 }),
];

const store = (devices, clients = CLIENTS) => ({
  [CLIENTS_KEY]: JSON.stringify(clients),
  [DEVICES_KEY]: JSON.stringify(devices),
});

/** Markup of every row of the table body, as the page shows it now. */
const bodyRows = (page) =>
  page.$$eval('#devicesTableBody > tr', (rows) => rows.map((row) => row.outerHTML));

/** Sets the search and the status filter the way the user does, which redraws. */
async function setControls(page, { search = '', filter = 'all' } = {}) {
  await page.fill('#searchClient', search);
  await page.selectOption('#statusFilter', filter);
  await page.dispatchEvent('#statusFilter', 'change');
}

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

describe('redrawing', () => {
  test('every drawing shows what a freshly opened page shows for the same store', async () => {
    const page = await browser.newPage({ store: store(DEVICES), now: NOW });
    const steps = [
      { controls: { search: 'nowak' } },
      { controls: { search: '' } },
      { controls: { search: 'xyz' } },
      { controls: { search: 'anna' } },
      // Stored data changed between drawings: rows must not keep their old text.
      {
        store: store(DEVICES, [{ ...CLIENTS[0], name: 'Anna Nowa' }, CLIENTS[1]]),
        controls: { search: 'anna' },
      },
      {
        store: store([
          device(6, { clientId: 2 }),
          device(1, { model: 'Inny model', intervalYears: '6', installDate: '2023-12-10' }),
          device(3),
          // Same data under another id: a fresh page gives repeated ids new ones.
          device(7, { model: 'Model 3', indoorSerial: 'IN-3' }),
          device(5, { clientId: '' }),
        ]),
        controls: {},
      },
      { controls: { filter: 'soon' } },
      { store: store([]), controls: {} },
      { store: store(DEVICES), controls: {} },
    ];
    let current = store(DEVICES);
    for (const [index, step] of steps.entries()) {
      if (step.store) {
        current = step.store;
        await changeStore(page, step.store);
      }
      await setControls(page, step.controls);
      const shown = await bodyRows(page);

      const fresh = await browser.newPage({ store: current, now: NOW });
      await setControls(fresh, step.controls);
      assert.deepEqual(shown, await bodyRows(fresh), `step ${index}`);
      await fresh.context().close();
    }
    assert.deepEqual(page.errors, []);
  });

  test("a drawing on a later day shows that day's status, the store unchanged", async () => {
    // Unit 1 is due 2025-01-15: soon the day before, overdue the day after.
    const page = await browser.newPage({
      store: store(DEVICES),
      now: '2025-01-14T10:00:00+01:00',
      manualTimers: true,
    });
    const rowClass = () => page.getAttribute('#devicesTableBody tr[data-id="1"]', 'class');
    await setControls(page);
    assert.equal(await rowClass(), 'status-row-soon');
    await page.clock.setSystemTime(new Date('2025-01-16T10:00:00+01:00'));
    await setControls(page);
    assert.equal(await rowClass(), 'status-row-overdue');
  });

  test('a drawing closes the details row even when every row stays', async () => {
    const page = await browser.newPage({ store: store(DEVICES), now: NOW });
    await page.click('#devicesTableBody tr[data-id="3"] [data-action="details"]');
    assert.equal(await page.locator('tr.details-row').count(), 1);
    await setControls(page);
    assert.equal(await page.locator('tr.details-row').count(), 0);
    assert.equal(await page.locator('#devicesTableBody > tr').count(), DEVICES.length);
  });
});

describe('row stripe', () => {
  const colours = (page) =>
    page.$$eval('#devicesTableBody > tr:not(.details-row)', (rows) =>
      rows.map((row) => `${row.dataset.id}:${getComputedStyle(row).backgroundColor}`),
    );

  test('every second row, the details row counted; tints win', async () => {
    const devices = DEVICES.map((d) =>
      // Due today: soon, tinted.
      d.id === 4 ? { ...d, installDate: '2023-06-10' } : d,
    );
    const page = await browser.newPage({ store: store(devices), now: NOW });
    assert.deepEqual(await colours(page), [
      `1:${PLAIN}`,
      `2:${STRIPE}`,
      `3:${PLAIN}`,
      `4:${SOON_TINT}`,
      `5:${PLAIN}`,
      `6:${STRIPE}`,
    ]);

    // Open under row 2: it is the third row, rows below it swap.
    await page.click('#devicesTableBody tr[data-id="2"] [data-action="details"]');
    assert.deepEqual(await colours(page), [
      `1:${PLAIN}`,
      `2:${STRIPE}`,
      `3:${STRIPE}`,
      `4:${SOON_TINT}`,
      `5:${STRIPE}`,
      `6:${PLAIN}`,
    ]);
    // Moving it below row 5 swaps only row 6.
    await page.click('#devicesTableBody tr[data-id="5"] [data-action="details"]');
    assert.deepEqual(await colours(page), [
      `1:${PLAIN}`,
      `2:${STRIPE}`,
      `3:${PLAIN}`,
      `4:${SOON_TINT}`,
      `5:${PLAIN}`,
      `6:${PLAIN}`,
    ]);
    await page.click('#devicesTableBody tr[data-id="5"] [data-action="details"]');
    assert.equal((await colours(page))[5], `6:${STRIPE}`);

    // Rows taken out by the search move the stripe of the rows after them.
    await setControls(page, { search: 'nowak' });
    assert.deepEqual(await colours(page), [`2:${PLAIN}`, `4:${SOON_TINT}`, `6:${PLAIN}`]);
  });
});

describe('columns', () => {
  const LONG_EMAIL = 'biuro.obslugi.klienta.serwisowego@przedsiebiorstwo-klimatyzacyjne.pl';

  const geometry = (page) =>
    page.evaluate(() => {
      const scroller = document.querySelector('.table-scroll');
      const header = [...document.querySelectorAll('thead th')];
      const rows = [...document.getElementById('devicesTableBody').rows];
      return {
        headerLefts: header.map((th) => Math.round(th.getBoundingClientRect().left)),
        rowLefts: rows.map((row) =>
          [...row.cells].map((td) => Math.round(td.getBoundingClientRect().left)),
        ),
        // Rows (and so their backgrounds) reach as far as their last cell.
        rowsShortOfCells: [header[0].parentElement, ...rows].filter(
          (row) =>
            row.lastElementChild.getBoundingClientRect().right >
            row.getBoundingClientRect().right + 0.5,
        ).length,
        overflowingCells: rows.flatMap((row) =>
          [...row.cells].filter((td) => td.scrollWidth > td.clientWidth).map((td) => td.innerText),
        ),
        scrollsSideways: scroller.scrollWidth > scroller.clientWidth,
      };
    });

  for (const width of [1200, 800, 700]) {
    test(`line up under their headings at ${width} px, long words kept inside, no sideways scroll`, async () => {
      const clients = [{ ...CLIENTS[0], email: LONG_EMAIL }, CLIENTS[1]];
      const page = await browser.newPage({
        store: store(DEVICES.slice(0, 3), clients),
        now: NOW,
        viewport: { width, height: 900 },
      });
      const look = await geometry(page);
      for (const lefts of look.rowLefts) assert.deepEqual(lefts, look.headerLefts);
      assert.equal(look.rowsShortOfCells, 0);
      assert.deepEqual(look.overflowingCells, []);
      assert.equal(look.scrollsSideways, false);
    });
  }
});

// Chromium moves rows already in the body without taking them out; WebKitGTK has no such
// move, and its rows are put in again, appended when nearly all of them move.
const ENGINES = [
  ['rows moved in the body', undefined],
  [
    'rows taken out and put in again',
    () => {
      delete Element.prototype.moveBefore;
    },
  ],
];

for (const [moves, beforeStart] of ENGINES)
  describe(`a long list, ${moves}`, () => {
    // Stored newest first, so sorting by installation date reverses every row.
    const UNITS = 450;
    const dateOf = (i) => new Date(Date.UTC(2000, 0, 1 + UNITS - i)).toISOString().slice(0, 10);
    const LONG = Array.from({ length: UNITS }, (_, i) => device(i + 1, { installDate: dateOf(i) }));
    const STORED = LONG.map((unit) => String(unit.id));
    const SORTED = [...STORED].reverse();

    /** Waits until the list shows these units in this order, striped throughout. */
    const waitForList = (page, ids) =>
      page.waitForFunction((ids) => {
        const rows = [...document.getElementById('devicesTableBody').rows];
        const units = rows.filter((row) => !row.matches('.details-row'));
        return (
          rows.every((row, i) => row.dataset.stripe === (i % 2 ? 'even' : 'odd')) &&
          JSON.stringify(units.map((row) => row.dataset.id)) === JSON.stringify(ids)
        );
      }, ids);

    test('shows its first rows in the new order at once, and every row a few tasks later', async () => {
      const page = await browser.newPage({ store: store(LONG), now: NOW, beforeStart });
      await waitForList(page, STORED);
      const atOnce = await page.evaluate(() => {
        const body = document.getElementById('devicesTableBody');
        window.__rowsBefore = [...body.rows];
        document.querySelector('thead button[data-sort="installDate"]').click();
        return { ids: [...body.rows].map((row) => row.dataset.id), busy: body.ariaBusy };
      });
      // More than the list's area shows (about ten rows).
      assert.deepEqual(atOnce.ids.slice(0, 20), SORTED.slice(0, 20));
      assert.equal(atOnce.ids.length, UNITS, 'no row leaves while it waits for its place');
      // Readers of the page are told to wait until every row is in place.
      assert.equal(atOnce.busy, 'true');
      await waitForList(page, SORTED);
      assert.equal(await page.$eval('#devicesTableBody', (body) => body.ariaBusy), null);
      // Every row moved, so each element stayed in its place and took another row's content.
      const samePlaces = await page.evaluate(() =>
        [...document.getElementById('devicesTableBody').rows].every(
          (row, i) => window.__rowsBefore[i] === row,
        ),
      );
      assert.ok(samePlaces, 'every element keeps its place');
      const fresh = await browser.newPage({ store: store([...LONG].reverse()), now: NOW });
      await waitForList(fresh, SORTED);
      assert.deepEqual(await bodyRows(page), await bodyRows(fresh), 'every row as drawn anew');
      await fresh.context().close();
      await page.context().close();
    });

    test('a search every unit matches moves no row and leaves readers nothing to wait for', async () => {
      const page = await browser.newPage({ store: store(LONG), now: NOW, beforeStart });
      await waitForList(page, STORED);
      const after = await page.evaluate(() => {
        const body = document.getElementById('devicesTableBody');
        const before = [...body.rows];
        const search = document.getElementById('searchClient');
        search.value = 'model';
        search.dispatchEvent(new Event('input'));
        const rows = [...body.rows];
        return {
          same: rows.length === before.length && rows.every((row, i) => row === before[i]),
          busy: body.ariaBusy,
        };
      });
      assert.deepEqual(after, { same: true, busy: null });
      await page.context().close();
    });

    test('the row holding the keyboard focus goes on showing its unit through a sort', async () => {
      const page = await browser.newPage({ store: store(LONG), now: NOW, beforeStart });
      await waitForList(page, STORED);
      const id = STORED[3];
      await page.focus(`button[data-action="details"][data-id="${id}"]`);
      await page.evaluate(() =>
        document.querySelector('thead button[data-sort="installDate"]').click(),
      );
      await waitForList(page, SORTED);
      const focused = await page.evaluate(() => document.activeElement.closest('tr')?.dataset.id);
      // An engine that takes a moved row out loses the focus, but never gives it to another unit.
      assert.ok(focused === id || (beforeStart && focused === undefined), `focus on ${focused}`);
      await page.context().close();
    });

    test('a search that takes most rows out shows only matching rows in sight at once', async () => {
      const matching = STORED.filter((id) => `model ${id}`.includes('model 4'));
      // The list's own scroll area at its top, and scrolled far down.
      for (const scrollTop of [0, 20_000]) {
        const page = await browser.newPage({ store: store(LONG), now: NOW, beforeStart });
        await waitForList(page, STORED);
        const seen = await page.evaluate(rowsInSightAfterSearch, { scrollTop, query: 'model 4' });
        assert.ok(seen.length > 5, `${scrollTop}: rows in sight`);
        assert.deepEqual(
          seen.filter((id) => !matching.includes(id)),
          [],
          `${scrollTop}: only matching rows`,
        );
        if (scrollTop === 0) assert.deepEqual(seen, matching.slice(0, seen.length));
        await waitForList(page, matching);
      }
    });

    test('after every row changed, rows in sight show only the new text, then every row does', async () => {
      const renamed = [{ ...CLIENTS[0], name: 'Anna Zmieniona' }, CLIENTS[1]];
      for (const scrollTop of [0, 20_000]) {
        const page = await browser.newPage({ store: store(LONG), now: NOW, beforeStart });
        await waitForList(page, STORED);
        await changeStore(page, { [CLIENTS_KEY]: JSON.stringify(renamed) });
        const names = await page.evaluate((scrollTop) => {
          const scroller = document.querySelector('.table-scroll');
          scroller.scrollIntoView();
          scroller.scrollTop = scrollTop;
          document.getElementById('statusFilter').dispatchEvent(new Event('change'));
          const view = scroller.getBoundingClientRect();
          return [...document.getElementById('devicesTableBody').rows]
            .filter((row) => {
              const box = row.getBoundingClientRect();
              return box.bottom > view.top && box.top < Math.min(view.bottom, innerHeight);
            })
            .map((row) => row.cells[0].textContent);
        }, scrollTop);
        assert.ok(names.length > 5, `${scrollTop}: rows in sight`);
        assert.deepEqual([...new Set(names)], ['Anna Zmieniona'], `${scrollTop}: in sight`);

        await waitForList(page, STORED);
        const fresh = await browser.newPage({ store: store(LONG, renamed), now: NOW });
        await waitForList(fresh, STORED);
        assert.deepEqual(await bodyRows(page), await bodyRows(fresh), `${scrollTop}: every row`);
        await fresh.context().close();
        await page.context().close();
      }
    });

    test('a search or a details row while rows still wait ends in the right list', async () => {
      const page = await browser.newPage({ store: store(LONG), now: NOW, beforeStart });
      await waitForList(page, STORED);
      await page.evaluate(() => {
        document.querySelector('thead button[data-sort="installDate"]').click();
        const search = document.getElementById('searchClient');
        search.value = 'model 4';
        search.dispatchEvent(new Event('input'));
      });
      const matching = SORTED.filter((id) => `model ${id}`.includes('model 4'));
      await waitForList(page, matching);

      await page.fill('#searchClient', '');
      await waitForList(page, SORTED);
      const middle = SORTED[300];
      await page.evaluate((middle) => {
        // Back to the stored order, placed in parts, and a details row meanwhile.
        document.querySelector('thead button[data-sort="installDate"]').click();
        document.querySelector(`button[data-action="details"][data-id="${middle}"]`).click();
      }, middle);
      await waitForList(page, STORED);
      const details = await page.$eval('tr.details-row', (row) => [
        row.previousElementSibling.dataset.id,
        row.dataset.id,
      ]);
      assert.deepEqual(details, [middle, middle]);
    });
  });
