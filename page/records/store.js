// The record store: every key's JSON text is loaded and saved whole. The texts are read
// from the store once, when the page starts, and kept in memory for drawing; a save
// changes that copy only after the store has taken the write, so what is drawn is always
// what is stored. A save never shows anything itself: it answers with a result, and the
// view that asked tells the user. Stored text that cannot be read is never replaced
// before a copy of it is kept under a key of its own.
import { localStamp, nowMs } from './clock.js';
import { saveRefusal } from './save-gate.js';
import { isQuotaError } from './storage-quota.js';
import { isRecord, textOf } from './text.js';

export const STORAGE_KEY = 'serwis_urzadzen_lista_v1';
export const CLIENTS_KEY = 'serwis_klienci_v1';
export const COMPANY_KEY = 'serwis_dane_firmy_v1';
export const BACKUP_DIR_KEY = 'selvork_backup_dir_v1';

/** What the user is told when the store refuses a key, by key. */
const REFUSAL_MESSAGES = {
  [STORAGE_KEY]: 'Błąd zapisu danych w przeglądarce.',
  [CLIENTS_KEY]: 'Błąd zapisu klientów w przeglądarce.',
  [COMPANY_KEY]: 'Błąd zapisu danych firmy w przeglądarce.',
};

/** Added under the refusal when the store refused for lack of room. */
export const STORE_FULL_TEXT =
  'Pamięć na dane jest pełna: zrób kopię przyciskiem „Kopia” i usuń zbędne wpisy.';

const NOT_KEPT_TEXT =
  'Zapisanych tu wcześniej danych nie da się odczytać, a nie udało się ich zachować ' +
  'osobno, więc nie zostały nadpisane.';

/** The JSON kind each record key holds; JSON null there holds nothing. */
const SHAPES = {
  [STORAGE_KEY]: Array.isArray,
  [CLIENTS_KEY]: Array.isArray,
  [COMPANY_KEY]: (value) => value !== null && typeof value === 'object',
};

/** The record keys, in the order the user is told about them. */
export const RECORD_KEYS = Object.freeze([CLIENTS_KEY, STORAGE_KEY, COMPANY_KEY]);

/** Unread text of a key is kept under the key, this mark and the time it was kept. */
const KEPT_MARK = '__nieczytelne_';

/**
 * What a save answers. A refused save (ok false) names its key and carries the message
 * to show and the store's own error.
 * @typedef {{ ok: boolean, key?: string, message?: string, reason?: unknown }} SaveResult
 */

/** @type {SaveResult} */
const SAVED = Object.freeze({ ok: true });

/**
 * @typedef {object} ClientRecord
 * @property {number} id
 * @property {string} name
 * @property {string} address
 * @property {string} phone
 * @property {string} email
 * @property {string} [nip]
 * @property {string} notes
 */

/**
 * One key's change in a write: its new text, or null to remove it. A list key also
 * carries the text of each entry, in order (`text` is '[' + the entries joined by ',' +
 * ']'), so a store that keeps entries apart writes only those that changed; `changed`,
 * when given, names the only places whose entry differs from the list as last written
 * (the others are the same, and the list only grew at its end).
 * @typedef {{ key: string, text: string | null, entries?: string[], changed?: number[] }} KeyChange
 */

/**
 * Where the texts live. `write` takes every change in one transaction and settles once
 * it is durable; when it refuses, nothing of it is stored, and the error it rejects with
 * may name the refused key (`refusedKey`, with the store's own error as `cause`).
 * @typedef {object} StoreBackend
 * @property {'indexeddb' | 'localstorage'} kind
 * @property {() => Promise<Map<string, string>>} readAll every key's text, in the store's order
 * @property {(changes: KeyChange[]) => Promise<void>} write
 * @property {(texts: Map<string, string>) => Promise<void>} replaceAll the whole store, at once
 * @property {(key: string) => string[] | null} [entriesOf] a list key's entries as stored,
 *   when the store keeps them apart
 */

/** @type {StoreBackend | null} */
let backend = null;
/** Every stored key's text, as the store last took it. */
let texts = new Map();
/**
 * Where the first entry of each id is in a list: by the id's value and type, and by the
 * id's text (ids in markup are text, stored ids may be numbers).
 * @typedef {{ byValue: Map<string, number>, byText: Map<string, number> }} ListPlaces
 */

