// The host's safety copies, as the page uses them: one automatic copy a day, taken once
// start-up is done, and the dialog "Kopie automatyczne" that lists them and restores one.
// The list comes from names and sizes alone; a copy is read only when the user asks, one
// at a time, since a file there may be of any size. Outside the host there are none, and
// none of this shows.
import { hostBridgePresent } from '../bridge/core.js';
import { hostReasonText } from '../host-reasons.js';
import { listSafetyCopies, readSafetyCopyBytes, writeSafetyCopy } from '../bridge/safety-copies.js';
import { showMessage } from '../messages.js';
import { decodeBackupBytes } from '../records/backup-text.js';
import { saveRefusal } from '../records/save-gate.js';
import { formatDate } from '../records/calendar.js';
import { today } from '../records/clock.js';
import { checkBackup } from '../records/whole-store.js';
import { takeBackup } from './backup.js';
import { polishCount, restoreFromBytes } from './restore.js';
import { sizeText } from './store-status.js';
import { removeUnreadTextFileOf, showUnreadTextFiles } from './unread-text-files.js';
import { byId } from '../dom.js';
import { closeDialog, openDialog } from '../dialogs.js';
/** @import { SafetyCopy } from '../bridge/safety-copies.js' */

const DAILY_FAILED_TEXT = 'Nie udało się zapisać automatycznej kopii bezpieczeństwa: ';
const LIST_FAILED_TEXT = 'Nie udało się odczytać listy kopii: ';
const READ_FAILED_TEXT = 'Nie udało się odczytać tej kopii: ';
const NO_COPIES_TEXT = 'Nie ma jeszcze żadnej kopii automatycznej.';
const DAMAGED_TEXT = 'uszkodzona – nie da się jej przywrócić';
const EMPTY_TEXT = 'pusta';
const KEPT_FULLER_TEXT = 'zachowana poza 30 najnowszymi: nowsze kopie mają znacznie mniej wpisów';

/** @type {Promise<void> | null} */
let dailyCopy = null;

/**
 * Takes today's automatic copy unless one was taken today already; once a start, so a
 * later call answers when that one is done. A failure is told once and never stops the
 * page.
 * @returns {Promise<void>}
 */
export function keepDailySafetyCopy() {
  dailyCopy ??= takeDailyCopy();
  return dailyCopy;
}

async function takeDailyCopy() {
  // Not while the data folder, which holds the copies too, cannot take saves: the user
  // has been told that already.
  if (!hostBridgePresent() || saveRefusal()) return;
  try {
    const day = formatDate(today());
    const copies = await listSafetyCopies();
    if (copies.some((copy) => copy.kind === 'automatic' && copy.time.startsWith(day))) return;
    const { name, bytes } = takeBackup();
    await writeSafetyCopy(bytes, 'automatic', name);
  } catch (error) {
    console.error(error);
    showMessage(DAILY_FAILED_TEXT + hostReasonText(error));
  }
}

/**
 * What a copy holds, or null when it cannot be read as a backup: its bytes are read as
 * a chosen file's are.
 * @param {Uint8Array} bytes
 */
function contentsOf(bytes) {
  try {
    return checkBackup(JSON.parse(decodeBackupBytes(bytes) ?? ''));
  } catch {
    return null;
  }
}

/** @param {{ clients: number, devices: number }} contents */
const contentsText = ({ clients, devices }) =>
  `${polishCount(clients, ['klient', 'klientów', 'klientów'])}, ` +
  polishCount(devices, ['urządzenie', 'urządzenia', 'urządzeń']);

/**
 * @param {HTMLElement} body
 * @param {string} text
 */
function showNote(body, text) {
  const row = document.createElement('tr');
  const cell = document.createElement('td');
  cell.colSpan = 4;
  cell.className = 'empty';
  cell.textContent = text;
  row.appendChild(cell);
  body.replaceChildren(row);
}

/**
 * @param {string} action
 * @param {string} text
 */
function actionButton(action, text) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn-outline';
  button.dataset.action = action;
  button.textContent = text;
  return button;
}

/**
 * One row of a copy, from its name and size: what it holds is read only on "Sprawdź".
 * @param {SafetyCopy} copy
 */
