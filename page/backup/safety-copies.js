// The host's safety copies, as the page uses them: one automatic copy a day, taken once
// start-up is done, and the dialog "Kopie automatyczne" that lists them and restores one.
// Outside the host there are none, and none of this shows.
import { hostBridgePresent } from '../bridge/core.js';
import { listSafetyCopies, readSafetyCopyBytes, writeSafetyCopy } from '../bridge/safety-copies.js';
import { showMessage } from '../messages.js';
import { decodeBackupBytes } from '../records/backup-text.js';
import { formatDate } from '../records/calendar.js';
import { today } from '../records/clock.js';
import { errorText } from '../records/text.js';
import { checkBackup } from '../records/whole-store.js';
import { takeBackup } from './backup.js';
import { polishCount, restoreFromBytes } from './restore.js';
import { sizeText } from './store-status.js';
import { byId } from '../dom.js';
import { closeDialog, openDialog } from '../dialogs.js';
/** @import { SafetyCopy } from '../bridge/safety-copies.js' */

const DAILY_FAILED_TEXT = 'Nie udało się zapisać automatycznej kopii bezpieczeństwa: ';
const LIST_FAILED_TEXT = 'Nie udało się odczytać listy kopii: ';
const READ_FAILED_TEXT = 'Nie udało się odczytać tej kopii: ';
const NO_COPIES_TEXT = 'Nie ma jeszcze żadnej kopii automatycznej.';
const DAMAGED_TEXT = 'uszkodzona – nie da się jej przywrócić';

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
  if (!hostBridgePresent()) return;
  try {
    const day = formatDate(today());
    const copies = await listSafetyCopies();
    if (copies.some((copy) => copy.kind === 'automatic' && copy.time.startsWith(day))) return;
    const { name, bytes } = takeBackup();
    await writeSafetyCopy(bytes, 'automatic', name);
  } catch (error) {
    console.error(error);
    showMessage(DAILY_FAILED_TEXT + errorText(error));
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
 * One row of a copy; its contents are filled in once the copy has been read.
 * @param {SafetyCopy} copy
 */
function copyRow(copy) {
  const row = document.createElement('tr');
  row.dataset.name = copy.name;
  const cells = [
    copy.kind === 'before-restore' ? `${copy.time} (przed przywróceniem)` : copy.time,
    sizeText(copy.size),
    '…',
  ].map((text) => {
    const cell = document.createElement('td');
    cell.textContent = text;
    return cell;
  });
  const action = document.createElement('td');
  row.append(...cells, action);
  return row;
}

/**
 * Reads one listed copy and completes its row: what it holds and "Przywróć", or damaged.
 * @param {HTMLTableRowElement} row
 * @param {SafetyCopy} copy
 */
async function completeRow(row, copy) {
  const contentsCell = row.cells[2];
  let contents = null;
  try {
    contents = contentsOf(await readSafetyCopyBytes(copy.name));
  } catch (error) {
    console.error(error);
  }
  if (contents === null) {
    row.classList.add('damaged');
    contentsCell.textContent = DAMAGED_TEXT;
    return;
  }
  contentsCell.textContent = contentsText(contents);
  const restore = document.createElement('button');
  restore.type = 'button';
  restore.className = 'btn-outline';
  restore.dataset.action = 'restore';
  restore.textContent = 'Przywróć';
  row.cells[3].appendChild(restore);
}

/**
 * The restore of a listed copy: read again now (it may be large, so no copy's text is kept
 * while the dialog is open) and handed to the restore path of a chosen file.
 * @param {string} name
 */
async function restoreCopy(name) {
  let bytes;
  try {
    bytes = await readSafetyCopyBytes(name);
  } catch (error) {
    console.error(error);
    showMessage(READ_FAILED_TEXT + errorText(error));
    return;
  }
  await restoreFromBytes(bytes);
}

async function openSafetyCopies() {
  const body = byId('safetyCopiesBody');
  showNote(body, '…');
  openDialog(byId('safetyCopiesModal'), byId('safetyCopiesClose'));
  let copies;
  try {
    copies = await listSafetyCopies();
  } catch (error) {
    console.error(error);
    showNote(body, LIST_FAILED_TEXT + errorText(error));
    return;
  }
  if (copies.length === 0) {
    showNote(body, NO_COPIES_TEXT);
    return;
  }
  const rows = copies.map(copyRow);
  body.replaceChildren(...rows);
  // One at a time: each read brings a whole store over the bridge.
  for (const [i, copy] of copies.entries()) await completeRow(rows[i], copy);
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
  byId('safetyCopiesBody').addEventListener('click', (event) => {
    const target = /** @type {Element} */ (event.target);
    const row = target.closest('[data-action="restore"]')?.closest('tr');
    if (row) restoreCopy(row.dataset.name).catch((e) => console.error(e));
  });
}
