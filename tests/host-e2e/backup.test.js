// "Kopia" in the real host: the folder picker, the remembered folder and the write
// permission that starts empty at every run, so a remembered folder is confirmed once
// after each start.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  makeHome,
  readStore,
  replaceStore,
  startHost,
  waitFor as waitForHost,
} from '../support/host.js';
import { CLIENTS_KEY, COMPANY_KEY } from '../support/store-texts.js';

// The picker and the write each go through the host's dialogs and worker threads.
const waitFor = (check, what) => waitForHost(check, what, 15_000);

const DIR_KEY = 'selvork_backup_dir_v1';
const PICKER_TITLE = 'Wybierz folder na kopie zapasowe';
const FAILURE = '❌ Nie udało się zapisać kopii w wybranym folderze.\n\nSzczegóły: ';
const FILE_NAME = /^kopia_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.json$/;
const STORE = {
  [COMPANY_KEY]: JSON.stringify({ name: 'Chłodnictwo „Żuraw”', owner: 'Łukasz Gęś' }),
  [CLIENTS_KEY]: '[]',
};

/** Clicks "Kopia" as the user does, Shift held or not. */
function clickBackup(host, shiftKey = false) {
  return host.inPage((shift) => {
    const click = new MouseEvent('click', { bubbles: true, cancelable: true, shiftKey: shift });
    document.getElementById('exportBtn').dispatchEvent(click);
    return true;
  }, shiftKey);
}

/** Dialogs shown after the first `since`, once there are `count` of them. */
async function newDialogs(host, since, count) {
  return waitFor(async () => {
    const fresh = (await host.dialogs()).slice(since);
    return fresh.length >= count && fresh.map(({ kind, title, text }) => ({ kind, title, text }));
  }, `${count} new dialogs`);
}

/** File name out of the success message; the message must have the agreed four lines. */
function savedName(message, folder) {
  const [head, path, empty, file] = message.split('\n');
  assert.deepEqual([head, path, empty], ['Kopia zapisana w folderze:', folder, '']);
  const name = file.replace(/^Plik: /, '');
  assert.match(name, FILE_NAME);
  return name;
}

describe('backup in the host', () => {
  const home = makeHome();
  const folder = mkdtempSync(join(tmpdir(), 'vendrilo-kopie-'));
  // A display of its own, stopped at the end, so this file's process can end.
  let host;
  before(async () => {
    host = await startHost({ home });
  });
  after(async () => {
    host?.kill();
    await host?.exited;
    rmSync(folder, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  test('first backup asks for a folder, writes there; the next one does not ask', async () => {
    await replaceStore(host, STORE);
    let since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: folder });
    await clickBackup(host);
    const [picker, message] = await newDialogs(host, since, 2);
    assert.deepEqual(picker, { kind: 'picker', title: PICKER_TITLE, text: '' });
    assert.equal(message.kind, 'message');
    const name = savedName(message.text, folder);
    const bytes = readFileSync(join(folder, name));
    assert.notEqual(bytes[0], 0xef, 'no byte order mark');
    assert.deepEqual(JSON.parse(bytes.toString('utf8')), STORE); // taken before the choice

    since = (await host.dialogs()).length;
    await clickBackup(host);
    const [second] = await newDialogs(host, since, 1);
    assert.equal(second.kind, 'message', 'no picker the second time');
    const secondName = savedName(second.text, folder);
    const saved = JSON.parse(readFileSync(join(folder, secondName), 'utf8'));
    assert.deepEqual(saved, { ...STORE, [DIR_KEY]: folder });
  });

  test('cancelling the picker writes nothing, shows nothing, keeps the folder', async () => {
    for (const file of readdirSync(folder)) rmSync(join(folder, file));
    const since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: null });
    await host.inPage(() => window.selvorkSaveBackup(true));
    const remembered = (await readStore(host))[DIR_KEY];
    assert.equal(remembered, folder);
    const shown = (await host.dialogs()).slice(since);
    assert.deepEqual(
      shown.map((dialog) => dialog.kind),
      ['picker'],
    );
    assert.deepEqual(readdirSync(folder), []);
  });

  test('after a restart the picker opens at the remembered folder; once confirmed, the copy is written', async () => {
    assert.equal(await host.close(), 0);
    host = await startHost({ home });

    // Cancelled: nothing written, nothing said.
    let since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: null });
    await host.inPage(() => window.selvorkSaveBackup().then(() => true));
    const cancelled = (await host.dialogs()).slice(since);
    assert.deepEqual(
      cancelled.map(({ kind, title, text }) => ({ kind, title, text })),
      [{ kind: 'picker', title: PICKER_TITLE, text: folder }],
    );
    assert.deepEqual(readdirSync(folder), []);

    since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: folder });
    await clickBackup(host);
    const [picker, message] = await newDialogs(host, since, 2);
    assert.deepEqual(picker, { kind: 'picker', title: PICKER_TITLE, text: folder });
    const name = savedName(message.text, folder);
    assert.deepEqual(readdirSync(folder), [name]);

    // Chosen in this run now: the next one goes straight in.
    since = (await host.dialogs()).length;
    await clickBackup(host);
    const [next] = await newDialogs(host, since, 1);
    assert.equal(next.kind, 'message');
    savedName(next.text, folder);
  });

  test("the program's own folders are refused as the backup folder, in Polish", async () => {
    const own = join(home, '.local/share/plselvork.vendrilo/kopie-automatyczne');
    const since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: own });
    await clickBackup(host, true);
    const [picker, message] = await newDialogs(host, since, 2);
    assert.deepEqual(picker, { kind: 'picker', title: PICKER_TITLE, text: folder });
    assert.equal(
      message.text,
      `${FAILURE}folder ${own} należy do programu (są w nim jego dane i kopie automatyczne, ` +
        'z których najstarsze są usuwane), więc nie może być folderem kopii zapasowych; ' +
        'wybierz inny folder',
    );
    assert.equal((await readStore(host))[DIR_KEY], folder);
    assert.ok(!readdirSync(own).some((name) => !/^kopia_|^\.vendrilo-kept-copy$/.test(name)));
  });

  test('a folder named with a backslash gets the file inside it', async () => {
    const named = join(folder, 'kopie\\2024');
    mkdirSync(named);
    const since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: named });
    await clickBackup(host, true);
    const [picker, message] = await newDialogs(host, since, 2);
    assert.equal(picker.kind, 'picker');
    const name = savedName(message.text, named);
    assert.deepEqual(readdirSync(named), [name]);
  });
});
