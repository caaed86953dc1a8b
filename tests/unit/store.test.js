import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openMemoryStore } from '../support/memory-storage.js';
import {
  BACKUP_DIR_KEY,
  CLIENTS_KEY,
  COMPANY_KEY,
  STORAGE_KEY,
  buildClientKey,
  getClientById,
  loadClientById,
  loadClients,
  loadCompany,
  loadDevice,
  loadDeviceByIdText,
  loadDevices,
  saveClients,
  saveClientsWithDevices,
  saveCompany,
  saveDevice,
  saveDevices,
} from '../../page/records/store.js';

test('keys', () => {
  assert.deepEqual(
    [STORAGE_KEY, CLIENTS_KEY, COMPANY_KEY, BACKUP_DIR_KEY],
    [
      'serwis_urzadzen_lista_v1',
      'serwis_klienci_v1',
      'serwis_dane_firmy_v1',
      'selvork_backup_dir_v1',
    ],
  );
});

// stored text (undefined = key absent) -> [list loaders' result, company loader's result]
const LOAD_CASES = [
  [undefined, [], {}],
  ['', [], {}],
  ['{nie json', [], {}],
  ['null', [], {}],
  ['5', [], {}],
  ['"tekst"', [], {}],
  ['true', [], {}],
  ['{"name":"Firma"}', [], { name: 'Firma' }],
  ['[]', [], []],
  ['[{"id":1},null,7]', [{ id: 1 }, null, 7], [{ id: 1 }, null, 7]],
];

test('loads read every stored text without a message and leave it untouched', async () => {
  for (const [text, list, company] of LOAD_CASES) {
    const initial =
      text === undefined ? {} : { [STORAGE_KEY]: text, [CLIENTS_KEY]: text, [COMPANY_KEY]: text };
    const { messages, snapshot } = await openMemoryStore(initial);
    assert.deepEqual(loadDevices(), list, `devices from ${text}`);
    assert.deepEqual(loadClients(), list, `clients from ${text}`);
    assert.deepEqual(loadCompany(), company, `company from ${text}`);
    assert.deepEqual(messages, []);
    assert.deepEqual(snapshot(), initial);
  }
});

test('loads give fresh records each time, and a save shows in the next load', async () => {
  await openMemoryStore({ [STORAGE_KEY]: '[{"id":1}]' });
  loadDevices().push({ id: 2 });
  assert.deepEqual(loadDevices(), [{ id: 1 }]);
  const saving = saveDevices([]);
  assert.deepEqual(loadDevices(), [{ id: 1 }], 'not before the store has taken it');
  assert.equal((await saving).ok, true);
  assert.deepEqual(loadDevices(), []);
});

test('a save of a list while another of it is under way is refused, others go on', async () => {
  const { snapshot } = await openMemoryStore({});
  const first = saveDevices([{ id: 1 }]);
  const company = saveCompany({ name: 'Chłód' });
  const second = await saveClientsWithDevices({ clients: [], devices: [{ id: 2 }] });
  assert.equal(second.ok, false);
  assert.equal(second.message, 'Poprzedni zapis jeszcze trwa. Spróbuj ponownie za chwilę.');
  assert.deepEqual([(await first).ok, (await company).ok], [true, true]);
  assert.deepEqual(snapshot(), {
    [STORAGE_KEY]: '[{"id":1}]',
    [COMPANY_KEY]: '{"name":"Chłód"}',
  });
  assert.equal((await saveDevices([{ id: 3 }])).ok, true, 'once it is done');
});

