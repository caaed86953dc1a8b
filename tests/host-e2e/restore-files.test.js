// Restores in the real host from files that are no plain UTF-8 backup of a fitting size:
// a copy saved again in another encoding, and a good backup larger than the room the web
// view grants.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { utf16le, windows1250, withMark } from '../support/encodings.js';
import { readStore, seedStore, startHost, waitFor } from '../support/host.js';
import { CLIENTS_KEY } from '../support/store-texts.js';

const STORE = { [CLIENTS_KEY]: JSON.stringify([{ id: 1, name: 'Łucja Wiśniewska' }]) };
const SAVED = { [CLIENTS_KEY]: JSON.stringify([{ id: 2, name: 'Anna Łęcka-Żółw' }]) };
const SAVED_TEXT = JSON.stringify(SAVED, null, 2);

let host;
let copies;
before(async () => {
  host = await startHost();
  copies = join(host.home, '.local/share/plselvork.vendrilo/kopie-automatyczne');
  await seedStore(host, STORE);
});
after(() => host?.kill());

const store = () => readStore(host);

/** The dialogs shown since `since`, each as its kind and text. */
const shownSince = async (since) =>
  (await host.dialogs()).slice(since).map(({ kind, text }) => [kind, text]);

/** The first dialog shown since `since`, once there is one. */
const firstShownSince = async (since) =>
  (
    await waitFor(async () => {
      const shown = await shownSince(since);
      return shown.length > 0 && shown;
    }, 'a dialog')
  )[0];

test('safety copies are read as chosen files are: UTF-16 behind its mark restores, windows-1250 does not', async () => {
  mkdirSync(copies, { recursive: true });
  const utf16 = 'kopia_2026-12-01_09-00-00.json';
  const ansi = 'kopia_2026-12-02_09-00-00.json';
  writeFileSync(join(copies, utf16), withMark([0xff, 0xfe], utf16le(SAVED_TEXT)));
  writeFileSync(join(copies, ansi), windows1250(SAVED_TEXT));

  await host.inPage(() => document.getElementById('safetyCopiesBtn').click());
  /** Clicks a row's button once no row's action is under way any more. */
  const press = async (name, action) => {
    const selector = `#safetyCopiesBody tr[data-name="${name}"] [data-action="${action}"]`;
    await waitFor(
      () =>
        host.inPage((selector) => document.querySelector(selector)?.disabled === false, selector),
      `"${action}" of ${name}`,
    );
    await host.inPage((selector) => document.querySelector(selector).click(), selector);
  };
  const contents = (name) =>
    waitFor(
      () =>
        host.inPage((name) => {
          const cell = document.querySelector(`#safetyCopiesBody tr[data-name="${name}"]`).cells[2];
          return cell.querySelector('button') === null && cell.textContent;
        }, name),
      `what ${name} holds`,
    );

  // Restored straight away, the copy in windows-1250 is a bad file and changes nothing.
  const before = (await host.dialogs()).length;
  await press(ansi, 'restore');
  assert.deepEqual(await firstShownSince(before), [
    'message',
    'Błędny plik kopii. Użyj pliku utworzonego przyciskiem „Kopia”.',
  ]);
  assert.deepEqual(await store(), STORE);

  await press(utf16, 'check');
  assert.equal(await contents(utf16), '1 klient, 0 urządzeń');
  await press(ansi, 'check');
  assert.equal(await contents(ansi), 'uszkodzona – nie da się jej przywrócić');

  const since = (await host.dialogs()).length;
  await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
  const ready = host.nextEvent('ready');
  await host.inPage((name) => {
    document
      .querySelector(`#safetyCopiesBody tr[data-name="${name}"] [data-action="restore"]`)
      .click();
    return true;
  }, utf16);
  await ready;
  assert.deepEqual(
    (await shownSince(since)).map(([kind]) => kind),
    ['confirm', 'message'],
  );
  assert.deepEqual(await store(), SAVED);
});

test('a good backup too large for the store: said so with its size, nothing asked or changed', async () => {
  await seedStore(host, STORE);
  const since = (await host.dialogs()).length;
  // Chosen as the file chooser hands a file to the page; 6 MB of text in one member,
  // where the web view grants 5 MB.
  await host.inPage((store) => {
    StorageManager.prototype.estimate = async () => ({ usage: 1024, quota: 5 * 1024 * 1024 });
    const text = JSON.stringify({ ...store, duzy: 'x'.repeat(6 * 1024 * 1024) }, null, 2);
    const input = document.getElementById('importFile');
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'kopia.json', { type: 'application/json' }));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change'));
    return true;
  }, STORE);
  assert.deepEqual(await firstShownSince(since), [
    'message',
    'Ten plik jest poprawną kopią, ale jest za duży dla pamięci programu: plik ma 6,0 MB, ' +
      'jego dane zajęłyby 6,0 MB, a pamięć mieści ok. 5,0 MB.\n\nNic nie zostało zmienione.',
  ]);
  assert.deepEqual(await store(), STORE);
  assert.equal(await host.inPage(() => document.getElementById('busyOverlay').hidden), true);
});
