// The store as a whole, key by key, for the backup file and its restore.
import {
  CLIENTS_KEY,
  COMPANY_KEY,
  RECORD_KEYS,
  STORAGE_KEY,
  hasCompanyData,
  isKeptCopyOf,
  parseStored,
  replaceAllTexts,
  storedTexts,
} from './store.js';
import { isRecord } from './text.js';
/** @import { SaveResult } from './store.js' */

/**
 * Every key with its stored text, in the order the store lists them. No prototype, so a
 * key like "__proto__" stays an ordinary member.
 * @returns {Record<string, string>}
 */
export function snapshotStore() {
  const snapshot = Object.create(null);
  for (const [key, text] of storedTexts()) snapshot[key] = text;
  return snapshot;
}

/**
 * Clears the store and writes every own member of `data`, each value as text, in one
 * transaction: a refused one leaves the store as it was, so a full store never leaves the
 * user with half a database.
 * @param {object} data
 * @returns {Promise<SaveResult>} whether every member was written; when not, the store's error
 */
export function replaceStore(data) {
  return replaceAllTexts(/** @type {Record<string, unknown>} */ (data));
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
