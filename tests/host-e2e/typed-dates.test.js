// Dates typed in the real window as a user types them, day first: a click in the date
// field, then the keys. Nothing pops up over the field to take the keys on the way.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { readStore, seedStore, startHost, waitFor } from '../support/host.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';
import { windowInput } from '../support/window-input.js';
import { startXvfb } from '../support/xvfb.js';

const CLIENT = { id: 1700000000001, name: 'Anna Kowalska', address: 'ul. Leśna 5, Kraków' };
const UNIT = {
  id: 501,
  clientId: String(CLIENT.id),
  model: 'Gree Pular',
  indoorSerial: 'IN-501',
  outdoorSerial: 'OUT-501',
  installDate: '2023-05-20',
  intervalYears: '12',
  warrantyYears: '5',
  serviceHistory: [],
  reports: [],
};

let xvfb;
let input;
let host;
let window;

before(async () => {
  xvfb = await startXvfb();
  // A system language other than Polish: the dates are typed day first all the same.
  host = await startHost({ display: xvfb.display, env: { LANG: 'en_US.UTF-8' } });
  await seedStore(host, {
    [CLIENTS_KEY]: JSON.stringify([CLIENT]),
    [DEVICES_KEY]: JSON.stringify([UNIT]),
  });
  input = windowInput(xvfb.display);
  window = await input.mainWindow();
});
after(async () => {
  host?.kill();
  await xvfb?.stop();
});

/** Clicks the date field `id` on its day, as a user does, and presses `keys` in it. */
async function typeDate(id, keys) {
  const { x, y } = await host.inPage((fieldId) => {
    const field = document.getElementById(fieldId);
    field.scrollIntoView({ block: 'center' });
    const box = field.getBoundingClientRect();
    const style = getComputedStyle(field);
    const inset = parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft);
    return { x: Math.round(box.left + inset + 6), y: Math.round(box.top + box.height / 2) };
  }, id);
  await input.click(window, x, y);
  await waitFor(
    () => host.inPage((fieldId) => document.activeElement?.id === fieldId, id),
    `the keyboard in ${id}`,
  );
  await input.press(window, ...keys.split(' '));
}

/**
 * Runs `save` in the page and cancels the print dialog of the protocol that a save
 * opens, as a user who wants no print does. The store is written before the dialog.
 */
async function saveAndCancelPrint(save) {
  const { dialogTitle } = await host.command({
    cmd: 'print-to-file',
    path: join(host.home, 'protokol.pdf'),
  });
  await host.inPage(save);
  await input.press(await input.newestWindow(dialogTitle), 'Escape');
}

/** The stored units, once the page answers again. */
const storedUnits = async () => JSON.parse((await readStore(host))[DEVICES_KEY] ?? '[]');

test('"Data montażu" typed as 10.05.2024 is stored as 2024-05-10', async () => {
  await host.inPage((clientId) => {
    const set = (id, value) => {
      const field = document.getElementById(id);
      field.value = value;
      field.dispatchEvent(new Event('change', { bubbles: true }));
    };
    set('clientSelect', clientId);
    document.getElementById('toggleDeviceDetailsBtn').click(); // "Pokaż szczegóły"
    set('model', 'Gree Pular');
    set('indoorSerial', 'IN-777');
    set('outdoorSerial', 'OUT-777');
  }, String(CLIENT.id));

  await typeDate('installDate', '1 0 period 0 5 period 2 0 2 4');
  await waitFor(
    () => host.inPage(() => document.getElementById('installDate').value === '2024-05-10'),
    'the typed date in the field',
  );
  await saveAndCancelPrint(() => document.getElementById('deviceForm').requestSubmit());

  const added = (await storedUnits()).find((unit) => unit.indoorSerial === 'IN-777');
  assert.equal(added?.installDate, '2024-05-10');
});

test('"Data wizyty" of an inspection typed as 03.06.2025 is stored as 2025-06-03', async () => {
  await host.inPage((id) => {
    document.querySelector(`tr[data-id="${id}"] [data-action="details"]`).click();
    document.querySelector('tr.details-row [data-action="service"]').click();
  }, UNIT.id);

  await typeDate('reportDate', '0 3 period 0 6 period 2 0 2 5');
  await waitFor(
    () => host.inPage(() => document.getElementById('reportDate').value === '2025-06-03'),
    'the typed date in the field',
  );
  await saveAndCancelPrint(() => document.getElementById('reportGenerate').click());

  const unit = (await storedUnits()).find((stored) => stored.id === UNIT.id);
  assert.deepEqual(
    unit.reports.map((report) => report.inspectionDate),
    ['2025-06-03'],
  );
});
