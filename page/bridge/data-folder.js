// The host's check of the program's data folder, where the web view keeps the store.
import { invoke } from './core.js';
import { OP_CHECK_DATA_FOLDER } from './names.js';

/**
 * 'none' while the folder takes saves; otherwise why it cannot.
 * @typedef {'none' | 'full' | 'read-only' | 'not-writable'} DataFolderProblem
 */

/**
 * @typedef {object} DataFolderState
 * @property {DataFolderProblem} problem
 * @property {string} folder the data folder's path
 * @property {string} detail the system's text for the cause, when there is one
 * @property {number | null} freeBytes what the folder's disk can still take, null when the
 *   system does not say
 */

/**
 * Whether the data folder can take saves now. The host asks the disk each time (its free
 * room and whether it is read-only) and writes a small probe file at the first check,
 * after a failed write, and while there is a problem.
 * @returns {Promise<DataFolderState>}
 */
export function checkDataFolder() {
  return /** @type {Promise<DataFolderState>} */ (invoke(OP_CHECK_DATA_FOLDER));
}
