// The service schedule: a printed list of every unit whose service is overdue,
// or due within the next 30 days, with its client and next service date.
import { escapeHtml } from '../escape-html.js';
import { computeNextService, computeStatus, formatDate } from '../records/calendar.js';
import { today as clockToday } from '../records/clock.js';
import { getClientById, loadClients, loadCompany, loadDevices } from '../records/store.js';
import { handOverDocument, requestPrint } from './document-window.js';
import { drawEach, isRecord, textOf } from '../records/text.js';
import { documentFileName, documentHtml, FONT_STACK } from './document-shell.js';

/**
 * @typedef {object} ScheduleItem
 * @property {string} clientName
 * @property {string} clientAddress
 * @property {string} clientPhone
 * @property {string} deviceModel
 * @property {string} deviceLocation
 * @property {string} nextServiceText
 * @property {string} frequencyLabel
 */

export const SCHEDULE_TITLES = {
  overdue: 'Raport serwisów po terminie',
  upcoming: 'Raport serwisów za niedługo (30 dni)',
};
/** What a print to a file names each, before the day it was made. */
const SCHEDULE_FILE_NAMES = {
  overdue: 'Raport_po_terminie',
  upcoming: 'Raport_za_niedlugo',
};

/** Shared with the other lists printed beside it. */
export const SCHEDULE_STYLE_SHEET =
  `*{box-sizing:border-box;font-family:${FONT_STACK};}` +
  'body{margin:20px;color:#111827;}' +
  'h1{font-size:18px;margin:0 0 8px 0;}' +
  '.meta{font-size:12px;color:#374151;margin-bottom:14px;display:flex;flex-wrap:wrap;' +
  'justify-content:space-between;gap:12px;}' +
  'table{width:100%;border-collapse:collapse;font-size:12px;}' +
  'th,td{border:1px solid #d1d5db;padding:6px 8px;vertical-align:top;}' +
  'th{background:#f3f4f6;text-align:left;}' +
  '.company{font-size:12px;margin-bottom:10px;}' +
  '@media print{body{margin:0.8cm;}}';

const COLUMNS = [
  ['Lp.', '40px'],
  ['Klient', ''],
  ['Adres', ''],
  ['Telefon', '120px'],
  ['Model', ''],
  ['Lokalizacja', ''],
  ['Następny serwis', '110px'],
  ['Częstotliwość', '110px'],
];

