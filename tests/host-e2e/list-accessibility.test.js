// The list as the desktop's screen readers meet it in the program's own window: a table of
// rows and cells under its column headings, however the engine is told to lay the rows out.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { seedStore, startHost, waitFor } from '../support/host.js';
import { READABLE_REGISTER } from '../support/readable-register.js';
import { startSessionBus } from '../support/session-bus.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';
import { startXvfb } from '../support/xvfb.js';

const READ_TABLE = fileURLToPath(new URL('../support/atspi-table.py', import.meta.url));
const UNITS = JSON.parse(READABLE_REGISTER[DEVICES_KEY]);
const CLIENTS = JSON.parse(READABLE_REGISTER[CLIENTS_KEY]);

let xvfb;
let bus;
let host;
before(async () => {
  xvfb = await startXvfb();
  bus = await startSessionBus();
  host = await startHost({
    display: xvfb.display,
    env: { DBUS_SESSION_BUS_ADDRESS: bus.address, NO_AT_BRIDGE: '0' },
  });
  await seedStore(host, READABLE_REGISTER);
});
after(async () => {
  host?.kill();
  await bus?.stop();
  await xvfb?.stop();
});

test('a screen reader finds the list as a table: a row a unit, ten columns with headings', async () => {
  // The engine gives the tree to the accessibility bus a moment after the page has drawn.
  const readTable = async () => {
    const { stdout } = await promisify(execFile)(
      '/usr/bin/python3',
      [READ_TABLE, String(UNITS.length + 1)],
      { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address } },
    );
    const read = JSON.parse(stdout);
    return read.seen ? null : read;
  };
  const table = await waitFor(readTable, `a table of ${UNITS.length + 1} rows`, 60_000);
  assert.equal(table.columns, 10);
  assert.deepEqual(table.headingRoles, Array(10).fill('column header'));
  // Read as the page writes them; the soft hyphen only offers a place to break.
  assert.deepEqual(
    table.headings.map((text) => text.replace(/\u00ad/g, '').toLowerCase()),
    [
      'klient',
      'adres',
      'kontakt',
      'model / numery',
      'data montażu',
      'częstotliwość przeglądu',
      'gwarancja',
      'następny serwis',
      'status',
      'szczegóły',
    ],
  );
  const clientOf = (unit) => CLIENTS.find((client) => client.id === unit.clientId);
  assert.deepEqual(
    table.cells.map((cells) => cells[0]).sort(),
    UNITS.map((unit) => clientOf(unit).name).sort(),
    'each unit a row, its client in the first cell',
  );
  for (const cells of table.cells) {
    const unit = UNITS.find((u) => cells[3].includes(u.indoorSerial));
    assert.ok(unit, `a unit's model and serial numbers in one cell: ${cells[3]}`);
    assert.equal(cells[1], clientOf(unit).address);
    assert.equal(cells[9], 'Szczegóły');
  }
});
