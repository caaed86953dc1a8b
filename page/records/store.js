// The record store: every key's JSON text is loaded and saved whole, nothing is cached.
// A save never shows anything itself: it answers with a result, and the view that asked
// tells the user.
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

function storage() {
  return globalThis.localStorage;
}

/** Stored text under a key, or null when absent or unreadable. */
function readText(key) {
  try {
    return storage().getItem(key);
  } catch {
    return null;
  }
}

/** Parsed JSON under a key, or undefined when absent, empty, unreadable or not JSON. */
function readJson(key) {
  const text = readText(key);
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function readList(key) {
  const value = readJson(key);
  return Array.isArray(value) ? value : [];
}

/**
 * Writes one text; a refused write leaves the previous text.
 * @param {string} key
 * @param {string} text
 * @returns {SaveResult}
 */
function writeText(key, text) {
  try {
    storage().setItem(key, text);
    return SAVED;
  } catch (reason) {
    const message =
      REFUSAL_MESSAGES[key] ?? textOf(reason instanceof Error ? reason.message : reason);
    return { ok: false, key, message, reason };
  }
}

/** Puts a key back to a text read before, or removes it when it had none. */
function restoreText(key, text) {
  try {
    if (text === null) storage().removeItem(key);
    else storage().setItem(key, text);
  } catch (error) {
    console.error(error);
  }
}

/** @returns {object[]} */
export function loadDevices() {
  return readList(STORAGE_KEY);
}

/**
 * @param {object[]} devices
 * @returns {SaveResult}
 */
export function saveDevices(devices) {
  return writeText(STORAGE_KEY, JSON.stringify(devices));
}

/** @returns {ClientRecord[]} */
export function loadClients() {
  return readList(CLIENTS_KEY);
}

/**
 * @param {object[]} clients
 * @returns {SaveResult}
 */
export function saveClients(clients) {
  return writeText(CLIENTS_KEY, JSON.stringify(clients));
}

/** @returns {Record<string, any>} the company record; an empty object when nothing usable is stored */
export function loadCompany() {
  const value = readJson(COMPANY_KEY);
  return value !== null && typeof value === 'object' ? value : {};
}

/**
 * @param {object} [data]
 * @returns {SaveResult}
 */
export function saveCompany(data) {
  return writeText(COMPANY_KEY, JSON.stringify(data ?? {}));
}

/**
 * Saves the client and device lists together: when the second write is refused, the
 * first is undone, so clients and their units never disagree in the store.
 * @param {{ clients: object[], devices: object[] }} lists
 * @returns {SaveResult}
 */
export function saveClientsWithDevices({ clients, devices }) {
  const previousClients = readText(CLIENTS_KEY);
  const clientsSaved = saveClients(clients);
  if (!clientsSaved.ok) return clientsSaved;
  const devicesSaved = saveDevices(devices);
  if (!devicesSaved.ok) restoreText(CLIENTS_KEY, previousClients);
  return devicesSaved;
}

/** @returns {string} the remembered backup folder, '' when none */
export function loadBackupFolder() {
  return readText(BACKUP_DIR_KEY) ?? '';
}

/**
 * @param {string} folder
 * @returns {SaveResult}
 */
export function saveBackupFolder(folder) {
  return writeText(BACKUP_DIR_KEY, folder);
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