function midnightOf(date) {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/** Longer than the list's labels: 6 and 12 are spelled out, anything else keeps its text. */
export function scheduleFrequencyLabel(intervalYears) {
  const months = parseInt(textOf(intervalYears), 10);
  if (months === 6) return '6 miesięcy';
  if (months === 12) return '12 miesięcy';
  return `${textOf(intervalYears)} mies.`;
}

/** The unit status each kind of schedule lists. */
const KIND_STATUS = { overdue: 'overdue', upcoming: 'soon' };

/**
 * The sorted schedule items of one kind. Reads the store unless the lists are
 * passed in; today defaults to the clock's date.
 * @param {string} kind 'overdue' or 'upcoming'
 * @param {{devices?: object[], clients?: object[], today?: Date}} [source]
 * @returns {ScheduleItem[]}
 */
export function buildServiceScheduleItems(kind, source = {}) {
  const devices = source.devices ?? loadDevices();
  const clients = source.clients ?? loadClients();
  const today = midnightOf(source.today ?? clockToday());
  const wanted = Object.hasOwn(KIND_STATUS, kind) ? KIND_STATUS[kind] : null;

  const items = drawEach(devices.filter(isRecord), (device) => {
    const next = computeNextService(device);
    if (!next) return null;
    const nextDay = midnightOf(next);
    if (computeStatus(nextDay, today).code !== wanted) return null;
    /** @type {Record<string, any>} */
    const client = getClientById(clients, device.clientId) ?? {};
    return {
      clientName: textOf(client.name),
      clientAddress: textOf(client.address),
      clientPhone: textOf(client.phone),
      deviceModel: textOf(device.model),
      deviceLocation: textOf(device.location),
      nextServiceText: formatDate(nextDay),
      frequencyLabel: scheduleFrequencyLabel(device.intervalYears),
    };
  }).filter((item) => item !== null);
  // Array sort is stable, so units due the same day keep their stored order.
  return items.sort((a, b) => {
    if (a.nextServiceText < b.nextServiceText) return -1;
    return a.nextServiceText > b.nextServiceText ? 1 : 0;
  });
}

/** Company values as stored (not trimmed); owner and certificates are left out here. */
function companyBlockHtml(company) {
  const c = company && typeof company === 'object' ? company : {};
  const name = escapeHtml(c.name);
  const nip = escapeHtml(c.nip);
  const address = escapeHtml(c.address);
  const phone = escapeHtml(c.phone);
  const email = escapeHtml(c.email);
  if (!name && !nip && !address && !phone && !email) return '';
  let html = `<div class="company"><div><strong>${name}</strong>`;
  if (nip) html += ` • NIP: ${nip}`;
  html += '</div>';
  if (address) html += `<div>${address}</div>`;
  if (phone || email) html += `<div>${phone}${phone && email ? ' • ' : ''}${email}</div>`;
  return `${html}</div>`;
}

/**
 * A printed list's table, its heading repeated on every page: each column's label, at its
 * width if it has one, above the rows.
 * @param {string[][]} columns each a label and a width ('' for none)
 * @param {string} rowsHtml the rows, as ready markup
 */
export function dueTableHtml(columns, rowsHtml) {
  const heading = columns
    .map(([label, width]) =>
      width ? `<th style="width:${width};">${label}</th>` : `<th>${label}</th>`,
    )
    .join('');
  return `<table data-repeat-head><thead><tr>${heading}</tr></thead><tbody>${rowsHtml}</tbody></table>`;
}

/**
 * A printed list of units that are due, as the lists printed beside one another share it:
 * the title, the day it was made and how many items it has, the company, then its content.
 * @param {{ title: string, day: string, count: number, company: unknown, content: string,
 *   fileName?: string, styleSheet?: string }} parts `title` and `day` as plain text,
 *   `content` as ready markup, `fileName` from `documentFileName`
 * @returns {string}
 */
export function dueListHtml({
  title,
  day,
  count,
  company,
  content,
  fileName = '',
  styleSheet = SCHEDULE_STYLE_SHEET,
}) {
  const safeTitle = escapeHtml(title);
  return documentHtml({
    meta:
      '<meta charset="utf-8">' +
      '<meta name="viewport" content="width=device-width, initial-scale=1">',
    title: safeTitle,
    fileName,
    styleSheet,
    body:
      `<h1>${safeTitle}</h1>` +
      '<div class="meta">' +
      `<div>Wygenerowano: <strong>${escapeHtml(day)}</strong></div>` +
      `<div>Liczba pozycji: <strong>${count}</strong></div>` +
      '</div>' +
      companyBlockHtml(company) +
      content,
  });
}

function itemRowHtml(item, index) {
  const cells = [
    String(index + 1),
    escapeHtml(item.clientName),
    escapeHtml(item.clientAddress),
    escapeHtml(item.clientPhone),
    escapeHtml(item.deviceModel),
    escapeHtml(item.deviceLocation),
    escapeHtml(item.nextServiceText),
    escapeHtml(item.frequencyLabel),
  ];
  return `<tr>${cells.map((cell) => `<td>${cell}</td>`).join('')}</tr>`;
}

/**
 * The whole schedule document. Reads the company record and the clock unless
 * they are passed in.
 * @param {ScheduleItem[]} items
 * @param {string} title
 * @param {{company?: object, today?: Date, fileName?: string}} [source] `fileName`: what a
 *   print to a file names the document, before the day
 * @returns {string}
 */
export function renderServiceScheduleHTML(items, title, source = {}) {
  const list = Array.isArray(items) ? items : [];
  const day = formatDate(source.today ?? clockToday());
  const rows = list.length
    ? list.map(itemRowHtml).join('')
    : `<tr><td colspan="${COLUMNS.length}">Brak pozycji do pokazania.</td></tr>`;
  return dueListHtml({
    title,
    day,
    count: list.length,
    company: source.company ?? loadCompany(),
    fileName: source.fileName ? documentFileName(source.fileName, day) : '',
    content: dueTableHtml(COLUMNS, rows),
  });
}

/**
 * Prints the schedule of one kind through the print routing, at once.
 * @param {string} kind 'overdue' or 'upcoming'
 */
export function printServiceSchedule(kind) {
  const which = kind === 'overdue' ? 'overdue' : 'upcoming';
  const html = renderServiceScheduleHTML(buildServiceScheduleItems(kind), SCHEDULE_TITLES[which], {
    fileName: SCHEDULE_FILE_NAMES[which],
  });
  const win = handOverDocument(html);
  if (win) requestPrint(win);
}
