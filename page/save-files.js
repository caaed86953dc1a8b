// Files the page hands the user: in a plain browser offered as downloads, inside the host
// written into a folder the user chooses.
import { hostPathSeparator } from './bridge/core.js';
import { pickFolder } from './bridge/dialog.js';
import { writeFileBytes } from './bridge/file.js';

const REVOKE_DELAY_MS = 1000;

/**
 * @typedef {{ name: string, bytes: Uint8Array, type: string }} OutputFile
 */

/**
 * Offers a file as a download, as a click on a link to it does.
 * @param {OutputFile} file
 */
export function offerDownload({ name, bytes, type }) {
  const url = URL.createObjectURL(new Blob([/** @type {BlobPart} */ (bytes)], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_DELAY_MS);
}

/**
 * Folder path joined with the file name, and a trailing separator is not doubled. Where
 * the host's separator is "/", a backslash is an ordinary character of a folder's name;
 * otherwise a backslash path keeps backslashes.
 * @param {string} folder
 * @param {string} name
 * @param {string | null} hostSeparator
 */
export function joinFolderPath(folder, name, hostSeparator) {
  const sep = hostSeparator !== '/' && folder.includes('\\') ? '\\' : '/';
  return folder.endsWith(sep) ? folder + name : folder + sep + name;
}

/**
 * Asks the host's folder chooser for a folder.
 * @param {string} title the chooser's window title
 * @param {string} [startFolder] where the chooser opens; its own default place when ''
 * @returns {Promise<string>} the folder's path, '' when the user cancelled; rejects with
 *   the host's reason when it refuses the folder chosen
 */
export async function chooseFolder(title, startFolder = '') {
  const chosen = await pickFolder({ directory: true, multiple: false, title, startFolder });
  const path = Array.isArray(chosen) ? chosen[0] : chosen;
  return path == null ? '' : String(path);
}

/**
 * Writes each file, whole, into a folder the user chose in this run.
 * @param {string} folder
 * @param {OutputFile[]} files
 * @returns {Promise<void>} rejects with the host's error text at the first refused file
 */
export async function writeIntoFolder(folder, files) {
  for (const { name, bytes } of files) {
    await writeFileBytes(joinFolderPath(folder, name, hostPathSeparator()), bytes);
  }
}
