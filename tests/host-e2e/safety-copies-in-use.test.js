// The safety copies as the user meets them in the real host: one a day at start-up, at
// most 30 kept, a copy before every restore, a restore from a copy, and the backup folder
// chosen again with "Zmień folder".
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  changeStore,
  makeHome,
  readStore,
  replaceStore,
  startHost,
  waitFor,
} from '../support/host.js';
import { CLIENTS_KEY, COMPANY_KEY, DEVICES_KEY } from '../support/store-texts.js';

const BEFORE_RESTORE = /_przed-przywroceniem\.json$/;
const STORE = {
  [CLIENTS_KEY]: JSON.stringify([{ id: 1, name: 'Łucja Wiśniewska', address: 'Łódź' }]),
  [DEVICES_KEY]: JSON.stringify([{ id: 2, clientId: '1', model: 'Żuraw 3,5 kW' }]),
  [COMPANY_KEY]: JSON.stringify({ name: 'Chłód „Gęś”' }),
};

const home = makeHome();
const copies = join(home, '.local/share/plselvork.vendrilo/kopie-automatyczne');
const backups = mkdtempSync(join(tmpdir(), 'vendrilo-kopie-'));
let host;
before(async () => {});
after(async () => {
  host?.kill();
  await host?.exited;
  rmSync(backups, { recursive: true, force: true });
  rmSync(home, { recursive: true, force: true });
});

const copyNames = () => readdirSync(copies).sort();

/** Local "YYYY-MM-DD" of today moved by `days`, as this machine's clock has it. */
function day(days) {
  const when = new Date();
  when.setDate(when.getDate() + days);
  const pad = (n) => String(n).padStart(2, '0');
  return `${when.getFullYear()}-${pad(when.getMonth() + 1)}-${pad(when.getDate())}`;
}

/** Starts the host on the shared home and waits for its start-up copy to be settled. */
async function start() {
  host = await startHost({ home });
  await host.eval(`await (await import('/backup/safety-copies.js')).keepDailySafetyCopy();`);
}

/** The store's backup text as "Kopia" would write it now. */
const backupText = () =>
  host.eval(
    `return new TextDecoder().decode((await import('/backup/backup.js')).takeBackup().bytes);`,
  );

test('a copy on the first start of a day, none on a second start that day', async () => {
  mkdirSync(copies, { recursive: true });
  const yesterday = `kopia_${day(-1)}_12-00-00.json`;
  writeFileSync(join(copies, yesterday), '{}');
  await start();
  const [fresh, ...rest] = copyNames().filter((name) => name !== yesterday);
  assert.deepEqual(rest, []);
  assert.match(fresh, /^kopia_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.json$/);
  assert.equal(readFileSync(join(copies, fresh), 'utf8'), await backupText());
  assert.equal(await host.close(), 0);

  // Today's and tomorrow's by this clock, so a start that falls after midnight also finds
  // its day's copy.
  for (const days of [0, 1]) writeFileSync(join(copies, `kopia_${day(days)}_00-00-00.json`), '{}');
  const present = copyNames();
  await start();
  assert.deepEqual(copyNames(), present);
});

test('no more than 30 copies are kept', async () => {
  const written = await host.inPage(async () => {
    const { writeSafetyCopy, listSafetyCopies } = await import('/bridge/safety-copies.js');
    const bytes = new TextEncoder().encode('{}');
    for (let i = 1; i <= 31; i++) {
      const name = `kopia_2020-01-${String(i).padStart(2, '0')}_08-00-00.json`;
      await writeSafetyCopy(bytes, 'automatic', name);
    }
    return (await listSafetyCopies()).length;
  });
  assert.equal(written, 30);
  assert.equal(copyNames().length, 30);
});

test('a restore from a copy keeps the store first, then brings the copy back exactly', async () => {
  await replaceStore(host, STORE);
  const copied = await host.inPage(
    async (name) => {
      const { takeBackup } = await import('/backup/backup.js');
      const { writeSafetyCopy } = await import('/bridge/safety-copies.js');
      const copy = await writeSafetyCopy(takeBackup().bytes, 'automatic', name);
      return copy.name;
    },
    `kopia_${day(1)}_10-00-00.json`,
  );
  await changeStore(host, { serwis_klienci_v1: '[]', inne: 'ąę' });
  const before = await backupText();

  await host.inPage(() => document.getElementById('safetyCopiesBtn').click());
  const row = `#safetyCopiesBody tr[data-name="${copied}"]`;
  // Read only when asked.
  await waitFor(
    () =>
      host.inPage((selector) => !!document.querySelector(`${selector} [data-action="check"]`), row),
    'the copy listed',
  );
  await host.inPage((selector) => {
    document.querySelector(`${selector} [data-action="check"]`).click();
    return true;
  }, row);
  const contents = await waitFor(
    () =>
      host.inPage(
        (selector) =>
          !document.querySelector(`${selector} [data-action="check"]`) &&
          document.querySelector(selector).cells[2].textContent,
        row,
      ),
    'the copy read',
  );
  assert.equal(contents, '1 klient, 1 urządzenie');

  const since = (await host.dialogs()).length;
  await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
  const ready = host.nextEvent('ready');
  await host.inPage((selector) => {
    document.querySelector(`${selector} [data-action="restore"]`).click();
    return true;
  }, row);
  await ready;

  const shown = (await host.dialogs())
    .slice(since)
    .map(({ kind, text }) => [kind, text.split('\n')[0]]);
  assert.deepEqual(shown, [
    ['confirm', 'Przywrócić dane z kopii i nadpisać obecną bazę?'],
    ['message', 'Kopia została poprawnie przywrócona.'],
  ]);
  const restored = await readStore(host);
  assert.deepEqual(restored, STORE);
  const kept = copyNames().filter((name) => BEFORE_RESTORE.test(name));
  assert.equal(kept.length, 1);
  assert.equal(readFileSync(join(copies, kept[0]), 'utf8'), before);
});

test('"Zmień folder" always asks for the folder and the line under the buttons shows it', async () => {
  const folderLine = () =>
    host.inPage(() => document.getElementById('backupFolderLine').textContent);
  assert.equal(await folderLine(), 'Folder kopii nie jest wybrany.');
  for (const folder of [join(backups, 'a'), join(backups, 'b')]) {
    mkdirSync(folder);
    const since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: folder });
    await host.inPage(() => document.getElementById('changeFolderBtn').click());
    const fresh = await waitFor(async () => {
      const shown = (await host.dialogs()).slice(since);
      return shown.length >= 2 && shown.map(({ kind }) => kind);
    }, 'the picker and the message');
    assert.deepEqual(fresh, ['picker', 'message']);
    assert.equal(readdirSync(folder).length, 1);
    assert.equal(await folderLine(), `Folder kopii: ${folder}`);
  }
});
