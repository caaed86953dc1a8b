import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { changeStore, openBrowser, readStore, refuseKey } from '../support/browser.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-06-10T10:00:00+02:00';
const NOW_MS = new Date(NOW).getTime();
const DELETED = 'Klient oraz jego klimatyzacji zostały usunięte.';

const ANNA = {
  id: 1700000000001,
  name: 'Anna Kowalska',
  address: 'ul. Leśna 5, Kraków',
  phone: '600 100 200',
  email: 'anna@example.pl',
  nip: '111-222-33-44',
  notes: 'dzwonić po 16',
};
const BOGDAN = {
  id: 1700000000002,
  name: 'Bogdan Nowak',
  address: 'ul. Polna 2, Łódź',
  phone: '700 200 300',
  email: 'bogdan@example.pl',
  nip: '',
  notes: '',
};

const unit = (id, clientId) => ({ id, serviceHistory: [], reports: [], clientId, model: `M${id}` });

const store = (clients, devices = []) => ({
  [CLIENTS_KEY]: JSON.stringify(clients),
  [DEVICES_KEY]: JSON.stringify(devices),
});

/** What the client card shows: selection, option texts and values, displays, buttons. */
function panel(page) {
  return page.evaluate(() => {
    const el = (id) => document.getElementById(id);
    const select = el('clientSelect');
    return {
      value: select.value,
      selectedIndex: select.selectedIndex,
      options: [...select.options].map((o) => [o.value, o.textContent]),
      displays: ['Address', 'Nip', 'Phone', 'Email'].map((f) => el(`client${f}Display`).value),
      editEnabled: !el('editClientBtn').disabled,
      deleteEnabled: !el('deleteClientBtn').disabled,
      modalOpen: el('clientModal').classList.contains('open'),
    };
  });
}

const messages = (page) => page.evaluate(() => window.__messages);
const questions = (page) => page.evaluate(() => window.__questions);
const stored = async (page, key) => JSON.parse((await readStore(page))[key] ?? 'null');
const rowIds = (page) =>
  page.$$eval('#devicesTableBody > tr[data-id]', (trs) => trs.map((tr) => tr.dataset.id));

async function fillDialog(page, fields) {
  for (const [id, value] of Object.entries(fields)) await page.fill(`#${id}`, value);
}

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

describe('the selector', () => {
  test('an empty store: only the placeholder, buttons disabled, displays empty', async () => {
    const page = await browser.newPage({ now: NOW });
    assert.deepEqual(await panel(page), {
      value: '',
      selectedIndex: 0,
      options: [['', '— wybierz klienta —']],
      displays: ['', '', '', ''],
      editEnabled: false,
      deleteEnabled: false,
      modalOpen: false,
    });
    assert.deepEqual(page.errors, []);
  });

  test('sorted by name in the Polish order, equal names in stored order, names literal', async () => {
    const clients = [
      { id: 1, name: 'Żak' },
      { id: 2, name: 'Zenon' },
      { id: 5, name: 'Same' },
      { id: 3, name: 'Łukasz' },
      { id: 4, name: 'adam & <b>"syn"</b>' },
      { id: 6, name: 'Same' },
      { id: 7 },
      null,
    ];
    const page = await browser.newPage({ store: store(clients), now: NOW });
    assert.deepEqual((await panel(page)).options, [
      ['', '— wybierz klienta —'],
      ['7', ''],
      ['4', 'adam & <b>"syn"</b>'],
      ['3', 'Łukasz'],
      ['5', 'Same'],
      ['6', 'Same'],
      ['2', 'Zenon'],
      ['1', 'Żak'],
    ]);
    assert.equal(await page.locator('#clientSelect b').count(), 0);
  });

  test('picking a client shows its data and lists only its units; none lists all', async () => {
    const devices = [unit(11, ANNA.id), unit(12, String(BOGDAN.id)), unit(13, String(ANNA.id))];
    const page = await browser.newPage({ store: store([ANNA, BOGDAN], devices), now: NOW });
    await page.selectOption('#clientSelect', String(ANNA.id));
    const view = await panel(page);
    assert.deepEqual(view.displays, [ANNA.address, ANNA.nip, ANNA.phone, ANNA.email]);
    assert.equal(view.editEnabled && view.deleteEnabled, true);
    assert.deepEqual(await rowIds(page), ['11', '13']);
    await page.selectOption('#clientSelect', '');
    assert.deepEqual((await panel(page)).displays, ['', '', '', '']);
    assert.deepEqual(await rowIds(page), ['11', '12', '13']);
  });
});

