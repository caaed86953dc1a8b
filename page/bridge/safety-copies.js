// The host's safety copies of the store. The page hands over a backup's bytes; the host
// alone decides where they go (a folder of the program's own), keeps the newest 30 and
// reads a copy back only by a name its list gave. Pruning goes by when each copy was
// written; damaged copies and copies from a clock running ahead are never removed, and
// neither are the newest copy holding records and the newest copy before a restore.
import { invoke, invokeForBytes, invokeWithBytes } from './core.js';
import { OP_LIST_SAFETY_COPIES, OP_READ_SAFETY_COPY, OP_WRITE_SAFETY_COPY } from './names.js';

/**
 * 'automatic': the daily copy, named like a backup, "kopia_YYYY-MM-DD_HH-MM-SS.json".
 * 'before-restore': the copy taken before a restore clears the store, named with
 * "_przed-przywroceniem" before ".json"; the newest of these is never removed.
 * @typedef {'automatic' | 'before-restore'} SafetyCopyKind
 */

/**
 * @typedef {object} SafetyCopy
 * @property {string} name the file name, the only way to read the copy back
 * @property {SafetyCopyKind} kind
 * @property {string} time local date and time of the snapshot, "YYYY-MM-DD HH:MM:SS"
 * @property {number} size in bytes
 * @property {boolean} empty a copy of a store that held nothing (told for small copies)
 * @property {boolean} keptFuller kept beyond the newest 30: every newer copy holds far
 *   fewer records
 */

/**
 * Writes `bytes` (a backup file's content) as a new safety copy; then the host removes
 * the copies beyond the newest 30. An existing copy is never replaced.
 * @param {Uint8Array} bytes
 * @param {SafetyCopyKind} [kind]
 * @param {string} [backupName] the backup file name for the snapshot's moment (as the
 *   backup forms it), whose date and time the copy's name takes; the host's clock when
 *   left out
 * @returns {Promise<SafetyCopy>} the copy written; rejects with the host's error text
 */
export function writeSafetyCopy(bytes, kind = 'automatic', backupName = '') {
  return /** @type {Promise<SafetyCopy>} */ (
    invokeWithBytes(OP_WRITE_SAFETY_COPY, { kind, name: backupName }, bytes)
  );
}

/**
 * Every safety copy, newest first; none before the first is written.
 * @returns {Promise<SafetyCopy[]>}
 */
export function listSafetyCopies() {
  return /** @type {Promise<SafetyCopy[]>} */ (invoke(OP_LIST_SAFETY_COPIES));
}

/**
 * The bytes of the copy named exactly as `listSafetyCopies` gave it.
 * @param {string} name
 * @returns {Promise<Uint8Array>} rejects with "unknown safety copy: <name>" for any
 *   other name
 */
export function readSafetyCopyBytes(name) {
  return invokeForBytes(OP_READ_SAFETY_COPY, { name });
}