/**
 * A list key's entries and where each id is, for the text they make; worked out when
 * first asked for, and kept from a save.
 * @type {Map<string, { text: string, entries: string[], places: ListPlaces | null }>}
 */
const lists = new Map();
/** The last write under way; each write starts after the one before has settled. */
let lastWrite = Promise.resolve();
/** Keys a write under way changes, with how many such writes there are. */
const keysInFlight = new Map();

const NOT_OPEN_TEXT = 'Dane nie zostały jeszcze wczytane, więc nic nie zostało zapisane.';
const STILL_SAVING_TEXT = 'Poprzedni zapis jeszcze trwa. Spróbuj ponownie za chwilę.';

/**
 * Reads every key from `chosen` and makes it the store that saves go to.
 * @param {StoreBackend} chosen
 */
export async function openStore(chosen) {
  const read = await chosen.readAll();
  backend = chosen;
  texts = read;
  lists.clear();
}

/** What kind of store the records live in now, null before it is open. */
export function storeKind() {
  return backend?.kind ?? null;
}

/** Every stored key with its text, in the store's order. */
export function storedTexts() {
  return texts.entries();
}

/**
 * Resolves once every write asked for so far has settled, and what its caller does next
 * (its message, its redraw) has run: a write asked for meanwhile is waited for too.
 */
export async function writesSettled() {
  let seen;
  do {
    seen = lastWrite;
    await seen;
    await nextTask();
  } while (seen !== lastWrite);
}

/** Resolves in a task of its own, after every promise reaction queued before it. */
function nextTask() {
  return new Promise((resolve) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = () => {
      port1.close();
      resolve(undefined);
    };
    port2.postMessage(null);
  });
}

/**
 * Runs `work` after every write before it has settled, so each write starts from what the
 * store holds.
 * @template T
 * @param {() => Promise<T>} work
 * @returns {Promise<T>}
 */
function serially(work) {
  if (writesUnderWay++ === 0) tellWriting(true);
  const run = lastWrite.then(work);
  lastWrite = run
    .then(
      () => {},
      () => {},
    )
    .then(() => {
      if (--writesUnderWay === 0) tellWriting(false);
    });
  return run;
}

/** How many writes are asked for and not yet settled. */
let writesUnderWay = 0;
/** @type {Array<(writing: boolean) => void>} */
const writingListeners = [];

/**
 * Calls `listener` with true when the store starts writing and with false once every
 * write has settled, so that whoever closes the page can wait for them.
 * @param {(writing: boolean) => void} listener
 */
export function whileWriting(listener) {
  writingListeners.push(listener);
}

/** @param {boolean} writing */
function tellWriting(writing) {
  for (const listener of writingListeners) {
    try {
      listener(writing);
    } catch (error) {
      console.error(error);
    }
  }
}

/** @type {Array<() => void>} */
const savedListeners = [];

/**
 * Calls `listener` after every save the store took, so what shows the store's state
 * follows it without each caller having to ask.
 * @param {() => void} listener
 */
export function afterEverySave(listener) {
  savedListeners.push(listener);
}

function tellListeners() {
  for (const listener of savedListeners) {
    try {
      listener();
    } catch (error) {
      console.error(error); // what shows the state never undoes a save
    }
  }
}

/** Stored text under a key, or null when absent. */
function readText(key) {
  return texts.get(key) ?? null;
}

/**
 * Reads a record key's text, stored or about to be: `{ value }` when it holds nothing
 * (absent, empty, JSON null) or JSON of the key's kind, null when it cannot be read.
 * @param {string} key one of RECORD_KEYS
 * @param {string | null | undefined} text
 * @returns {{ value: unknown } | null}
 */
export function parseStored(key, text) {
  if (!text) return { value: undefined };
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  return value === null || SHAPES[key](value) ? { value } : null;
}

/**
 * Whether a record key's stored text can be read. A list the store keeps as entries was
 * a list when it was written, entry by entry as JSON, so it is not parsed again for this:
 * a large register's text takes a while to parse.
 * @param {string} key one of RECORD_KEYS
 */
export function isReadable(key) {
  if (SHAPES[key] === Array.isArray && texts.has(key) && backend?.entriesOf?.(key)) return true;
  return parseStored(key, readText(key)) !== null;
}

