import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore, recordPrints, reloadStarted } from '../support/browser.js';
import { CLIENTS_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-09-02T10:00:00+02:00';
const NOW_MS = new Date(NOW).getTime();
const MSG_REQUIRED = 'Wybierz klienta, Datę montażu i Częstotliwość przeglądu.';
const MSG_SERIALS = 'Wymagane są numery seryjne jednostek wewnętrznej i zewnętrznej.';
const MSG_FACTORY_CHARGE = 'Podaj fabryczną ilość czynnika w kg, np. 1,10.';
const MSG_BAD_INSTALL_DATE = 'Podaj prawidłową datę w polu „Data montażu”.';

const ANNA = {
  id: 1700000000001,
  name: 'Anna Kowalska',
  address: 'ul. Leśna 5, Kraków',
  phone: '600 100 200',
  email: 'anna@example.pl',
  nip: '111',
  notes: '',
};
const BOGDAN = {
  id: 1700000000002,
  name: 'Bogdan Nowak',
  address: 'ul. Polna 2, Łódź',
  phone: '',
  email: '',
  nip: '',
  notes: '',
};

/** A unit as an older save left it: extra fields, history, reports, client id as a number. */
const STORED_UNIT = {
  id: 1600000000000,
  serviceHistory: ['2023-05-01'],
  reports: [{ id: 1600000000001, inspectionDate: '2022-05-01', type: 'install' }],
  clientId: ANNA.id,
  model: 'Daikin Perfera',
  indoorSerial: 'IN-1',
  outdoorSerial: 'OUT-1',
  location: 'salon',
  installDate: '2022-05-01',
  intervalYears: '12',
  warrantyYears: '5',
  extraGas: '0,2',
  refrigerantType: 'R32',
  installLength: '7',
  heightDiff: '3',
  leakTest: '',
  leakTestPressure: '25',
  vacuumTest: 'tak',
  vacuumPressure: '0,2',
  pressureCooling: '8',
  pressureHeating: '20',
  deviceNotes: 'linia 1\nlinia 2',
  lastServiceDate: '2023-05-01',
  client: 'Anna K. (stare dane)',
  extra: { keep: true },
};
const OTHER_UNIT = { id: 1600000000100, clientId: String(BOGDAN.id), model: 'Inny' };

const store = (devices = [], clients = [ANNA, BOGDAN]) => ({
  [CLIENTS_KEY]: JSON.stringify(clients),
  [DEVICES_KEY]: JSON.stringify(devices),
});

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

async function openPage(devices, clients) {
  const page = await browser.newPage({ store: store(devices, clients), now: NOW });
  await page.addInitScript(recordPrints);
  await reloadStarted(page); // the seeded store stays, the hook now runs first
  return page;
}

const FIELD_IDS = [
  'model',
  'indoorSerial',
  'outdoorSerial',
  'installLocation',
  'installDate',
  'intervalYears',
  'warrantyYears',
  'extraGas',
  'refrigerantType',
  'installLength',
  'heightDiff',
  'leakTest',
  'leakTestPressure',
  'vacuumTest',
  'vacuumPressure',
  'pressureCooling',
  'pressureHeating',
  'deviceNotes',
  'factoryCharge',
  'hermeticSystem',
  'leakDetection',
];

const formValues = (page) =>
  page.evaluate(
    (ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).value])),
    FIELD_IDS,
  );

/** Title, mode label, button texts and visibility of the card's parts. */
const cardState = (page) =>
  page.evaluate(() => {
    const el = (id) => document.getElementById(id);
    return {
      title: el('formTitle').textContent,
      label: el('formModeLabel').textContent,
      submit: el('submitBtn').textContent,
      cancelShown: !el('cancelEditBtn').hidden,
      detailsShown: !el('deviceDetailsSection').hidden,
      toggle: el('toggleDeviceDetailsBtn').textContent,
    };
  });

const ADD_MODE = {
  title: 'Parametry klimatyzacji',
  label: '',
  submit: 'Zapisz klimatyzację',
  cancelShown: false,
};