describe('searching the selector', () => {
  const EWA = {
    ...BOGDAN,
    id: 1700000000003,
    name: 'Wiśniewska Ewa',
    address: 'ul. Krótka 1',
    phone: '',
    email: 'ewa@example.pl',
  };
  const optionNames = (page) =>
    page.$$eval('#clientSelect option', (options) => options.slice(1).map((o) => o.text));
  const listedNames = (page) =>
    page.$$eval('#devicesTableBody > tr[data-id]', (trs) => trs.map((tr) => tr.cells[0].innerText));

  test('filters the options as the list search matches', async () => {
    const devices = [unit(11, ANNA.id), unit(12, BOGDAN.id), unit(13, EWA.id)];
    const page = await browser.newPage({ store: store([EWA, BOGDAN, ANNA], devices), now: NOW });
    const table = [
      ['wiśn', [EWA.name]],
      ['wisn', []], // no folding of diacritics
      ['  NOWAK ', [BOGDAN.name]],
      ['kowalska ul. leś', [ANNA.name]], // across name and address
      ['00 ', [ANNA.name, BOGDAN.name]], // end of the phone
      ['', [ANNA.name, BOGDAN.name, EWA.name]],
    ];
    for (const [text, names] of table) {
      await page.fill('#clientSearch', text);
      await page.fill('#searchClient', text);
      assert.deepEqual(await optionNames(page), names, JSON.stringify(text));
      assert.deepEqual((await listedNames(page)).sort(), names, JSON.stringify(text));
    }
  });

  test('leaves the selected client an option and the selection as it was', async () => {
    const page = await browser.newPage({
      store: store([ANNA, BOGDAN], [unit(11, ANNA.id)]),
      now: NOW,
    });
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.fill('#clientSearch', 'nowak');
    assert.deepEqual(await optionNames(page), [ANNA.name, BOGDAN.name]);
    const view = await panel(page);
    assert.equal(view.value, String(ANNA.id));
    assert.deepEqual(view.displays, [ANNA.address, ANNA.nip, ANNA.phone, ANNA.email]);
    assert.deepEqual(await rowIds(page), ['11']);
    await page.selectOption('#clientSelect', '');
    assert.deepEqual(await optionNames(page), [ANNA.name, BOGDAN.name]);
    await page.fill('#clientSearch', 'nowa');
    assert.deepEqual(await optionNames(page), [BOGDAN.name]);
    assert.deepEqual(page.errors, []);
  });
});