/**
 * The list a record key's text holds: empty when it holds none or cannot be read.
 * @param {string} key one of RECORD_KEYS
 * @param {string | null} text
 * @returns {any[]}
 */
export function listOf(key, text) {
  const value = parseStored(key, text)?.value;
  return Array.isArray(value) ? value : [];
}

function readList(key) {
  return listOf(key, readText(key));
}

/**
 * Whether a store key holds a kept copy of unread text of a record key.
 * @param {string} name
 * @param {string} key one of RECORD_KEYS
 */
export function isKeptCopyOf(name, key) {
  return name.startsWith(key + KEPT_MARK);
}

/** The key that already keeps exactly this text of `key`, or ''. */
function existingCopy(key, text) {
  for (const [name, stored] of texts) {
    if (isKeptCopyOf(name, key) && stored === text) return name;
  }
  return '';
}

/**
 * The refusal of a write, naming the key the store refused (else the last one written).
 * @param {KeyChange[]} changes
 * @param {any} error
 * @returns {SaveResult}
 */
function refusal(changes, error) {
  const key = error?.refusedKey ?? changes.at(-1)?.key ?? '';
  const reason = error?.refusedKey === undefined ? error : error.cause;
  const refused =
    REFUSAL_MESSAGES[key] ?? textOf(reason instanceof Error ? reason.message : reason);
  const message = isQuotaError(reason) ? `${refused}\n${STORE_FULL_TEXT}` : refused;
  return { ok: false, key, message, reason };
}

/**
 * Hands changes to the store in one transaction; the copy in memory follows only once
 * the store has taken them.
 * @param {KeyChange[]} changes
 * @returns {Promise<SaveResult>}
 */
async function commit(changes) {
  if (backend === null) return refusal(changes, new Error(NOT_OPEN_TEXT));
  const refused = saveRefusal();
  if (refused)
    return { ok: false, key: changes.at(-1)?.key ?? '', message: refused, reason: refused };
  try {
    await backend.write(changes);
  } catch (error) {
    return refusal(changes, error);
  }
  for (const { key, text, entries } of changes) {
    if (text === null) texts.delete(key);
    else texts.set(key, text);
    if (text !== null && entries) lists.set(key, { text, entries, places: null });
    else lists.delete(key);
  }
  tellListeners();
  return SAVED;
}

/**
 * Keeps unread text somewhere other than the store, where it would take room for good:
 * given the key it would be kept under and the text, answers the name of what keeps it
 * now, or rejects. Set by the page where there is such a place (the host keeps it as a
 * file); without one, or when it fails, the text is kept under a key of its own.
 * @typedef {(copyKey: string, text: string) => Promise<string>} UnreadTextKeeper
 */

/** @type {UnreadTextKeeper | null} */
let unreadTextKeeper = null;

/** @param {UnreadTextKeeper | null} keeper null: kept in the store again */
export function keepUnreadTextsWith(keeper) {
  unreadTextKeeper = keeper;
}

/**
 * What keeping an unread text answers: where it went (`copyKey`, a store key, or the
 * keeper's name when `inFile`), else the reason it could not be kept.
 * @typedef {{ ok: boolean, copyKey?: string, inFile?: boolean, reason?: unknown }} KeptText
 */

/**
 * @param {string} key
 * @returns {Promise<KeptText>}
 */
async function keepNow(key) {
  const text = readText(key) ?? '';
  const found = existingCopy(key, text);
  if (found) return { ok: true, copyKey: found };
  const base = key + KEPT_MARK + localStamp(new Date(nowMs()));
  let copyKey = base;
  for (let n = 2; readText(copyKey) !== null; n++) copyKey = `${base}_${n}`;
  if (unreadTextKeeper) {
    try {
      return { ok: true, copyKey: await unreadTextKeeper(copyKey, text), inFile: true };
    } catch (error) {
      console.error(error); // kept in the store instead
    }
  }
  const kept = await commit([{ key: copyKey, text }]);
  return kept.ok ? { ok: true, copyKey } : { ok: false, reason: kept.reason };
}

/**
 * Moves each kept copy of unread text out of the store to the keeper, and lets go of a
 * record key's unread text once the keeper holds it, so the store keeps none of it.
 * Nothing happens without a keeper; what the keeper or the store refuses stays.
 * @returns {Promise<string[]>} the names the keeper gave the texts moved
 */