const messages = (page) => page.evaluate(() => window.__messages);
const devicesOf = async (page) => JSON.parse((await readStore(page))[DEVICES_KEY] ?? 'null');
const clientPanel = (page) =>
  page.evaluate(() => ({
    value: document.getElementById('clientSelect').value,
    address: document.getElementById('clientAddressDisplay').value,
    nip: document.getElementById('clientNipDisplay').value,
    editEnabled: !document.getElementById('editClientBtn').disabled,
  }));

async function typeUnit(page, fields) {
  for (const [id, value] of Object.entries(fields)) {
    const tag = await page.$eval(`#${id}`, (el) => el.tagName);
    if (tag === 'SELECT') await page.selectOption(`#${id}`, value);
    else await page.fill(`#${id}`, value);
  }
}

const MINIMAL = { model: 'M', indoorSerial: 'I', outdoorSerial: 'O', installDate: '2024-01-10' };

async function openForEditing(page, id) {
  await page.click(`#devicesTableBody tr[data-id="${id}"] [data-action="details"]`);
  await page.click(`#devicesTableBody tr.details-row [data-action="edit"]`);
  await page.waitForFunction(
    () => document.getElementById('submitBtn').textContent !== 'Zapisz klimatyzację',
  );
}

describe('the card', () => {
  test('starts in add mode with hidden details and "Nie" in both yes/no selectors', async () => {
    const page = await openPage();
    assert.deepEqual(await cardState(page), {
      ...ADD_MODE,
      detailsShown: false,
      toggle: 'Pokaż szczegóły',
    });
    const values = await formValues(page);
    assert.deepEqual(
      [values.leakTest, values.vacuumTest, values.intervalYears, values.warrantyYears],
      ['nie', 'nie', '12', '0'],
    );
    await page.click('#toggleDeviceDetailsBtn');
    assert.deepEqual((await cardState(page)).toggle, 'Ukryj szczegóły');
    assert.equal((await cardState(page)).detailsShown, true);
    await page.click('#toggleDeviceDetailsBtn');
    assert.deepEqual((await cardState(page)).toggle, 'Pokaż szczegóły');
    assert.equal((await cardState(page)).detailsShown, false);
    assert.deepEqual(page.errors, []);
  });

  test('with the details hidden, a submission with empty required fields does nothing', async () => {
    const page = await openPage();
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#submitBtn');
    assert.deepEqual(await messages(page), []);
    assert.deepEqual(await devicesOf(page), []);
  });
});

