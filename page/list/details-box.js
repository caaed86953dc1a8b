// The details box under a unit's row: the unit's dates, its buttons, its F-gas duty and its
// reports, and what each button does. The actions themselves are carried out by the device
// form, the visit reports and the F-gas card; the tables below bind each button to its
// function.
import { startEditDevice } from '../device-form.js';
import { printFgasCard } from '../documents/fgas-card.js';
import { escapeHtml } from '../escape-html.js';
import { askConfirm, wasSaved } from '../messages.js';
import { getLastServiceFromHistory } from '../records/calendar.js';
import { assessFgas, fgasDetailsLine } from '../records/fgas.js';
import { loadClientById, loadDevices, saveDevices } from '../records/store.js';
import { byText, isRecord, textOf } from '../records/text.js';
import {
  deleteReport,
  editReport,
  openRepairReport,
  openServiceReport,
  previewReport,
  printReport,
  sendReminderEmail,
  showServiceHistory,
} from '../visit-reports.js';
import { COLUMN_COUNT } from './row-views.js';

const DELETE_QUESTION = 'Na pewno usunąć tę klimatyzację wraz ze wszystkimi raportami?';

const REPORT_TYPE_LABELS = {
  service: ' (przegląd)',
  repair: ' (naprawa / środek)',
  install: ' (montaż)',
};

/**
 * What a pressed button holds.
 * @typedef {object} PressedButton
 * @property {string} nextServiceText data-next-service, '' when absent
 * @property {string | null} reportId data-report-id, null when absent
 */

/**
 * What an action may ask of the list it sits in.
 * @typedef {{ redrawList: () => void }} ListPorts
 */

/**
 * @typedef {(device: object, button: PressedButton, list: ListPorts) => unknown} ActionRun
 */

/**
 * The unit's buttons, in the order they stand. A button that acts on the next service
 * (`next`) carries its text. `onRow` actions are bound on the details row itself when it
 * opens, with the unit as it was then, and never reach the list's click dispatch.
 * @type {{ action: string, label: string, look: string, run: ActionRun, next?: boolean,
 *   onRow?: boolean }[]}
 */
const UNIT_ACTIONS = [
  { action: 'edit', label: 'Edytuj', look: 'btn-secondary', run: (d) => startEditDevice(d) },
  {
    action: 'service',
    label: 'Przegląd',
    look: 'btn-ghost',
    run: (d, b) => openServiceReport(d, b.nextServiceText),
    next: true,
    onRow: true,
  },
  {
    action: 'repair',
    label: 'Naprawa / uzupełnienie czynnika',
    look: 'btn-ghost',
    run: (d, b) => openRepairReport(d, b.nextServiceText),
    next: true,
    onRow: true,
  },
  {
    action: 'history',
    label: 'Historia serwisów',
    look: 'btn-ghost',
    run: (d) => showServiceHistory(d),
  },
  {
    action: 'email',
    label: 'E-mail',
    look: 'btn-ghost',
    run: (d, b) => sendReminderEmail(d, b.nextServiceText),
    next: true,
  },
  { action: 'delete-device', label: 'Usuń klimatyzację', look: 'btn-ghost', run: deleteDevice },
];

/** The button beside the unit's "F-gaz:" line, apart from the unit's row of buttons. */
const FGAS_CARD_ACTION = {
  action: 'fgas-card',
  label: 'Karta F-gaz',
  look: 'btn-ghost',
  run: (d) => printFgasCard(d),
};

/**
 * The buttons of a report line; a button without a report id does nothing.
 * @type {{ action: string, label: string, run: (device: object, reportId: string) => unknown }[]}
 */
const REPORT_ACTIONS = [
  { action: 'preview-report', label: 'Podgląd', run: previewReport },
  { action: 'print-report', label: 'Drukuj', run: printReport },
  { action: 'edit-report', label: 'Edytuj', run: editReport },
  { action: 'delete-report', label: 'Usuń', run: deleteReport },
];

/** @type {Map<string, ActionRun>} what a click on each button does */
const ROUTES = new Map();
for (const { action, run, onRow } of UNIT_ACTIONS) if (!onRow) ROUTES.set(action, run);
ROUTES.set(FGAS_CARD_ACTION.action, FGAS_CARD_ACTION.run);
for (const { action, run } of REPORT_ACTIONS) {
  ROUTES.set(action, (device, button) =>
    button.reportId === null ? undefined : run(device, button.reportId),
  );
}

/**
 * Carries out a button of the details box for the unit; an unknown action does nothing.
 * @param {string | null} action
 * @param {object} device
 * @param {PressedButton} button
 * @param {ListPorts} list
 */
