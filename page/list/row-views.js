// A unit's row in the list: what it shows, worked out from the records, and its content.
import { shownText } from '../escape-html.js';
import { formatDate, formatFrequency } from '../records/calendar.js';
import { textOf } from '../records/text.js';
import { element } from './row-content.js';
/** @import { RowPlan } from './keyed-rows.js' */
/** @import { ElementContent } from './row-content.js' */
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
 * built and laid out again whenever the row is made anew, and the row shows the same
 * lines either way.
 */

/**
 * @param {string[]} texts the lines; empty ones are left out
 * @returns {ElementContent | null}
 */
function smallLines(texts) {
  const shown = texts.filter(Boolean);
  return shown.length ? element('span', { class: 'small lines' }, `\n${shown.join('\n')}`) : null;
}

/** A stored text on one line of a cell whose line breaks are kept. */
function oneLine(value) {
  return shownText(value).replace(/[\r\n]+/g, ' ');
}

/** @param {RowView} view */
function contactCell(view) {
  const phone = shownText(view.phone);
  const email = shownText(view.email);
  // An address too long for its column ends in "…"; the whole one shows on pointing at it.
  const line = email && element('div', { class: 'email', title: email }, email);
  return element('td', { class: 'small unbroken' }, phone, line);
}

/** @param {RowView} view */
function modelCell(view) {
  const indoor = oneLine(view.indoorSerial);
  const outdoor = oneLine(view.outdoorSerial);
  const serials = smallLines([indoor && `SN wew: ${indoor}`, outdoor && `SN zew: ${outdoor}`]);
  return element('td', {}, shownText(view.model), serials);
}

/** @param {RowView} view */
function warrantyCell(view) {
  const label = view.warrantyEnd && smallLines([oneLine(view.warrantyLabel)]);
  return element('td', { class: 'unbroken' }, view.warrantyEnd, label);
}

/** @param {RowView} view */
function statusCell(view) {
  const badge =
    view.status !== 'none' &&
    element('span', { class: `badge badge-${view.status}` }, shownText(view.statusLabel));
  return element('td', { class: 'status-cell' }, badge);
}

/** @param {RowView} view */
function rowClass(view) {
  if (view.status === 'overdue') return 'status-row-overdue';
  if (view.status === 'soon') return 'status-row-soon';
  return undefined;
}

/** @param {RowView} view */
function unitRow(view) {
  const next = shownText(view.nextServiceText);
  const details = element(
    'button',
    {
      type: 'button',
      class: 'btn-outline',
      'data-action': 'details',
      'data-id': view.id,
      'data-next-service': next,
    },
    'Szczegóły',
  );
  return element(
    'tr',
    { 'data-id': view.id, class: rowClass(view) },
    element('td', {}, shownText(view.name)),
    element('td', {}, shownText(view.address)),
    contactCell(view),
    modelCell(view),
    element('td', { class: 'unbroken' }, shownText(view.installDate)),
    element('td', {}, formatFrequency(view.interval)),
    warrantyCell(view),
    element('td', { class: 'unbroken' }, next),
    statusCell(view),
    element('td', { class: 'details-cell' }, details),
  );
}

/**
 * @param {RowView} view
 * @returns {ListRowPlan}
 */
export function unitRowPlan(view) {
  return { key: JSON.stringify(view), content: () => unitRow(view), view };
}

/**
 * A row that says why the list shows no unit.
 * @param {string} text
 * @returns {ListRowPlan}
 */
export function messageRowPlan(text) {
  return {
    key: `message:${text}`,
    content: () =>
      element('tr', {}, element('td', { colspan: String(COLUMN_COUNT), class: 'empty' }, text)),
  };
}