describe('adding a unit', () => {
  test('stores the record in field order, trimmed, with one install report, and prints it', async () => {
    const page = await openPage([OTHER_UNIT]);
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#toggleDeviceDetailsBtn');
    await typeUnit(page, {
      model: '  Daikin  ',
      indoorSerial: ' IN-9 ',
      outdoorSerial: ' OUT-9 ',
      installLocation: ' strych ',
      installDate: '2024-08-31',
      intervalYears: '6',
      warrantyYears: '2',
      extraGas: ' 0,35 ',
      refrigerantType: 'R32',
      installLength: ' 7 ',
      heightDiff: ' 3 ',
      leakTest: 'tak',
      leakTestPressure: ' 25 ',
      vacuumPressure: ' 0,2 ',
      pressureCooling: ' 8 ',
      pressureHeating: ' 20 ',
      deviceNotes: '  pierwsza\ndruga  ',
      factoryCharge: ' 1,10 kg ',
      leakDetection: 'tak',
    });
    await page.press('#model', 'Enter');
    await page.waitForFunction(() => window.__printed.length === 1);

    const devices = await devicesOf(page);
    assert.equal(devices.length, 2);
    assert.deepEqual(devices[0], OTHER_UNIT);
    const report = {
      id: NOW_MS + 1,
      inspectionDate: '2024-08-31',
      notes: 'Montaż / pierwsze uruchomienie urządzenia.',
      actions: [],
      nextServiceDate: '2025-02-28',
      type: 'install',
      gasType: null,
      gasAmount: null,
    };
    const expected = {
      id: NOW_MS,
      serviceHistory: [],
      reports: [report],
      clientId: String(ANNA.id),
      model: 'Daikin',
      indoorSerial: 'IN-9',
      outdoorSerial: 'OUT-9',
      location: 'strych',
      installDate: '2024-08-31',
      intervalYears: '6',
      warrantyYears: '2',
      extraGas: '0,35',
      refrigerantType: 'R32',
      installLength: '7',
      heightDiff: '3',
      leakTest: 'tak',
      leakTestPressure: '25',
      vacuumTest: 'nie',
      vacuumPressure: '0,2',
      pressureCooling: '8',
      pressureHeating: '20',
      deviceNotes: 'pierwsza\ndruga',
      factoryCharge: '1,10 kg',
      hermeticSystem: 'nie',
      leakDetection: 'tak',
    };
    // Compared as text so the field order counts too.
    assert.equal(JSON.stringify(devices[1]), JSON.stringify(expected));

    const [printed] = await page.evaluate(() => window.__printed);
    assert.match(printed, /PROTOKÓŁ MONTAŻU \/ INSTALACJI/);
    assert.match(printed, /Anna Kowalska/);
    assert.match(printed, /IN-9/);

    // Cleared, still in add mode, client kept, the new row listed.
    const values = await formValues(page);
    assert.deepEqual(values, {
      ...Object.fromEntries(FIELD_IDS.map((id) => [id, ''])),
      intervalYears: '12',
      warrantyYears: '0',
      hermeticSystem: 'nie',
      leakDetection: 'nie',
    });
    assert.deepEqual(await clientPanel(page), {
      value: String(ANNA.id),
      address: ANNA.address,
      nip: ANNA.nip,
      editEnabled: true,
    });
    assert.deepEqual(await cardState(page), {
      ...ADD_MODE,
      detailsShown: true,
      toggle: 'Ukryj szczegóły',
    });
    const rows = await page.$$eval('#devicesTableBody > tr', (trs) =>
      trs.map((tr) => tr.dataset.id),
    );
    assert.deepEqual(rows, [String(NOW_MS)]);
    assert.deepEqual(await messages(page), []);
  });

  test('"Data montażu" typed as 10.05.24 shows and is stored as 2024-05-10', async () => {
    const page = await openPage();
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#toggleDeviceDetailsBtn');
    await typeUnit(page, { ...MINIMAL, installDate: '' });
    // What the field holds once "10.05.24" is typed into it, whatever order it shows.
    await page.fill('#installDate', '0024-05-10');
    await page.focus('#installDate');
    await page.click('#model'); // the keyboard leaves the field
    await page.waitForFunction(() => document.getElementById('installDate').value !== '0024-05-10');
    assert.equal(await page.inputValue('#installDate'), '2024-05-10');
    await page.click('#submitBtn');
    assert.deepEqual(
      (await devicesOf(page)).map((unit) => unit.installDate),
      ['2024-05-10'],
    );
  });

  test('after the first save the yes/no selectors show nothing and store empty text', async () => {
    const page = await openPage();
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#toggleDeviceDetailsBtn');
    await typeUnit(page, MINIMAL);
    await page.click('#submitBtn');
    const shown = await page.$$eval('#leakTest, #vacuumTest', (els) =>
      els.map((el) => [el.value, el.selectedIndex]),
    );
    assert.deepEqual(shown, [
      ['', -1],
      ['', -1],
    ]);
    // The protocol's print takes the focus, as its dialog would; typing goes on after it.
    await page.waitForFunction(() => window.__printed.length === 1);

    await page.clock.setFixedTime(new Date(NOW_MS + 60_000));
    await typeUnit(page, MINIMAL);
    await page.click('#submitBtn');
    const [first, second] = await devicesOf(page);
    assert.deepEqual([first.leakTest, first.vacuumTest], ['nie', 'nie']);
    assert.deepEqual([second.leakTest, second.vacuumTest], ['', '']);
    assert.equal(second.id, NOW_MS + 60_000);
  });

  test('refusals: the page messages, nothing stored, the form keeps what was typed', async () => {
    const cases = [
      ['serials of spaces', String(ANNA.id), { indoorSerial: '   ' }, MSG_SERIALS],
      ['outdoor serial of spaces', String(ANNA.id), { outdoorSerial: ' ' }, MSG_SERIALS],
      ['no client', '', {}, MSG_REQUIRED],
      ['a year before 1900', String(ANNA.id), { installDate: '1850-05-10' }, MSG_BAD_INSTALL_DATE],
      [
        'unreadable factory charge',
        String(ANNA.id),
        { factoryCharge: '1,1 litra' },
        MSG_FACTORY_CHARGE,
      ],
    ];
    const page = await openPage();
    await page.click('#toggleDeviceDetailsBtn');
    for (const [name, clientId, fields, message] of cases) {
      await page.evaluate(() => (window.__messages.length = 0));
      await page.selectOption('#clientSelect', clientId);
      await typeUnit(page, { ...MINIMAL, ...fields });
      const typed = await formValues(page);
      await page.click('#submitBtn');
      assert.deepEqual(await messages(page), [message], name);
      assert.deepEqual(await formValues(page), typed, name);
    }
    assert.deepEqual(await devicesOf(page), []);
    assert.deepEqual(await page.evaluate(() => window.__printed), []);
  });

  test('the search text and the status filter survive a save', async () => {
    const page = await openPage();
    await page.fill('#searchClient', 'daikin');
    await page.selectOption('#statusFilter', 'ok');
    await page.selectOption('#clientSelect', String(ANNA.id));
    await page.click('#toggleDeviceDetailsBtn');
    await typeUnit(page, { ...MINIMAL, model: 'Daikin' });
    await page.click('#submitBtn');
    assert.equal(await page.inputValue('#searchClient'), 'daikin');
    assert.equal(await page.inputValue('#statusFilter'), 'ok');
    assert.equal((await devicesOf(page)).length, 1);
  });
});