describe('the client dialog', () => {
  test('a new client is stored trimmed in field order, selected and shown', async () => {
    const page = await browser.newPage({ store: store([BOGDAN], [unit(12, BOGDAN.id)]), now: NOW });
    await page.click('#newClientBtn');
    assert.equal(await page.textContent('#clientModalTitle'), 'Nowy klient');
    assert.equal((await panel(page)).modalOpen, true);
    await fillDialog(page, {
      clientName: '  Cezary Żółć  ',
      clientPhone: ' 500 ',
      clientAddress: ' ul. Krótka 1 ',
      clientEmail: 'nie-email ',
      clientNip: ' 9 ',
      clientNotes: '\n brama od podwórka \n',
    });
    await page.click('#clientSave');

    const clients = await stored(page, CLIENTS_KEY);
    assert.equal(
      JSON.stringify(clients[1]),
      JSON.stringify({
        id: NOW_MS,
        name: 'Cezary Żółć',
        address: 'ul. Krótka 1',
        phone: '500',
        email: 'nie-email',
        nip: '9',
        notes: 'brama od podwórka',
      }),
    );
    const view = await panel(page);
    assert.equal(view.modalOpen, false);
    assert.equal(view.value, String(NOW_MS));
    assert.deepEqual(view.displays, ['ul. Krótka 1', '9', '500', 'nie-email']);
    assert.equal(view.editEnabled && view.deleteEnabled, true);
    // The list is not redrawn by the save.
    assert.deepEqual(await rowIds(page), ['12']);
    assert.deepEqual(await messages(page), []);
  });

  test('a blank name is refused and the dialog keeps what was typed', async () => {
    const page = await browser.newPage({ store: store([ANNA]), now: NOW });
    await page.click('#newClientBtn');
    await fillDialog(page, { clientName: '   ', clientPhone: '123' });
    await page.click('#clientSave');
    assert.deepEqual(await messages(page), ['Uzupełnij pole „Klient”.']);
    assert.equal((await panel(page)).modalOpen, true);
    assert.equal(await page.inputValue('#clientPhone'), '123');
    assert.deepEqual(await stored(page, CLIENTS_KEY), [ANNA]);
  });

  test('"Anuluj" closes without saving; the backdrop does not close', async () => {
    const page = await browser.newPage({ store: store([ANNA]), now: NOW });
    await page.click('#newClientBtn');
    await page.fill('#clientName', 'Ktoś');
    await page.mouse.click(5, 5);
    assert.equal((await panel(page)).modalOpen, true);
    await page.click('#clientCancel');
    assert.equal((await panel(page)).modalOpen, false);
    assert.deepEqual(await stored(page, CLIENTS_KEY), [ANNA]);
  });

  test('editing keeps the id and position, drops unknown fields, keeps units assigned', async () => {
    const extra = { ...ANNA, vip: true };
    delete extra.nip;
    const devices = [unit(11, ANNA.id), unit(12, BOGDAN.id)];
    const page = await browser.newPage({ store: store([extra, BOGDAN], devices), now: NOW });
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#editClientBtn');
    assert.equal(await page.textContent('#clientModalTitle'), 'Edytuj klienta');
    const dialog = await page.evaluate(() =>
      ['Name', 'Phone', 'Address', 'Email', 'Nip', 'Notes'].map(
        (f) => document.getElementById(`client${f}`).value,
      ),
    );
    assert.deepEqual(dialog, [ANNA.name, ANNA.phone, ANNA.address, ANNA.email, '', ANNA.notes]);

    await fillDialog(page, { clientName: 'Anna Kowalska-Nowa', clientPhone: '601' });
    await page.click('#clientSave');
    const clients = await stored(page, CLIENTS_KEY);
    assert.equal(
      JSON.stringify(clients),
      JSON.stringify([
        { ...ANNA, name: 'Anna Kowalska-Nowa', phone: '601', nip: '', notes: ANNA.notes },
        BOGDAN,
      ]),
    );
    const view = await panel(page);
    assert.equal(view.value, String(ANNA.id));
    assert.deepEqual(view.displays, [ANNA.address, '', '601', ANNA.email]);
    assert.deepEqual(await rowIds(page), ['11']);
  });

  test('a client removed while its dialog is open is not written back', async () => {
    const page = await browser.newPage({ store: store([ANNA, BOGDAN]), now: NOW });
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#editClientBtn');
    await changeStore(page, { [CLIENTS_KEY]: JSON.stringify([BOGDAN]) });
    await page.click('#clientSave');
    assert.deepEqual(await messages(page), ['Nie znaleziono klienta do edycji.']);
    assert.equal((await panel(page)).modalOpen, true);
    assert.deepEqual(await stored(page, CLIENTS_KEY), [BOGDAN]);
  });

  test('a refused save keeps the dialog open with what was typed', async () => {
    const page = await browser.newPage({ store: store([ANNA]), now: NOW });
    await page.click('#newClientBtn');
    await page.fill('#clientName', 'Nowy');
    await refuseKey(page, CLIENTS_KEY);
    await page.click('#clientSave');
    assert.deepEqual(await messages(page), [
      'Błąd zapisu klientów w przeglądarce.\n' +
        'Pamięć na dane jest pełna: zrób kopię przyciskiem „Kopia” i usuń zbędne wpisy.',
    ]);
    const view = await panel(page);
    assert.equal(view.modalOpen, true);
    assert.equal(view.value, '');
    assert.equal(await page.inputValue('#clientName'), 'Nowy');
  });
});

