// The calendar file, the spreadsheet export and the spreadsheet import in the real host:
// files written into a folder chosen in the host's folder picker, and an import that keeps
// a safety copy through the host before it stores anything.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import ICAL from 'ical.js';
import {
  makeHome,
  readStore,
  seedStore,
  startHost,
  waitFor as waitForHost,
} from '../support/host.js';
import {
  REGISTER_CLIENTS,
  REGISTER_DEVICES,
  REGISTER_STORE,
  withoutIds,
} from '../support/register-fixture.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

// The picker and the writes each go through the host's dialogs and worker threads.
const waitFor = (check, what) => waitForHost(check, what, 15_000);

const PICKER_TITLE = 'Wybierz folder na zapisywane pliki';
/** Clicks a button of the page as the user does. */
function click(host, id) {
  return host.inPage((id) => {
    document.getElementById(id).click();
    return true;
  }, id);
}

/** Dialogs shown after the first `since`, once there are `count` of them. */
async function newDialogs(host, since, count) {
  return waitFor(async () => {
    const fresh = (await host.dialogs()).slice(since);
    return fresh.length >= count && fresh.map(({ kind, title, text }) => ({ kind, title, text }));
  }, `${count} new dialogs`);
}

/** Runs an export into `folder` through the picker; the files' names from its message. */
async function exportInto(host, id, folder) {
  const since = (await host.dialogs()).length;
  await host.command({ cmd: 'answerDialog', kind: 'picker', value: folder });
  await click(host, id);
  const [picker, message] = await newDialogs(host, since, 2);
  assert.deepEqual(picker, { kind: 'picker', title: PICKER_TITLE, text: '' });
  assert.equal(message.kind, 'message');
  const [heading, path, empty, ...names] = message.text.split('\n');
  assert.match(heading, /^Plik(i)? zapisan[ye] w folderze:$/);
  assert.deepEqual([path, empty], [folder, '']);
  return names;
}

describe('calendar and spreadsheet in the host', () => {
  const folder = mkdtempSync(join(tmpdir(), 'vendrilo-arkusze-'));
  const homes = [makeHome(), makeHome()];
  let host;
  before(async () => {
    host = await startHost({ home: homes[0] });
    await seedStore(host, REGISTER_STORE);
  });
  after(async () => {
    host?.kill();
    await host?.exited;
    for (const path of [folder, ...homes]) rmSync(path, { recursive: true, force: true });
  });

  test('"Kalendarz (.ics)" writes terminy_<date>.ics into the chosen folder', async () => {
    const [name] = await exportInto(host, 'calendarExportBtn', folder);
    assert.match(name, /^terminy_\d{4}-\d\d-\d\d\.ics$/);
    const text = readFileSync(join(folder, name), 'utf8');
    const [event] = new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent');
    const parsed = new ICAL.Event(event);
    assert.equal(parsed.summary, `Przegląd klimatyzacji: ${REGISTER_CLIENTS[0].name} – Ćma 3,5`);
    assert.equal(parsed.startDate.toString(), '2024-02-29');
    assert.equal(parsed.location, REGISTER_DEVICES[0].location);
  });

  test('export to a spreadsheet, then the import of its units into another register', async () => {
    const names = await exportInto(host, 'sheetExportBtn', folder);
    assert.deepEqual(
      names.map((name) => name.replace(/\d{4}-\d\d-\d\d/, 'D')),
      ['klienci_D.csv', 'urzadzenia_D.csv'],
    );
    assert.deepEqual(
      readdirSync(folder)
        .filter((name) => name.endsWith('.csv'))
        .sort(),
      names,
    );
    const units = readFileSync(join(folder, names[1]));
    assert.deepEqual([...units.subarray(0, 3)], [0xef, 0xbb, 0xbf]);

    // Another user's register, empty: the units' file brings its clients along.
    assert.equal(await host.close(), 0);
    host = await startHost({ home: homes[1] });
    const copies = join(homes[1], '.local/share/plselvork.vendrilo/kopie-automatyczne');
    await host.inPage(
      async (bytes) => {
        const input = document.getElementById('sheetImportFile');
        const transfer = new DataTransfer();
        transfer.items.add(new File([Uint8Array.from(bytes)], 'urzadzenia.csv'));
        input.files = transfer.files;
        input.dispatchEvent(new Event('change'));
        return true;
      },
      [...units],
    );
    await waitFor(
      () =>
        host.inPage(() => document.getElementById('sheetImportModal').classList.contains('open')),
      'the import dialog',
    );
    const since = (await host.dialogs()).length;
    await click(host, 'sheetImportConfirm');
    const [done] = await newDialogs(host, since, 1);
    assert.equal(
      done.text,
      'Import zakończony.\nDodano: 2 klientów, 2 urządzenia.\nPominięto: 0 wierszy.',
    );
    assert.ok(
      readdirSync(copies).some((name) => name.endsWith('_przed-przywroceniem.json')),
      'a safety copy was kept before the import',
    );
    const store = await readStore(host);
    // The clients come from the units' file, which carries no client notes.
    const clients = REGISTER_CLIENTS.map((client) => ({ ...client, notes: '' }));
    assert.deepEqual(withoutIds(JSON.parse(store[CLIENTS_KEY])), withoutIds(clients));
    assert.deepEqual(withoutIds(JSON.parse(store[DEVICES_KEY])), withoutIds(REGISTER_DEVICES));
  });
});
