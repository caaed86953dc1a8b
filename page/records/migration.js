// Gives device records from older versions, which carry their owner's data themselves,
// a reference to a client record.
import { nowMs } from './clock.js';
import { buildClientKey, loadClients, loadDevices, saveClients, saveDevices } from './store.js';

const LEGACY_FIELDS = ['client', 'phone', 'email', 'address'];

const isRecord = (value) => value !== null && typeof value === 'object';
const text = (value) => (value == null ? '' : String(value));

function hasClientRef(device) {
  const ref = device.clientId;
  return !(ref === undefined || ref === null || ref === '' || ref === 0);
}

function hasLegacyData(device) {
  return LEGACY_FIELDS.some((field) => text(device[field]) !== '');
}

/** @param {number} limit @returns {number} a whole number from 0 to limit - 1 */
function randomBelow(limit) {
  return Math.floor(Math.random() * limit);
}

/**
 * Runs at every start; does nothing (and saves nothing) once every device has a client.
 * @param {{ now?: () => number, randomBelow?: (limit: number) => number }} [sources]
 */
export function migrateLegacyDevicesToClients(sources = {}) {
  const now = sources.now ?? nowMs;
  const random = sources.randomBelow ?? randomBelow;

  const devices = loadDevices();
  if (devices.length === 0) return;
  const pending = devices.filter((d) => isRecord(d) && !hasClientRef(d));
  if (!pending.some(hasLegacyData)) return;

  const clients = loadClients();
  const idByKey = new Map();
  const takenIds = new Set();
  for (const client of clients) {
    if (!isRecord(client)) continue;
    idByKey.set(buildClientKey(client), client.id);
    takenIds.add(text(client.id));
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
      name: text(device.client),
      address: text(device.address),
      phone: text(device.phone),
      email: text(device.email),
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

  saveClients(clients);
  saveDevices(devices);
}
