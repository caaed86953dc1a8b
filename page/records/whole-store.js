// The store as a whole, key by key, for the backup file and its restore.
import {
  CLIENTS_KEY,
  COMPANY_KEY,
  RECORD_KEYS,
  STORAGE_KEY,
  hasCompanyData,
  isKeptCopyOf,
  parseStored,
  storage,
} from './store.js';
import { isRecord } from './text.js';
/** @import { SaveResult } from './store.js' */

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
 * @returns {SaveResult} whether every member was written; when not, the store's error
 */
export function replaceStore(data) {
  const previous = snapshotStore();
  try {
    storage().clear();
    for (const key of Object.keys(data)) storage().setItem(key, data[key]);
    return { ok: true };
  } catch (error) {
    console.error(error);
    putBack(previous);
    return { ok: false, reason: error };
  }
}

/**
 * @typedef {object} BackupContents
 * @property {number} clients client records in the file
 * @property {number} devices unit records in the file
 * @property {boolean} company whether it holds any company data
 */

/**
 * Checks that a parsed file is a backup this program could have written, before anything
 * is cleared: a JSON object (not a list) whose members are all text, each record key
 * holding what the store reads. Unread text the store kept aside is carried too, so a
 * record key may hold text that cannot be read when the file keeps a copy of it. Each
 * member is parsed once: a full store's lists run to megabytes.
 * @param {unknown} data
 * @returns {BackupContents | null} what it holds, or null when it is no such backup
 */
export function checkBackup(data) {
  if (!isRecord(data)) return null;
  const names = Object.keys(data);
  if (!names.every((name) => typeof data[name] === 'string')) return null;
  const keptElsewhere = (key) =>
    names.some((name) => isKeptCopyOf(name, key) && data[name] === data[key]);
  /** @type {Map<string, unknown>} what each readable record key holds */
  const read = new Map();
  for (const key of RECORD_KEYS) {
    const text = Object.hasOwn(data, key) ? data[key] : undefined;
    const stored = parseStored(key, text);
    if (stored) read.set(key, stored.value);
    else if (!keptElsewhere(key)) return null;
  }
  const listed = (key) => {
    const list = read.get(key);
    return Array.isArray(list) ? list.filter(isRecord).length : 0;
  };
  const company = read.get(COMPANY_KEY);
  return {
    clients: listed(CLIENTS_KEY),
    devices: listed(STORAGE_KEY),
    company: hasCompanyData(/** @type {object} */ (company ?? {})),
  };
}
