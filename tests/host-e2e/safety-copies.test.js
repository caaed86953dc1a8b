// Safety copies on the real host: the page hands over bytes, the host writes them into
// the program's own folder, lists them and reads one back only by a name it listed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startHost, waitFor } from '../support/host.js';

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

test('the list comes from names and sizes: a huge file costs nothing, an empty store is "pusta"', async () => {
  const huge = 'kopia_2026-12-01_09-00-00.json';
  const empty = 'kopia_2026-12-02_09-00-00.json';
  // Sparse: listed at once, but reading it would take the page minutes.
  execFileSync('truncate', ['-s', '1500M', join(folder, huge)]);
  writeFileSync(join(folder, empty), '{}');
  await host.eval(`document.getElementById('safetyCopiesBtn').click();`);
  const rows = await waitFor(
    () =>
      host.eval(`
        const rows = [...document.querySelectorAll('#safetyCopiesBody tr[data-name]')];
        return rows.length >= 2 &&
          Object.fromEntries(rows.map((row) => [row.dataset.name, row.cells[1].textContent]));`),
    'the copies listed',
  );
  assert.equal(rows[huge], '1500,0 MB');
  assert.equal(rows[empty], 'pusta');

  const since = (await host.dialogs()).length;
  await host.eval(
    `document.querySelector('tr[data-name="${huge}"] [data-action="check"]').click();`,
  );
  const message = await waitFor(
    async () => (await host.dialogs()).slice(since).find((d) => d.kind === 'message')?.text,
    'the refusal',
  );
  assert.equal(
    message,
    `Nie udało się odczytać tej kopii: plik ${huge} ma 1500,0 MB, znacznie więcej niż może ` +
      'zająć kopia danych programu, więc nie został odczytany',
  );
  await host.eval(`document.getElementById('safetyCopiesClose').click();`);
  rmSync(join(folder, huge));
});

test('what a write cut short left behind goes once it is a day old, nothing else', async () => {
  const stale = join(folder, '.vendrilo-00112233aabbccdd.tmp');
  const recent = join(folder, '.vendrilo-44556677eeff0011.tmp');
  const foreign = join(folder, '.vendrilo-notes.tmp');
  for (const file of [stale, recent, foreign]) writeFileSync(file, 'x'.repeat(1024));
  const twoDaysAgo = new Date(Date.now() - 2 * 24 * 3600 * 1000);
  for (const file of [stale, foreign]) utimesSync(file, twoDaysAgo, twoDaysAgo);
  await withSafetyCopies(
    (copies, text) => copies.writeSafetyCopy(new TextEncoder().encode(text), 'automatic'),
    SNAPSHOT,
  );
  const left = readdirSync(folder);
  assert.ok(!left.includes('.vendrilo-00112233aabbccdd.tmp'), left.join());
  assert.ok(
    left.includes('.vendrilo-44556677eeff0011.tmp') && left.includes('.vendrilo-notes.tmp'),
  );
});
