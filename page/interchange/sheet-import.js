// "Import z arkusza (CSV)": clients and their units read in from the user's own CSV file.
// The file is read and checked whole first; a dialog lets the user say which column holds
// which field and shows what would be stored and every row that would be left out with its
// reason. Nothing is stored before "Importuj", and then everything at once: a safety copy
// of the store first, then the clients and units in one save, all of them or none.
import { closeDialog, openDialog } from '../dialogs.js';
import { byId } from '../dom.js';
import { escapeHtml } from '../escape-html.js';
import { showMessage, wasSaved } from '../messages.js';
import { keepCopyBeforeChange, polishCount } from '../backup/restore.js';
import { computeNextService, formatDate } from '../records/calendar.js';
import { nowMs } from '../records/clock.js';
import { decodeText, detectSeparator, parseCsv } from '../records/csv.js';
import { SHEET_FIELDS, guessMapping, planImport } from '../records/spreadsheet.js';
import { loadClients, loadDevices, saveClientsWithDevices } from '../records/store.js';
/** @import { ImportPlan } from '../records/spreadsheet.js' */

/** Far beyond any register's spreadsheet; a larger file is refused before it is read. */
export const MAX_IMPORT_BYTES = 10 * 1024 * 1024;
const PREVIEW_ROWS = 10;
const REFUSED_SHOWN = 200;

const TOO_LARGE_TEXT =
  'Plik jest za duży do importu (ponad 10 MB). Zapisz w arkuszu tylko klientów i urządzenia ' +
  'do przeniesienia i spróbuj ponownie.';
const EMPTY_TEXT = 'Plik jest pusty: nie ma w nim żadnych wierszy do zaimportowania.';
const HEADER_ONLY_TEXT =
  'W pliku jest tylko wiersz nagłówków: nie ma w nim żadnych wierszy do zaimportowania.';
const ENCODING_TEXT =
  'Tego pliku nie da się odczytać jako tekstu CSV. Zapisz arkusz jako „CSV UTF-8” ' +
  '(lub CSV w kodowaniu Windows-1250) i spróbuj ponownie.';
const UNREADABLE_TEXT = 'Nie udało się odczytać wybranego pliku.';
const NOT_KEPT_TEXT =
  'Nie udało się zapisać kopii bezpieczeństwa obecnych danych, więc nic jeszcze nie ' +
  'zostało zaimportowane.\n\nSzczegóły: ';
const SEPARATOR_NAMES = { ';': 'średnik', ',': 'przecinek', '\t': 'tabulator' };
const SKIP_OPTION = '— pomiń —';

/**
 * What this dialog asks of the rest of the page; handed in by main.js.
 * @typedef {object} SheetImportPorts
 * @property {() => void} redrawList draws the device list again
 * @property {() => void} redrawClients draws the client selector again
 */

/** @type {SheetImportPorts} */
let ports;

/**
 * The file being imported while the dialog is open.
 * @type {{ headers: string[], rows: { line: number, cells: string[] }[] } | null}
 */
let pending = null;

const overlay = () => byId('sheetImportModal');

/** The field → column choice the dialog's selects hold. */
function currentMapping() {
  /** @type {Record<string, number>} */
  const mapping = {};
  for (const select of byId('sheetImportMapping').querySelectorAll('select')) {
    mapping[/** @type {HTMLSelectElement} */ (select).name] = Number(
      /** @type {HTMLSelectElement} */ (select).value,
    );
  }
  return mapping;
}

/** The plan for the file and the store as they are now. */
function currentPlan() {
  const file = /** @type {NonNullable<typeof pending>} */ (pending);
  return planImport(file.rows, currentMapping(), {
    clients: loadClients(),
    devices: loadDevices(),
    now: nowMs(),
  });
}

/**
 * The selects of the mapping step, one per field, each set to its guessed column.
 * @param {string[]} headers
 */
