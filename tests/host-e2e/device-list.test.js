// The device list in the real program: a row far below the list's visible part
// is as much there as the first one, for anything that reads the page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { seedStore, startHost, waitFor } from '../support/host.js';
import { rowsInSightAfterSearch, textLines } from '../support/list-geometry.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const UNITS = 40;
const clients = [
  { id: 1, name: 'Anna Kowalska', address: 'ul. Leśna 5, Kraków', phone: '600 100 200' },
];
const devices = Array.from({ length: UNITS }, (_, i) => ({
  id: 700 + i,
  clientId: 1,
  model: `Model ${i}`,
  indoorSerial: `IN-${i}`,
  installDate: '2024-01-15',
  intervalYears: '12',
  warrantyYears: '2',
  serviceHistory: [],
  reports: [{ id: 9000 + i, inspectionDate: '2024-01-15', type: 'install' }],
}));
const ACTIONS = [
  'Edytuj',
  'Przegląd',
  'Naprawa / uzupełnienie czynnika',
  'Historia serwisów',
  'E-mail',
  'Usuń klimatyzację',
];

let host;
before(async () => {
  host = await startHost();
  await seedStore(host, {
    [CLIENTS_KEY]: JSON.stringify(clients),
    [DEVICES_KEY]: JSON.stringify(devices),
  });
});
after(() => host.kill());

test('the details of a row out of view have their buttons, named and rendered, at once', async () => {
  const seen = await host.eval(`
    const body = document.getElementById('devicesTableBody');
    const scroller = body.closest('.table-scroll');
    const last = body.rows[body.rows.length - 1];
    // A click as the keyboard gives it: nothing scrolls the row into view.
    last.querySelector('[data-action="details"]').click();
    const details = last.nextElementSibling;
    const buttons = [...details.querySelectorAll('button')];
    return {
      outOfView: last.getBoundingClientRect().top > scroller.getBoundingClientRect().bottom,
      scrolled: [scroller.scrollTop, scroller.scrollLeft],
      detailsRow: [details.className, details.dataset.id],
      cells: [...last.cells].map((cell) => cell.innerText.trim().replace(/\\s+/g, ' ')),
      // A button's name is its rendered text; rendered means it has boxes and is not hidden.
      buttons: buttons.map((button) => [
        button.innerText,
        button.type,
        button.checkVisibility({ visibilityProperty: true, contentVisibilityAuto: true }),
        button.getClientRects().length > 0,
      ]),
    };
  `);
  assert.equal(seen.outOfView, true);
  assert.deepEqual(seen.scrolled, [0, 0]);
  assert.deepEqual(seen.detailsRow, ['details-row', String(700 + UNITS - 1)]);
  assert.deepEqual(seen.cells.slice(0, 4), [
    'Anna Kowalska',
    'ul. Leśna 5, Kraków',
    '600 100 200',
    `Model ${UNITS - 1} SN wew: IN-${UNITS - 1}`,
  ]);
  // The serial number below the model, on lines of its own (a narrow column wraps it).
  const modelCell = `#devicesTableBody tr[data-id="${700 + UNITS - 1}"] > td:nth-child(4)`;
  const [model, ...serial] = await host.inPage(textLines, modelCell);
  assert.deepEqual([model, serial.join(' ')], [`Model ${UNITS - 1}`, `SN wew: IN-${UNITS - 1}`]);
  assert.equal(seen.cells[9], 'Szczegóły');
  const reportButtons = ['Podgląd', 'Drukuj', 'Edytuj', 'Usuń'];
  assert.deepEqual(
    seen.buttons,
    [...ACTIONS, 'Karta F-gaz', ...reportButtons].map((name) => [name, 'button', true, true]),
  );
});

test('a search that takes most of a long list out shows only matching rows in sight at once', async () => {
  const long = Array.from({ length: 450 }, (_, i) => ({
    ...devices[0],
    id: 700 + i,
    model: `Model ${i}`,
  }));
  const matching = long.filter((unit) => unit.model.includes('Model 4')).map((unit) => unit.id);
  // The list's own scroll area at its top, and scrolled far down.
  for (const scrollTop of [0, 20_000]) {
    await seedStore(host, {
      [CLIENTS_KEY]: JSON.stringify(clients),
      [DEVICES_KEY]: JSON.stringify(long),
    });
    const rows = () => host.eval(`return document.getElementById('devicesTableBody').rows.length;`);
    await waitFor(async () => (await rows()) === long.length, 'every row in place');
    const seen = (await host.inPage(rowsInSightAfterSearch, { scrollTop, query: 'model 4' })).map(
      Number,
    );
    assert.ok(seen.length >= 3, `${scrollTop}: rows in sight`);
    assert.deepEqual(
      seen.filter((id) => !matching.includes(id)),
      [],
      `${scrollTop}: only matching rows`,
    );
    if (scrollTop === 0) assert.deepEqual(seen, matching.slice(0, seen.length));
    const ids = () =>
      host.eval(
        `return [...document.querySelectorAll('#devicesTableBody > tr')].map((row) => Number(row.dataset.id));`,
      );
    await waitFor(
      async () => JSON.stringify(await ids()) === JSON.stringify(matching),
      'the matching rows alone',
    );
  }
});
