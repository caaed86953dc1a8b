// The data folder on a small disk of its own (an 8 MB tmpfs, mounted as root): when it
// fills up or turns read-only, the web view would still take every save and lose it
// later. The page must refuse them instead, with a message naming the folder, and a
// register it could not read must never show as an empty one.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeHome, seedStore, startHost, waitFor } from '../support/host.js';
import { mountSmallDisk } from '../support/small-disk.js';
import { CLIENTS_KEY } from '../support/store-texts.js';

const home = makeHome();
const data = join(home, '.local/share/plselvork.vendrilo');
const filler = join(data, 'wypelniacz');
const copies = join(data, 'kopie-automatyczne');

const why = mountSmallDisk(data, '8m');

const CLIENTS = Array.from({ length: 40 }, (_, i) => ({
  id: i + 1,
  name: `Klient ${i + 1} Łęcki`,
  address: `ul. Piotrkowska ${i + 1}, Łódź`,
  phone: '',
  email: '',
}));

const FULL_TEXT =
  `Nie można zapisywać danych programu w folderze:\n${data}\n\n` +
  'Na dysku zabrakło miejsca. Nic nowego nie zostanie zapisane, dopóki to się nie zmieni: ' +
  'zwolnij miejsce na dysku lub przywróć prawo zapisu. Wpisane dane pozostaną w otwartych oknach.';
const READ_ONLY_TEXT = FULL_TEXT.replace(
  'Na dysku zabrakło miejsca.',
  'Dysk lub folder jest tylko do odczytu.',
);

let host;

/** The page's messages after the first `since` dialogs, once there are `count`. */
function messagesSince(since, count) {
  return waitFor(
    async () => {
      const fresh = (await host.dialogs()).slice(since).filter((d) => d.kind === 'message');
      return fresh.length >= count && fresh.map((d) => d.text);
    },
    `${count} messages`,
    15_000,
  );
}

/** Adds a client through its dialog as the user does; what the page then shows. */
async function addClient(name) {
  const since = (await host.dialogs()).length;
  await host.inPage((typed) => {
    document.getElementById('newClientBtn').click();
    document.getElementById('clientName').value = typed;
    document.getElementById('clientSave').click();
    return true;
  }, name);
  return since;
}

/** What the page shows of the register and its client dialog. */
const pageState = () =>
  host.inPage(async () => ({
    stored: await (async () => {
      const store = await import('/records/store.js');
      await store.writesSettled();
      return store.loadClients().length;
    })(),
    choices: document.querySelectorAll('#clientSelect option[value]:not([value=""])').length,
    dialogOpen: document.getElementById('clientModal').classList.contains('open'),
    typed: document.getElementById('clientName').value,
    line: document.getElementById('dataFolderLine').hidden
      ? ''
      : document.getElementById('dataFolderLine').textContent,
    list: document.getElementById('devicesTableBody').textContent.trim(),
  }));

const closeClientDialog = () =>
  host.inPage(() => {
    document.getElementById('clientCancel').click();
    return true;
  });

