// Gives device records from older versions, which carry their owner's data themselves,
// a reference to a client record.
import { nowMs } from './clock.js';
import {
  CLIENTS_KEY,
  buildClientKey,
  isReadable,
  loadClients,
  loadDevices,
  saveClientsWithDevices,
} from './store.js';
import { isRecord, textOf } from './text.js';
/** @import { SaveResult } from './store.js' */

const LEGACY_FIELDS = ['client', 'phone', 'email', 'address'];

function hasClientRef(device) {
  const ref = device.clientId;
  return !(ref === undefined || ref === null || ref === '' || ref === 0);
}

function hasLegacyData(device) {
  return LEGACY_FIELDS.some((field) => textOf(device[field]) !== '');
}

/** @param {number} limit @returns {number} a whole number from 0 to limit - 1 */
function randomBelow(limit) {
  return Math.floor(Math.random() * limit);
}

/**
 * Runs at every start; does nothing (and saves nothing) once every device has a client.
 * All or nothing: units are saved only after their clients were, and a refused unit list
 * takes the clients back. Nothing happens while the client list cannot be read: the
 * clients it holds would be written over. (An unreadable unit list reads as empty.)
 * @param {{ now?: () => number, randomBelow?: (limit: number) => number,
 *   lists?: { devices: any[], clients: any[] } }} [sources] `lists`: the stored lists,
 *   read already
 * @returns {Promise<SaveResult[]>} the refused saves, for the page to tell
 */
export async function migrateLegacyDevicesToClients(sources = {}) {
  const now = sources.now ?? nowMs;
  const random = sources.randomBelow ?? randomBelow;

  const devices = sources.lists?.devices ?? loadDevices();
  if (devices.length === 0) return [];
  const pending = devices.filter((d) => isRecord(d) && !hasClientRef(d));
  if (!pending.some(hasLegacyData)) return [];
  if (!isReadable(CLIENTS_KEY)) return [];

  const clients = sources.lists?.clients ?? loadClients();
  const idByKey = new Map();
  const takenIds = new Set();
  for (const client of clients) {
    if (!isRecord(client)) continue;
    idByKey.set(buildClientKey(client), client.id);
    takenIds.add(textOf(client.id));
  }

  // Clock plus a random offset alone can repeat when many clients are made in the same
  // millisecond; two clients sharing an id would mix up their devices.
  const newClientId = () => {
    let id = now() + random(1000);
    while (takenIds.has(String(id))) id += 1;
    takenIds.add(String(id));
    return id;
  };

  for (const device of pending) {
    const candidate = {
      name: textOf(device.client),
      address: textOf(device.address),
      phone: textOf(device.phone),
      email: textOf(device.email),
    };
    const key = buildClientKey(candidate);
    if (idByKey.has(key)) {
      device.clientId = idByKey.get(key);
      continue;
    }
    const client = { id: newClientId(), ...candidate, notes: '' };
    clients.push(client);
    idByKey.set(key, client.id);
    device.clientId = client.id;
  }

  const saved = await saveClientsWithDevices({ clients, devices });
  return saved.ok ? [] : [saved];
}