describe('editing a unit', () => {
  test('fills every field, keeps the details hidden and shows the edit mode', async () => {
    const page = await openPage([STORED_UNIT, OTHER_UNIT]);
    await openForEditing(page, STORED_UNIT.id);
    assert.deepEqual(await cardState(page), {
      title: 'Edytuj parametry klimatyzacji',
      label: 'Edycja: Anna Kowalska – Daikin Perfera',
      submit: 'Zapisz zmiany',
      cancelShown: true,
      detailsShown: false,
      toggle: 'Pokaż szczegóły',
    });
    assert.deepEqual(await formValues(page), {
      model: 'Daikin Perfera',
      indoorSerial: 'IN-1',
      outdoorSerial: 'OUT-1',
      installLocation: 'salon',
      installDate: '2022-05-01',
      intervalYears: '12',
      warrantyYears: '5',
      extraGas: '0,2',
      refrigerantType: 'R32',
      installLength: '7',
      heightDiff: '3',
      leakTest: 'nie', // stored empty
      leakTestPressure: '25',
      vacuumTest: 'tak',
      vacuumPressure: '0,2',
      pressureCooling: '8',
      pressureHeating: '20',
      deviceNotes: 'linia 1\nlinia 2',
      // Stored before the F-gas fields existed.
      factoryCharge: '',
      hermeticSystem: 'nie',
      leakDetection: 'nie',
    });
    assert.equal((await clientPanel(page)).value, String(ANNA.id));
    // The list is not redrawn: the details row stays open.
    assert.equal(await page.locator('#devicesTableBody tr.details-row').count(), 1);
  });

  test('saving keeps id, reports, history and unknown fields and can move the unit', async () => {
    const page = await openPage([STORED_UNIT, OTHER_UNIT]);
    await openForEditing(page, STORED_UNIT.id);
    await page.click('#toggleDeviceDetailsBtn');
    await page.fill('#model', ' Daikin Emura ');
    await page.selectOption('#clientSelect', String(BOGDAN.id));
    await page.click('#submitBtn');

    const [saved, other] = await devicesOf(page);
    assert.deepEqual(other, OTHER_UNIT);
    const expected = {
      ...STORED_UNIT,
      clientId: String(BOGDAN.id),
      model: 'Daikin Emura',
      leakTest: 'nie',
      factoryCharge: '',
      hermeticSystem: 'nie',
      leakDetection: 'nie',
    };
    assert.equal(JSON.stringify(saved), JSON.stringify(expected));
    assert.deepEqual(await cardState(page), {
      ...ADD_MODE,
      detailsShown: true,
      toggle: 'Ukryj szczegóły',
    });
    assert.deepEqual(await messages(page), []);
    assert.deepEqual(await page.evaluate(() => window.__printed), []);
    // Redrawn for the selected client, whose units now include the moved one.
    const rows = await page.$$eval('#devicesTableBody > tr', (trs) =>
      trs.map((tr) => tr.dataset.id),
    );
    assert.deepEqual(rows, [String(STORED_UNIT.id), String(OTHER_UNIT.id)]);
  });

  test('drop-downs: defaults for missing values, an unknown value reads as empty', async () => {
    const sparse = {
      id: 42,
      clientId: String(ANNA.id),
      model: 'X',
      indoorSerial: 'a',
      outdoorSerial: 'b',
      installDate: '2024-01-01',
      warrantyYears: '',
      refrigerantType: 'R22',
    };
    const page = await openPage([sparse]);
    await openForEditing(page, 42);
    const values = await formValues(page);
    assert.deepEqual(
      [values.intervalYears, values.warrantyYears, values.refrigerantType, values.vacuumTest],
      ['12', '', '', 'nie'],
    );
    await page.click('#submitBtn');
    const [saved] = await devicesOf(page);
    assert.deepEqual(
      [saved.intervalYears, saved.warrantyYears, saved.refrigerantType, saved.leakTest],
      ['12', '', '', 'nie'],
    );
  });

  test('a unit deleted meanwhile: the user is told, the form keeps the edit, nothing stored', async () => {
    const page = await openPage([STORED_UNIT, OTHER_UNIT]);
    await openForEditing(page, STORED_UNIT.id);
    await page.click('#devicesTableBody tr.details-row [data-action="delete-device"]');
    await page.waitForFunction(
      () => document.querySelectorAll('#devicesTableBody > tr').length === 1,
    );
    await page.click('#submitBtn');
    assert.deepEqual(await devicesOf(page), [OTHER_UNIT]);
    assert.deepEqual(await messages(page), ['Nie znaleziono tej klimatyzacji.']);
    assert.equal((await cardState(page)).submit, 'Zapisz zmiany', 'still editing');
    assert.equal((await formValues(page)).model, STORED_UNIT.model, 'what was typed stays');
  });

  test('"Anuluj edycję" clears the form and returns to add mode without redrawing', async () => {
    const page = await openPage([STORED_UNIT]);
    await openForEditing(page, STORED_UNIT.id);
    await page.click('#cancelEditBtn');
    assert.deepEqual((await cardState(page)).submit, ADD_MODE.submit);
    assert.equal((await cardState(page)).cancelShown, false);
    assert.equal((await formValues(page)).model, '');
    assert.equal(await page.locator('#devicesTableBody tr.details-row').count(), 1);
    // Back in add mode, a save adds a new unit rather than changing the old one.
    await page.click('#toggleDeviceDetailsBtn');
    await page.clock.setFixedTime(new Date(NOW_MS + 1000));
    await typeUnit(page, MINIMAL);
    await page.click('#submitBtn');
    const devices = await devicesOf(page);
    assert.deepEqual(devices[0], STORED_UNIT);
    assert.equal(devices[1].id, NOW_MS + 1000);
  });

  test('a unit without a client clears the selection; clearing keeps the client', async () => {
    const orphan = {
      ...STORED_UNIT,
      id: 77,
      clientId: '',
      model: 'Bez klienta',
      client: undefined,
    };
    const page = await openPage([orphan, STORED_UNIT]);
    await openForEditing(page, STORED_UNIT.id);
    assert.equal((await clientPanel(page)).value, String(ANNA.id));
    // The list still shows every unit; switch the form to the one without a client.
    await page.click('#devicesTableBody tr[data-id="77"] [data-action="details"]');
    await page.click('#devicesTableBody tr.details-row [data-action="edit"]');
    await page.waitForFunction(() =>
      document.getElementById('formModeLabel').textContent.endsWith('Bez klienta'),
    );
    assert.deepEqual(await clientPanel(page), {
      value: '',
      address: '',
      nip: '',
      editEnabled: false,
    });
    assert.equal((await cardState(page)).label, 'Edycja:  – Bez klienta');

    await page.selectOption('#clientSelect', String(BOGDAN.id));
    await page.click('#cancelEditBtn');
    assert.deepEqual(await clientPanel(page), {
      value: String(BOGDAN.id),
      address: BOGDAN.address,
      nip: '',
      editEnabled: true,
    });
  });
});

