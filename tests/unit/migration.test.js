import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openMemoryStore } from '../support/memory-storage.js';
import { CLIENTS_KEY, STORAGE_KEY } from '../../page/records/store.js';
import { migrateLegacyDevicesToClients } from '../../page/records/migration.js';

const NOW = 1718000000000;

/** Runs the migration on the given lists with a fixed clock and a scripted random source. */
async function migrate({ devices, clients, randoms = [0], refuse = [] }) {
  const initial = {};
  if (devices !== undefined) initial[STORAGE_KEY] = JSON.stringify(devices);
  if (clients !== undefined) initial[CLIENTS_KEY] = JSON.stringify(clients);
  const env = await openMemoryStore(initial);
  for (const key of refuse) env.refuse.add(key);
  const writes = [];
  const setItem = env.storage.setItem;
  env.storage.setItem = (key, value) => {
    writes.push(key);
    setItem(key, value);
  };
  let draw = 0;
  const refused = await migrateLegacyDevicesToClients({
    now: () => NOW,
    randomBelow: (limit) => {
      assert.equal(limit, 1000);
      return randoms[draw++ % randoms.length];
    },
  });
  const store = env.snapshot();
  assert.deepEqual(env.messages, [], 'the records show nothing themselves');
  return {
    writes,
    messages: refused.map((result) => result.message),
    store,
    devices: store[STORAGE_KEY] === undefined ? undefined : JSON.parse(store[STORAGE_KEY]),
    clients: store[CLIENTS_KEY] === undefined ? undefined : JSON.parse(store[CLIENTS_KEY]),
  };
}

test('nothing to migrate: nothing is saved', async () => {
  const cases = {
    'empty store': {},
    'empty device list': { devices: [] },
    'device list is not a list': { devices: 'tekst' },
    'no legacy data anywhere': {
      devices: [{ id: 1 }, { id: 2, clientId: '', client: '' }, { id: 3, clientId: 0 }],
    },
    'legacy data only on devices that have a client': {
      devices: [
        { id: 1, clientId: 5, client: 'Jan' },
        { id: 2, clientId: '5', phone: '600' },
      ],
      clients: [{ id: 5, name: 'Jan' }],
    },
  };
  for (const [name, input] of Object.entries(cases)) {
    const result = await migrate(input);
    assert.deepEqual(result.writes, [], name);
  }
});

test('legacy devices get clients; equal owners differing in case and blanks share one', async () => {
  const { devices, clients, writes, messages } = await migrate({
    devices: [
      {
        id: 1,
        client: ' Jan Kowalski ',
        phone: '600 100 200',
        email: 'Jan@X.pl',
        address: 'Ul. Długa 1',
      },
      {
        id: 2,
        client: 'jan kowalski',
        phone: '600 100 200 ',
        email: 'jan@x.PL',
        address: 'ul. długa 1',
      },
      { id: 3, clientId: '77', client: 'Ignorowany' },
      { id: 4, client: 'Anna', address: 'Kraków' },
    ],
    randoms: [7, 300],
  });
  assert.deepEqual(writes, [CLIENTS_KEY, STORAGE_KEY]);
  assert.deepEqual(messages, []);
  assert.deepEqual(clients, [
    {
      id: NOW + 7,
      name: ' Jan Kowalski ',
      address: 'Ul. Długa 1',
      phone: '600 100 200',
      email: 'Jan@X.pl',
      notes: '',
    },
    { id: NOW + 300, name: 'Anna', address: 'Kraków', phone: '', email: '', notes: '' },
  ]);
  // Field order of a migrated client record.
  assert.deepEqual(Object.keys(clients[0]), ['id', 'name', 'address', 'phone', 'email', 'notes']);
  assert.deepEqual(
    devices.map((d) => d.clientId),
    [NOW + 7, NOW + 7, '77', NOW + 300],
  );
  assert.equal(typeof devices[0].clientId, 'number');
  // Legacy fields stay on the record.
  assert.equal(devices[0].client, ' Jan Kowalski ');
});

