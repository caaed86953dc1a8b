// The records in IndexedDB of the page's origin, where the disk sets the limit.
//
// One object store holds every key. A list key (the units, the clients) is kept as one
// entry per list member plus the order of those entries, so a save writes only the
// members that changed; any other key, and a list text that is not exactly the JSON the
// page writes, is kept whole. Each key's text is given back exactly as it was written:
// '[' + the members' texts joined by ',' + ']' is what JSON.stringify writes for a list.
import { listEntries } from './store.js';
/** @import { KeyChange, StoreBackend } from './store.js' */

const DATABASE = 'vendrilo-serwis';
const VERSION = 1;
const TEXTS = 'texts';
/** Set once the records of localStorage have been moved here, so it is done once only. */
const MOVED = ['meta', 'moved'];

/** @param {string} key */
const wholeKey = (key) => ['whole', key];
/** @param {string} key */
const orderKey = (key) => ['order', key];
/** @param {string} key @param {number} slot */
const entryKey = (key, slot) => ['entry', key, slot];
/** @param {string} key */
const entriesOf = (key) => IDBKeyRange.bound(['entry', key, -Infinity], ['entry', key, Infinity]);

/**
 * How one key is kept: whole, or as entries in slots (the list's order).
 * @typedef {{ slots: number[], entries: string[] }} KeptList
 * @typedef {{ whole: true } | KeptList} KeptKey
 */

/**
 * @param {IDBRequest} request
 * @returns {Promise<any>}
 */
function settled(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/**
 * Resolves once the transaction is done and durable, rejects with its error when it is
 * aborted (by the store, for lack of room, or by us).
 * @param {IDBTransaction} transaction
 * @returns {Promise<void>}
 */
function completed(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () =>
      reject(transaction.error ?? new DOMException('aborted', 'AbortError'));
  });
}

/**
 * @param {IDBDatabase} db
 * @param {IDBTransactionMode} mode
 */
function begin(db, mode) {
  // "strict": complete fires only once the write is on disk, not merely handed to the OS.
  return db.transaction(TEXTS, mode, { durability: 'strict' });
}

/**
 * Reads every key's text, and how each is kept.
 * @param {IDBDatabase} db
 */
async function readEverything(db) {
  const transaction = begin(db, 'readonly');
  const store = transaction.objectStore(TEXTS);
  const [keys, values] = await Promise.all([settled(store.getAllKeys()), settled(store.getAll())]);
  return sortRead(keys, values);
}

/**
 * Every key's text and how each is kept, from the whole object store's keys and values.
 * @param {IDBValidKey[]} keys
 * @param {any[]} values
 */
function sortRead(keys, values) {
  /** @type {Map<string, string>} */
  const texts = new Map();
  /** @type {Map<string, KeptKey>} */
  const kept = new Map();
  /** @type {Map<string, Map<number, string>>} */
  const slotted = new Map();
  let moved = false;
  keys.forEach((key, i) => {
    const [kind, name, slot] = /** @type {[string, string, number]} */ (key);
    if (kind === 'whole') {
      texts.set(name, values[i]);
      kept.set(name, { whole: true });
    } else if (kind === 'order') {
      kept.set(name, { slots: values[i], entries: [] });
    } else if (kind === 'entry') {
      if (!slotted.has(name)) slotted.set(name, new Map());
      slotted.get(name)?.set(slot, values[i]);
    } else if (kind === 'meta' && name === MOVED[1]) {
      moved = true;
    }
  });
  for (const [name, how] of kept) {
    if ('whole' in how) continue;
    const bySlot = slotted.get(name) ?? new Map();
    // An order naming a missing entry would make the text unreadable: the entry is left out.
    how.slots = how.slots.filter((slot) => bySlot.has(slot));
    how.entries = how.slots.map((slot) => /** @type {string} */ (bySlot.get(slot)));
    texts.set(name, `[${how.entries.join(',')}]`);
  }
  return { texts, kept, moved };
}

/**
 * @param {IDBObjectStore} store
 * @param {string} key
 * @param {KeptKey | undefined} how
 */
function removeKept(store, key, how) {
  if (how === undefined) return;
  if ('whole' in how) {
    store.delete(wholeKey(key));
  } else {
    store.delete(orderKey(key));
    store.delete(entriesOf(key));
  }
}

