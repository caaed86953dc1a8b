// How much the store holds and how much room it has, as the store itself knows it.
import { QUOTA_BYTES, entriesBytes } from './storage-quota.js';
import { storeKind, storedTexts } from './store.js';

/**
 * What the store takes and the most it can take, in bytes; capacity null when the web
 * view does not say.
 * @typedef {{ usedBytes: number, capacityBytes: number | null }} StoreRoom
 */

/**
 * IndexedDB gets a share of the disk that the web view grants the origin and reports
 * through `navigator.storage.estimate()`; localStorage has its fixed quota, counted as
 * the web view counts it.
 * @returns {Promise<StoreRoom>}
 */
export async function storeRoom() {
  const counted = entriesBytes(storedTexts());
  if (storeKind() !== 'indexeddb') return { usedBytes: counted, capacityBytes: QUOTA_BYTES };
  try {
    const { usage, quota } = await navigator.storage.estimate();
    if (typeof usage === 'number' && typeof quota === 'number' && quota > 0)
      return { usedBytes: usage, capacityBytes: quota };
  } catch (error) {
    console.error(error);
  }
  return { usedBytes: counted, capacityBytes: null };
}
