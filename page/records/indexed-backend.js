// The records in IndexedDB of the page's origin, where the disk sets the limit.
//
// One object store holds every key. A list key (the units, the clients) is kept in parts,
// each a run of its members' texts as UTF-8 bytes, plus the order of those parts, so a
// save writes only the parts that hold a changed member; any other key, and a list text
// that is not exactly the JSON the page writes, is kept whole. Each key's text is given
// back exactly as it was written: '[' + the members' texts joined by ',' + ']' is what
// JSON.stringify writes for a list. Lists that earlier versions kept as one text entry
// per member are read as they are, and written in parts at their next write.
import { planParts, planPlaces, writtenParts } from './list-parts.js';
import { listEntries } from './store.js';
/** @import { Parts, PartsPlan } from './list-parts.js' */
/** @import { KeyChange, StoreBackend } from './store.js' */

const DATABASE = 'vendrilo-serwis';
const VERSION = 1;
const TEXTS = 'texts';
/** Set once the records of localStorage have been moved here, so it is done once only. */
const MOVED = ['meta', 'moved'];

/** @param {string} key */
const wholeKey = (key) => ['whole', key];
/** @param {string} key */
const partsOrderKey = (key) => ['parts', key];
/** @param {string} key @param {number} slot */
const partKey = (key, slot) => ['part', key, slot];
/** @param {string} key */
const partsOf = (key) => IDBKeyRange.bound(['part', key, -Infinity], ['part', key, Infinity]);
// As earlier versions kept a list: one text entry per member, and the order of their slots.
/** @param {string} key */
const orderKey = (key) => ['order', key];
/** @param {string} key @param {number} slot */
const entryKey = (key, slot) => ['entry', key, slot];
/** @param {string} key */
const entriesOf = (key) => IDBKeyRange.bound(['entry', key, -Infinity], ['entry', key, Infinity]);

// A member's text is JSON.stringify's, which holds no line break (nor a lone surrogate, so
// UTF-8 carries it exactly): a part's members joined by line breaks part again at them.
const SEPARATOR = '\n';
const encoder = new TextEncoder();
const decoder = new TextDecoder();
/** @param {string[]} entries */
const encodePart = (entries) => encoder.encode(entries.join(SEPARATOR));
/** @param {unknown} value */
const isBytes = (value) => ArrayBuffer.isView(value) || value instanceof ArrayBuffer;
/**
 * A part's entries. A part that is not bytes (a damaged database) is read as its text,
 * so the page still starts and keeps aside what it cannot read, as with any damaged text.
 * @param {unknown} value
 */
const decodePart = (value) =>
  (isBytes(value) ? decoder.decode(/** @type {BufferSource} */ (value)) : String(value)).split(
    SEPARATOR,
  );

/**
 * How one key is kept: whole, or as a list in parts (`Parts`), or as a list of one entry
 * per slot as earlier versions kept it (`sizes` null); `unsure` when a part was not as
 * this program writes it.
 * @typedef {{ slots: number[], sizes: number[] | null, entries: string[], unsure?: boolean }} KeptList
 * @typedef {{ whole: true } | KeptList} KeptKey
 */

/**
 * @param {KeptKey | undefined} how
 * @returns {how is Parts}
 */
const inParts = (how) => how !== undefined && !('whole' in how) && how.sizes !== null;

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
  /** @type {Map<string, Map<number, string>>} an entry's text or a part's bytes, by slot */
  const slotted = new Map();
  let moved = false;
  keys.forEach((key, i) => {
    const [kind, name, slot] = /** @type {[string, string, number]} */ (key);
    if (kind === 'whole') {
      texts.set(name, values[i]);
      kept.set(name, { whole: true });
    } else if (kind === 'parts') {
      kept.set(name, { slots: values[i], sizes: [], entries: [] });
    } else if (kind === 'order') {
      kept.set(name, { slots: values[i], sizes: null, entries: [] });
    } else if (kind === 'entry' || kind === 'part') {
      if (!slotted.has(`${kind} ${name}`)) slotted.set(`${kind} ${name}`, new Map());
      slotted.get(`${kind} ${name}`)?.set(slot, values[i]);
    } else if (kind === 'meta' && name === MOVED[1]) {
      moved = true;
    }
  });
  for (const [name, how] of kept) {
    if ('whole' in how) continue;
    const bySlot = slotted.get(`${how.sizes === null ? 'entry' : 'part'} ${name}`) ?? new Map();
    // An order naming a missing entry or part would make the text unreadable: it is left out.
    how.slots = how.slots.filter((slot) => bySlot.has(slot));
    if (how.sizes === null) {
      how.entries = how.slots.map((slot) => /** @type {string} */ (bySlot.get(slot)));
    } else {
      const values = how.slots.map((slot) => bySlot.get(slot));
      const parts = values.map(decodePart);
      how.sizes = parts.map((part) => part.length);
      // Only entries this program wrote are taken as JSON unread; the others are checked.
      if (!values.every(isBytes)) how.unsure = true;
      how.entries = parts.flat();
    }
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
  } else if (how.sizes === null) {
    store.delete(orderKey(key));
    store.delete(entriesOf(key));
  } else {
    store.delete(partsOrderKey(key));
    store.delete(partsOf(key));
  }
}

/**
 * Does what a plan of a list's parts says: writes the parts it names and its order when
 * that changed, and deletes the parts no longer used.
 * @param {IDBObjectStore} store
 * @param {string} key
 * @param {PartsPlan} plan
 * @returns {KeptList}
 */
function writeParts(store, key, plan) {
  for (const { slot, entries } of writtenParts(plan))
    store.put(encodePart(entries), partKey(key, slot));
  for (const slot of plan.unused) store.delete(partKey(key, slot));
  if (plan.reordered) store.put(plan.parts.slots, partsOrderKey(key));
  return plan.parts;
}

/**
 * Whether a change's places can be written alone over how its list is kept: every other
 * entry the same, and the list only grown at its end.
 * @param {KeyChange} change
 * @param {KeptKey | undefined} before
 * @returns {before is Parts}
 */
function placesFit({ entries, changed }, before) {
  if (!entries || !changed || !inParts(before)) return false;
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
    return writeParts(store, key, planPlaces(entries, change.changed ?? [], before));
  }
  const members = entries ?? listEntries(text);
  if (members !== null) {
    // A list kept otherwise (whole, or as earlier versions kept it) is written anew in parts.
    if (!inParts(before)) removeKept(store, key, before);
    return writeParts(store, key, planParts(members, inParts(before) ? before : null));
  }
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
  if (how.sizes === null) return [orderKey(key), ...how.slots.map((slot) => entryKey(key, slot))];
  return [partsOrderKey(key), ...how.slots.map((slot) => partKey(key, slot))];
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
      return how === undefined || 'whole' in how || how.unsure ? null : how.entries;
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