describe('deleting a client', () => {
  const others = [unit(21, BOGDAN.id), unit(22, undefined), unit(23, '')];
  const annas = [unit(11, ANNA.id), unit(12, String(ANNA.id)), unit(13, ANNA.id)];
  const devices = [annas[0], others[0], annas[1], others[1], annas[2], others[2]];

  test('with three units: the long question, then exactly those units go', async () => {
    const page = await browser.newPage({ store: store([ANNA, BOGDAN], devices), now: NOW });
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#deleteClientBtn');
    await page.waitForFunction(() => window.__messages.length > 0);
    assert.deepEqual(await questions(page), [
      'Klient „Anna Kowalska” ma przypisane urządzenia (3).\n\n' +
        'Usunąć klienta wraz z jego klimatyzacjami?',
    ]);
    assert.deepEqual(await messages(page), [DELETED]);
    assert.deepEqual(await stored(page, CLIENTS_KEY), [BOGDAN]);
    assert.deepEqual(await stored(page, DEVICES_KEY), JSON.parse(JSON.stringify(others)));
    assert.deepEqual(await panel(page), {
      value: '',
      selectedIndex: 0,
      options: [
        ['', '— wybierz klienta —'],
        [String(BOGDAN.id), BOGDAN.name],
      ],
      displays: ['', '', '', ''],
      editEnabled: false,
      deleteEnabled: false,
      modalOpen: false,
    });
    assert.deepEqual(await rowIds(page), ['21', '22', '23']);
  });

  test('without units: the short question and the same closing message', async () => {
    const page = await browser.newPage({ store: store([ANNA, BOGDAN], others), now: NOW });
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#deleteClientBtn');
    await page.waitForFunction(() => window.__messages.length > 0);
    assert.deepEqual(await questions(page), ['Usunąć klienta „Anna Kowalska”?']);
    assert.deepEqual(await messages(page), [DELETED]);
    assert.deepEqual(await stored(page, CLIENTS_KEY), [BOGDAN]);
    assert.equal((await readStore(page))[DEVICES_KEY], JSON.stringify(others));
  });

  test('declining keeps the client, its units and the selection', async () => {
    const page = await browser.newPage({ store: store([ANNA, BOGDAN], devices), now: NOW });
    const before = await readStore(page);
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.evaluate(() => window.__confirmAnswers.push(false));
    await page.click('#deleteClientBtn');
    await page.waitForFunction(() => window.__questions.length > 0);
    assert.deepEqual(await readStore(page), before);
    assert.deepEqual(await messages(page), []);
    assert.equal((await panel(page)).value, String(ANNA.id));
  });
});

test('"Edytuj" and "Usuń" tell why when there is no client to act on', async () => {
  const page = await browser.newPage({ store: store([ANNA, BOGDAN]), now: NOW });
  // Disabled buttons cannot be clicked by the user; enable them to reach the guard.
  await page.evaluate(() => {
    document.getElementById('editClientBtn').disabled = false;
    document.getElementById('deleteClientBtn').disabled = false;
  });
  await page.click('#editClientBtn');
  await page.click('#deleteClientBtn');
  // The selected client disappears from the store behind the page's back.
  await page.selectOption('#clientSelect', String(ANNA.id));
  await changeStore(page, { [CLIENTS_KEY]: JSON.stringify([BOGDAN]) });
  await page.click('#editClientBtn');
  await page.click('#deleteClientBtn');
  assert.deepEqual(await messages(page), [
    'Najpierw wybierz klienta.',
    'Najpierw wybierz klienta.',
    'Nie znaleziono klienta.',
    'Nie znaleziono klienta.',
  ]);
  assert.deepEqual(await questions(page), []);
  assert.equal((await panel(page)).modalOpen, false);
  assert.deepEqual(await stored(page, CLIENTS_KEY), [BOGDAN]);
});

test('the same-as-client-address box follows the selected client', async () => {
  const page = await browser.newPage({ store: store([ANNA, BOGDAN]), now: NOW });
  await page.click('#toggleDeviceDetailsBtn');
  const location = () => page.inputValue('#installLocation');

  await page.fill('#installLocation', 'wpisane ręcznie');
  await page.check('#installLocationSame');
  assert.equal(await location(), '', 'no client: ticking empties the location');
  await page.selectOption('#clientSelect', String(ANNA.id));
  assert.equal(await location(), ANNA.address);
  await page.selectOption('#clientSelect', String(BOGDAN.id));
  assert.equal(await location(), BOGDAN.address);
  await page.selectOption('#clientSelect', '');
  assert.equal(await location(), '');

  await page.uncheck('#installLocationSame');
  await page.fill('#installLocation', 'Biuro');
  await page.selectOption('#clientSelect', String(ANNA.id));
  assert.equal(await location(), 'Biuro', 'unticked: the location is left alone');
});