function drawMapping(headers) {
  const guessed = guessMapping(headers);
  const options = headers
    .map((header, i) => `<option value="${i}">${escapeHtml(header || `Kolumna ${i + 1}`)}</option>`)
    .join('');
  byId('sheetImportMapping').innerHTML = SHEET_FIELDS.map(({ field, header }) => {
    const id = `sheetMap_${field}`;
    return (
      `<div><label for="${id}">${escapeHtml(header)}</label>` +
      `<select id="${id}" name="${field}" autocomplete="new-password">` +
      `<option value="-1">${SKIP_OPTION}</option>${options}</select></div>`
    );
  }).join('');
  for (const { field } of SHEET_FIELDS) {
    byId(`sheetMap_${field}`).value = String(guessed[field]);
  }
}

/** @param {ImportPlan} plan */
function previewRows(plan) {
  const units = plan.kind === 'devices';
  const headings = units
    ? [
        'Wiersz',
        'Klient',
        'Adres',
        'Marka / model',
        'SN wew',
        'SN zew',
        'Data montażu',
        'Następny serwis',
      ]
    : ['Wiersz', 'Klient', 'Adres', 'Telefon', 'E-mail', 'NIP'];
  const head = `<tr>${headings.map((text) => `<th>${escapeHtml(text)}</th>`).join('')}</tr>`;
  const rows = plan.accepted.slice(0, PREVIEW_ROWS).map(({ line, client, newClient, device }) => {
    const name = `${escapeHtml(client.name)}${newClient ? ' <span class="small">(nowy)</span>' : ''}`;
    const cells = units
      ? [
          device?.model,
          device?.indoorSerial,
          device?.outdoorSerial,
          device?.installDate,
          formatDate(computeNextService(device)),
        ]
      : [client.phone, client.email, client.nip];
    return (
      `<tr><td>${line}</td><td>${name}</td><td>${escapeHtml(client.address)}</td>` +
      cells.map((cell) => `<td>${escapeHtml(cell)}</td>`).join('') +
      '</tr>'
    );
  });
  return head + rows.join('');
}

/** @param {ImportPlan} plan */
function summary(plan) {
  const what =
    plan.kind === 'devices' ? 'klientów z urządzeniami' : 'samych klientów (bez urządzeń)';
  const newClients = polishCount(plan.clients.length, [
    'nowy klient',
    'nowych klientów',
    'nowych klientów',
  ]);
  const parts = [`Wierszy do importu: ${plan.accepted.length} (${what})`, newClients];
  if (plan.kind === 'devices') {
    parts.push(polishCount(plan.devices.length, ['urządzenie', 'urządzenia', 'urządzeń']));
  }
  parts.push(`pominięte wiersze: ${plan.refused.length}`);
  const shown = Math.min(plan.accepted.length, PREVIEW_ROWS);
  const lead = shown
    ? `Poniżej ${shown === 1 ? 'pierwszy wiersz' : `pierwsze wiersze (${shown})`} tak, jak zostaną zapisane.`
    : 'Żaden wiersz nie zostanie zaimportowany.';
  return `${parts.join(', ')}. ${lead}`;
}

/** Draws the preview, the refused rows and the confirm button for the mapping chosen. */
function drawPlan() {
  if (!pending) return;
  const plan = currentPlan();
  byId('sheetImportSummary').textContent = summary(plan);
  byId('sheetImportPreview').innerHTML = plan.accepted.length ? previewRows(plan) : '';
  const refused = plan.refused
    .slice(0, REFUSED_SHOWN)
    .map(({ line, reason }) => `<li>Wiersz ${line}: ${escapeHtml(reason)} – pominięty</li>`);
  if (plan.refused.length > REFUSED_SHOWN) {
    refused.push(
      `<li>… i ${plan.refused.length - REFUSED_SHOWN} kolejnych pominiętych wierszy</li>`,
    );
  }
  byId('sheetImportRefused').innerHTML = refused.join('');
  const confirm = byId('sheetImportConfirm');
  confirm.disabled = plan.accepted.length === 0;
}

/**
 * Reads the chosen file's text, or tells the user why it cannot be imported.
 * @param {File} file
 * @returns {Promise<{ headers: string[], rows: { line: number, cells: string[] }[],
 *   encoding: string, separator: string } | null>}
 */
