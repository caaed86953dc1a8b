// A unit's row in the list: what it shows, worked out from the records, and its markup.
import { escapeHtml } from '../escape-html.js';
import { formatDate, formatFrequency } from '../records/calendar.js';
import { textOf } from '../records/text.js';
/** @import { RowPlan } from './keyed-rows.js' */
/** @import { Status, Warranty } from '../records/calendar.js' */

/** Cells of a unit's row; a message row and the details row span them all. */
export const COLUMN_COUNT = 10;

/**
 * Everything a unit's row shows, as stored or computed values. The row's markup is made
 * from these alone, so two equal views give the same row.
 * @typedef {object} RowView
 * @property {string} id
 * @property {unknown} name
 * @property {unknown} address
 * @property {unknown} phone
 * @property {unknown} email
 * @property {unknown} model
 * @property {unknown} indoorSerial
 * @property {unknown} outdoorSerial
 * @property {unknown} installDate
 * @property {unknown} interval
 * @property {string} warrantyEnd
 * @property {string} warrantyLabel
 * @property {string} nextServiceText
 * @property {string} status 'overdue', 'soon', 'ok' or 'none'
 * @property {string} statusLabel
 */

/**
 * A row of the list to draw (see KeyedRows); a unit's row carries its view.
 * @typedef {RowPlan & { view?: RowView }} ListRowPlan
 */

/**
 * @param {object} device
 * @param {object | undefined} client
 * @param {string} nextServiceText
 * @param {Status} status
 * @param {Warranty} warranty
 * @returns {RowView}
 */
export function rowView(device, client, nextServiceText, status, warranty) {
  return {
    id: textOf(device.id),
    name: client?.name,
    address: client?.address,
    phone: client?.phone,
    email: client?.email,
    model: device.model,
    indoorSerial: device.indoorSerial,
    outdoorSerial: device.outdoorSerial,
    installDate: device.installDate,
    interval: device.intervalYears,
    warrantyEnd: warranty.end ? formatDate(warranty.end) : '',
    warrantyLabel: warranty.label,
    nextServiceText,
    status: status.code,
    statusLabel: status.label,
  };
}

/*
 * A cell's lines below its first are one span of small text whose line breaks are kept
 * (`lines` in style.css), not a <br> and a span each: every element of a row is styled,
 * built and laid out again whenever the row moves (a sort moves them all), and the row
 * shows the same lines either way.
 */

/** @param {string[]} texts the lines, already escaped; empty ones are left out */
function smallLines(texts) {
  const shown = texts.filter(Boolean);
  return shown.length ? `<span class="small lines">\n${shown.join('\n')}</span>` : '';
}

/** A stored text on one line of a cell whose line breaks are kept. */
function oneLine(value) {
  return escapeHtml(value).replace(/[\r\n]+/g, ' ');
}

function contactCell(view) {
  const phone = escapeHtml(view.phone);
  const email = escapeHtml(view.email);
  // An address too long for its column ends in "…"; the whole one shows on pointing at it.
  return email ? `${phone}<div class="email" title="${email}">${email}</div>` : phone;
}

function modelCell(view) {
  const indoor = oneLine(view.indoorSerial);
  const outdoor = oneLine(view.outdoorSerial);
  return (
    escapeHtml(view.model) +
    smallLines([indoor && `SN wew: ${indoor}`, outdoor && `SN zew: ${outdoor}`])
  );
}

function warrantyCell(view) {
  if (!view.warrantyEnd) return '';
  return escapeHtml(view.warrantyEnd) + smallLines([oneLine(view.warrantyLabel)]);
}

function statusBadge(view) {
  if (view.status === 'none') return '';
  return `<span class="badge badge-${view.status}">${escapeHtml(view.statusLabel)}</span>`;
}

function rowClass(view) {
  if (view.status === 'overdue') return ' class="status-row-overdue"';
  if (view.status === 'soon') return ' class="status-row-soon"';
  return '';
}

/** @param {RowView} view */
function unitRowHtml(view) {
  const id = escapeHtml(view.id);
  const next = escapeHtml(view.nextServiceText);
  // Plain concatenation: on some engines it is several times faster than joining a list.
  return (
    `<tr data-id="${id}"${rowClass(view)}>` +
    `<td>${escapeHtml(view.name)}</td>` +
    `<td>${escapeHtml(view.address)}</td>` +
    `<td class="small unbroken">${contactCell(view)}</td>` +
    `<td>${modelCell(view)}</td>` +
    `<td class="unbroken">${escapeHtml(view.installDate)}</td>` +
    `<td>${escapeHtml(formatFrequency(view.interval))}</td>` +
    `<td class="unbroken">${warrantyCell(view)}</td>` +
    `<td class="unbroken">${next}</td>` +
    `<td class="status-cell">${statusBadge(view)}</td>` +
    '<td class="details-cell"><button type="button" class="btn-outline" data-action="details"' +
    ` data-id="${id}" data-next-service="${next}">Szczegóły</button></td></tr>`
  );
}

/**
 * @param {RowView} view
 * @returns {ListRowPlan}
 */
export function unitRowPlan(view) {
  return { key: JSON.stringify(view), html: () => unitRowHtml(view), view };
}

/**
 * A row that says why the list shows no unit.
 * @param {string} text
 * @returns {ListRowPlan}
 */
export function messageRowPlan(text) {
  return {
    key: `message:${text}`,
    html: () => `<tr><td colspan="${COLUMN_COUNT}" class="empty">${escapeHtml(text)}</td></tr>`,
  };
}
