// The folder picker and the whole-file write on the real host: a chosen folder becomes
// writable for the rest of the run, and nothing else does.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { changeStore, makeHome, startHost, waitFor } from '../support/host.js';
import { startXvfb } from '../support/xvfb.js';

// A display of this file's own, stopped at the end so the file's process can end.
let xvfb;
before(async () => {
  xvfb = await startXvfb();
});
after(async () => {
  await xvfb?.stop();
});

/** Runs `fn` in the page with JSON-able `args`; resolves to its JSON-able result. */
function inPage(host, fn, ...args) {
  return host.eval(`return (${fn})(...${JSON.stringify(args)});`);
}

/** Opens the picker through the page's module; the test host answers with `answer`. */
async function pick(host, answer) {
  await host.command({ cmd: 'answerDialog', kind: 'picker', value: answer });
  return inPage(host, async () => {
    const { pickFolder } = await import('/bridge/dialog.js');
    return pickFolder({ directory: true, multiple: false, title: 'Wybierz folder' });
  });
}

/** Writes the byte values through the page's module: 'written' or the rejection text. */
function write(host, path, byteValues) {
  return inPage(
    host,
    async (path, byteValues) => {
      const { writeFileBytes } = await import('/bridge/file.js');
      return writeFileBytes(path, Uint8Array.from(byteValues)).then(
        () => 'written',
        (error) => String(error),
      );
    },
    path,
    byteValues,
  );
}

describe('folder picker and file write', () => {
  const home = makeHome();
  const scratch = mkdtempSync(join(tmpdir(), 'vendrilo-files-'));
  const chosen = join(scratch, 'kopie');
  const other = join(scratch, 'inne');
  let host;

  before(async () => {
    mkdirSync(join(chosen, 'podfolder'), { recursive: true });
    mkdirSync(other);
    host = await startHost({ home, display: xvfb.display });
  });
  after(() => {
    host?.kill();
    rmSync(scratch, { recursive: true, force: true });
  });

  test('nothing is writable before a folder is chosen, nor after a cancelled picker', async () => {
    const target = join(chosen, 'a.json');
    assert.equal(await write(host, target, [1]), `forbidden path: ${target}`);
    assert.equal(await pick(host, null), null);
    assert.equal(await write(host, target, [1]), `forbidden path: ${target}`);
    assert.deepEqual(readdirSync(chosen), ['podfolder']);
  });

  test('a chosen folder takes whole files directly inside it, byte for byte', async () => {
    assert.equal(await pick(host, chosen), chosen);
    const picker = (await host.command({ cmd: 'dialogs' })).at(-1);
    assert.deepEqual([picker.kind, picker.title], ['picker', 'Wybierz folder']);

    const ascending = Array.from({ length: 256 }, (_, i) => i);
    const bytes = [...ascending, ...[...ascending].reverse()];
    const target = join(chosen, 'kopia.bin');
    assert.equal(await write(host, target, bytes), 'written');
    assert.deepEqual([...readFileSync(target)], bytes);

    writeFileSync(join(chosen, 'stara.json'), 'stara, dłuższa zawartość pliku');
    assert.equal(await write(host, join(chosen, 'stara.json'), [0x7b, 0x7d]), 'written');
    assert.equal(readFileSync(join(chosen, 'stara.json'), 'utf8'), '{}');
  });

  test("bytes posted to the host without the run's token or a call write nothing", async () => {
    const target = join(chosen, 'obcy.json');
    const answers = await inPage(
      host,
      async (target) => {
        const post = (headers) =>
          fetch('/__bridge/call', { method: 'POST', headers, body: new Uint8Array([1]) }).then(
            async (response) => [response.status, await response.text()],
          );
        const call = { op: 'fs.writeFile', args: { path: target }, token: '0'.repeat(64) };
        return [
          await post({ 'X-Bridge-Call': encodeURIComponent(JSON.stringify(call)) }),
          await post({}),
        ];
      },
      target,
    );
    assert.deepEqual(
      answers.map(([status, text]) => [status, text && JSON.parse(text)]),
      [
        [200, { ok: false, error: 'operation not permitted: fs.writeFile' }],
        [403, ''],
      ],
    );
    assert.deepEqual(readdirSync(chosen).sort(), ['kopia.bin', 'podfolder', 'stara.json']);
  });

  test('bytes beyond any store the page can hold are refused unread', async () => {
    const target = join(chosen, 'duzy.bin');
    const answer = await inPage(
      host,
      async (target) => {
        const { writeFileBytes } = await import('/bridge/file.js');
        return writeFileBytes(target, new Uint8Array(64 * 1024 * 1024 + 1)).catch(String);
      },
      target,
    );
    assert.equal(answer, 'bytes refused by the host: 413');
    assert.equal(readdirSync(chosen).includes('duzy.bin'), false);
  });

  test('sub-folders, other folders and detours out of the folder stay refused', async () => {
    for (const path of [
      join(chosen, 'podfolder', 'a.json'),
      join(other, 'a.json'),
      `${chosen}/../inne/a.json`,
      `${chosen}-obok/a.json`,
      'kopia.json',
    ]) {
      assert.equal(await write(host, path, [1]), `forbidden path: ${path}`, path);
    }
    assert.equal(await write(host, '', [1]), 'missing file path');
    assert.deepEqual(readdirSync(join(chosen, 'podfolder')), []);
    assert.deepEqual(readdirSync(other), []);
  });

  test('"Kopia" writes the store into the chosen folder and says where', async () => {
    await changeStore(host, { serwis_dane_firmy_v1: '{"name":"Chłód"}' });
    await host.command({ cmd: 'answerDialog', kind: 'picker', value: chosen });
    await inPage(host, () => document.getElementById('exportBtn').click());

    const message = await waitFor(async () => {
      const shown = await host.command({ cmd: 'dialogs' });
      return shown.find((dialog) => dialog.kind === 'message');
    }, 'the backup message');
    const name = readdirSync(chosen).find((file) => /^kopia_.*\.json$/.test(file));
    assert.ok(name, 'a backup file');
    assert.equal(message.text, `Kopia zapisana w folderze:\n${chosen}\n\nPlik: ${name}`);
    const backup = JSON.parse(readFileSync(join(chosen, name), 'utf8'));
    assert.equal(backup.serwis_dane_firmy_v1, '{"name":"Chłód"}');
    await host.command({ cmd: 'answerDialog', kind: 'message' });
  });

  test('after a restart the folder chosen before is refused until it is chosen again', async () => {
    assert.equal(await host.close(), 0);
    host = await startHost({ home, display: xvfb.display });

    const target = join(chosen, 'po-restarcie.json');
    assert.equal(await write(host, target, [1]), `forbidden path: ${target}`);
    assert.equal(await pick(host, chosen), chosen);
    assert.equal(await write(host, target, [1]), 'written');
    assert.deepEqual([...readFileSync(target)], [1]);
  });
});
