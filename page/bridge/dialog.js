// Native dialogs of the host that the page calls directly (alert and confirm are replaced
// by the host itself).
import { invoke } from './core.js';
import { OP_PICK_FOLDER } from './names.js';

/**
 * @typedef {object} PickFolderOptions
 * @property {boolean} [directory] choose folders (the host offers nothing else)
 * @property {boolean} [multiple] answer with a list of folders
 * @property {string} [title] the chooser's window title
 * @property {string} [startFolder] where the chooser opens; its own default place when ''
 */

/**
 * Opens the system's folder chooser. The chosen folder becomes writable for the rest of
 * the run before its path is returned.
 * @param {PickFolderOptions} [options]
 * The program's own folders (its data, its safety copies) are refused.
 * @returns {Promise<string | string[] | null>} the folder's path, a list when `multiple`,
 *   null when the user cancels
 */
export async function pickFolder({
  directory = true,
  multiple = false,
  title = '',
  startFolder = '',
} = {}) {
  const chosen = await invoke(OP_PICK_FOLDER, {
    directory: Boolean(directory),
    multiple: Boolean(multiple),
    title: String(title ?? ''),
    startFolder: String(startFolder ?? ''),
  });
  return /** @type {string | string[] | null} */ (chosen ?? null);
}