test('saves write compact JSON with non-ASCII letters as themselves', async () => {
  const { snapshot, messages } = await openMemoryStore({ [STORAGE_KEY]: '[]' });
  const written = await Promise.all([
    saveDevices([{ id: 1, location: 'Łódź, ul. Źródlana 3', reports: [] }]),
    saveClients([{ id: 2, name: 'Żaneta' }]),
    saveCompany({ name: 'Chłód', nip: '' }),
  ]);
  assert.deepEqual(
    written.map((result) => result.ok),
    [true, true, true],
  );
  assert.deepEqual(snapshot(), {
    [STORAGE_KEY]: '[{"id":1,"location":"Łódź, ul. Źródlana 3","reports":[]}]',
    [CLIENTS_KEY]: '[{"id":2,"name":"Żaneta"}]',
    [COMPANY_KEY]: '{"name":"Chłód","nip":""}',
  });
  await saveCompany();
  assert.equal(snapshot()[COMPANY_KEY], '{}');
  // A list is stored exactly as JSON.stringify writes it, holes and all.
  const odd = [{ a: 'ą' }, undefined, () => 1, null, [1, [2]], 'x'];
  odd.length = 8;
  await saveDevices(odd);
  assert.equal(snapshot()[STORAGE_KEY], JSON.stringify(odd));
  assert.deepEqual(messages, []);
});

test('a refused save answers with its message, shows nothing and keeps the previous text', async () => {
  const cases = [
    [STORAGE_KEY, () => saveDevices([{ id: 9 }]), 'Błąd zapisu danych w przeglądarce.'],
    [CLIENTS_KEY, () => saveClients([{ id: 9 }]), 'Błąd zapisu klientów w przeglądarce.'],
    [COMPANY_KEY, () => saveCompany({ name: 'X' }), 'Błąd zapisu danych firmy w przeglądarce.'],
  ];
  for (const [key, save, message] of cases) {
    const { refuse, messages, snapshot } = await openMemoryStore({ [key]: '[]' });
    refuse.add(key);
    const written = await save();
    assert.equal(written.ok, false, 'the caller learns that nothing was written');
    assert.equal(written.message, message);
    assert.deepEqual(messages, []);
    assert.equal(snapshot()[key], '[]');
    assert.deepEqual(key === COMPANY_KEY ? loadCompany() : loadClients().concat(loadDevices()), []);
  }
});

test('clients and devices saved together are both written or neither', async () => {
  const before = { [CLIENTS_KEY]: '[{"id":1}]', [STORAGE_KEY]: '[{"id":2,"clientId":1}]' };
  const lists = { clients: [], devices: [] };
  for (const key of [CLIENTS_KEY, STORAGE_KEY]) {
    const { refuse, snapshot } = await openMemoryStore(before);
    refuse.add(key);
    const result = await saveClientsWithDevices(lists);
    assert.equal(result.ok, false);
    assert.equal(result.key, key);
    assert.deepEqual(snapshot(), before, `${key} refused`);
  }
  const { snapshot } = await openMemoryStore(before);
  assert.equal((await saveClientsWithDevices(lists)).ok, true);
  assert.deepEqual(snapshot(), { [CLIENTS_KEY]: '[]', [STORAGE_KEY]: '[]' });
});

test('one unit is read alone and saved in its place, ids matched by value and type', async () => {
  const units = [
    { id: 1, model: 'A' },
    { model: 'bez id', id: '1' },
    null,
    { id: 1, model: 'drugi z id 1' },
    { id: 'x"y', model: 'Ż' },
  ];
  const { snapshot } = await openMemoryStore({ [STORAGE_KEY]: JSON.stringify(units) });
  assert.deepEqual(loadDevice(1), units[0], 'the first of a repeated id');
  assert.deepEqual(loadDevice('1'), units[1], 'text is not a number');
  assert.deepEqual(loadDevice('x"y'), units[4]);
  assert.equal(loadDevice(2), null);
  loadDevice(1).model = 'zmieniony';
  assert.equal(loadDevice(1).model, 'A', 'a fresh record each time');

  const expected = structuredClone(units);
  const cases = [
    [{ id: 1, model: 'B' }, {}, () => (expected[0] = { id: 1, model: 'B' })],
    [{ id: '1', model: 'C' }, {}, () => (expected[1] = { id: '1', model: 'C' })],
    [{ id: 7, model: 'nowy' }, {}, () => expected.push({ id: 7, model: 'nowy' })],
    [
      { id: 1, model: 'też nowy' },
      { asNew: true },
      () => expected.push({ id: 1, model: 'też nowy' }),
    ],
  ];
  for (const [unit, how, expect] of cases) {
    assert.equal((await saveDevice(unit, how)).ok, true);
    expect();
    assert.equal(snapshot()[STORAGE_KEY], JSON.stringify(expected), unit.model);
    assert.deepEqual(loadDevices(), expected, unit.model);
  }
  assert.deepEqual(loadDevice(7), { id: 7, model: 'nowy' }, 'found once saved');
});

