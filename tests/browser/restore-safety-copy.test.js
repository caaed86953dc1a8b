// A restore inside the host first keeps the store as a safety copy; when that copy cannot
// be written, the user is told why and may go on only after a second question. Here the
// host's bridge is a recording fake.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore } from '../support/browser.js';

const STORE = { serwis_klienci_v1: '[{"id":1,"name":"Łucja"}]', inne: 'ąę' };
const FILE = {
  name: 'kopia.json',
  mimeType: 'application/json',
  buffer: Buffer.from(JSON.stringify({ serwis_klienci_v1: '[]' }), 'utf8'),
};

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser.close());

/** A page whose bridge answers a safety-copy write with `answer` ('ok' or an error text). */
async function hostPage(answer) {
  const page = await browser.newPage({ store: STORE, now: '2024-03-07T09:05:03+01:00' });
  await page.evaluate((answer) => {
    // Kept in the session, as the restore ends in a reload.
    const written = () => JSON.parse(sessionStorage.getItem('__written') ?? '[]');
    window.__vendriloHost = {
      invoke(op, args) {
        if (op !== 'safetyCopies.write') return Promise.reject(`unexpected: ${op}`);
        const bytes = Uint8Array.from(atob(args.bytes), (c) => c.charCodeAt(0));
        const copy = { ...args, bytes: new TextDecoder().decode(bytes) };
        sessionStorage.setItem('__written', JSON.stringify([...written(), copy]));
        return answer === 'ok' ? Promise.resolve({}) : Promise.reject(answer);
      },
    };
  }, answer);
  return page;
}

test('the copy before a restore holds the store as it was, named for the moment', async () => {
  const page = await hostPage('ok');
  const before = JSON.stringify(await readStore(page), null, 2);
  await Promise.all([page.waitForEvent('load'), page.setInputFiles('#importFile', FILE)]);
  const written = await page.evaluate(() => JSON.parse(sessionStorage.getItem('__written')));
  assert.deepEqual(written, [
    { kind: 'before-restore', name: 'kopia_2024-03-07_09-05-03.json', bytes: before },
  ]);
  assert.deepEqual(await readStore(page), { serwis_klienci_v1: '[]' });
});

const NOT_KEPT_QUESTION =
  'Nie udało się zapisać kopii bezpieczeństwa obecnych danych, więc nic jeszcze nie ' +
  'zostało przywrócone ani zmienione.\n\nSzczegóły: nie udało się zapisać pliku ' +
  '/dane/kopie-automatyczne/.vendrilo-1.tmp: brak miejsca na dysku.\n\n' +
  'Czy mimo to kontynuować bez kopii bezpieczeństwa? Obecnych danych nie będzie wtedy ' +
  'można odzyskać z kopii automatycznych – zrób najpierw kopię przyciskiem „Kopia”, jeśli ' +
  'ich potrzebujesz.';
const DISK_FULL =
  'failed to write bytes to file at path: /dane/kopie-automatyczne/.vendrilo-1.tmp ' +
  'with error: No space left on device';

test('a copy that cannot be written is explained in Polish; declined, the store stays', async () => {
  const page = await hostPage(DISK_FULL);
  await page.evaluate(() => window.__confirmAnswers.push(true, false));
  await page.setInputFiles('#importFile', FILE);
  await page.waitForFunction(() => document.getElementById('importFile').files.length === 0);
  const questions = await page.evaluate(() => window.__questions);
  assert.equal(questions.length, 2);
  assert.equal(questions[1], NOT_KEPT_QUESTION);
  assert.deepEqual(await page.evaluate(() => window.__messages), []);
  assert.deepEqual(await readStore(page), STORE);
});

test('confirmed a second time, the restore goes on without the copy', async () => {
  const page = await hostPage(DISK_FULL);
  await page.evaluate(() => window.__confirmAnswers.push(true, true));
  await Promise.all([page.waitForEvent('load'), page.setInputFiles('#importFile', FILE)]);
  assert.deepEqual(await readStore(page), { serwis_klienci_v1: '[]' });
});
