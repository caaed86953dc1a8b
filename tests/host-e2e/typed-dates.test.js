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

/**
 * Clicks the field `id` where its text starts, or `after` that many characters of a date
 * into it ("00.00.0" is in the year of a date field), as a user does, and waits
 * until the field has the keyboard.
 */
async function clickField(id, after = '') {
  const { x, y } = await host.inPage(
    (fieldId, text) => {
      const field = document.getElementById(fieldId);
      field.scrollIntoView({ block: 'center' });
      const box = field.getBoundingClientRect();
      const style = getComputedStyle(field);
      const context = document.createElement('canvas').getContext('2d');
      // Longhands: this engine gives no `font` shorthand.
      context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const inset =
        parseFloat(style.borderLeftWidth) +
        parseFloat(style.paddingLeft) +
        context.measureText(text).width;
      return { x: Math.round(box.left + inset + 6), y: Math.round(box.top + box.height / 2) };
    },
    id,
    after,
  );
  await input.click(window, x, y);
  await waitFor(
    () => host.inPage((fieldId) => document.activeElement?.id === fieldId, id),
    `the keyboard in ${id}`,
  );
}

/** Clicks the date field `id` on its day, as a user does, and presses `keys` in it. */
async function typeDate(id, keys) {
  await clickField(id);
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

/** Fills the device form's other fields for a new unit of the client, serials IN-/OUT-`n`. */
function fillOtherFields(n) {
  return host.inPage(
    (clientId, serial) => {
      const set = (id, value) => {
        const field = document.getElementById(id);
        field.value = value;
        field.dispatchEvent(new Event('change', { bubbles: true }));
      };
      set('clientSelect', clientId);
      if (document.getElementById('installDate').closest('[hidden]')) {
        document.getElementById('toggleDeviceDetailsBtn').click(); // "Pokaż szczegóły"
      }
      set('model', 'Gree Pular');
      set('indoorSerial', `IN-${serial}`);
      set('outdoorSerial', `OUT-${serial}`);
    },
    String(CLIENT.id),
    n,
  );
}

test('"Data montażu" typed as 10.05.2024 is stored as 2024-05-10', async () => {
  await fillOtherFields(777);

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

test('"Data montażu" holds the date the keys typed once the keyboard has left it', async () => {
  await fillOtherFields(0);
  const cases = [
    // [what the field held, where it was clicked, the keys, what it holds afterwards]
    ['', 'day', '0 3 0 7 2 0 2 5', '2025-07-03'],
    ['', 'day', '0 3 0 7 2 5', '2025-07-03'],
    ['', 'day', '1 0 period 0 5 period 2 4', '2024-05-10'],
    ['', 'day', '0 3 period 0 7 2 0 2 5', '2025-07-03'],
    ['', 'day', '1 0 0 5 period 2 0 2 4', '2024-05-10'],
    ['', 'day', '3 1 0 2 2 0 2 5', ''], // no such day
    ['', 'day', '1 0 0 5 1 8 5 0', ''], // no year before 1900
    ['2024-05-10', 'day', '0 3 0 7 2 0 2 5', '2025-07-03'],
    ['2024-05-10', 'year', '2 0 2 6', '2026-05-10'],
  ];
  for (const [held, where, keys, holds] of cases) {
    await host.inPage((value) => {
      document.getElementById('installDate').value = value;
    }, held);
    await clickField('installDate', where === 'year' ? '00.00.0' : '');
    await input.press(window, ...keys.split(' '));
    await clickField('model');
    const value = await host.inPage(async () => {
      // After the page's own task for the field it left.
      await new Promise((resolve) => setTimeout(resolve, 0));
      return document.getElementById('installDate').value;
    });
    assert.equal(value, holds, `${held} ${where}: ${keys}`);
  }
});

test('"Data montażu" typed with a year before 1900 is refused and nothing is stored', async () => {
  const before = await storedUnits();
  await fillOtherFields(1850);
  await typeDate('installDate', '1 0 period 0 5 period 1 8 5 0');
  await clickField('model');
  const shown = (await host.dialogs()).length;
  await host.inPage(() => document.getElementById('deviceForm').requestSubmit());
  const dialogs = await waitFor(async () => {
    const fresh = (await host.dialogs()).slice(shown);
    return fresh.length > 0 && fresh;
  }, 'the refusal');
  assert.equal(dialogs[0].text, 'Podaj prawidłową datę w polu „Data montażu”.');
  assert.equal(await host.inPage(() => document.getElementById('installDate').value), '1850-05-10');
  assert.deepEqual(await storedUnits(), before);
});
