// Restore: replaces the whole store with the members of a backup file and reloads the page.
import { hostBridgePresent } from '../bridge/core.js';
import { hostReasonText } from '../host-reasons.js';
import { writeSafetyCopy } from '../bridge/safety-copies.js';
import { hideBusy, showBusy } from '../busy.js';
import { askConfirm, showMessage } from '../messages.js';
import { decodeBackupBytes } from '../records/backup-text.js';
import { entriesBytes, isQuotaError } from '../records/storage-quota.js';
import { storeRoom } from '../records/store-room.js';
import { saveRefusal } from '../records/save-gate.js';
import { checkBackup, replaceStore } from '../records/whole-store.js';
import { takeBackup } from './backup.js';
import { sizeText } from './store-status.js';
/** @import { BackupContents } from '../records/whole-store.js' */

const CONFIRM_QUESTION = 'Przywrócić dane z kopii i nadpisać obecną bazę?';
const SUCCESS_TEXT = 'Kopia została poprawnie przywrócona.';
const FAILURE_TEXT = 'Błędny plik kopii. Użyj pliku utworzonego przyciskiem „Kopia”.';
const NOT_KEPT_TEXT =
  'Nie udało się zapisać kopii bezpieczeństwa obecnych danych, więc nic jeszcze nie ' +
  'zostało przywrócone ani zmienione.\n\nSzczegóły: ';
const WITHOUT_COPY_QUESTION =
  'Czy mimo to kontynuować bez kopii bezpieczeństwa? Obecnych danych nie będzie wtedy ' +
  'można odzyskać z kopii automatycznych – zrób najpierw kopię przyciskiem „Kopia”, jeśli ' +
  'ich potrzebujesz.';
const EMPTY_FILE_TEXT = 'Plik nie zawiera żadnych danych: wszystkie obecne dane zostaną usunięte.';
const READING_TEXT = 'Trwa odczytywanie pliku kopii…';
const RESTORING_TEXT = 'Trwa przywracanie danych z kopii…';

/**
 * The parsed backup, or null when the text is not JSON.
 * @param {string} text
 * @returns {unknown}
 */
function parseJson(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/**
 * A count with its noun in the form Polish takes after it: one, two to four (but not
 * twelve to fourteen), and all others ("1 urządzenie", "3 urządzenia", "12 urządzeń").
 * @param {number} n
 * @param {[string, string, string]} forms
 */
export function polishCount(n, [one, few, many]) {
  if (n === 1) return `1 ${one}`;
  const lastDigit = n % 10;
  const lastTwo = n % 100;
  const isFew = lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14);
  return `${n} ${isFew ? few : many}`;
}

/**
 * The confirmation: the question, then what the file holds.
 * @param {BackupContents} contents
 */
export function restoreQuestion({ clients, devices, company }) {
  if (clients === 0 && devices === 0 && !company)
    return `${CONFIRM_QUESTION}\n\n${EMPTY_FILE_TEXT}`;
  // "Plik zawiera 1 klienta": the accusative; for two and more it is "klientów" throughout.
  const parts = [
    polishCount(clients, ['klienta', 'klientów', 'klientów']),
    polishCount(devices, ['urządzenie', 'urządzenia', 'urządzeń']),
    `dane firmy: ${company ? 'tak' : 'nie'}`,
  ];
  return `${CONFIRM_QUESTION}\n\nPlik zawiera: ${parts.join(', ')}`;
}

/**
 * Keeps the store as it is now among the host's safety copies, before a change of many
 * records at once (a restore, an import). Outside the host there are none, and the change
 * goes on as it always did.
 * When the copy cannot be written (the disk full or read-only), the user is told why and
 * may still go on, after a second question of its own.
 * @param {string} notKeptText what the user is told when the copy cannot be written,
 *   before the host's reason
 * @returns {Promise<boolean>} whether the change may go on
 */
export async function keepCopyBeforeChange(notKeptText) {
  if (!hostBridgePresent()) return true;
  const { name, bytes } = takeBackup();
  try {
    await writeSafetyCopy(bytes, 'before-restore', name);
    return true;
  } catch (error) {
    console.error(error);
    hideBusy(); // the question is read over the page as it is
    return askConfirm(`${notKeptText}${hostReasonText(error)}.\n\n${WITHOUT_COPY_QUESTION}`);
  }
}

const NOTHING_CHANGED_TEXT = '\n\nNic nie zostało zmienione.';

/**
 * What the user is told about a good backup that the store has no room for.
 * @param {number} fileBytes the file's size
 * @param {number} neededBytes what its keys and texts would take in the store
 * @param {number} capacityBytes the most the store holds
 */
function tooLargeText(fileBytes, neededBytes, capacityBytes) {
  return (
    'Ten plik jest poprawną kopią, ale jest za duży dla pamięci programu: ' +
    `plik ma ${sizeText(fileBytes)}, jego dane zajęłyby ${sizeText(neededBytes)}, ` +
    `a pamięć mieści ok. ${sizeText(capacityBytes)}.${NOTHING_CHANGED_TEXT}`
  );
}

/**
 * What the user is told when the store, with less room than it reports, refused a good
 * backup that should have fitted.
 * @param {number} fileBytes
 */
function noRoomText(fileBytes) {
  return (
    `Ten plik jest poprawną kopią (${sizeText(fileBytes)}), ale w pamięci programu ` +
    `zabrakło na nią miejsca.${NOTHING_CHANGED_TEXT}`
  );
}

/**
 * Ends the busy state first, so the message is read over the page as it is.
 * @param {string} text
 */
function tell(text) {
  hideBusy();
  showMessage(text);
}

/**
 * Restores the store from a backup file's bytes: checked whole, confirmed by the user,
 * the current store kept as a safety copy, then replaced and the page reloaded. Whatever
 * stops it first leaves the store as it was. Reading and replacing a large file hold the
 * page for seconds, so the page says the work is under way meanwhile.
 * @param {Uint8Array} bytes
 */
export async function restoreFromBytes(bytes) {
  try {
    await showBusy(READING_TEXT);
    // Checked whole before anything is cleared: a foreign or damaged file changes nothing.
    const text = decodeBackupBytes(bytes);
    const data = text === null ? null : parseJson(text);
    const contents = checkBackup(data);
    if (contents === null) return tell(FAILURE_TEXT);
    const needed = entriesBytes(Object.entries(data));
    const { capacityBytes: capacity } = await storeRoom();
    if (capacity !== null && needed > capacity) {
      return tell(tooLargeText(bytes.length, needed, capacity));
    }
    // Nothing can be stored now: said before anything is asked or cleared.
    if (saveRefusal()) return tell(saveRefusal());
    hideBusy();
    if (!(await askConfirm(restoreQuestion(contents)))) return;
    await showBusy(RESTORING_TEXT);
    if (!(await keepCopyBeforeChange(NOT_KEPT_TEXT))) return;
    // Again, after a question about going on without the copy took it away.
    await showBusy(RESTORING_TEXT);
    const replaced = await replaceStore(data);
    // The previous contents are back; a file that was checked whole is no bad file.
    if (!replaced.ok) {
      return tell(isQuotaError(replaced.reason) ? noRoomText(bytes.length) : FAILURE_TEXT);
    }
    tell(SUCCESS_TEXT);
    location.reload();
  } finally {
    hideBusy();
  }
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
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      console.error(error); // unreadable file: nothing shown, store untouched
      return;
    }
    await restoreFromBytes(bytes);
  } finally {
    // Lets the same file be chosen again for another restore.
    input.value = '';
  }
}
