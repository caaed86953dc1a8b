// Stored text the page cannot read, in the real host: kept as a file beside the safety
// copies instead of in the store, listed in "Kopie automatyczne" and removed there after a
// confirmation.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { readStore, seedStore, startHost, waitFor } from '../support/host.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const UNREAD = '[{"id":1,"name":"Łucja Żółw"'; // cut off: no JSON
const OLD_KEPT = `${DEVICES_KEY}__nieczytelne_2026-01-02_03-04-05`;
const KEPT_NAME = new RegExp(
  `^${CLIENTS_KEY}__nieczytelne_\\d{4}(-\\d\\d){2}_\\d\\d(-\\d\\d){2}\\.txt$`,
);

let host;
let folder;
before(async () => {
  host = await startHost();
  folder = join(host.home, '.local/share/plselvork.vendrilo/kopie-automatyczne');
});
after(() => host?.kill());

const files = () =>
  readdirSync(folder)
    .filter((name) => name.endsWith('.txt'))
    .sort();

test('unread text goes to a file beside the copies, and the store keeps none of it', async () => {
  const since = (await host.dialogs()).length;
  await seedStore(host, { [CLIENTS_KEY]: UNREAD, [OLD_KEPT]: 'stary tekst ąę' });
  const told = await waitFor(
    async () =>
      (await host.dialogs())
        .slice(since)
        .find(({ text }) => text.startsWith('Części zapisanych danych nie da się odczytać'))?.text,
    'the notice',
  );
  const [kept] = files().filter((name) => KEPT_NAME.test(name));
  assert.ok(kept, files().join());
  assert.ok(told.includes(`- lista klientów: zachowano w pliku „${kept}”`), told);
  assert.ok(told.includes('pokazuje je okno „Kopie automatyczne”'), told);
  assert.equal(readFileSync(join(folder, kept), 'utf8'), UNREAD);
  assert.equal(readFileSync(join(folder, `${OLD_KEPT}.txt`), 'utf8'), 'stary tekst ąę');
  assert.deepEqual(await readStore(host), {});
});

test('"Kopie automatyczne" lists the files and removes one only once confirmed', async () => {
  await host.inPage(() => document.getElementById('safetyCopiesBtn').click());
  const listed = await waitFor(
    () =>
      host.inPage(() => {
        const rows = [...document.querySelectorAll('#unreadTextsBody tr')];
        return (
          !document.getElementById('unreadTextsSection').hidden &&
          rows.map((row) => row.dataset.unreadText)
        );
      }),
    'the files listed',
  );
  assert.deepEqual(listed, files());

  const remove = (name) =>
    host.inPage((name) => {
      document.querySelector(`#unreadTextsBody tr[data-unread-text="${name}"] button`).click();
      return true;
    }, name);
  await host.command({ cmd: 'answerDialog', kind: 'confirm', value: false });
  await remove(`${OLD_KEPT}.txt`);
  await waitFor(
    async () => (await host.dialogs()).some((d) => d.kind === 'confirm' && !d.open),
    'declined',
  );
  assert.ok(files().includes(`${OLD_KEPT}.txt`));

  const since = (await host.dialogs()).length;
  await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
  await remove(`${OLD_KEPT}.txt`);
  await waitFor(
    () =>
      host.inPage(
        (name) => !document.querySelector(`tr[data-unread-text="${name}"]`),
        `${OLD_KEPT}.txt`,
      ),
    'the row gone',
  );
  const [question] = (await host.dialogs()).slice(since);
  assert.equal(
    question.text,
    `Usunąć plik „${OLD_KEPT}.txt” z danymi, których program nie umiał odczytać? Tego nie da się cofnąć.`,
  );
  assert.ok(!files().includes(`${OLD_KEPT}.txt`));
  assert.equal(files().length, 1);
});