/**
 * Writes a list's entries over how it was kept: members whose text is unchanged keep
 * their entry, only new texts are written and only vanished ones removed.
 * @param {IDBObjectStore} store
 * @param {string} key
 * @param {string[]} entries
 * @param {KeptKey | undefined} before
 * @returns {KeptList}
 */
function writeList(store, key, entries, before) {
  /** @type {Map<string, number[]>} */
  const free = new Map();
  let next = 0;
  if (before !== undefined && !('whole' in before)) {
    before.entries.forEach((text, i) => {
      const slot = before.slots[i];
      next = Math.max(next, slot + 1);
      const same = free.get(text);
      if (same) same.push(slot);
      else free.set(text, [slot]);
    });
  } else {
    removeKept(store, key, before);
  }
  const slots = entries.map((text) => {
    const reused = free.get(text)?.shift();
    if (reused !== undefined) return reused;
    const slot = next++;
    store.put(text, entryKey(key, slot));
    return slot;
  });
  for (const unused of free.values()) for (const slot of unused) store.delete(entryKey(key, slot));
  const unchanged =
    before !== undefined &&
    !('whole' in before) &&
    before.slots.length === slots.length &&
    before.slots.every((slot, i) => slot === slots[i]);
  if (!unchanged) store.put(slots, orderKey(key));
  return { slots, entries };
}

/**
 * Writes only the places a change names over a list kept as entries: each into the slot
 * of its place, or into a new slot after the others.
 * @param {IDBObjectStore} store
 * @param {string} key
 * @param {string[]} entries
 * @param {number[]} changed
 * @param {KeptList} before
 * @returns {KeptList}
 */
function writePlaces(store, key, entries, changed, before) {
  const slots = before.slots.slice();
  let next = slots.reduce((highest, slot) => Math.max(highest, slot + 1), 0);
  for (const place of changed) {
    if (place >= slots.length) slots[place] = next++;
    store.put(entries[place], entryKey(key, slots[place]));
  }
  if (slots.length !== before.slots.length) store.put(slots, orderKey(key));
  return { slots, entries };
}

/**
 * Whether a change's places can be written alone over how its list is kept: every other
 * entry the same, and the list only grown at its end.
 * @param {KeyChange} change
 * @param {KeptKey | undefined} before
 * @returns {before is KeptList}
 */
function placesFit({ entries, changed }, before) {
  if (!entries || !changed || before === undefined || 'whole' in before) return false;
  const kept = before.entries.length;
  if (entries.length < kept || changed.some((place) => place < 0 || place >= entries.length))
    return false;
  for (let place = kept; place < entries.length; place++)
    if (!changed.includes(place)) return false;
  return true;
}

/**
 * Writes one key's text the way it is best kept.
 * @param {IDBObjectStore} store
 * @param {KeyChange} change
 * @param {KeptKey | undefined} before
 * @returns {KeptKey | undefined} how it is kept afterwards
 */
function writeKey(store, change, before) {
  const { key, text, entries } = change;
  if (text === null) {
    removeKept(store, key, before);
    return undefined;
  }
  if (placesFit(change, before)) {
    return writePlaces(store, key, /** @type {string[]} */ (entries), change.changed ?? [], before);
  }
  const members = entries ?? listEntries(text);
  if (members !== null) return writeList(store, key, members, before);
  if (before !== undefined && !('whole' in before)) removeKept(store, key, before);
  store.put(text, wholeKey(key));
  return { whole: true };
}

/**
 * The database keys one key's text is kept under.
 * @param {string} key
 * @param {KeptKey} how
 */
function keysOf(key, how) {
  if ('whole' in how) return [wholeKey(key)];
  return [orderKey(key), ...how.slots.map((slot) => entryKey(key, slot))];
}

/**
 * Makes the object store hold exactly `texts`, over what it holds now: each key as it is
 * kept (`kept`, as every save takes it), and every database key (`keys`, read in the same
 * transaction). A list whose text is unchanged is not written at all, and a member whose
 * text is unchanged keeps its entry, so a restore of a backup close to the store writes
 * little. Whatever the new texts are not kept under goes, as a clear would remove it; the
 * mark of the move stays, or is written when `moved`.
 * @param {IDBObjectStore} store
 * @param {Map<string, string>} texts
 * @param {Map<string, KeptKey>} kept
 * @param {IDBValidKey[]} keys
 * @param {boolean} moved
 * @returns {Map<string, KeptKey>} how each key is kept afterwards
 */
