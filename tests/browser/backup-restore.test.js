import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { changeStore, openBrowser, readStore, refuseKey } from '../support/browser.js';
import { utf16be, utf16le, windows1250, withMark } from '../support/encodings.js';
import { hostWithFreeDisk } from '../support/host-disk.js';
import { CLIENTS_KEY, COMPANY_KEY, DEVICES_KEY } from '../support/store-texts.js';

const SUCCESS = 'Kopia została poprawnie przywrócona.';
const FAILURE = 'Błędny plik kopii. Użyj pliku utworzonego przyciskiem „Kopia”.';
const QUESTION = 'Przywrócić dane z kopii i nadpisać obecną bazę?';

const POLISH_STORE = {
  [COMPANY_KEY]: JSON.stringify({
    name: 'Zakład Chłodniczy „Śnieżka”',
    owner: 'Łucja Żądło',
  }),
  [CLIENTS_KEY]: JSON.stringify([{ id: 1, name: 'Gęś & <Syn>', address: 'ul. Źródlana 3' }]),
  [DEVICES_KEY]: JSON.stringify([{ id: 2, model: 'Ćma 3.5', deviceNotes: 'a\nb' }]),
  'zażółć gęślą jaźń': 'ĄĘÓŁŃŚŹŻ ąęółńśźż — €',
};
const OTHER_STORE = { serwis_klienci_v1: '[]', inny_klucz: 'x' };

const jsonFile = (text) => ({
  name: 'kopia.json',
  mimeType: 'application/json',
  buffer: Buffer.from(text, 'utf8'),
});
const bytesFile = (buffer) => ({ name: 'kopia.json', mimeType: 'application/json', buffer });

/** Starts a backup with a click and returns the downloaded file's name and bytes. */
async function downloadBackup(page, modifiers = []) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#exportBtn', { modifiers }),
  ]);
  return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
}

/** Messages shown by the page, kept across a reload. */
async function recordMessagesAcrossReload(page) {
  await page.evaluate(() => {
    window.alert = (text) => {
      const shown = JSON.parse(sessionStorage.getItem('__shown') ?? '[]');
      sessionStorage.setItem('__shown', JSON.stringify([...shown, String(text)]));
    };
  });
}
const shownAcrossReload = (page) =>
  page.evaluate(() => JSON.parse(sessionStorage.getItem('__shown') ?? '[]'));

/** Chooses a file that must not lead to a reload; resolves once the handler is done. */
async function chooseWithoutReload(page, file) {
  await page.evaluate(() => (window.__notReloaded = true));
  await page.setInputFiles('#importFile', file);
  await page.waitForFunction(() => document.getElementById('importFile').files.length === 0);
  assert.equal(await page.evaluate(() => window.__notReloaded), true);
}

/** Chooses a file and waits for the reload that ends a restore. */
async function chooseAndReload(page, file) {
  await Promise.all([page.waitForEvent('load'), page.setInputFiles('#importFile', file)]);
}

