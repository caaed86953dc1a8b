// What the page's store holds, read in the page (its source is sent there whole).

/**
 * Every stored key with its text, once every save asked for has settled: read from the
 * database itself, not from the page's copy in memory.
 * @returns {Promise<Record<string, string>>}
 */
export async function readStoredTexts() {
  const { storeKind, writesSettled } = await import('/records/store.js');
  await writesSettled();
  if (storeKind() !== 'indexeddb') return Object.fromEntries(Object.entries(localStorage));
  const { openIndexedBackend } = await import('/records/indexed-backend.js');
  return Object.fromEntries(await (await openIndexedBackend()).readAll());
}

/**
 * Run in the page: makes the store refuse every write of `key` from now on (of every key
 * that holds it, with `partOf`), as a store without room does.
 * @param {[string, boolean]} what
 */
export function refuseWrites([key, partOf]) {
  const refused = (name) => (partOf ? String(name).includes(key) : name === key);
  const full = () => new DOMException('full', 'QuotaExceededError');
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (name, value) {
    if (refused(name)) throw full();
    return setItem.call(this, name, value);
  };
  // The database's entries are keyed [how, key, ...].
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, entry) {
    if (Array.isArray(entry) && refused(entry[1])) throw full();
    return put.call(this, value, entry);
  };
}