function writeOver(store, texts, kept, keys, moved) {
  const known = new Set([JSON.stringify(MOVED)]);
  for (const [key, how] of kept)
    for (const used of keysOf(key, how)) known.add(JSON.stringify(used));
  let marked = false;
  for (const key of keys) {
    const name = JSON.stringify(key);
    if (name === JSON.stringify(MOVED)) marked = true;
    else if (!known.has(name)) store.delete(key);
  }
  for (const [key, how] of kept) if (!texts.has(key)) removeKept(store, key, how);
  /** @type {Map<string, KeptKey>} */
  const next = new Map();
  for (const [key, text] of texts) {
    const before = kept.get(key);
    const unchanged = before && !('whole' in before) && `[${before.entries.join(',')}]` === text;
    const how = unchanged ? before : writeKey(store, { key, text }, before);
    if (how) next.set(key, how);
  }
  if (moved && !marked) store.put(new Date().toISOString(), MOVED);
  return next;
}

/**
 * @param {string} key
 * @param {unknown} cause
 */
function refusedAt(key, cause) {
  return Object.assign(new Error(`refused: ${key}`), { refusedKey: key, cause });
}

/**
 * Runs `work` on the store in one read-write transaction and waits until it is durable.
 * A request the store refuses at once aborts the whole transaction.
 * @param {IDBDatabase} db
 * @param {(store: IDBObjectStore) => void} work
 */
async function inTransaction(db, work) {
  const transaction = begin(db, 'readwrite');
  const done = completed(transaction);
  try {
    work(transaction.objectStore(TEXTS));
  } catch (error) {
    try {
      transaction.abort();
    } catch {
      // aborted already
    }
    await done.catch(() => {});
    throw error;
  }
  await done;
}

/** @returns {Promise<IDBDatabase>} */
function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, VERSION);
    request.onupgradeneeded = () => request.result.createObjectStore(TEXTS);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('the database is held by another window'));
  });
}

/**
 * The IndexedDB store, open; `moved` says whether the records of localStorage were moved
 * into it already.
 * @returns {Promise<StoreBackend & { moved: boolean, markMoved: () => Promise<void> }>}
 */
export async function openIndexedBackend() {
  const db = await openDatabase();
  let { texts: firstRead, kept, moved } = await readEverything(db);
  db.onversionchange = () => db.close(); // a newer version's page may then open it

  return {
    kind: 'indexeddb',
    entriesOf(key) {
      const how = kept.get(key);
      return how === undefined || 'whole' in how ? null : how.entries;
    },
    get moved() {
      return moved;
    },
    /** What the first read found, as long as nothing was written since; else read anew. */
    async readAll() {
      if (firstRead) {
        const read = firstRead;
        firstRead = null;
        return read;
      }
      const read = await readEverything(db);
      kept = read.kept;
      return read.texts;
    },
    /** @param {KeyChange[]} changes */
    async write(changes) {
      firstRead = null;
      const next = new Map(kept);
      let current = '';
      try {
        await inTransaction(db, (store) => {
          for (const change of changes) {
            current = change.key;
            const how = writeKey(store, change, kept.get(change.key));
            if (how) next.set(change.key, how);
            else next.delete(change.key);
          }
        });
      } catch (error) {
        // Refused at once: that key; refused on its way to the disk: the last one.
        throw refusedAt(current, error);
      }
      kept = next;
    },
    /** @param {Map<string, string>} texts */
    async replaceAll(texts) {
      firstRead = null;
      /** @type {Map<string, KeptKey> | null} */
      let next = null;
      /** A request the store refused at once, which then aborted the transaction. */
      let refused = null;
      // The keys are read in the same transaction, so nothing is left that the texts do not use.
      await inTransaction(db, (store) => {
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          try {
            next = writeOver(store, texts, kept, keys.result, moved);
          } catch (error) {
            refused = error;
            store.transaction.abort();
          }
        };
      }).catch((error) => {
        throw refused ?? error;
      });
      if (next === null) throw new Error('the store was not replaced');
      kept = next;
    },
    /** Marks the store as the one the records were moved into, once they are all there. */
    async markMoved() {
      await inTransaction(db, (store) => store.put(new Date().toISOString(), MOVED));
      moved = true;
    },
  };
}
