// The record store: every key's JSON text is loaded and saved whole, nothing is cached.
import { showMessage } from '../messages.js';

export const STORAGE_KEY = 'serwis_urzadzen_lista_v1';
export const CLIENTS_KEY = 'serwis_klienci_v1';
export const COMPANY_KEY = 'serwis_dane_firmy_v1';
export const BACKUP_DIR_KEY = 'selvork_backup_dir_v1';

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

/** Parsed JSON under a key, or undefined when absent, empty, unreadable or not JSON. */
function readJson(key) {
  let text;
  try {
    text = globalThis.localStorage.getItem(key);
  } catch {
    return undefined;
  }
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
 * Writes compact JSON; a refused write leaves the previous text and shows the message.
 * @returns {boolean} whether the text was written, for callers that must not go on without it
 */
function writeJson(key, value, failureMessage) {
  try {
    globalThis.localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    showMessage(failureMessage);
    return false;
  }
}

/** @returns {object[]} */
export function loadDevices() {
  return readList(STORAGE_KEY);
}

/**
 * @param {object[]} devices
 * @returns {boolean} whether the list was written
 */
export function saveDevices(devices) {
  return writeJson(STORAGE_KEY, devices, 'Błąd zapisu danych w przeglądarce.');
}

/** @returns {ClientRecord[]} */
export function loadClients() {
  return readList(CLIENTS_KEY);
}

/**
 * @param {ClientRecord[]} clients
 * @returns {boolean} whether the list was written
 */
export function saveClients(clients) {
  return writeJson(CLIENTS_KEY, clients, 'Błąd zapisu klientów w przeglądarce.');
}

/** @returns {object} the company record; an empty object when nothing usable is stored */
export function loadCompany() {
  const value = readJson(COMPANY_KEY);
  return value !== null && typeof value === 'object' ? value : {};
}

/**
 * @param {object} [data]
 * @returns {boolean} whether the record was written
 */
export function saveCompany(data) {
  return writeJson(COMPANY_KEY, data ?? {}, 'Błąd zapisu danych firmy w przeglądarce.');
}

/**
 * First client whose id has the same text form as `id`; ids from markup are text,
 * stored ids are numbers, and both must find the same client.
 * @param {unknown[] | null | undefined} clients
 * @param {unknown} id
 * @returns {ClientRecord | null}
 */
export function getClientById(clients, id) {
  const wanted = id == null ? '' : String(id);
  if (wanted === '') return null;
  if (!Array.isArray(clients)) return null;
  for (const client of clients) {
    if (client === null || typeof client !== 'object') continue;
    const own = client.id == null ? '' : String(client.id);
    if (own === wanted) return client;
  }
  return null;
}

function keyPart(value) {
  return value == null ? '' : String(value).trim().toLowerCase();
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
