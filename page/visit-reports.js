// Visit reports of a unit: the report dialog, saving with the service history,
// preview / print / delete of stored reports, the history message and the
// reminder e-mail. Reached from the details row of the device list.
import { closeDialog, openDialog } from './dialogs.js';
import { escapeHtml } from './escape-html.js';
import { askConfirm, showMessage, wasSaved } from './messages.js';
import { endReport, pendingReport, startReport } from './page-state.js';
/** @import { ReportTask } from './page-state.js' */
import { nowMs } from './records/clock.js';
import { LEAK_CHECK_ACTION, LEAK_CHECK_RESULTS } from './records/fgas.js';
import {
  computeNextService,
  formatDate,
  getLastServiceFromHistory,
  typedDateText,
  todayDateString,
} from './records/calendar.js';
import { loadClientById, loadDevice, saveDevice } from './records/store.js';
import { byText, isRecord, textOf } from './records/text.js';
import { openReportPrint } from './documents/visit-report-document.js';
import { buildMailtoUri, buildReminderSubject, buildReminderText } from './reminder-email.js';
import { byId } from './dom.js';

/** Work items offered in the dialog; a report stores the ticked texts themselves. */
export const AVAILABLE_ACTIONS = Object.freeze([
  LEAK_CHECK_ACTION,
  'Kontrola ciśnień roboczych',
  'Kontrola poboru prądu',
  'Czyszczenie filtrów',
  'Czyszczenie parownika / skraplacza',
  'Dezynfekcja układu',
  'Sprawdzenie odpływu skroplin',
  'Sprawdzenie pracy wentylatorów',
  'Sprawdzenie sterowania / pilota',
  'Naprawa / usunięcie usterki',
  'Uzupełnienie czynnika chłodniczego',
]);

const NEW_REPORT_SETUP = {
  service: {
    title: 'Raport – przegląd',
    notes: 'Serwis okresowy wykonany zgodnie z zakresem prac.',
    ticked: [0, 3, 4],
  },
  repair: {
    title: 'Raport – naprawa / uzupełnienie czynnika',
    notes: 'Wykonano naprawę / uzupełnienie czynnika chłodniczego.',
    ticked: [9, 10],
  },
};

const MSG_BAD_DATE = 'Podaj prawidłową datę wizyty.';
const MSG_NO_DEVICE = 'Nie znaleziono urządzenia.';
const MSG_NO_REPORT = 'Nie znaleziono tego raportu.';
const MSG_NO_HISTORY = 'Brak zapisanych serwisów dla tej klimatyzacji.';
const MSG_NO_EMAIL = 'Brak adresu e-mail klienta.';
const DELETE_QUESTION = 'Na pewno usunąć ten raport?';

/**
 * What the reports ask of the rest of the page; handed in by main.js.
 * @typedef {object} VisitReportPorts
 * @property {() => void} redrawList draws the device list again after a save
 */

/** @type {VisitReportPorts} */
let ports;

function titleFor(mode) {
  return NEW_REPORT_SETUP[mode]?.title ?? 'Raport';
}

function clientOf(device) {
  return loadClientById(device.clientId);
}

/** The unit's own next service; the text its row was drawn with when it has none. */
function suggestedNextService(device, fallback) {
  return formatDate(computeNextService(device)) || textOf(fallback);
}

/** A stored report of the unit whose id has the text form `reportId`. */
function findReport(device, reportId) {
  if (!Array.isArray(device?.reports)) return undefined;
  return device.reports.find(
    (report) => isRecord(report) && textOf(report.id) === textOf(reportId),
  );
}

// ---- The dialog ----

function renderActionList(isTicked) {
  byId('reportActions').innerHTML = AVAILABLE_ACTIONS.map((action, index) => {
    const checked = isTicked(action, index) ? ' checked' : '';
    const value = escapeHtml(action);
    return (
      `<label><input type="checkbox" value="${value}" autocomplete="new-password"${checked}>` +
      ` ${value}</label>`
    );
  }).join('');
}

/** The leak check's result is asked for only while the leak check is ticked. */
function showLeakCheckResult() {
  byId('reportLeakCheckRow').hidden = !tickedActions().includes(LEAK_CHECK_ACTION);
}

function tickedActions() {
  /** @type {NodeListOf<HTMLInputElement>} */
  const boxes = byId('reportActions').querySelectorAll('input[type="checkbox"]');
  return [...boxes].filter((box) => box.checked).map((box) => box.value);
}

/**
 * Fills the dialog, sets the context and shows it.
 * @param {object} device
 * @param {{title: string, date: string, notes: string, gasType: string, gasAmount: string,
 *   leakCheckResult?: string, isTicked: (action: string, index: number) => boolean,
 *   context: ReportTask}} setup
 */