test('a legacy device is matched to an existing client only when that client has no NIP', async () => {
  const owner = { name: 'Jan', phone: '600', email: '', address: 'Gdańsk' };
  const { devices, clients } = await migrate({
    clients: [
      { id: 10, ...owner, nip: '123-456-78-90', notes: '' },
      { id: 11, ...owner, notes: '' },
      { id: '12', ...owner, nip: '', notes: '' },
      { id: 20, name: 'Ewa', phone: '', email: '', address: '', nip: '5', notes: '' },
    ],
    devices: [
      { id: 1, client: 'JAN', phone: '600', address: 'gdańsk ' },
      { id: 2, client: 'Ewa' },
    ],
    randoms: [1],
  });
  // The later of two equal existing clients wins, with its id as stored.
  assert.equal(devices[0].clientId, '12');
  assert.equal(devices[1].clientId, NOW + 1);
  assert.equal(clients.length, 5);
  assert.equal(clients[4].name, 'Ewa');
});

test('devices without legacy data share one empty client once any device has legacy data', async () => {
  const { devices, clients } = await migrate({
    devices: [{ id: 1 }, { id: 2, client: 'Jan' }, { id: 3, clientId: null, client: '' }],
    randoms: [0, 5, 9],
  });
  assert.deepEqual(clients, [
    { id: NOW, name: '', address: '', phone: '', email: '', notes: '' },
    { id: NOW + 5, name: 'Jan', address: '', phone: '', email: '', notes: '' },
  ]);
  assert.deepEqual(
    devices.map((d) => d.clientId),
    [NOW, NOW + 5, NOW],
  );
});

test('an existing client with all key parts empty takes the devices without legacy data', async () => {
  const { devices, clients } = await migrate({
    clients: [{ id: 3, name: '', address: '', phone: '', email: '', nip: '', notes: 'x' }],
    devices: [{ id: 1 }, { id: 2, email: 'a@b.pl' }],
  });
  assert.equal(devices[0].clientId, 3);
  assert.equal(clients.length, 2);
});

test('all or nothing: a refused save of either list leaves both as they were', async () => {
  const clients = [{ id: 1, name: 'Stary' }];
  const devices = [{ id: 1, client: 'Jan' }];
  const cases = [
    [CLIENTS_KEY, 'Błąd zapisu klientów w przeglądarce.'],
    [STORAGE_KEY, 'Błąd zapisu danych w przeglądarce.'],
  ];
  for (const [key, message] of cases) {
    const result = await migrate({ clients, devices, refuse: [key] });
    assert.deepEqual(result.messages, [message], key);
    assert.deepEqual(result.clients, clients, `${key}: no client half-added`);
    assert.deepEqual(result.devices, devices, `${key}: no unit pointing at a missing client`);
  }
});

test('nothing is migrated while the client list cannot be read', async () => {
  for (const text of ['[{"id":1,"name":"Ucięty"', '{"id":1}', '7']) {
    const env = await openMemoryStore({
      [CLIENTS_KEY]: text,
      [STORAGE_KEY]: JSON.stringify([{ id: 1, client: 'Jan' }]),
    });
    const before = env.snapshot();
    assert.deepEqual(await migrateLegacyDevicesToClients(), []);
    assert.deepEqual(env.snapshot(), before, text);
  }
});

test('a second run changes nothing and saves nothing', async () => {
  const first = await migrate({ devices: [{ id: 1, client: 'Jan' }, { id: 2 }], randoms: [4, 8] });
  const second = await migrate({ devices: first.devices, clients: first.clients, randoms: [1] });
  assert.deepEqual(second.writes, []);
  assert.deepEqual(second.store, first.store);
});

test('new client ids never repeat an existing or new id, even when the random draw repeats', async () => {
  const { devices, clients } = await migrate({
    clients: [
      { id: NOW, name: 'Zajęty' },
      { id: String(NOW + 1), name: 'Zajęty tekstem' },
    ],
    devices: [
      { id: 1, client: 'A' },
      { id: 2, client: 'B' },
      { id: 3, client: 'C' },
    ],
    randoms: [0],
  });
  const ids = clients.map((c) => String(c.id));
  assert.equal(new Set(ids).size, ids.length);
  assert.deepEqual(
    clients.slice(2).map((c) => c.id),
    [NOW + 2, NOW + 3, NOW + 4],
  );
  assert.deepEqual(
    devices.map((d) => d.clientId),
    [NOW + 2, NOW + 3, NOW + 4],
  );
});

test('non-record entries in the stored lists are passed over', async () => {
  const { devices, clients } = await migrate({
    clients: [null, 5, { id: 9, name: 'Jan', address: '', phone: '', email: '' }],
    devices: [null, 'x', { id: 1, client: 'jan' }],
  });
  assert.deepEqual(devices, [null, 'x', { id: 1, client: 'jan', clientId: 9 }]);
  assert.equal(clients.length, 3);
});
