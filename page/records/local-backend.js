// The records in the web view's localStorage: the store of earlier versions, kept for a
// web view without IndexedDB and for a store that could not be moved.
/** @import { KeyChange, StoreBackend } from './store.js' */

/**
 * @param {string} key
 * @param {unknown} cause
 */
function refusedAt(key, cause) {
  return Object.assign(new Error(`refused: ${key}`), { refusedKey: key, cause });
}

/**
 * Puts keys back to texts read before (null: absent); best effort, so a key that will
 * not go back does not keep the others from it.
 * @param {Storage} storage
 * @param {Iterable<[string, string | null]>} previous
 */
function putBack(storage, previous) {
  for (const [key, text] of previous) {
    try {
      if (text === null) storage.removeItem(key);
      else storage.setItem(key, text);
    } catch (error) {
      console.error(error);
    }
  }
}

/**
 * Every key of a localStorage with its text.
 * @param {Storage} storage
 * @returns {Map<string, string>}
 */
export function localTexts(storage) {
  const texts = new Map();
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    const text = key === null ? null : storage.getItem(key);
    if (key !== null && text !== null) texts.set(key, text);
  }
  return texts;
}

/**
 * localStorage has no transactions: a refused key puts back the keys written before it.
 * @param {Storage} [storage]
 * @returns {StoreBackend}
 */
export function localStorageBackend(storage = globalThis.localStorage) {
  return {
    kind: 'localstorage',
    readAll: async () => localTexts(storage),
    /** @param {KeyChange[]} changes */
    async write(changes) {
      /** @type {Array<[string, string | null]>} */
      const previous = [];
      for (const { key, text } of changes) {
        previous.unshift([key, storage.getItem(key)]);
        try {
          if (text === null) storage.removeItem(key);
          else storage.setItem(key, text);
        } catch (error) {
          putBack(storage, previous);
          throw refusedAt(key, error);
        }
      }
    },
    /** @param {Map<string, string>} texts */
    async replaceAll(texts) {
      const previous = localTexts(storage);
      try {
        storage.clear();
        for (const [key, text] of texts) storage.setItem(key, text);
      } catch (error) {
        storage.clear();
        putBack(storage, previous);
        throw error;
      }
    },
  };
}