test('a unit list that is not the JSON the page writes is still saved whole', async () => {
  const { snapshot } = await openMemoryStore({ [STORAGE_KEY]: '[ {"id":1} ,{"id":2}]' });
  assert.deepEqual(loadDevice(2), { id: 2 });
  assert.equal((await saveDevice({ id: 2, model: 'X' })).ok, true);
  assert.equal(snapshot()[STORAGE_KEY], '[{"id":1},{"id":2,"model":"X"}]');
});

test('getClientById matches ids by their text form', () => {
  const a = { id: 1700000000001, name: 'A' };
  const zero = { id: 0, name: 'Zero' };
  const text = { id: '55', name: 'Tekst' };
  const later = { id: 1700000000001, name: 'A later' };
  const clients = [null, 'x', 7, [1], { name: 'bez id' }, zero, a, text, later];
  const cases = [
    [1700000000001, a],
    ['1700000000001', a],
    [55, text],
    ['55', text],
    [0, zero],
    ['0', zero],
    ['', null],
    [null, null],
    [undefined, null],
    ['999', null],
  ];
  for (const [id, expected] of cases) assert.equal(getClientById(clients, id), expected, `${id}`);
  assert.equal(getClientById(undefined, 1), null);
  assert.equal(getClientById(null, '1'), null);
});

test('a unit and a client are read alone by the text of their id, the first one that has it', async () => {
  const units = [null, { model: 'bez id' }, { id: 1, model: 'A' }, { id: '1', model: 'B' }, 7];
  const clients = [[1], { name: 'bez id' }, { id: 0, name: 'Zero' }, { id: '55', name: 'T' }];
  const deviceCases = [
    ['1', units[2]],
    ['', units[1]],
    ['2', null],
    ['7', null],
  ];
  const clientCases = [0, '0', 55, '55', '', null, undefined, '1'];
  // As the page writes the lists, and as another program may have: the same answers.
  for (const write of [JSON.stringify, (list) => ` ${JSON.stringify(list, null, 1)}`]) {
    await openMemoryStore({ [STORAGE_KEY]: write(units), [CLIENTS_KEY]: write(clients) });
    for (const [idText, expected] of deviceCases) {
      assert.deepEqual(loadDeviceByIdText(idText), expected, `unit ${idText}`);
    }
    for (const id of clientCases) {
      assert.deepEqual(loadClientById(id), getClientById(clients, id), `client ${id}`);
    }
  }
  assert.equal((await saveDevice({ id: 1, model: 'C' })).ok, true);
  assert.deepEqual(loadDeviceByIdText('1'), { id: 1, model: 'C' }, 'the saved unit');
});

test('getClientById with an empty id does not look at the list', () => {
  const trap = new Proxy([], {
    get() {
      throw new Error('list read');
    },
  });
  assert.equal(getClientById(trap, ''), null);
  assert.equal(getClientById(trap, undefined), null);
});

test('buildClientKey', () => {
  const cases = [
    [
      { name: 'Jan', phone: '600', email: 'J@X.PL', address: 'Ul. A', nip: '1' },
      'jan|600|j@x.pl|ul. a|1',
    ],
    [{ client: 'Legacy Jan', phone: '600' }, 'legacy jan|600|||'],
    [{ name: '', client: 'Legacy' }, 'legacy||||'],
    [{ name: 'Nowy', client: 'Stary' }, 'nowy||||'],
    [{ name: '\u00a0 Jan\n\t', email: ' \u00a0X@Y.PL\r\n' }, 'jan||x@y.pl||'],
    [{ name: 'ŻÓŁW', address: 'ŁÓDŹ' }, 'żółw|||łódź|'],
    [{}, '||||'],
    [{ name: null, phone: 600100200 }, '|600100200|||'],
  ];
  for (const [record, key] of cases) assert.equal(buildClientKey(record), key);
});
