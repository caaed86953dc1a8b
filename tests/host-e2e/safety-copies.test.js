// Safety copies on the real host: the page hands over bytes, the host writes them into
// the program's own folder, lists them and reads one back only by a name it listed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startHost } from '../support/host.js';

let host;
let folder;
before(async () => {
  host = await startHost();
  folder = join(host.home, '.local/share/plselvork.vendrilo/kopie-automatyczne');
  // The page's own copy of the day goes first, so these tests start from an empty folder.
  await host.eval(`await (await import('/backup/safety-copies.js')).keepDailySafetyCopy();`);
  for (const name of readdirSync(folder)) rmSync(join(folder, name));
});
after(() => host?.kill());

/** Runs `fn` in the page with the safety-copy module and JSON-able `args`. */
function withSafetyCopies(fn, ...args) {
  return host.eval(
    `const copies = await import('/bridge/safety-copies.js');
     return (${fn})(copies, ...${JSON.stringify(args)});`,
  );
}

const SNAPSHOT = JSON.stringify({ serwis_klienci_v1: '[{"name":"Łukasz Żółć"}]' }, null, 2);

test('a copy goes into the program folder, is listed newest first and reads back', async () => {
  const result = await withSafetyCopies(async (copies, text) => {
    const bytes = new TextEncoder().encode(text);
    const daily = await copies.writeSafetyCopy(
      bytes,
      'automatic',
      'kopia_2026-03-07_09-05-03.json',
    );
    const beforeRestore = await copies.writeSafetyCopy(bytes, 'before-restore');
    const listed = await copies.listSafetyCopies();
    const read = new TextDecoder().decode(await copies.readSafetyCopyBytes(daily.name));
    return { daily, beforeRestore, listed, read };
  }, SNAPSHOT);

  const size = Buffer.byteLength(SNAPSHOT);
  assert.deepEqual(result.daily, {
    name: 'kopia_2026-03-07_09-05-03.json',
    kind: 'automatic',
    time: '2026-03-07 09:05:03',
    size,
    empty: false,
    keptFuller: false,
  });
  assert.match(
    result.beforeRestore.name,
    /^kopia_\d{4}(-\d\d){2}_\d\d(-\d\d){2}_przed-przywroceniem\.json$/,
  );
  assert.equal(result.beforeRestore.kind, 'before-restore');
  assert.deepEqual(result.listed, [result.beforeRestore, result.daily]);
  assert.equal(result.read, SNAPSHOT);

  assert.deepEqual(
    readdirSync(folder).sort(),
    [result.daily.name, result.beforeRestore.name].sort(),
  );
  for (const copy of [result.daily, result.beforeRestore]) {
    assert.equal(readFileSync(join(folder, copy.name), 'utf8'), SNAPSHOT);
  }
});

test('a name the list did not give is refused and reads nothing', async () => {
  writeFileSync(join(folder, '..', 'x'), 'poza folderem kopii');
  const names = [
    '../x',
    'a/b',
    'kopia_2020-01-01_00-00-00.json',
    '',
    'kopia_2026-03-07_09-05-03.json\u0000',
    `${folder}/kopia_2026-03-07_09-05-03.json`,
  ];
  const answers = await withSafetyCopies(
    (copies, names) =>
      Promise.all(
        names.map((name) =>
          copies.readSafetyCopyBytes(name).then(
            (bytes) => ({ read: bytes.length }),
            (error) => ({ refused: String(error) }),
          ),
        ),
      ),
    names,
  );
  assert.deepEqual(
    answers,
    names.map((name) => ({ refused: `unknown safety copy: ${name}` })),
  );
});
