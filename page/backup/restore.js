// Restore: replaces the whole store with the members of a backup file and reloads the page.
import { askConfirm, showMessage } from '../messages.js';
import { replaceStore } from '../records/whole-store.js';

const CONFIRM_QUESTION = 'Przywrócić dane z kopii i nadpisać obecną bazę?';
const SUCCESS_TEXT = 'Kopia została poprawnie przywrócona.';
const FAILURE_TEXT = 'Błędny plik kopii. Użyj pliku utworzonego przyciskiem „Kopia”.';

/**
 * The parsed backup, or null when the text is no JSON object (an array passes).
 * @param {string} text
 * @returns {object | null}
 */
export function parseBackup(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  return value !== null && typeof value === 'object' ? value : null;
}

/**
 * Change handler of the hidden file input.
 * @param {Event} event
 */
export async function handleImportFile(event) {
  const input = /** @type {HTMLInputElement} */ (event.target);
  const file = input.files?.[0];
  if (!file) return;
  try {
    let text;
    try {
      text = await file.text();
    } catch (error) {
      console.error(error); // unreadable file: nothing shown, store untouched
      return;
    }
    const data = parseBackup(text);
    if (data === null) {
      showMessage(FAILURE_TEXT);
      return;
    }
    if (!(await askConfirm(CONFIRM_QUESTION))) return;
    if (!replaceStore(data)) {
      showMessage(FAILURE_TEXT);
      return;
    }
    showMessage(SUCCESS_TEXT);
    location.reload();
  } finally {
    // Lets the same file be chosen again for another restore.
    input.value = '';
  }
}