function showDialog(device, setup) {
  byId('reportModalTitle').textContent = setup.title;
  byId('reportModalClient').textContent =
    `${textOf(clientOf(device)?.name)} – ${textOf(device.model)}`;
  byId('reportDate').value = setup.date;
  byId('reportNotes').value = setup.notes;
  byId('reportGasType').value = setup.gasType;
  byId('reportGasAmount').value = setup.gasAmount;
  renderActionList(setup.isTicked);
  byId('reportLeakCheckResult').value =
    setup.leakCheckResult === LEAK_CHECK_RESULTS.leak
      ? LEAK_CHECK_RESULTS.leak
      : LEAK_CHECK_RESULTS.tight;
  showLeakCheckResult();
  startReport(setup.context);
  openDialog(byId('reportModal'), byId('reportDate'));
}

function closeReportDialog() {
  closeDialog(byId('reportModal'));
  endReport();
}

function openNewReport(mode, device, nextServiceText) {
  const setup = NEW_REPORT_SETUP[mode];
  showDialog(device, {
    title: setup.title,
    date: todayDateString(),
    notes: setup.notes,
    gasType: textOf(device.refrigerantType),
    gasAmount: '',
    isTicked: (_action, index) => setup.ticked.includes(index),
    context: {
      deviceId: device.id,
      nextServiceDate: suggestedNextService(device, nextServiceText),
      mode,
    },
  });
}

/** "Przegląd": a new periodic inspection. */
export function openServiceReport(device, nextServiceText) {
  openNewReport('service', device, nextServiceText);
}

/** "Naprawa / uzupełnienie czynnika": a new repair or refrigerant top-up. */
export function openRepairReport(device, nextServiceText) {
  openNewReport('repair', device, nextServiceText);
}

/** "Edytuj" on a report line: the dialog on a stored report. */
export function editReport(device, reportId, nextServiceText = '') {
  const report = findReport(device, reportId);
  if (!report) {
    showMessage(MSG_NO_REPORT);
    return;
  }
  const mode = textOf(report.type) || 'inspection';
  const stored = Array.isArray(report.actions) ? report.actions.map(textOf) : [];
  showDialog(device, {
    title: titleFor(mode),
    date: textOf(report.inspectionDate) || todayDateString(),
    notes: textOf(report.notes),
    gasType: textOf(report.gasType) || textOf(device.refrigerantType),
    gasAmount: textOf(report.gasAmount),
    leakCheckResult: textOf(report.leakCheckResult),
    isTicked: (action) => stored.includes(action),
    context: {
      deviceId: device.id,
      nextServiceDate: suggestedNextService(device, nextServiceText),
      mode,
      reportId: textOf(report.id),
    },
  });
}

/** "Anuluj": closes the dialog; nothing is stored. */
export function cancelReport() {
  closeReportDialog();
}

/** Adds an inspection date to the history (once) and keeps lastServiceDate on its latest. */
function enterServiceHistory(device, date) {
  if (!Array.isArray(device.serviceHistory)) device.serviceHistory = [];
  if (!device.serviceHistory.includes(date)) {
    device.serviceHistory.push(date);
    device.serviceHistory.sort(byText);
  }
  device.lastServiceDate = getLastServiceFromHistory(device);
}

/** A clock reading no other report of the unit carries, so the per-report buttons find it. */
function newReportId(reports) {
  const taken = new Set(reports.filter(isRecord).map((report) => textOf(report.id)));
  let id = nowMs();
  while (taken.has(String(id))) id += 1;
  return id;
}