export async function runDetailsAction(action, device, button, list) {
  await ROUTES.get(textOf(action))?.(device, button, list);
}

/**
 * @param {object} device
 * @param {PressedButton} _button
 * @param {ListPorts} list
 */
async function deleteDevice(device, _button, list) {
  if (!(await askConfirm(DELETE_QUESTION))) return;
  const id = textOf(device.id);
  // Loaded again after the answer, so nothing saved meanwhile is overwritten.
  const devices = loadDevices().filter((unit) => !(isRecord(unit) && textOf(unit.id) === id));
  if (!wasSaved(await saveDevices(devices))) return;
  list.redrawList();
}

function actionButton(text, className, action, id, extra = '') {
  return (
    `<button type="button" class="${className}" data-action="${action}"` +
    ` data-id="${id}"${extra}>${text}</button>`
  );
}

function sortedReports(reports) {
  const list = Array.isArray(reports) ? reports.filter(isRecord) : [];
  // Stable sort: reports with equal dates keep their stored order; undated ones come first.
  return list.sort((a, b) => byText(a.inspectionDate, b.inspectionDate));
}

function reportLine(report, id) {
  const reportId = ` data-report-id="${escapeHtml(textOf(report.id))}"`;
  const date = escapeHtml(report.inspectionDate) || 'brak daty';
  const type = Object.hasOwn(REPORT_TYPE_LABELS, textOf(report.type))
    ? REPORT_TYPE_LABELS[textOf(report.type)]
    : ' (przegląd)';
  const buttons = REPORT_ACTIONS.map(({ action, label }) =>
    actionButton(label, 'btn-ghost', action, id, reportId),
  );
  return `<li>${date}${type} ${buttons.join('')}</li>`;
}

/**
 * Markup of the details box: header, the unit's buttons, its F-gas line, the reports.
 * @param {object} device
 * @param {string} nextServiceText
 */
export function detailsBoxHtml(device, nextServiceText) {
  const client = device.clientId ? loadClientById(device.clientId) : null;
  const id = escapeHtml(textOf(device.id));
  const next = ` data-next-service="${escapeHtml(nextServiceText)}"`;

  const header =
    '<div class="details-header">' +
    `<div><div class="details-header-main">${escapeHtml(client?.name)} – ${escapeHtml(
      device.model,
    )}</div><div class="small">${escapeHtml(client?.address)}</div></div>` +
    '<div class="small">' +
    `Montaż: ${escapeHtml(device.installDate) || '-'}<br>` +
    `Ostatni serwis: ${escapeHtml(getLastServiceFromHistory(device)) || '-'}<br>` +
    `Następny serwis: ${escapeHtml(nextServiceText) || '-'}` +
    '</div></div>';

  const buttons = UNIT_ACTIONS.map((entry) =>
    actionButton(entry.label, entry.look, entry.action, id, entry.next ? next : ''),
  );
  const actions = `<div class="details-actions">${buttons.join('')}</div>`;

  const { label, look, action } = FGAS_CARD_ACTION;
  const fgas =
    '<div class="details-fgas">' +
    `<span class="small">${escapeHtml(fgasDetailsLine(assessFgas(device)))}</span>` +
    `${actionButton(label, look, action, id)}</div>`;

  const reports = sortedReports(device.reports);
  const reportsHtml = reports.length
    ? '<div class="small" style="margin-bottom: 4px">Poprzednie raporty:</div>' +
      `<ul>${reports.map((report) => reportLine(report, id)).join('')}</ul>`
    : '<div class="small">Brak zapisanych raportów.</div>';

  return (
    `<div class="details-box">${header}${actions}${fgas}` +
    `<div class="details-reports">${reportsHtml}</div></div>`
  );
}

/**
 * Puts the unit's details row right under its row and binds the buttons that act on the
 * unit as it was when the row opened.
 * @param {Element} row the unit's row
 * @param {object} device
 * @param {string} nextServiceText the next-service text of the unit's row
 * @param {ListPorts} list
 */
export function openDetailsRow(row, device, nextServiceText, list) {
  row.insertAdjacentHTML(
    'afterend',
    `<tr class="details-row" data-id="${escapeHtml(textOf(device.id))}">` +
      `<td colspan="${COLUMN_COUNT}">${detailsBoxHtml(device, nextServiceText)}</td></tr>`,
  );
  const detailsRow = row.nextElementSibling;
  for (const { action, run } of UNIT_ACTIONS.filter((entry) => entry.onRow)) {
    detailsRow.querySelector(`button[data-action="${action}"]`)?.addEventListener('click', (e) => {
      e.stopPropagation();
      run(device, { nextServiceText, reportId: null }, list);
    });
  }
}
