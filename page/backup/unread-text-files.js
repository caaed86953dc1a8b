// Inside the host, stored text the page could not read is kept as files beside the safety
// copies rather than in the store; "Kopie automatyczne" lists them and removes one after a
// confirmation. In a plain browser the store keeps such text under keys of its own.
import { hostBridgePresent } from '../bridge/core.js';
import {
  keepUnreadTextFile,
  listUnreadTextFiles,
  removeUnreadTextFile,
} from '../bridge/unread-texts.js';
import { hostReasonText } from '../host-reasons.js';
import { askConfirm, showMessage } from '../messages.js';
import { keepUnreadTextsWith } from '../records/store.js';
import { sizeText } from './store-status.js';
/** @import { UnreadTextFile } from '../bridge/unread-texts.js' */

const REMOVE_FAILED_TEXT = 'Nie udało się usunąć tego pliku: ';

/** Hands the store the host's files as the place for unread text (host only). */
export function keepUnreadTextsInFiles() {
  if (!hostBridgePresent()) return;
  keepUnreadTextsWith(async (copyKey, text) => (await keepUnreadTextFile(copyKey, text)).name);
}

/** @param {string} name */
const removeQuestion = (name) =>
  `Usunąć plik „${name}” z danymi, których program nie umiał odczytać? ` +
  'Tego nie da się cofnąć.';

/**
 * One file's row: its name, size and "Usuń".
 * @param {UnreadTextFile} file
 */
function fileRow({ name, size }) {
  const row = document.createElement('tr');
  row.dataset.unreadText = name;
  const cells = [name, sizeText(size)].map((text) => {
    const cell = document.createElement('td');
    cell.textContent = text;
    return cell;
  });
  const action = document.createElement('td');
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'btn-outline';
  remove.dataset.action = 'remove-unread';
  remove.textContent = 'Usuń';
  action.appendChild(remove);
  row.append(...cells, action);
  return row;
}

/**
 * Shows the files in `section` (hidden while there are none).
 * @param {HTMLElement} section
 * @param {HTMLElement} body
 */
export async function showUnreadTextFiles(section, body) {
  section.hidden = true;
  body.replaceChildren();
  if (!hostBridgePresent()) return;
  let files;
  try {
    files = await listUnreadTextFiles();
  } catch (error) {
    console.error(error); // the copies above are what the dialog is for
    return;
  }
  body.replaceChildren(...files.map(fileRow));
  section.hidden = files.length === 0;
}

/**
 * "Usuń" of a file's row: removed after the user confirms.
 * @param {HTMLElement} section
 * @param {HTMLTableRowElement} row
 */
export async function removeUnreadTextFileOf(section, row) {
  const name = row.dataset.unreadText ?? '';
  if (!(await askConfirm(removeQuestion(name)))) return;
  try {
    await removeUnreadTextFile(name);
  } catch (error) {
    console.error(error);
    showMessage(REMOVE_FAILED_TEXT + hostReasonText(error));
    return;
  }
  const body = row.parentElement;
  row.remove();
  if (body && body.children.length === 0) section.hidden = true;
}
