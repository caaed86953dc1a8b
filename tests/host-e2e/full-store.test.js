// The store without room in the real host: every save is refused and said so, nothing is
// half-written, and the backup, needed most right then, is still written.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  makeHome,
  readStore,
  reloadPage,
  refuseKey,
  replaceStore,
  startHost,
  waitFor,
} from '../support/host.js';
import {
  CLIENTS_KEY as CLIENTS,
  CLIENTS_REFUSED,
  COMPANY_KEY as COMPANY,
  COMPANY_REFUSED,
  DEVICES_KEY as DEVICES,
  DEVICES_REFUSED,
} from '../support/store-texts.js';

const FILLER = 'wypelniacz';

const ANNA = { id: 1, name: 'Anna', address: 'Kraków', phone: '', email: '' };
const UNIT = {
  id: 11,
  serviceHistory: [],
  reports: [],
  clientId: '1',
  model: 'Gree',
  indoorSerial: 'IN',
  outdoorSerial: 'OUT',
  installDate: '2023-06-01',
  intervalYears: '12',
  warrantyYears: '0',
};
const LEGACY = { id: 12, client: 'Jan Stary', phone: '600', model: 'Stary' };
const STORE = {
  [CLIENTS]: JSON.stringify([ANNA]),
  [DEVICES]: JSON.stringify([UNIT, LEGACY]),
  [COMPANY]: JSON.stringify({ name: 'Chłód' }),
};

let host;
const home = makeHome();
const folder = mkdtempSync(join(tmpdir(), 'vendrilo-kopie-'));
before(async () => {
  host = await startHost({ home });
});
after(async () => {
  host?.kill();
  await host?.exited;
  rmSync(folder, { recursive: true, force: true });
  rmSync(home, { recursive: true, force: true });
});

const appKeys = async () => {
  const store = await readStore(host);
  return [CLIENTS, DEVICES, COMPANY].map((key) => store[key]);
};

/** The messages the page shows after `since` dialogs, once there are `count` of them. */
async function messagesSince(since, count, timeoutMs = 10_000) {
  return waitFor(
    async () => {
      const fresh = (await host.dialogs()).slice(since).filter((d) => d.kind === 'message');
      return fresh.length >= count && fresh.map((d) => d.text);
    },
    `${count} messages`,
    timeoutMs,
  );
}

/** A user action that the full store refuses: its one message, and no key changed. */
async function refused(action, message) {
  const before = await appKeys();
  const since = (await host.dialogs()).length;
  await host.inPage(action);
  assert.deepEqual(await messagesSince(since, 1), [message]);
  assert.deepEqual(await appKeys(), before, 'nothing half-written');
}

test('a store without room refuses every save and says so; the backup is still written', async () => {
  await replaceStore(host, { ...STORE, [FILLER]: 'ą'.repeat(1_000_000) });
  await refuseKey(host, '', { partOf: true });

  // The start-up's migration of the old unit is refused as a whole.
  const migration = await host.inPage(async () => {
    const { migrateLegacyDevicesToClients } = await import('/records/migration.js');
    return (await migrateLegacyDevicesToClients()).map((refusal) => refusal.message);
  });
  assert.deepEqual(migration, [CLIENTS_REFUSED]);
  assert.deepEqual(await appKeys(), [STORE[CLIENTS], STORE[DEVICES], STORE[COMPANY]]);

  // The user starts again (the store takes the migration this time) and finds no room.
  await reloadPage(host);
  await refuseKey(host, '', { partOf: true });
  const stored = await appKeys();

  const set = (id, value) =>
    `document.getElementById('${id}').value = ${JSON.stringify(value)};` +
    `document.getElementById('${id}').dispatchEvent(new Event('change', { bubbles: true }));`;
  const click = (selector) => `document.querySelector('${selector}').click();`;
  const steps = (...code) => new Function(code.join('\n'));

  await refused(
    steps(click('#newClientBtn'), set('clientName', 'Nowy klient'), click('#clientSave')),
    CLIENTS_REFUSED,
  );
  await refused(
    steps(
      set('clientSelect', '1'),
      set('model', 'Nowy'),
      set('indoorSerial', 'I'),
      set('outdoorSerial', 'O'),
      set('installDate', '2024-05-01'),
      "document.getElementById('deviceForm').requestSubmit();",
    ),
    DEVICES_REFUSED,
  );
  await refused(
    steps(
      click('tr[data-id="11"] [data-action="details"]'),
      click('tr.details-row [data-action="service"]'),
      click('#reportGenerate'),
    ),
    DEVICES_REFUSED,
  );
  await refused(
    steps(
      click('#companyEditBtn'),
      set('c_name', 'Chłód i Ciepło'),
      "document.getElementById('companyForm').requestSubmit();",
    ),
    COMPANY_REFUSED,
  );

  // The backup: the folder cannot be remembered, the file is written all the same.
  const since = (await host.dialogs()).length;
  await host.command({ cmd: 'answerDialog', kind: 'picker', value: folder });
  await host.inPage(() => document.getElementById('exportBtn').click());
  // Megabytes of filler go through the bridge: more time than a dialog needs.
  const [message] = await messagesSince(since, 1, 60_000);
  const lines = message.split('\n');
  assert.deepEqual(lines.slice(0, 3), ['Kopia zapisana w folderze:', folder, '']);
  assert.equal(
    lines[4],
    'Nie udało się zapamiętać tego folderu: przy następnej kopii trzeba go wybrać ponownie.',
  );
  const [name] = readdirSync(folder);
  assert.equal(lines[3], `Plik: ${name}`);
  const backup = JSON.parse(readFileSync(join(folder, name), 'utf8'));
  assert.deepEqual(Object.keys(backup).sort(), [CLIENTS, COMPANY, DEVICES, FILLER].sort());
  assert.deepEqual(
    [CLIENTS, DEVICES, COMPANY].map((key) => backup[key]),
    stored,
  );
  assert.deepEqual(await appKeys(), stored);
});
