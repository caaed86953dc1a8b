import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { makeHome, seedStore, startHost, waitFor } from '../support/host.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';
import { startXvfb } from '../support/xvfb.js';

const run = promisify(execFile);

const CLIENT = {
  id: 1700000000001,
  name: 'Żaneta Łęcka',
  address: 'ul. Źródlana 3, Łódź',
  phone: '600 100 200',
  email: 'zaneta+serwis@example.pl',
  notes: '',
};
// Serviced 2024-05-20 every 12 months: next service 2025-05-20 whatever today is.
const UNIT = {
  id: 501,
  serviceHistory: ['2024-05-20'],
  reports: [],
  clientId: String(CLIENT.id),
  model: "Gree Pular ąę ś & 'Co'",
  indoorSerial: 'IN-501',
  outdoorSerial: 'OUT-501',
  installDate: '2023-05-20',
  intervalYears: '12',
  warrantyYears: '5',
  lastServiceDate: '2024-05-20',
};
const STORE = { [CLIENTS_KEY]: JSON.stringify([CLIENT]), [DEVICES_KEY]: JSON.stringify([UNIT]) };
const BODY = [
  'Dzień dobry,',
  '',
  'przypominamy o zbliżającym się serwisie klimatyzacji:',
  '- Klient: Żaneta Łęcka',
  '- Adres: ul. Źródlana 3, Łódź',
  "- Model: Gree Pular ąę ś & 'Co'",
  '- SN jednostki wewnętrznej: IN-501',
  '- SN jednostki zewnętrznej: OUT-501',
  '- Data montażu: 2023-05-20',
  '- Termin kolejnego serwisu: 2025-05-20',
  '',
  'Prosimy o kontakt w celu umówienia dogodnego terminu.',
  '',
  'Pozdrawiamy,',
  'Serwis',
].join('\n');

// A display of this file's own, stopped at the end so the file's process can end.
let xvfb;
before(async () => {
  xvfb = await startXvfb();
});
after(async () => {
  await xvfb?.stop();
});

test('"E-mail" hands the whole encoded address to the mail program; the page stays', async (t) => {
  const host = await startHost({ display: xvfb.display });
  t.after(() => host.kill());

  await seedStore(host, STORE);

  const before = await host.eval(`
    window.__sameDocument = true;
    document.querySelector('tr[data-id="501"] [data-action="details"]').click();
    document.querySelector('tr.details-row [data-action="email"]').click();
    return location.href;
  `);

  const uris = await waitFor(async () => {
    const sent = await host.command({ cmd: 'mailto' });
    return sent.length > 0 && sent;
  }, 'the mail program');
  const expected =
    'mailto:zaneta%2Bserwis%40example.pl' +
    '?subject=Przypomnienie%20o%20serwisie%20klimatyzacji%20%E2%80%93%20' +
    "Gree%20Pular%20%C4%85%C4%99%20%C5%9B%20%26%20'Co'" +
    `&body=${encodeURIComponent(BODY)}`;
  assert.deepEqual(uris, [expected]);
  assert.ok(expected.includes('&body=Dzie%C5%84%20dobry%2C%0A%0Aprzypominamy%20'));

  // The host hands the address on while it decides the navigation, which it then ignores:
  // once the mail program has it, no navigation is left to come.
  const after = await host.eval(`
    const { openDetailsId } = await import('./page-state.js');
    return {
      sameDocument: window.__sameDocument === true,
      href: location.href,
      detailsRow: document.querySelectorAll('tr.details-row[data-id="501"]').length,
      openDetailsId: openDetailsId(),
    };
  `);
  assert.deepEqual(after, {
    sameDocument: true,
    href: before,
    detailsRow: 1,
    openDetailsId: '501',
  });
  assert.deepEqual(await host.command({ cmd: 'mailto' }), [expected], 'handed over once');
  assert.equal(await host.close(), 0);
});

test('with no mail program the reminder goes to the clipboard as text, and a message says so', async (t) => {
  // A home of its own and no system folders: no program is registered for mailto:.
  const home = makeHome();
  const noPrograms = join(home, 'no-programs');
  mkdirSync(noPrograms);
  const host = await startHost({ home, display: xvfb.display, env: { XDG_DATA_DIRS: noPrograms } });
  t.after(() => host.kill());
  await host.command({ cmd: 'systemMail' });

  await seedStore(host, STORE);
  await host.eval(`
    document.querySelector('tr[data-id="501"] [data-action="details"]').click();
    document.querySelector('tr.details-row [data-action="email"]').click();
  `);

  const [shown] = await waitFor(async () => {
    const dialogs = await host.command({ cmd: 'dialogs' });
    return dialogs.length > 0 && dialogs;
  }, 'the message');
  assert.equal(shown.kind, 'message');
  assert.match(shown.text, /^Nie udało się otworzyć programu pocztowego\./);
  assert.match(shown.text, /skopiowano do schowka/);

  const { stdout } = await run('xclip', ['-o', '-selection', 'clipboard'], {
    env: { ...process.env, DISPLAY: xvfb.display },
  });
  assert.equal(
    stdout,
    `Do: ${CLIENT.email}\nTemat: Przypomnienie o serwisie klimatyzacji – ${UNIT.model}\n\n${BODY}`,
  );
});
