// How much the store holds and how much room it has, as the store itself knows it.
import { QUOTA_BYTES, entriesBytes } from './storage-quota.js';
import { storeKind, storedTexts } from './store.js';

/**
 * What the store takes and the most it can take, in bytes: the smaller of what the web
 * view grants and what the disk can still take (what the store takes and the disk's free
 * room), whichever of the two is known; capacity null when neither is.
 * @typedef {object} StoreRoom
 * @property {number} usedBytes
 * @property {number | null} capacityBytes
 * @property {number | null} freeDiskBytes the disk's free room, null when not known
 * @property {boolean} byDisk whether the disk, not the web view's grant, sets the capacity
 */

/**
 * How the free room of the disk under the store is asked for; none outside the host.
 * @type {(() => Promise<number | null>) | null}
 */
let freeDiskReader = null;

/**
 * Hands the store the way to ask for its disk's free room, in bytes (the host's check of
 * its data folder).
 * @param {() => Promise<number | null>} reader
 */
export function readFreeDiskWith(reader) {
  freeDiskReader = reader;
}

/** The disk's free room, or null when there is no one to ask or it does not say. */
async function freeDiskBytes() {
  if (!freeDiskReader) return null;
  try {
    const free = await freeDiskReader();
    return typeof free === 'number' && Number.isFinite(free) && free >= 0 ? free : null;
  } catch (error) {
    console.error(error);
    return null;
  }
}

/**
 * What the store takes and what the web view grants it. IndexedDB gets a share of the
 * disk that the web view grants the origin and reports through
 * `navigator.storage.estimate()`; localStorage has its fixed quota, counted as the web
 * view counts it.
 * @returns {Promise<{ usedBytes: number, grantedBytes: number | null }>}
 */
async function grantedRoom() {
  const counted = entriesBytes(storedTexts());
  if (storeKind() !== 'indexeddb') return { usedBytes: counted, grantedBytes: QUOTA_BYTES };
  try {
    const { usage, quota } = await navigator.storage.estimate();
    if (typeof usage === 'number' && typeof quota === 'number' && quota > 0)
      return { usedBytes: usage, grantedBytes: quota };
  } catch (error) {
    console.error(error);
  }
  return { usedBytes: counted, grantedBytes: null };
}

/**
 * The web view may grant more than the disk can still take (a quota is a share of the
 * disk's size, not of its free room), so the disk caps the room.
 * @returns {Promise<StoreRoom>}
 */
export async function storeRoom() {
  const [{ usedBytes, grantedBytes }, freeDisk] = await Promise.all([
    grantedRoom(),
    freeDiskBytes(),
  ]);
  const onDisk = freeDisk === null ? null : usedBytes + freeDisk;
  const byDisk = onDisk !== null && (grantedBytes === null || onDisk < grantedBytes);
  return {
    usedBytes,
    capacityBytes: byDisk ? onDisk : grantedBytes,
    freeDiskBytes: freeDisk,
    byDisk,
  };
}