describe('backup and restore in a browser', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
  });
  after(() => browser.close());

  test('round trip: Polish keys and texts come back equal, key by key', async () => {
    const page = await browser.newPage({ store: POLISH_STORE });
    assert.equal(await page.evaluate(() => typeof window.selvorkSaveBackup), 'function');
    // Shift makes no difference outside the host.
    const { bytes } = await downloadBackup(page, ['Shift']);
    assert.notDeepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'no byte order mark');
    const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    assert.deepEqual(JSON.parse(text), POLISH_STORE);
    assert.equal(text, JSON.stringify(JSON.parse(text), null, 2));
    assert.deepEqual(await page.evaluate(() => window.__messages), []);
    assert.equal('selvork_backup_dir_v1' in (await readStore(page)), false);

    await changeStore(page, OTHER_STORE, { whole: true });
    await recordMessagesAcrossReload(page);
    await chooseAndReload(page, {
      name: 'kopia.json',
      mimeType: 'application/json',
      buffer: bytes,
    });
    assert.deepEqual(await readStore(page), POLISH_STORE);
    assert.deepEqual(await shownAcrossReload(page), [SUCCESS]);
    assert.match(await page.innerText('#companySummary'), /Zakład Chłodniczy „Śnieżka”/);
  });

  test('empty store: "{}" named after one reading of the fixed clock', async () => {
    const page = await browser.newPage({ now: '2024-03-07T09:05:03+01:00' });
    const { name, bytes } = await downloadBackup(page);
    assert.equal(name, 'kopia_2024-03-07_09-05-03.json');
    assert.equal(bytes.toString('utf8'), '{}');
  });

  test('the question says what the file holds; an empty one empties the store', async () => {
    const page = await browser.newPage({ store: POLISH_STORE });
    await page.evaluate(() => window.__confirmAnswers.push(false));
    await chooseWithoutReload(page, jsonFile(JSON.stringify(POLISH_STORE)));
    assert.deepEqual(await page.evaluate(() => window.__questions), [
      `${QUESTION}\n\nPlik zawiera: 1 klienta, 1 urządzenie, dane firmy: tak`,
    ]);
    await chooseAndReload(page, jsonFile('{}'));
    assert.deepEqual(await readStore(page), {});
  });

  test('a file this program could not have written: failure message, no question, store unchanged', async () => {
    const page = await browser.newPage({ store: POLISH_STORE });
    const files = [
      '{"a": "1",}',
      '{"a": "1"} x',
      '42',
      'null',
      '"tekst"',
      'true',
      '',
      '[1,2]',
      '["a", 5]',
      '{"n": 12.5, "s": "tekst"}',
      '{"serwis_klienci_v1": [{"id": 1, "name": "Anna"}]}',
      '{"serwis_urzadzen_lista_v1": "{\\"id\\": 1}"}',
      '{"name": "projekt", "version": "1.0.0", "dependencies": {"a": "^1"}}',
    ];
    for (const text of files) await chooseWithoutReload(page, jsonFile(text));
    assert.deepEqual(
      await page.evaluate(() => window.__messages),
      files.map(() => FAILURE),
    );
    assert.deepEqual(await page.evaluate(() => window.__questions), []);
    assert.deepEqual(await readStore(page), POLISH_STORE);
  });

  test('a backup saved again in another encoding: UTF-8, or UTF-16 behind its mark, or a bad file', async () => {
    const saved = { [CLIENTS_KEY]: JSON.stringify([{ id: 1, name: 'Anna Łęcka-Żółw' }]) };
    const text = JSON.stringify(saved, null, 2);
    const cases = [
      ['UTF-8', Buffer.from(text, 'utf8'), true],
      ['UTF-8 behind its mark', withMark([0xef, 0xbb, 0xbf], Buffer.from(text, 'utf8')), true],
      ['UTF-16LE behind its mark', withMark([0xff, 0xfe], utf16le(text)), true],
      ['UTF-16BE behind its mark', withMark([0xfe, 0xff], utf16be(text)), true],
      ['windows-1250', windows1250(text), false],
      ['UTF-16LE without a mark', utf16le(text), false],
      ['UTF-16BE without a mark', utf16be(text), false],
      ['UTF-8 under a UTF-16 mark', withMark([0xff, 0xfe], Buffer.from(text, 'utf8')), false],
    ];
    const page = await browser.newPage({ store: POLISH_STORE });
    for (const [encoding, buffer, restores] of cases) {
      await changeStore(page, POLISH_STORE, { whole: true });
      await page.evaluate(() => sessionStorage.removeItem('__shown'));
      await recordMessagesAcrossReload(page);
      if (restores) await chooseAndReload(page, bytesFile(buffer));
      else await chooseWithoutReload(page, bytesFile(buffer));
      assert.deepEqual(await shownAcrossReload(page), [restores ? SUCCESS : FAILURE], encoding);
      assert.deepEqual(await readStore(page), restores ? saved : POLISH_STORE, encoding);
    }
  });

  test('a good backup larger than the room: its size said, no question, nothing changed', async () => {
    const MB = 1024 * 1024;
    const cases = [
      // [what, the web view's estimate, a host's free disk (none: no host), room said]
      ['the room granted', { usage: 1024, quota: 5 * MB }, undefined, '5,0 MB'],
      ['what the disk can take', { usage: 1024, quota: 1000 * MB }, 4 * MB, '4,0 MB'],
    ];
    for (const [what, estimate, free, room] of cases) {
      const beforeStart = free === undefined ? undefined : hostWithFreeDisk(free);
      const page = await browser.newPage({ store: POLISH_STORE, estimate, beforeStart });
      const large = { ...POLISH_STORE, duzy: 'x'.repeat(5.5 * MB) };
      await chooseWithoutReload(page, jsonFile(JSON.stringify(large)));
      assert.deepEqual(
        await page.evaluate(() => [window.__questions, window.__messages]),
        [
          [],
          [
            'Ten plik jest poprawną kopią, ale jest za duży dla pamięci programu: plik ma 5,5 MB, ' +
              `jego dane zajęłyby 5,5 MB, a pamięć mieści ok. ${room}.\n\nNic nie zostało zmienione.`,
          ],
        ],
        what,
      );
      assert.deepEqual(await readStore(page), POLISH_STORE, what);
      await page.close();
    }
  });

  test('the page shows the restore under way, over every button, and not while it asks', async () => {
    const page = await browser.newPage({ store: POLISH_STORE });
    await page.evaluate(() => {
      const overlay = document.getElementById('busyOverlay');
      const state = () => (overlay.hidden ? 'hidden' : overlay.textContent.trim());
      window.__busy = [];
      // What the busy state said, each time it was shown.
      new MutationObserver(() => {
        if (!overlay.hidden && window.__busy.at(-1) !== state()) window.__busy.push(state());
      }).observe(overlay, { attributes: true, subtree: true, childList: true });
      const confirm = window.confirm;
      window.confirm = (text) => {
        window.__busy.push(`asked: ${state()}`);
        return confirm(text);
      };
      // A host whose copy before the restore stays under way until the test lets it end.
      window.__vendriloHost = {
        invoke: (op) =>
          op === 'safetyCopies.write'
            ? new Promise((resolve) => (window.__copyWritten = resolve))
            : Promise.reject(`unexpected: ${op}`),
      };
    });
    await page.setInputFiles('#importFile', jsonFile(JSON.stringify(OTHER_STORE)));
    await page.waitForFunction(() => typeof window.__copyWritten === 'function');
    assert.deepEqual(await page.evaluate(() => window.__busy), [
      'Trwa odczytywanie pliku kopii…',
      'asked: hidden',
      'Trwa przywracanie danych z kopii…',
    ]);
    const box = await page.locator('#importBtn').boundingBox();
    const onTop = await page.evaluate(
      ({ x, y }) => document.elementFromPoint(x, y)?.closest('#busyOverlay') !== null,
      { x: box.x + box.width / 2, y: box.y + box.height / 2 },
    );
    assert.equal(onTop, true, 'a click on "Przywrócenie z kopii" reaches the busy state');
    assert.equal(await page.getAttribute('body', 'aria-busy'), 'true');

    await Promise.all([page.waitForEvent('load'), page.evaluate(() => window.__copyWritten({}))]);
    assert.deepEqual(await readStore(page), OTHER_STORE);
    assert.equal(await page.isVisible('#busyOverlay'), false);
  });

  test('declined, then the same file again: asked twice, restored the second time', async () => {
    const page = await browser.newPage({ store: POLISH_STORE });
    const file = jsonFile(JSON.stringify(OTHER_STORE));
    await page.evaluate(() => window.__confirmAnswers.push(false));
    await chooseWithoutReload(page, file);
    assert.deepEqual(await readStore(page), POLISH_STORE);
    assert.deepEqual(await page.evaluate(() => [window.__questions, window.__messages]), [
      [`${QUESTION}\n\nPlik nie zawiera żadnych danych: wszystkie obecne dane zostaną usunięte.`],
      [],
    ]);

    await chooseAndReload(page, file);
    assert.deepEqual(await readStore(page), OTHER_STORE);
  });

  test('a write refused for lack of room midway puts the previous store back and does not reload', async () => {
    const page = await browser.newPage({ store: POLISH_STORE });
    await refuseKey(page, 'drugi');
    await chooseWithoutReload(page, jsonFile('{"pierwszy": "1", "drugi": "2", "trzeci": "3"}'));
    assert.deepEqual(await page.evaluate(() => window.__messages), [
      'Ten plik jest poprawną kopią (1 KB), ale w pamięci programu zabrakło na nią miejsca.' +
        '\n\nNic nie zostało zmienione.',
    ]);
    assert.deepEqual(await readStore(page), POLISH_STORE);
  });
});

