// Printing: the host's print dialog suggests, for a print to a file, the name the page
// gives the next printed document.
import { invoke } from './core.js';
import { OP_NAME_NEXT_PRINT } from './names.js';

/**
 * The file name (without folder or extension) the next print dialog suggests for a print
 * to a file; the host makes it safe, and another when a file of that name is there.
 * @param {string} fileName
 * @returns {Promise<unknown>} rejects with the host's error text
 */
export function nameNextPrint(fileName) {
  return invoke(OP_NAME_NEXT_PRINT, { name: fileName });
}
