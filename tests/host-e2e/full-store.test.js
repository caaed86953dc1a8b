// The store at its limit in the real host: every save is refused and said so, nothing is
// half-written, and the backup, needed most right then, is still written.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeHome, reloadPage, replaceStore, startHost, waitFor } from '../support/host.js';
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

const appKeys = () =>
  host.inPage((keys) => keys.map((key) => localStorage.getItem(key)), [CLIENTS, DEVICES, COMPANY]);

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

test('a full store refuses every save and says so; the backup is still written', async () => {
  // Within a few characters of the quota: the longest filler the store takes.
  await replaceStore(host, STORE);
  const filled = await host.inPage((filler) => {
    const fits = (n) => {
      try {
        localStorage.setItem(filler, 'x'.repeat(n));
        return true;
      } catch {
        return false;
      }
    };
    let low = 0;
    let high = 1024;
    while (fits(high)) [low, high] = [high, high * 2];
    while (high - low > 1) {
      const mid = Math.floor((low + high) / 2);
      if (fits(mid)) low = mid;
      else high = mid;
    }
    fits(low);
    return low;
  }, FILLER);
  assert.ok(filled > 1_000_000, `the filler takes the room: ${filled}`);

  // Start-up on the full store: the migration of the old unit is refused as a whole, and
  // the user is told the store is filling up.
  let since = (await host.dialogs()).length;
  await reloadPage(host);
  const [migration, filling] = await messagesSince(since, 2);
  assert.equal(migration, CLIENTS_REFUSED);
  assert.match(filling, /^Pamięć na dane jest zapełniona w (99|100)%\. Zrób kopię/);
  assert.match(
    await host.inPage(() => document.getElementById('storeFillLine').textContent),
    /^Dane: 5,0 MB z ok\. 5 MB \((99|100)%\) – nowe wpisy mogą wkrótce zostać odrzucone\.$/,
  );
  assert.deepEqual(await appKeys(), [STORE[CLIENTS], STORE[DEVICES], STORE[COMPANY]]);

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
  since = (await host.dialogs()).length;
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
  for (const key of [CLIENTS, DEVICES, COMPANY]) assert.equal(backup[key], STORE[key]);
});