async function readSheet(file) {
  if (file.size > MAX_IMPORT_BYTES) {
    showMessage(TOO_LARGE_TEXT);
    return null;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    console.error(error);
    showMessage(UNREADABLE_TEXT);
    return null;
  }
  const decoded = decodeText(bytes);
  if (!decoded.ok) {
    showMessage(ENCODING_TEXT);
    return null;
  }
  const separator = detectSeparator(decoded.text);
  const [header, ...rows] = parseCsv(decoded.text, separator);
  if (!header) {
    showMessage(EMPTY_TEXT);
    return null;
  }
  if (rows.length === 0) {
    showMessage(HEADER_ONLY_TEXT);
    return null;
  }
  return {
    headers: header.cells.map((cell) => cell.trim()),
    rows,
    encoding: decoded.encoding,
    separator,
  };
}

/**
 * Change handler of the hidden file input: reads the file and opens the dialog on it.
 * @param {Event} event
 */
async function onFileChosen(event) {
  const input = /** @type {HTMLInputElement} */ (event.target);
  const file = input.files?.[0];
  if (!file) return;
  try {
    const sheet = await readSheet(file);
    if (!sheet) return;
    pending = { headers: sheet.headers, rows: sheet.rows };
    byId('sheetImportSubtitle').textContent =
      `Plik: ${file.name} · kodowanie ${sheet.encoding}, separator: ` +
      `${SEPARATOR_NAMES[sheet.separator]} · wierszy danych: ${sheet.rows.length}`;
    drawMapping(sheet.headers);
    drawPlan();
    openDialog(overlay(), byId('sheetImportMapping').querySelector('select'));
  } finally {
    // Lets the same file be chosen again.
    input.value = '';
  }
}

function cancel() {
  pending = null;
  closeDialog(overlay());
}

/**
 * "Importuj": the plan worked out again on the store as it is now, a safety copy, then one
 * save of the clients and the units together. A refused copy or save stores nothing and
 * keeps the dialog open.
 */
async function confirmImport() {
  if (!pending) return;
  const confirm = byId('sheetImportConfirm');
  confirm.disabled = true;
  try {
    const plan = currentPlan();
    if (plan.accepted.length === 0) return;
    if (!(await keepCopyBeforeChange(NOT_KEPT_TEXT))) return;
    const saved = await saveClientsWithDevices({
      clients: [...loadClients(), ...plan.clients],
      devices: [...loadDevices(), ...plan.devices],
    });
    if (!wasSaved(saved)) return;
    pending = null;
    closeDialog(overlay());
    ports.redrawClients();
    ports.redrawList();
    showMessage(doneText(plan));
  } finally {
    if (pending) drawPlan(); // still open: the button as the plan now allows
  }
}

/**
 * The closing message: what was added and how many rows were left out.
 * @param {ImportPlan} plan
 */
export function doneText(plan) {
  const added = [polishCount(plan.clients.length, ['klient', 'klientów', 'klientów'])];
  if (plan.kind === 'devices') {
    added.push(polishCount(plan.devices.length, ['urządzenie', 'urządzenia', 'urządzeń']));
  }
  const left = polishCount(plan.refused.length, ['wiersz', 'wiersze', 'wierszy']);
  return `Import zakończony.\nDodano: ${added.join(', ')}.\nPominięto: ${left}.`;
}

/**
 * Binds the button, the file input and the dialog; called once at start-up.
 * @param {SheetImportPorts} given
 */
export function bindSheetImport(given) {
  ports = given;
  byId('sheetImportBtn').addEventListener('click', () => byId('sheetImportFile').click());
  byId('sheetImportFile').addEventListener('change', onFileChosen);
  byId('sheetImportMapping').addEventListener('change', drawPlan);
  byId('sheetImportCancel').addEventListener('click', cancel);
  byId('sheetImportConfirm').addEventListener('click', () => {
    confirmImport().catch((error) => console.error(error));
  });
}