describe('the F-gas fields', () => {
  const line = (page) => page.textContent('#fgasFormLine');

  test('the line follows what is typed; "Edytuj" fills the fields and a clear resets them', async () => {
    const unit = {
      ...STORED_UNIT,
      factoryCharge: '24',
      hermeticSystem: 'tak',
      leakDetection: 'tak',
    };
    const page = await openPage([unit]);
    await page.click('#toggleDeviceDetailsBtn');
    await typeUnit(page, { refrigerantType: 'R410A', factoryCharge: '2,05', extraGas: '350 g' });
    assert.equal(
      await line(page),
      'Razem 2,40 kg R410A = 5,01 t CO2e: kontrola szczelności co 12 miesięcy',
    );
    await typeUnit(page, { leakDetection: 'tak' });
    assert.equal(
      await line(page),
      'Razem 2,40 kg R410A = 5,01 t CO2e: kontrola szczelności co 24 miesiące',
    );
    await typeUnit(page, { hermeticSystem: 'tak' });
    assert.match(await line(page), /= 5,01 t CO2e: kontrola szczelności nie jest wymagana$/);
    await typeUnit(page, { factoryCharge: 'dużo' });
    assert.match(await line(page), /^Podaj fabryczną ilość czynnika/);

    await openForEditing(page, unit.id);
    const values = await formValues(page);
    assert.deepEqual(
      [values.factoryCharge, values.hermeticSystem, values.leakDetection],
      ['24', 'tak', 'tak'],
    );
    // 24 kg + 0,2 kg of R32: 16,34 t; its interval of 12 months doubled.
    assert.equal(
      await line(page),
      'Razem 24,20 kg R32 = 16,34 t CO2e: kontrola szczelności co 24 miesiące',
    );
    await page.click('#cancelEditBtn');
    const cleared = await formValues(page);
    assert.deepEqual(
      [cleared.factoryCharge, cleared.hermeticSystem, cleared.leakDetection],
      ['', 'nie', 'nie'],
    );
    assert.match(await line(page), /^Wybierz rodzaj czynnika/);
  });

  test('an edit that makes the factory charge unreadable is refused and stores nothing', async () => {
    const page = await openPage([STORED_UNIT]);
    await openForEditing(page, STORED_UNIT.id);
    await page.click('#toggleDeviceDetailsBtn');
    await typeUnit(page, { factoryCharge: '<b>1,1</b>', model: 'Nowy' });
    await page.click('#submitBtn');
    assert.deepEqual(await messages(page), [MSG_FACTORY_CHARGE]);
    assert.deepEqual(await devicesOf(page), [STORED_UNIT]);
    assert.equal((await formValues(page)).factoryCharge, '<b>1,1</b>');
    assert.equal((await cardState(page)).submit, 'Zapisz zmiany', 'still editing');
  });
});