/** "Generuj i drukuj": validates, stores the report, redraws the list and prints it. */
export async function generateReport() {
  const context = pendingReport();
  if (!context) {
    closeReportDialog();
    return;
  }
  const device = loadDevice(context.deviceId);
  if (!device) {
    showMessage(MSG_NO_DEVICE);
    closeReportDialog();
    return;
  }
  // Deleted while the dialog was open (its buttons stay reachable from the keyboard):
  // there is nothing left to edit, so refuse rather than print a report never stored.
  const editing = context.reportId != null;
  const stored = editing ? findReport(device, context.reportId) : undefined;
  if (editing && !stored) {
    showMessage(MSG_NO_REPORT);
    closeReportDialog();
    return;
  }

  const mode = context.mode || 'inspection';
  const date = typedDateText(byId('reportDate').value);
  if (!date) {
    showMessage(MSG_BAD_DATE);
    return;
  }
  const notes = byId('reportNotes').value.trim();
  const gasType = byId('reportGasType').value.trim();
  const gasAmount = byId('reportGasAmount').value.trim();
  const actions = tickedActions();

  if (mode === 'service') enterServiceHistory(device, date);
  const nextServiceDate = formatDate(computeNextService(device)) || textOf(context.nextServiceDate);

  if (!Array.isArray(device.reports)) device.reports = [];
  const fields = {
    inspectionDate: date,
    notes,
    actions,
    nextServiceDate,
    type: mode,
    gasType: gasType || null,
    gasAmount: gasAmount || null,
  };
  // Only a leak check has a result; unticking it on an edit takes the result away.
  if (actions.includes(LEAK_CHECK_ACTION)) {
    fields.leakCheckResult = byId('reportLeakCheckResult').value;
  }
  let report = stored;
  if (report) {
    delete report.leakCheckResult;
    Object.assign(report, fields);
  } else {
    report = { id: newReportId(device.reports), ...fields };
    device.reports.push(report);
  }
  // A refused save keeps the dialog open with what was typed and prints nothing.
  if (!wasSaved(await saveDevice(device))) return;

  closeReportDialog();
  ports.redrawList();
  openReportPrint(device, report, true);
}

// ---- Stored reports ----

/** A stored report's document, printed or only shown; a report gone is named. */
function openStoredReport(device, reportId, doPrint) {
  const report = findReport(device, reportId);
  if (report) openReportPrint(device, report, doPrint);
  else showMessage(MSG_NO_REPORT);
}

/** "Podgląd": the report's document without printing. */
export function previewReport(device, reportId) {
  openStoredReport(device, reportId, false);
}

/** "Drukuj": the report's document, printed. */
export function printReport(device, reportId) {
  openStoredReport(device, reportId, true);
}

/** The history rebuilt from the inspection reports alone. */
function rebuildServiceHistory(device) {
  try {
    const dates = device.reports
      .filter((report) => isRecord(report) && report.type === 'service' && report.inspectionDate)
      .map((report) => textOf(report.inspectionDate));
    device.serviceHistory = [...new Set(dates)].sort();
    device.lastServiceDate = device.serviceHistory.at(-1) ?? '';
  } catch {
    device.serviceHistory = [];
    device.lastServiceDate = '';
  }
}

/** "Usuń" on a report line: asks, removes the report and rebuilds the history. */
export async function deleteReport(device, reportId) {
  if (!(await askConfirm(DELETE_QUESTION))) return;
  // Loaded again after the answer, so nothing saved meanwhile is overwritten.
  const current = loadDevice(device.id);
  const report = findReport(current, reportId);
  if (!report) {
    showMessage(MSG_NO_REPORT);
    return;
  }
  current.reports.splice(current.reports.indexOf(report), 1);
  rebuildServiceHistory(current);
  if (!wasSaved(await saveDevice(current))) return;
  ports.redrawList();
}

// ---- History and reminder ----

/** "Historia serwisów": the unit's service dates in one message. */
export function showServiceHistory(device) {
  const history = Array.isArray(device.serviceHistory) ? device.serviceHistory : [];
  let dates = [];
  if (history.length > 0) dates = history.map(textOf).sort();
  else if (textOf(device.lastServiceDate)) dates = [textOf(device.lastServiceDate)];
  if (dates.length === 0) {
    showMessage(MSG_NO_HISTORY);
    return;
  }
  const client = clientOf(device);
  const lines = ['Historia serwisów:', `${textOf(client?.name)} – ${textOf(device.model)}`];
  if (client?.phone) lines.push(`Tel: ${textOf(client.phone)}`);
  if (client?.email) lines.push(`Mail: ${textOf(client.email)}`);
  lines.push('', ...dates.map((date, index) => `${index + 1}. ${textOf(date)}`));
  showMessage(lines.join('\n'));
}

/** "E-mail": composes the reminder in the user's mail program. */
export function sendReminderEmail(device, nextServiceText) {
  const client = clientOf(device);
  if (!client?.email) {
    showMessage(MSG_NO_EMAIL);
    return;
  }
  const body = buildReminderText(client, device, suggestedNextService(device, nextServiceText));
  // The host hands mailto: navigations to the system's mail program; the page stays.
  window.location.href = buildMailtoUri(client.email, buildReminderSubject(device), body);
}

/**
 * Binds the report dialog's own buttons; called once at start-up.
 * @param {VisitReportPorts} given
 */
export function bindVisitReports(given) {
  ports = given;
  byId('reportCancel').addEventListener('click', cancelReport);
  byId('reportGenerate').addEventListener('click', generateReport);
  byId('reportActions').addEventListener('change', showLeakCheckResult);
}
