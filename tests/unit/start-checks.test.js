import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openMemoryStore } from '../support/memory-storage.js';
import {
  CLIENTS_KEY,
  COMPANY_KEY,
  STORAGE_KEY,
  keepUnreadTextsWith,
  moveUnreadTextsOut,
  saveClients,
  saveCompany,
  saveDevices,
} from '../../page/records/store.js';
import { keepUnreadTexts, repairRepeatedIds } from '../../page/records/start-checks.js';

const keptKeys = (snapshot) =>
  Object.keys(snapshot).filter((key) => key.includes('__nieczytelne_'));

// Stored text each record key cannot read, and a save that would replace it.
const UNREAD = [
  [CLIENTS_KEY, '[{"id":1,"name":"Anna"},{"id":2,"na', () => saveClients([{ id: 3 }])],
  [STORAGE_KEY, '{"id":5,"model":"X"}', () => saveDevices([{ id: 6 }])],
  [COMPANY_KEY, '"Firma"', () => saveCompany({ name: 'Nowa' })],
  [CLIENTS_KEY, '42', () => saveClients([])],
];

test('unread text is kept under its own key before a save replaces it, once', async () => {
  for (const [key, text, save] of UNREAD) {
    const env = await openMemoryStore({ [key]: text });
    assert.equal((await save()).ok, true);
    assert.equal((await save()).ok, true, 'a second save over readable text copies nothing');
    const kept = keptKeys(env.snapshot());
    assert.equal(kept.length, 1, text);
    assert.match(
      kept[0],
      new RegExp(`^${key}__nieczytelne_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$`),
    );
    assert.equal(env.snapshot()[kept[0]], text, 'the copy holds the text as it was');
  }
});

test('at start the copy is made and named to the user; later starts reuse it', async () => {
  const env = await openMemoryStore({
    [CLIENTS_KEY]: '[{"id":1,"name":"Anna"},{"id":2,"na',
    [STORAGE_KEY]: '[]',
    [COMPANY_KEY]: 'null',
  });
  const notice = await keepUnreadTexts();
  const [kept] = keptKeys(env.snapshot());
  assert.match(notice, /^Części zapisanych danych nie da się odczytać/);
  assert.ok(notice.includes(`- lista klientów: zachowano pod kluczem „${kept}”`), notice);
  assert.doesNotMatch(notice, /klimatyzacji|firmy:/, 'readable and empty keys are not named');
  assert.equal(await keepUnreadTexts(), notice, 'told again while the text stays unread');
  assert.deepEqual(keptKeys(env.snapshot()), [kept], 'no second copy');
  assert.equal((await openMemoryStore({ [CLIENTS_KEY]: '[]' })) && (await keepUnreadTexts()), '');
});

test('when no copy can be kept, the save is refused and the text stays', async () => {
  for (const [key, text, save] of UNREAD) {
    const env = await openMemoryStore({ [key]: text });
    const setItem = env.storage.setItem;
    env.storage.setItem = (name, value) => {
      if (name !== key) throw new Error('QuotaExceededError');
      setItem(name, value);
    };
    const result = await save();
    assert.equal(result.ok, false);
    assert.match(
      result.message,
      /^Błąd zapisu .*\nZapisanych tu wcześniej danych nie da się odczytać/,
    );
    assert.deepEqual(env.snapshot(), { [key]: text });
    assert.match(await keepUnreadTexts(), /nie udało się ich zachować osobno/);
  }
});

test('repeated ids: later records get fresh ones, units keep their client, nothing goes', async () => {
  const NOW = 1718000000000;
  const clients = [
    { id: 7, name: 'Pierwszy' },
    { id: '7', name: 'Drugi' },
    { id: NOW, name: 'Zajmuje zegar' },
    'śmieć',
  ];
  const devices = [
    {
      id: 5,
      clientId: 7,
      reports: [{ id: 1 }, { id: 1, notes: 'drugi' }, { notes: 'bez id' }, { notes: 'też' }],
    },
    { id: 5, clientId: '7' },
    { name: 'bez id' },
    { id: 5, clientId: 7, reports: [{ id: 1 }] },
  ];
  const env = await openMemoryStore({
    [CLIENTS_KEY]: JSON.stringify(clients),
    [STORAGE_KEY]: JSON.stringify(devices),
  });
  const logged = [];
  const warn = console.warn;
  console.warn = (...args) => logged.push(args);
  try {
    assert.deepEqual(await repairRepeatedIds({ now: () => NOW }), []);
  } finally {
    console.warn = warn;
  }
  const stored = env.snapshot();
  assert.deepEqual(JSON.parse(stored[STORAGE_KEY]), [
    {
      id: 5,
      clientId: 7,
      reports: [
        { id: 1 },
        { id: NOW, notes: 'drugi' },
        { notes: 'bez id' },
        { notes: 'też', id: NOW + 1 },
      ],
    },
    { id: NOW, clientId: '7' },
    { name: 'bez id', id: NOW + 1 },
    { id: NOW + 2, clientId: 7, reports: [{ id: 1 }] },
  ]);
  assert.deepEqual(JSON.parse(stored[CLIENTS_KEY]), [
    { id: 7, name: 'Pierwszy' },
    { id: NOW + 1, name: 'Drugi' },
    { id: NOW, name: 'Zajmuje zegar' },
    'śmieć',
  ]);
  assert.equal(logged.length, 2, 'each repaired list is logged');

  const before = env.snapshot();
  assert.deepEqual(await repairRepeatedIds({ now: () => NOW }), []);
  assert.deepEqual(env.snapshot(), before, 'unique ids: nothing saved');
});

test('with a place outside the store, unread text goes there and the store keeps none', async (t) => {
  const outside = new Map();
  let refuse = false;
  keepUnreadTextsWith(async (copyKey, text) => {
    if (refuse) throw 'disk full';
    outside.set(`${copyKey}.txt`, text);
    return `${copyKey}.txt`;
  });
  t.after(() => keepUnreadTextsWith(null));
  const old = `${STORAGE_KEY}__nieczytelne_2026-01-02_03-04-05`;
  const env = await openMemoryStore({ [CLIENTS_KEY]: '[{"id":1,"na', [old]: 'stary' });
  const notice = await keepUnreadTexts();
  const [file] = outside.keys();
  assert.ok(notice.includes(`- lista klientów: zachowano w pliku „${file}”`), notice);
  assert.match(notice, /okno „Kopie automatyczne”/);
  assert.deepEqual(keptKeys(env.snapshot()), [old], 'nothing new kept in the store');

  await moveUnreadTextsOut();
  assert.deepEqual(env.snapshot(), {}, 'the store keeps none of it');
  assert.equal(outside.get(`${old}.txt`), 'stary');
  assert.ok([...outside.values()].includes('[{"id":1,"na'));

  // A place that refuses: kept in the store, as without one.
  refuse = true;
  await openMemoryStore({ [CLIENTS_KEY]: '42' });
  assert.match(await keepUnreadTexts(), /zachowano pod kluczem/);
});
