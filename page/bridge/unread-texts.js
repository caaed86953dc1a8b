// Stored text the page could not read, kept by the host as files beside its safety copies
// instead of in the store, where it would take room for good.
import { invoke, invokeWithBytes } from './core.js';
import { OP_KEEP_UNREAD_TEXT, OP_LIST_UNREAD_TEXTS, OP_REMOVE_UNREAD_TEXT } from './names.js';

/**
 * @typedef {object} UnreadTextFile
 * @property {string} name "<key>__nieczytelne_YYYY-MM-DD_HH-MM-SS[_n].txt"
 * @property {number} size in bytes
 */

/**
 * Keeps `text` (UTF-8) in a file named after `copyKey`, unless a file holds that same
 * text already.
 * @param {string} copyKey the store key it would be kept under
 * @param {string} text
 * @returns {Promise<UnreadTextFile>} the file that holds it; rejects with the host's reason
 */
export function keepUnreadTextFile(copyKey, text) {
  return /** @type {Promise<UnreadTextFile>} */ (
    invokeWithBytes(OP_KEEP_UNREAD_TEXT, { name: `${copyKey}.txt` }, new TextEncoder().encode(text))
  );
}

/** @returns {Promise<UnreadTextFile[]>} every such file, by name */
export function listUnreadTextFiles() {
  return /** @type {Promise<UnreadTextFile[]>} */ (invoke(OP_LIST_UNREAD_TEXTS));
}

/**
 * Removes the file the list named `name`.
 * @param {string} name
 * @returns {Promise<void>}
 */
export async function removeUnreadTextFile(name) {
  await invoke(OP_REMOVE_UNREAD_TEXT, { name });
}
