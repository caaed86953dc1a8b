// An in-memory stand-in for the browser's localStorage, for page logic run in Node.
import { localStorageBackend } from '../../page/records/local-backend.js';
import { openStore } from '../../page/records/store.js';

/**
 * Installs a fresh storage as globalThis.localStorage and a recording window.alert.
 * Keys listed in `refuse` throw on setItem, as a full quota does.
 * @param {Record<string, string>} [initial]
 */
export function installMemoryStorage(initial = {}) {
  const data = new Map(Object.entries(initial));
  const refuse = new Set();
  const messages = [];
  const storage = {
    getItem: (key) => (data.has(key) ? data.get(key) : null),
    setItem(key, value) {
      if (refuse.has(key)) throw new Error('QuotaExceededError');
      data.set(key, String(value));
    },
    removeItem: (key) => data.delete(key),
    clear: () => data.clear(),
    key: (i) => [...data.keys()][i] ?? null,
    get length() {
      return data.size;
    },
  };
  globalThis.localStorage = storage;
  globalThis.window = { alert: (text) => messages.push(String(text)) };
  return {
    storage,
    messages,
    refuse,
    /** @returns {Record<string, string>} */
    snapshot: () => Object.fromEntries(data),
  };
}

/**
 * Installs a fresh storage (as installMemoryStorage) and opens the page's record store
 * on it, as the page does at start-up.
 * @param {Record<string, string>} [initial]
 */
export async function openMemoryStore(initial = {}) {
  const env = installMemoryStorage(initial);
  await openStore(localStorageBackend(env.storage));
  return env;
}
