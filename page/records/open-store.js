// Chooses where the records live and opens the store there, once, at start-up.
//
// The records live in IndexedDB. Earlier versions kept them in localStorage; the first
// start of this one moves them: every key is copied in one transaction, read back and
// compared, and only then is the store marked as moved and the old keys removed. Until
// all of that has worked the records stay in localStorage and the program works there.
// Once moved, never again: IndexedDB carries a mark, and localStorage one of its own, so a
// store that cannot be opened later is not mistaken for one that was never moved.
import { errorText } from './text.js';
import { openIndexedBackend } from './indexed-backend.js';
import { localStorageBackend, localTexts } from './local-backend.js';
import { openStore } from './store.js';

/** Left in localStorage once its records have moved. */
const MOVED_KEY = 'vendrilo_store_moved_v1';

const NOT_OPENED_TEXT =
  'Nie udało się otworzyć zapisanych danych, więc nie są pokazywane i nic nie zostanie ' +
  'zapisane. Zamknij program i uruchom go ponownie.\n\nSzczegóły: ';
const NOT_MOVED_TEXT =
  'Nie udało się przenieść danych do nowego miejsca zapisu, więc zostały tam, gdzie były, ' +
  'i program zapisuje je tam jak dotąd (pamięć ok. 5 MB). Przy następnym uruchomieniu ' +
  'program spróbuje ponownie.\n\nSzczegóły: ';

/**
 * Whether two stores hold the same keys with the same texts.
 * @param {Map<string, string>} a
 * @param {Map<string, string>} b
 */
function sameTexts(a, b) {
  if (a.size !== b.size) return false;
  for (const [key, text] of a) if (b.get(key) !== text) return false;
  return true;
}

/**
 * Moves every key of localStorage into the IndexedDB store, unless that was done before.
 * @param {Awaited<ReturnType<typeof openIndexedBackend>>} indexed
 * @param {Storage} storage
 */
async function moveOnce(indexed, storage) {
  if (indexed.moved) return;
  const texts = localTexts(storage);
  await indexed.replaceAll(texts);
  const copied = await indexed.readAll();
  if (!sameTexts(texts, copied)) throw new Error('the copy differs from the records');
  await indexed.markMoved();
  // Only what was copied goes; the move is done, so nothing left here is read again.
  for (const key of texts.keys()) {
    try {
      storage.removeItem(key);
    } catch (error) {
      console.error(error);
    }
  }
  try {
    storage.setItem(MOVED_KEY, new Date().toISOString());
  } catch (error) {
    console.error(error); // the mark in IndexedDB holds
  }
}

/**
 * Opens the record store.
 * @returns {Promise<string>} what to tell the user about the store, '' when nothing
 */
export async function openRecordStore() {
  const storage = globalThis.localStorage;
  if (!globalThis.indexedDB) {
    await openStore(localStorageBackend(storage));
    return '';
  }
  const movedBefore = storage.getItem(MOVED_KEY) !== null;
  try {
    const indexed = await openIndexedBackend();
    if (!movedBefore) await moveOnce(indexed, storage);
    await openStore(indexed);
    return '';
  } catch (error) {
    console.error(error);
    // The records are no longer in localStorage: working there would start from nothing.
    if (movedBefore) return NOT_OPENED_TEXT + errorText(error);
    await openStore(localStorageBackend(storage));
    // With nothing to move there is nothing to tell: where the folder itself cannot be
    // read or written, the host's check of it says so.
    return storage.length > 0 ? NOT_MOVED_TEXT + errorText(error) : '';
  }
}