describe('the data folder on a small disk', { skip: why || false }, () => {
  before(async () => {
    host = await startHost({ home });
    await seedStore(host, { [CLIENTS_KEY]: JSON.stringify(CLIENTS) });
  });
  after(async () => {
    host?.kill();
    await host?.exited;
    try {
      execFileSync('umount', ['-l', copies], { stdio: 'ignore' });
    } catch {
      // only the last test mounts it
    }
    execFileSync('umount', ['-l', data]);
    rmSync(home, { recursive: true, force: true });
  });

  test('a full disk: every save is refused with the message, what was typed stays', async () => {
    const since = (await host.dialogs()).length;
    try {
      execFileSync('dd', ['if=/dev/zero', `of=${filler}`, 'bs=64k'], { stdio: 'pipe' });
    } catch {
      // dd ends with "No space left on device": the disk is full.
    }
    assert.deepEqual(await messagesSince(since, 1), [FULL_TEXT]);
    assert.match((await pageState()).line, /^Zapis danych wstrzymany: Na dysku zabrakło miejsca/);

    for (const name of ['Nowak', 'Kowalska', 'Wiśniewski', 'Wójcik', 'Kamińska']) {
      const before = await addClient(name);
      assert.deepEqual(await messagesSince(before, 1), [FULL_TEXT], name);
      const state = await pageState();
      assert.equal(state.stored, 40, `${name}: nothing stored`);
      assert.equal(state.choices, 40, `${name}: not shown as saved`);
      assert.ok(state.dialogOpen && state.typed === name, `${name}: the dialog keeps it`);
      await closeClientDialog();
    }
  });

  test('room again: saves go through, and they are there after a restart', async () => {
    const since = (await host.dialogs()).length;
    rmSync(filler);
    assert.deepEqual(await messagesSince(since, 1), [
      'Folder danych programu znów przyjmuje zapisy.',
    ]);
    await addClient('Nowak');
    await waitFor(async () => (await pageState()).stored === 41, 'the client saved');
    assert.equal((await pageState()).line, '');

    assert.equal(await host.close(), 0);
    host = await startHost({ home });
    assert.equal((await pageState()).stored, 41);
  });

  test('a read-only disk: the register is never shown as an empty one, saves are refused', async () => {
    assert.equal(await host.close(), 0);
    execFileSync('mount', ['-o', 'remount,ro', data]);
    try {
      host = await startHost({ home });
      const told = await waitFor(async () => {
        const shown = (await host.dialogs()).filter((d) => d.kind === 'message');
        return shown.find(({ text }) => text.startsWith(READ_ONLY_TEXT))?.text;
      }, 'the read-only message');
      // Today's safety copy, in the same folder, is not even tried: one message says it all.
      await host.inPage(async () => {
        await (await import('/backup/safety-copies.js')).keepDailySafetyCopy();
        return true;
      });
      const shown = (await host.dialogs()).filter((d) => d.kind === 'message');
      assert.deepEqual(
        shown.map(({ text }) => text),
        [told],
      );
      const state = await pageState();
      // This engine reads nothing from a folder it cannot write: the register then
      // says why it is empty.
      if (state.stored === 0) {
        assert.ok(told.includes('Zapisanych wcześniej danych nie udało się odczytać'), told);
        assert.match(state.list, /^Brak urządzeń do pokazania: zapis danych jest wstrzymany/);
      } else {
        assert.equal(state.stored, 41);
      }
      const before = await addClient('Zieliński');
      const [refused] = await messagesSince(before, 1);
      assert.equal(refused, READ_ONLY_TEXT);
      assert.equal((await pageState()).choices, state.choices);
    } finally {
      host?.kill();
      await host?.exited;
      execFileSync('mount', ['-o', 'remount,rw', data]);
    }
  });

  test('a read-only safety-copy folder: a restore is explained and goes on only when asked twice', async () => {
    // A disk of its own for the copies, holding one copy, then made read-only.
    mkdirSync(copies, { recursive: true });
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=1m,mode=0700', 'tmpfs', copies]);
    const copy = 'kopia_2026-12-01_09-00-00.json';
    writeFileSync(
      join(copies, copy),
      JSON.stringify({ [CLIENTS_KEY]: JSON.stringify([{ id: 7, name: 'Ewa Żak' }]) }),
    );
    execFileSync('mount', ['-o', 'remount,ro', copies]);
    host = await startHost({ home });

    await host.inPage(() => document.getElementById('safetyCopiesBtn').click());
    const row = `#safetyCopiesBody tr[data-name="${copy}"] [data-action="restore"]`;
    await waitFor(
      () => host.inPage((selector) => !!document.querySelector(selector), row),
      'listed',
    );
    const since = (await host.dialogs()).length;
    await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
    await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
    const ready = host.nextEvent('ready');
    await host.inPage((selector) => {
      document.querySelector(selector).click();
      return true;
    }, row);
    await ready;
    const asked = (await host.dialogs()).slice(since).filter((d) => d.kind === 'confirm');
    assert.equal(asked.length, 2);
    assert.match(
      asked[1].text,
      new RegExp(
        '^Nie udało się zapisać kopii bezpieczeństwa obecnych danych, więc nic jeszcze nie ' +
          'zostało przywrócone ani zmienione\\.\\n\\nSzczegóły: nie udało się .*: dysk lub ' +
          'folder jest tylko do odczytu\\.\\n\\nCzy mimo to kontynuować bez kopii bezpieczeństwa\\?',
      ),
    );
    assert.equal((await pageState()).stored, 1);
  });
});
