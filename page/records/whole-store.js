// The store as a whole, key by key, for the backup file and its restore.

function storage() {
  return globalThis.localStorage;
}

/**
 * Every key with its stored text, in the order the store lists them. No prototype, so a
 * key like "__proto__" stays an ordinary member.
 * @returns {Record<string, string>}
 */
export function snapshotStore() {
  const store = storage();
  const snapshot = Object.create(null);
  for (let i = 0; i < store.length; i++) {
    const key = store.key(i);
    if (key !== null) snapshot[key] = store.getItem(key);
  }
  return snapshot;
}

/**
 * Best effort: a key that will not go back must not keep the others from it.
 * @param {Record<string, string>} snapshot
 */
function putBack(snapshot) {
  storage().clear();
  for (const [key, value] of Object.entries(snapshot)) {
    try {
      storage().setItem(key, value);
    } catch (error) {
      console.error(error);
    }
  }
}

/**
 * Clears the store and writes every own member of `data`; the store converts each value to
 * text. When a write fails the previous contents are put back, so a full store never leaves
 * the user with half a database.
 * @param {object} data
 * @returns {boolean} whether every member was written
 */
export function replaceStore(data) {
  const previous = snapshotStore();
  try {
    storage().clear();
    for (const key of Object.keys(data)) storage().setItem(key, data[key]);
    return true;
  } catch (error) {
    console.error(error);
    putBack(previous);
    return false;
  }
}