// The host's bridge replaced by a recording fake: the folder rules without a real host.
describe('backup through a host bridge', () => {
  const NAME = 'kopia_2024-03-07_09-05-03.json';
  const DIR_KEY = 'selvork_backup_dir_v1';
  const HOST_FAILURE = '❌ Nie udało się zapisać kopii w wybranym folderze.\n\nSzczegóły: ';
  let browser;
  before(async () => {
    browser = await openBrowser();
  });
  after(() => browser.close());

  /**
   * `picks` answers the folder picker in turn. As the host does, a write is refused with
   * "forbidden path: …" unless its folder was picked in this page; a write fails with
   * `writeError` if given.
   */
  async function hostPage({ store = {}, picks = [], writeError } = {}) {
    const page = await browser.newPage({ store, now: '2024-03-07T09:05:03+01:00' });
    await page.evaluate(
      ({ picks, writeError }) => {
        window.__calls = [];
        const picked = new Set();
        window.__vendriloHost = {
          invoke(op, args) {
            if (op === 'fs.writeFile') {
              const bytes = Uint8Array.from(atob(args.bytes), (c) => c.charCodeAt(0));
              window.__calls.push({ op, path: args.path, text: new TextDecoder().decode(bytes) });
              if (writeError) return Promise.reject(writeError);
              const folder = args.path.slice(0, args.path.lastIndexOf('/'));
              if (!picked.has(folder)) return Promise.reject(`forbidden path: ${args.path}`);
              return Promise.resolve(null);
            }
            window.__calls.push({ op, args });
            const pick = picks.shift() ?? null;
            if (pick !== null) picked.add(pick);
            return Promise.resolve(pick);
          },
        };
      },
      { picks, writeError },
    );
    return page;
  }

  /** Runs one backup to its end; returns the bridge calls and messages since the last one. */
  async function backup(page, forceChoose = false) {
    return page.evaluate(async (force) => {
      window.__calls.length = 0;
      window.__messages.length = 0;
      await window.selvorkSaveBackup(force);
      return { calls: window.__calls, messages: window.__messages };
    }, forceChoose);
  }

  /** The picker's call, opening at `startFolder`. */
  const pickCall = (startFolder = '') => ({
    op: 'dialog.pickFolder',
    args: {
      directory: true,
      multiple: false,
      title: 'Wybierz folder na kopie zapasowe',
      startFolder,
    },
  });

  test('first backup asks for the folder and remembers it; the next one does not ask', async () => {
    const page = await hostPage({ store: { a: 'ą' }, picks: ['/home/jan/kopie'] });
    let run = await backup(page);
    assert.deepEqual(run.calls, [
      pickCall(),
      { op: 'fs.writeFile', path: `/home/jan/kopie/${NAME}`, text: '{\n  "a": "ą"\n}' },
    ]);
    assert.deepEqual(run.messages, [
      `Kopia zapisana w folderze:\n/home/jan/kopie\n\nPlik: ${NAME}`,
    ]);

    run = await backup(page);
    assert.deepEqual(
      run.calls.map((call) => call.op),
      ['fs.writeFile'],
    );
    assert.deepEqual(JSON.parse(run.calls[0].text), { a: 'ą', [DIR_KEY]: '/home/jan/kopie' });
  });

  test("folder and file name joined with the host's separator, never doubled", async () => {
    // A host that says "\\", or says nothing, joins a path holding a backslash with one.
    const cases = [
      ['\\', 'C:\\Kopie', `C:\\Kopie\\${NAME}`],
      ['\\', 'C:\\Kopie\\', `C:\\Kopie\\${NAME}`],
      ['\\', 'D:/a\\b', `D:/a\\b\\${NAME}`],
      [undefined, 'C:\\Kopie', `C:\\Kopie\\${NAME}`],
      [undefined, '/tmp/kopie/', `/tmp/kopie/${NAME}`],
      ['/', '/tmp/kopie/', `/tmp/kopie/${NAME}`],
      ['/', '/home/jan/kopie\\2024', `/home/jan/kopie\\2024/${NAME}`],
      ['/', '/home/jan/kopie\\', `/home/jan/kopie\\/${NAME}`],
    ];
    const page = await hostPage();
    for (const [separator, folder, path] of cases) {
      await changeStore(page, { [DIR_KEY]: folder });
      await page.evaluate((sep) => {
        window.__vendriloHost.pathSeparator = sep;
      }, separator);
      const run = await backup(page);
      assert.equal(run.calls[0].path, path, `${separator} ${folder}`);
    }
  });

  test('a folder remembered from an earlier run is confirmed once in the picker, opened there', async () => {
    const page = await hostPage({ store: { [DIR_KEY]: '/stary' }, picks: [null, '/stary'] });
    const refused = { op: 'fs.writeFile', path: `/stary/${NAME}` };
    // Cancelled: nothing written, nothing shown.
    let run = await backup(page);
    assert.deepEqual(
      run.calls.map(({ op, path, args }) => (args ? { op, args } : { op, path })),
      [refused, pickCall('/stary')],
    );
    assert.deepEqual(run.messages, []);

    run = await backup(page);
    assert.deepEqual(
      run.calls.map(({ op, path, args }) => (args ? { op, args } : { op, path })),
      [refused, pickCall('/stary'), refused],
    );
    assert.deepEqual(run.messages, [`Kopia zapisana w folderze:\n/stary\n\nPlik: ${NAME}`]);
    assert.equal((await readStore(page))[DIR_KEY], '/stary');

    // Chosen in this run now: written without asking.
    run = await backup(page);
    assert.deepEqual(
      run.calls.map((call) => call.op),
      ['fs.writeFile'],
    );
  });

  test('Shift+click opens the picker at the remembered folder; the new one is kept even when the write fails', async () => {
    const page = await hostPage({
      store: { [DIR_KEY]: '/stary' },
      picks: [null, '/nowy'],
      writeError:
        'failed to write bytes to file at path: /nowy/.vendrilo-1.tmp with error: ' +
        'No space left on device',
    });
    let run = await backup(page, true); // picker cancelled: nothing written, nothing shown
    assert.deepEqual(run, { calls: [pickCall('/stary')], messages: [] });
    assert.equal((await readStore(page))[DIR_KEY], '/stary');

    // Shift on the button forces the choice.
    await page.evaluate(() => {
      window.__calls.length = 0;
      window.__messages.length = 0;
    });
    await page.click('#exportBtn', { modifiers: ['Shift'] });
    await page.waitForFunction(() => window.__messages.length === 1);
    assert.deepEqual(await page.evaluate(() => window.__calls.map((call) => call.op)), [
      'dialog.pickFolder',
      'fs.writeFile',
    ]);
    assert.deepEqual(await page.evaluate(() => window.__messages), [
      `${HOST_FAILURE}nie udało się zapisać pliku /nowy/.vendrilo-1.tmp: brak miejsca na dysku`,
    ]);
    assert.equal((await readStore(page))[DIR_KEY], '/nowy');
  });

  test('a full store: the folder is not remembered, yet the file is written and the user told', async () => {
    const page = await hostPage({ store: { a: 'ą' }, picks: ['/home/jan/kopie'] });
    await refuseKey(page, DIR_KEY);
    const run = await backup(page);
    assert.deepEqual(
      run.calls.map((call) => call.op),
      ['dialog.pickFolder', 'fs.writeFile'],
    );
    assert.deepEqual(run.messages, [
      `Kopia zapisana w folderze:\n/home/jan/kopie\n\nPlik: ${NAME}\n` +
        'Nie udało się zapamiętać tego folderu: przy następnej kopii trzeba go wybrać ponownie.',
    ]);
    assert.equal(DIR_KEY in (await readStore(page)), false);
  });

  test("an Error without the bridge's text is reported by its message", async () => {
    const page = await hostPage({ store: { [DIR_KEY]: '/k' } });
    await page.evaluate(() => {
      window.__vendriloHost.invoke = () => Promise.reject(new Error('dysk pełny'));
    });
    const run = await backup(page);
    assert.deepEqual(run.messages, [`${HOST_FAILURE}dysk pełny`]);
  });
});