function copyRow(copy) {
  const row = document.createElement('tr');
  row.dataset.name = copy.name;
  const when = document.createElement('td');
  when.textContent =
    copy.kind === 'before-restore' ? `${copy.time} (przed przywróceniem)` : copy.time;
  if (copy.keptFuller) {
    const note = document.createElement('div');
    note.className = 'small';
    note.textContent = KEPT_FULLER_TEXT;
    when.appendChild(note);
  }
  const size = document.createElement('td');
  size.textContent = copy.empty ? EMPTY_TEXT : sizeText(copy.size);
  const contents = document.createElement('td');
  contents.appendChild(actionButton('check', 'Sprawdź'));
  const action = document.createElement('td');
  action.appendChild(actionButton('restore', 'Przywróć'));
  row.append(when, size, contents, action);
  return row;
}

/**
 * The copy's bytes, or null when they cannot be read (the user is told why).
 * @param {string} name
 */
async function readCopy(name) {
  try {
    return await readSafetyCopyBytes(name);
  } catch (error) {
    console.error(error);
    showMessage(READ_FAILED_TEXT + hostReasonText(error));
    return null;
  }
}

/**
 * "Sprawdź": reads the copy and shows what it holds, or that it is damaged.
 * @param {HTMLTableRowElement} row
 */
async function checkCopy(row) {
  const bytes = await readCopy(row.dataset.name ?? '');
  if (bytes === null) return;
  const contents = contentsOf(bytes);
  if (contents === null) {
    row.classList.add('damaged');
    row.cells[2].textContent = DAMAGED_TEXT;
    row.cells[3].replaceChildren();
    return;
  }
  row.cells[2].textContent = contentsText(contents);
}

/**
 * "Przywróć": the copy is read now and handed to the restore path of a chosen file.
 * @param {HTMLTableRowElement} row
 */
async function restoreCopy(row) {
  const bytes = await readCopy(row.dataset.name ?? '');
  if (bytes !== null) await restoreFromBytes(bytes);
}

/**
 * Runs one row's action; the others wait, so no two copies are read at once.
 * @param {HTMLElement} body
 * @param {(row: HTMLTableRowElement) => Promise<void>} action
 * @param {HTMLTableRowElement} row
 */
async function oneAtATime(body, action, row) {
  const buttons = [...body.querySelectorAll('button')];
  if (buttons.some((button) => button.disabled)) return;
  for (const button of buttons) button.disabled = true;
  try {
    await action(row);
  } finally {
    for (const button of buttons) button.disabled = false;
  }
}

async function openSafetyCopies() {
  const body = byId('safetyCopiesBody');
  showNote(body, '…');
  openDialog(byId('safetyCopiesModal'), byId('safetyCopiesClose'));
  void showUnreadTextFiles(byId('unreadTextsSection'), byId('unreadTextsBody'));
  let copies;
  try {
    copies = await listSafetyCopies();
  } catch (error) {
    console.error(error);
    showNote(body, LIST_FAILED_TEXT + hostReasonText(error));
    return;
  }
  if (copies.length === 0) {
    showNote(body, NO_COPIES_TEXT);
    return;
  }
  body.replaceChildren(...copies.map(copyRow));
}

function closeSafetyCopies() {
  closeDialog(byId('safetyCopiesModal'));
  byId('safetyCopiesBody').replaceChildren();
}

/** "Kopie automatyczne" in the host: the button, the dialog's rows and its "Zamknij". */
export function bindSafetyCopies() {
  const button = byId('safetyCopiesBtn');
  if (!button) return;
  button.hidden = !hostBridgePresent();
  button.addEventListener('click', () => openSafetyCopies().catch((e) => console.error(e)));
  byId('safetyCopiesClose').addEventListener('click', closeSafetyCopies);
  const body = byId('safetyCopiesBody');
  body.addEventListener('click', (event) => {
    const button = /** @type {Element} */ (event.target).closest('button[data-action]');
    const row = button?.closest('tr');
    if (!button || !row) return;
    const action = button.getAttribute('data-action') === 'check' ? checkCopy : restoreCopy;
    oneAtATime(body, action, row).catch((e) => console.error(e));
  });
  byId('unreadTextsBody').addEventListener('click', (event) => {
    const row = /** @type {Element} */ (event.target)
      .closest('[data-action="remove-unread"]')
      ?.closest('tr');
    if (row) {
      removeUnreadTextFileOf(byId('unreadTextsSection'), row).catch((e) => console.error(e));
    }
  });
}