export function moveUnreadTextsOut() {
  return serially(async () => {
    if (!unreadTextKeeper) return [];
    const moved = [];
    for (const [name, text] of [...texts]) {
      const ofKey = RECORD_KEYS.find((key) => isKeptCopyOf(name, key));
      const unread = Object.hasOwn(SHAPES, name) && !isReadable(name);
      if (!ofKey && !unread) continue;
      let keptAs;
      try {
        keptAs = await unreadTextKeeper(
          unread ? name + KEPT_MARK + localStamp(new Date(nowMs())) : name,
          text,
        );
      } catch (error) {
        console.error(error);
        continue;
      }
      // A record key that cannot be read then holds nothing, as an unread list shows.
      if ((await commit([{ key: name, text: null }])).ok) moved.push(keptAs);
    }
    return moved;
  });
}

/**
 * Keeps the unread text of a record key under a key of its own (the key, a mark and the
 * local time), unless a copy of that same text is kept already.
 * @param {string} key one of RECORD_KEYS
 * @returns {Promise<KeptText>}
 */
export function keepUnreadText(key) {
  return serially(() => keepNow(key));
}

/**
 * Writes texts together; a refused write leaves every previous text. Text of a record
 * key that cannot be read is kept aside first, and while it cannot be kept nothing
 * replaces it. A save asked for while another of the same key is under way was worked
 * out from what is about to be replaced, so it is refused rather than let it undo that
 * one.
 * @param {KeyChange[]} changes
 * @returns {Promise<SaveResult>}
 */
function writeTexts(changes) {
  const busy = changes.find(({ key }) => keysInFlight.has(key));
  if (busy) return Promise.resolve({ ok: false, key: busy.key, message: STILL_SAVING_TEXT });
  for (const { key } of changes) keysInFlight.set(key, (keysInFlight.get(key) ?? 0) + 1);
  return serially(async () => {
    for (const { key } of changes) {
      if (!Object.hasOwn(SHAPES, key) || isReadable(key)) continue;
      const kept = await keepNow(key);
      if (!kept.ok) {
        const message = `${REFUSAL_MESSAGES[key]}\n${NOT_KEPT_TEXT}`;
        return { ok: false, key, message, reason: kept.reason };
      }
    }
    return commit(changes);
  }).finally(() => {
    for (const { key } of changes) {
      const left = (keysInFlight.get(key) ?? 1) - 1;
      if (left === 0) keysInFlight.delete(key);
      else keysInFlight.set(key, left);
    }
  });
}

/**
 * The members' texts of a list text, when the text is exactly the JSON of that list as the
 * page writes it; null otherwise.
 * @param {string} text
 * @returns {string[] | null}
 */
export function listEntries(text) {
  if (!text.startsWith('[')) return null;
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(value)) return null;
  const entries = value.map((member) => JSON.stringify(member));
  return `[${entries.join(',')}]` === text ? entries : null;
}

/** An id as a key that tells a number from its text, as stored ids are matched. */
const placeKey = (/** @type {unknown} */ id) => `${typeof id}:${String(id)}`;

/** The start of a member written by the page with its id first: `{"id":` and the id. */
const LEADING_ID = /^\{"id":(-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|"(?:[^"\\]|\\.)*")[,}]/;

/** @param {string} entry */
function idOfEntry(entry) {
  const leading = LEADING_ID.exec(entry);
  if (leading) return { id: JSON.parse(leading[1]) };
  if (!entry.startsWith('{')) return null; // no record: nothing to find
  const record = JSON.parse(entry);
  return Object.hasOwn(record, 'id') ? { id: record.id } : { id: undefined };
}

/**
 * A list key's entries as stored, with where each id is first found, or null when its
 * text is not a list the page wrote.
 * @param {string} key
 */
function storedList(key) {
  const text = readText(key) ?? '[]';
  let list = lists.get(key);
  if (list?.text !== text) {
    const entries =
      (text === readText(key) ? backend?.entriesOf?.(key) : null) ?? listEntries(text);
    if (!entries) return null;
    list = { text, entries, places: null };
    lists.set(key, list);
  }
  if (list.places === null) {
    /** @type {ListPlaces} */
    const places = { byValue: new Map(), byText: new Map() };
    list.entries.forEach((entry, i) => {
      const found = idOfEntry(entry);
      if (!found) return;
      if (!places.byValue.has(placeKey(found.id))) places.byValue.set(placeKey(found.id), i);
      if (!places.byText.has(textOf(found.id))) places.byText.set(textOf(found.id), i);
    });
    list.places = places;
  }
  return list;
}

