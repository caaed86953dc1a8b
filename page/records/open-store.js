// Chooses where the records live and opens the store there, once, at start-up.
import { localStorageBackend } from './local-backend.js';
import { openStore } from './store.js';

/**
 * Opens the record store.
 * @returns {Promise<string>} what to tell the user about the store, '' when nothing
 */
export async function openRecordStore() {
  await openStore(localStorageBackend());
  return '';
}