/**
 * The first stored record of a list key that `matches`, read alone when the list's places
 * are known (`placeOf` finds it among them); null when there is none.
 * @param {string} key
 * @param {(record: Record<string, any>) => boolean} matches
 * @param {(places: ListPlaces) => number | undefined} placeOf
 * @returns {Record<string, any> | null}
 */
function storedRecord(key, matches, placeOf) {
  const list = storedList(key);
  if (list === null)
    return readList(key).find((record) => isRecord(record) && matches(record)) ?? null;
  const place = list.places ? placeOf(list.places) : undefined;
  return place === undefined ? null : JSON.parse(list.entries[place]);
}

/**
 * The first stored record of a list key whose id reads as `idText`, read alone; null
 * when there is none.
 * @param {string} key
 * @param {string} idText
 */
function recordByIdText(key, idText) {
  return storedRecord(
    key,
    (record) => textOf(record.id) === idText,
    (places) => places.byText.get(idText),
  );
}

/**
 * A list's change: its entries' texts and the whole text, which is exactly
 * `JSON.stringify(list)`.
 * @param {string} key
 * @param {unknown[]} list
 * @returns {KeyChange}
 */
function listChange(key, list) {
  // Array.from visits holes too, and an entry JSON cannot hold is null, as in stringify.
  const entries = Array.from(list, (entry) => JSON.stringify(entry) ?? 'null');
  return { key, text: `[${entries.join(',')}]`, entries };
}

/**
 * Replaces the whole store with `data` (every own member, its value as text) in one
 * transaction; a refused one leaves the store as it was.
 * @param {Record<string, unknown>} data
 * @returns {Promise<SaveResult>} whether it was replaced; when not, the store's error
 */
export function replaceAllTexts(data) {
  return serially(async () => {
    const next = new Map(Object.keys(data).map((key) => [key, String(data[key])]));
    if (backend === null) return { ok: false, reason: new Error(NOT_OPEN_TEXT) };
    const refused = saveRefusal();
    if (refused) return { ok: false, message: refused, reason: refused };
    try {
      await backend.replaceAll(next);
    } catch (error) {
      console.error(error);
      return { ok: false, reason: error };
    }
    texts = next;
    lists.clear();
    tellListeners();
    return SAVED;
  });
}

/**
 * The stored texts of the units and of the clients (read them with `listOf`). Equal
 * texts hold equal lists, so a view may keep what it worked out from them until they
 * change.
 * @returns {[string | null, string | null]}
 */
export function listTexts() {
  return [readText(STORAGE_KEY), readText(CLIENTS_KEY)];
}

/** @returns {object[]} */
export function loadDevices() {
  return readList(STORAGE_KEY);
}

/**
 * @param {object[]} devices
 * @returns {Promise<SaveResult>}
 */
export function saveDevices(devices) {
  return writeTexts([listChange(STORAGE_KEY, devices)]);
}

/**
 * The first stored unit whose id is `id` (the same value and type), read alone: a large
 * register is not read whole to find one unit. Null when there is none.
 * @param {unknown} id
 * @returns {Record<string, any> | null}
 */
export function loadDevice(id) {
  return storedRecord(
    STORAGE_KEY,
    (device) => device.id === id,
    (places) => places.byValue.get(placeKey(id)),
  );
}

/**
 * The first stored unit whose id reads as `idText`, as a row of the list names it, read
 * alone. Null when there is none.
 * @param {string} idText
 */
export function loadDeviceByIdText(idText) {
  return recordByIdText(STORAGE_KEY, idText);
}

/**
 * Saves one unit: in place of the first stored unit with its id, or after the others when
 * no unit has it (a new unit, with `asNew`, always goes after the others). Only its entry
 * is written.
 * @param {Record<string, any>} device
 * @param {{ asNew?: boolean }} [how]
 * @returns {Promise<SaveResult>}
 */
export function saveDevice(device, { asNew = false } = {}) {
  const list = storedList(STORAGE_KEY);
  if (list === null) {
    const devices = loadDevices();
    const place = asNew
      ? -1
      : devices.findIndex((stored) => isRecord(stored) && stored.id === device.id);
    if (place < 0) devices.push(device);
    else devices[place] = device;
    return saveDevices(devices);
  }
  const entries = list.entries.slice();
  const text = JSON.stringify(device) ?? 'null';
  const found = asNew ? undefined : list.places?.byValue.get(placeKey(device.id));
  const place = found ?? entries.length;
  entries[place] = text;
  return writeTexts([
    { key: STORAGE_KEY, text: `[${entries.join(',')}]`, entries, changed: [place] },
  ]);
}

/** @returns {ClientRecord[]} */
export function loadClients() {
  return readList(CLIENTS_KEY);
}

/**
 * The client `getClientById(loadClients(), id)` finds, without reading every client.
 * @param {unknown} id
 * @returns {ClientRecord | null}
 */
export function loadClientById(id) {
  const wanted = textOf(id);
  if (wanted === '') return null;
  return /** @type {ClientRecord | null} */ (recordByIdText(CLIENTS_KEY, wanted));
}

/**
 * @param {object[]} clients
 * @returns {Promise<SaveResult>}
 */
export function saveClients(clients) {
  return writeTexts([listChange(CLIENTS_KEY, clients)]);
}

/** @returns {Record<string, any>} the company record; an empty object when nothing usable is stored */
export function loadCompany() {
  const value = parseStored(COMPANY_KEY, readText(COMPANY_KEY))?.value;
  return value != null && typeof value === 'object' ? value : {};
}

/**
 * Whether a company record holds anything: some value, under any key, with non-blank text.
 * @param {Record<string, unknown>} record
 */
export function hasCompanyData(record) {
  return Object.values(record).some((value) => textOf(value).trim() !== '');
}

/**
 * @param {object} [data]
 * @returns {Promise<SaveResult>}
 */
export function saveCompany(data) {
  return writeTexts([{ key: COMPANY_KEY, text: JSON.stringify(data ?? {}) }]);
}

/**
 * Saves the client and device lists together, in one transaction, so clients and their
 * units never disagree in the store.
 * @param {{ clients: object[], devices: object[] }} lists
 * @returns {Promise<SaveResult>}
 */
export function saveClientsWithDevices({ clients, devices }) {
  return writeTexts([listChange(CLIENTS_KEY, clients), listChange(STORAGE_KEY, devices)]);
}

/** @returns {string} the remembered backup folder, '' when none */
export function loadBackupFolder() {
  return readText(BACKUP_DIR_KEY) ?? '';
}

/**
 * @param {string} folder
 * @returns {Promise<SaveResult>}
 */
export function saveBackupFolder(folder) {
  return writeTexts([{ key: BACKUP_DIR_KEY, text: folder }]);
}

/**
 * First client whose id has the same text form as `id`; ids from markup are text,
 * stored ids are numbers, and both must find the same client.
 * @param {unknown[] | null | undefined} clients
 * @param {unknown} id
 * @returns {ClientRecord | null}
 */
export function getClientById(clients, id) {
  const wanted = textOf(id);
  if (wanted === '') return null;
  if (!Array.isArray(clients)) return null;
  for (const client of clients) {
    if (isRecord(client) && textOf(client.id) === wanted)
      return /** @type {ClientRecord} */ (client);
  }
  return null;
}

function keyPart(value) {
  return textOf(value).trim().toLowerCase();
}

/**
 * Match key of a client or of a legacy device record: name (or legacy `client`), phone,
 * e-mail, address and NIP, each trimmed and lower-cased, joined by "|".
 * @param {object} obj
 * @returns {string}
 */
export function buildClientKey(obj) {
  const record = obj ?? {};
  const name = record.name == null || record.name === '' ? record.client : record.name;
  return [name, record.phone, record.email, record.address, record.nip].map(keyPart).join('|');
}

/**
 * Name and address of a client, compared as the match key compares them: two clients
 * with equal keys here are the same client to an import.
 * @param {object} client
 * @returns {string}
 */
export function buildNameAddressKey(client) {
  const record = client ?? {};
  return [record.name, record.address].map(keyPart).join('|');
}
