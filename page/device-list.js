// The device list: the table of units, its details row and the one click
// dispatch on the table body. The actions of the details row are carried out by
// the device form and the visit reports; ACTION_ROUTES binds each to its function.
import { startEditDevice } from './device-form.js';
import { escapeHtml } from './escape-html.js';
import { askConfirm, wasSaved } from './messages.js';
import { listOrder, openDetailsId, orderListBy, setOpenDetails } from './page-state.js';
import { today } from './records/clock.js';
import {
  computeNextService,
  computeStatus,
  computeWarranty,
  formatDate,
  formatFrequency,
  getLastServiceFromHistory,
} from './records/calendar.js';
import {
  CLIENTS_KEY,
  STORAGE_KEY,
  getClientById,
  listOf,
  listTexts,
  loadClients,
  loadDevices,
  saveDevices,
} from './records/store.js';
import { byLocale, byText, drawEach, isRecord, textOf } from './records/text.js';
import { clientSearchText, matchesQuery, searchQuery } from './search-match.js';
import {
  deleteReport,
  editReport,
  openRepairReport,
  openServiceReport,
  previewReport,
  printReport,
  sendReminderEmail,
  showServiceHistory,
} from './visit-reports.js';

const COLUMN_COUNT = 10;
const MSG_NO_DEVICES = 'Brak urządzeń. Dodaj pierwszą klimatyzację powyżej.';
const MSG_NO_MATCHES = 'Brak pasujących pozycji dla filtrów / wyszukiwania.';
const DELETE_QUESTION = 'Na pewno usunąć tę klimatyzację wraz ze wszystkimi raportami?';

const REPORT_TYPE_LABELS = {
  service: ' (przegląd)',
  repair: ' (naprawa / środek)',
  install: ' (montaż)',
};

/**
 * @typedef {object} ListButton
 * @property {string} nextService data-next-service, '' when absent
 * @property {string | null} reportId data-report-id, null when absent
 */

/**
 * A list action: the function that carries it out, called with the unit and what
 * the button holds.
 * @typedef {(device: object, button: ListButton) => unknown} ActionRoute
 */

/** @type {Record<string, ActionRoute>} */
const ACTION_ROUTES = {
  edit: (device) => startEditDevice(device),
  history: (device) => showServiceHistory(device),
  email: (device, button) => sendReminderEmail(device, button.nextService),
  ...reportRoutes({
    'edit-report': editReport,
    'preview-report': previewReport,
    'print-report': printReport,
    'delete-report': deleteReport,
  }),
};

// service and repair are bound on the details row itself and never reach the dispatch.
const DETAILS_ROUTES = {
  service: openServiceReport,
  repair: openRepairReport,
};

/**
 * Routes of the buttons on a report line; a button without a report id does nothing.
 * @param {Record<string, (device: object, reportId: string) => unknown>} actions
 * @returns {Record<string, ActionRoute>}
 */
function reportRoutes(actions) {
  /** @type {Record<string, ActionRoute>} */
  const routes = {};
  for (const [action, run] of Object.entries(actions)) {
    routes[action] = (device, button) =>
      button.reportId === null ? undefined : run(device, button.reportId);
  }
  return routes;
}

function findDevice(devices, id) {
  return devices.find((device) => isRecord(device) && textOf(device.id) === id);
}

function tableBody() {
  return /** @type {HTMLTableSectionElement | null} */ (
    document.getElementById('devicesTableBody')
  );
}

/** @param {string} id */
const fieldValue = (id) =>
  /** @type {HTMLInputElement | null} */ (document.getElementById(id))?.value;

/**
 * First client per id text, the same answer getClientById gives, built once
 * per drawing so a long list does not scan the client list for every row.
 */
function clientIndex(clients) {
  const index = new Map();
  for (const client of clients) {
    if (!isRecord(client)) continue;
    const key = textOf(client.id);
    if (key && !index.has(key)) index.set(key, client);
  }
  return index;
}

function messageRow(text) {
  return `<tr><td colspan="${COLUMN_COUNT}" class="empty">${escapeHtml(text)}</td></tr>`;
}

function searchTextOf(client, device) {
  return (
    clientSearchText(client) +
    ' ' +
    textOf(device.model) +
    ' ' +
    textOf(device.indoorSerial) +
    ' ' +
    textOf(device.outdoorSerial)
  );
}

/**
 * Everything a unit's row shows, as stored or computed values. The row's
 * markup is made from these alone, so two equal views give the same row.
 * @typedef {object} RowView
 */

/** @returns {RowView} */
function rowView(device, client, nextStr, status, warranty) {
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
    next: nextStr,
    status: status.code,
    statusLabel: status.label,
  };
}

function contactCell(view) {
  const phone = escapeHtml(view.phone);
  const email = escapeHtml(view.email);
  const phoneLine = phone ? `<span class="small">${phone}</span>` : '';
  const emailLine = email ? `<span class="small">${email}</span>` : '';
  return phoneLine && emailLine ? `${phoneLine}<br>${emailLine}` : phoneLine + emailLine;
}

function modelCell(view) {
  const indoor = escapeHtml(view.indoorSerial);
  const outdoor = escapeHtml(view.outdoorSerial);
  let html = escapeHtml(view.model);
  if (indoor) html += `<br><span class="small">SN wew: ${indoor}</span>`;
  if (outdoor) html += `<br><span class="small">SN zew: ${outdoor}</span>`;
  return html;
}

function warrantyCell(view) {
  if (!view.warrantyEnd) return '';
  const label = escapeHtml(view.warrantyLabel);
  return `${escapeHtml(view.warrantyEnd)}<br><span class="small">${label}</span>`;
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
function deviceRow(view) {
  const id = escapeHtml(view.id);
  const next = escapeHtml(view.next);
  // Plain concatenation: on some engines it is several times faster than joining a list.
  return (
    `<tr data-id="${id}"${rowClass(view)}>` +
    `<td>${escapeHtml(view.name)}</td>` +
    `<td>${escapeHtml(view.address)}</td>` +
    `<td>${contactCell(view)}</td>` +
    `<td>${modelCell(view)}</td>` +
    `<td>${escapeHtml(view.installDate)}</td>` +
    `<td>${escapeHtml(formatFrequency(view.interval))}</td>` +
    `<td>${warrantyCell(view)}</td>` +
    `<td>${next}</td>` +
    `<td class="status-cell">${statusBadge(view)}</td>` +
    '<td class="details-cell"><button type="button" class="btn-outline" data-action="details"' +
    ` data-id="${id}" data-next-service="${next}">Szczegóły</button></td></tr>`
  );
}

/**
 * A row to draw: `key` tells rows apart (equal keys, equal rows), `html` makes
 * its markup when no row with that key is at hand; a unit's row carries its view.
 * @typedef {{ key: string, html: () => string, view?: RowView }} RowSpec
 */

/** @returns {RowSpec} */
function messageSpec(text) {
  return { key: `message:${text}`, html: () => messageRow(text) };
}

/**
 * Rows made by recent drawings, each under its key, the most recently drawn
 * last. A drawing after the store changed works out every row's view afresh; a
 * row whose view is unchanged keeps its element, so a keystroke in the search only
 * takes rows out or puts known rows back, and the browser parses, lays out and
 * paints only what changed. Holds about one row per unit.
 * @type {Map<string, Element>}
 */
const madeRows = new Map();

/**
 * Marks every second row of the body, the details row counted, for the stripe; only the
 * first `count` rows when the others still wait for their place (each changed mark costs
 * the engine a restyle and a repaint of its row).
 * @param {HTMLTableSectionElement} body
 * @param {number} [count]
 */
function restripe(body, count = Infinity) {
  const rows = body.children;
  const end = Math.min(count, rows.length);
  for (let i = 0; i < end; i++) {
    const stripe = i % 2 ? 'even' : 'odd';
    if (rows[i].getAttribute('data-stripe') !== stripe) rows[i].setAttribute('data-stripe', stripe);
  }
}

/**
 * A long list is put in order a part at a time: the first rows at once, so that the
 * frame after a click or a keystroke shows its result at the top, and the others in
 * later tasks. Moving a row makes the engine lay it out anew, and thousands of them
 * at once would hold the window for seconds. A short list goes in one step. The first
 * part fills the list's scroll area (450 px, about ten rows) twice over.
 */
const ROWS_AT_ONCE = 200;
const FIRST_ROWS = 20;

/**
 * The rows of one drawing: their specs in order, and each row once it has been made.
 * Only the rows about to be placed are made, so a long list parses the markup of its
 * first part at once and of the others as they follow.
 * @typedef {{ body: HTMLTableSectionElement, specs: RowSpec[], rows: (Element | null)[] }} Drawing
 */

/**
 * The placement still to do: a drawing and how many of its rows stand in place.
 * @type {(Drawing & { placed: number }) | null}
 */
let placing = null;

/**
 * Makes the rows of rows[from, to) that are not made yet, with one parse for them all.
 * @param {Drawing} drawing
 * @param {number} from
 * @param {number} to
 */
function makeRows({ specs, rows }, from, to) {
  const missing = [];
  for (let i = from; i < to; i++) if (!rows[i]) missing.push(i);
  if (!missing.length) return;
  const template = document.createElement('template');
  template.innerHTML = missing.map((i) => specs[i].html()).join('');
  const made = [...template.content.children];
  missing.forEach((i, k) => {
    rows[i] = made[k];
    if (!madeRows.has(specs[i].key)) madeRows.set(specs[i].key, made[k]);
  });
}

/**
 * Puts rows[from, to) in order after rows[from - 1] (or at the top), moving only rows
 * that are not there yet.
 * @param {Drawing} drawing
 * @param {number} from
 * @param {number} to
 */
function placeRows(drawing, from, to) {
  makeRows(drawing, from, to);
  const { body, rows } = drawing;
  let cursor = from === 0 ? body.firstChild : /** @type {Element} */ (rows[from - 1]).nextSibling;
  for (let i = from; i < to; i++) {
    const row = /** @type {Element} */ (rows[i]);
    if (cursor === row) cursor = cursor.nextSibling;
    else body.insertBefore(row, cursor);
  }
}

/**
 * Runs `step` once the next frame has been drawn, so that each part of a long list is
 * laid out in a frame of its own; a window that draws no frames (hidden) gets it a
 * moment later.
 * @param {() => void} step
 */
function afterNextFrame(step) {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    step();
  };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 250);
}

/**
 * Places the next part of the rows of `task`, unless a later drawing has replaced it.
 * @param {Drawing & { placed: number }} task
 */
function placeMore(task) {
  if (placing !== task) return;
  const to = task.placed + ROWS_AT_ONCE;
  if (to >= task.rows.length) {
    finishDrawing();
    return;
  }
  placeRows(task, task.placed, to);
  task.placed = to;
  afterNextFrame(() => placeMore(task));
}

/**
 * Finishes a placement in progress at once: the last part of a long list, and whatever
 * changes the body's rows itself (a details row) needs them all in place.
 */
function finishDrawing() {
  if (!placing) return;
  const task = placing;
  placing = null;
  placeRows(task, task.placed, task.rows.length);
  restripe(task.body);
}

/**
 * Makes the table body hold exactly these rows, in this order; a long list ends up so
 * a few tasks later (see ROWS_AT_ONCE).
 * @param {HTMLTableSectionElement} body
 * @param {RowSpec[]} specs
 * @param {number} unitCount units in the store, about the most rows worth keeping
 */
function drawRows(body, specs, unitCount) {
  placing = null; // a later drawing replaces any placement in progress
  /** @type {(Element | null)[]} */
  const rows = specs.map(({ key }) => {
    const row = madeRows.get(key);
    madeRows.delete(key);
    // A row that someone moved elsewhere is not ours to take back.
    return row && (row.parentNode === body || row.parentNode === null) ? row : null;
  });
  specs.forEach(({ key }, i) => {
    const row = rows[i];
    if (row && !madeRows.has(key)) madeRows.set(key, row);
  });

  // Rows that go leave at once; rows kept stay where they are until placed.
  /** @type {Set<Node | null>} */
  const kept = new Set(rows);
  for (const child of [...body.childNodes]) if (!kept.has(child)) child.remove();
  const drawing = { body, specs, rows };
  const inParts = rows.length > ROWS_AT_ONCE;
  const first = inParts ? FIRST_ROWS : rows.length;
  placeRows(drawing, 0, first);
  restripe(body, first);
  if (inParts) {
    const task = { ...drawing, placed: first };
    placing = task;
    afterNextFrame(() => placeMore(task));
  }

  const limit = Math.max(unitCount, specs.length);
  for (const key of madeRows.keys()) {
    if (madeRows.size <= limit) break;
    madeRows.delete(key);
  }
}

// Status by urgency; a unit without a next service has no status to sort by.
const STATUS_RANK = { overdue: 0, soon: 1, ok: 2 };

/**
 * The columns the list sorts by: each gives a row's sort value ('' when it has none)
 * and compares two values.
 * @type {Record<string, { value: (view: RowView) => string | number,
 *   compare: (a: any, b: any) => number }>}
 */
const SORT_COLUMNS = {
  client: { value: (view) => textOf(view.name), compare: byLocale },
  installDate: { value: (view) => textOf(view.installDate), compare: byText },
  nextService: { value: (view) => view.next, compare: byText },
  status: { value: (view) => STATUS_RANK[view.status] ?? '', compare: (a, b) => a - b },
};

/**
 * The rows in the chosen order. Rows without a value go last in either direction,
 * and rows with equal values keep their stored order.
 * @param {RowSpec[]} specs
 * @param {{ column: string, descending: boolean }} order
 */
function inOrder(specs, { column, descending }) {
  if (!Object.hasOwn(SORT_COLUMNS, column)) return specs;
  const { value, compare } = SORT_COLUMNS[column];
  const sign = descending ? -1 : 1;
  const keyed = specs.map((spec) => ({ spec, value: value(spec.view) }));
  keyed.sort((a, b) => {
    if (a.value === '' || b.value === '') return Number(a.value === '') - Number(b.value === '');
    return sign * compare(a.value, b.value);
  });
  return keyed.map(({ spec }) => spec);
}

/** Marks the sorted column's heading with its direction; the others carry no mark. */
function showListOrder() {
  const order = listOrder();
  for (const button of document.querySelectorAll('thead button[data-sort]')) {
    const heading = button.closest('th');
    if (!heading) continue;
    if (order?.column === button.getAttribute('data-sort')) {
      heading.setAttribute('aria-sort', order.descending ? 'descending' : 'ascending');
    } else {
      heading.removeAttribute('aria-sort');
    }
  }
}

/** A click on a sortable heading: sorts by its column, or reverses the order it has. */
export function handleHeadingClick(event) {
  const button = event.target instanceof Element ? event.target.closest('button[data-sort]') : null;
  if (!button) return;
  orderListBy(button.getAttribute('data-sort'));
  showListOrder();
  renderDevices();
}

/**
 * Says in the list card whose units alone it shows while a client is selected.
 * @param {string} clientId the selected client's id, '' when none
 * @param {Map<string, object>} clients
 */
function showClientNotice(clientId, clients) {
  const notice = document.getElementById('listClientNotice');
  if (!notice) return;
  notice.hidden = !clientId;
  const text = clientId
    ? `Pokazano urządzenia klienta: ${textOf(clients.get(clientId)?.name)}`
    : '';
  const line = document.getElementById('listClientNoticeText');
  if (line && line.textContent !== text) line.textContent = text;
}

/**
 * A unit's row as worked out from the store: what the filters test, and the row.
 * @typedef {{ clientRef: string, searchText: string, status: string, spec: RowSpec }} ListEntry
 */

/**
 * Every unit's row as last worked out, with the stored texts and the day it came from.
 * A search, a filter or a new order reuse it while those are unchanged; a save or a
 * new day makes the list read the store and work out every unit again.
 * @type {{ texts: (string | null)[], day: number, count: number, entries: ListEntry[],
 *   clients: Map<string, object> } | null}
 */
let workedOut = null;

/** Every unit's row for the store as it is now, worked out again only when it changed. */
function listEntries() {
  const texts = listTexts();
  const day = today();
  if (
    workedOut &&
    workedOut.day === day.getTime() &&
    workedOut.texts.every((text, i) => text === texts[i])
  ) {
    return workedOut;
  }
  const devices = listOf(STORAGE_KEY, texts[0]);
  const clients = clientIndex(listOf(CLIENTS_KEY, texts[1]));
  /** @type {ListEntry[]} */
  const entries = drawEach(devices.filter(isRecord), (device) => {
    // clientId may be stored as a number or as text; both mean the same client.
    const clientRef = device.clientId ? textOf(device.clientId) : '';
    const client = clientRef ? clients.get(clientRef) : undefined;
    const next = computeNextService(device);
    const nextStr = formatDate(next);
    const status = computeStatus(next, day);
    const view = rowView(device, client, nextStr, status, computeWarranty(device, day));
    const spec = { key: JSON.stringify(view), html: () => deviceRow(view), view };
    return { clientRef, searchText: searchTextOf(client, device), status: status.code, spec };
  });
  workedOut = { texts, day: day.getTime(), count: devices.length, entries, clients };
  return workedOut;
}

/** Draws the whole table body anew from the store; closes any details row. */
export function renderDevices() {
  const filter = fieldValue('statusFilter') || 'all';
  const search = searchQuery(fieldValue('searchClient'));
  const selectedClientId = fieldValue('clientSelect') ?? '';
  const body = tableBody();
  setOpenDetails(null);
  if (!body) return;
  const { count, entries, clients } = listEntries();
  showClientNotice(selectedClientId, clients);

  if (count === 0) {
    drawRows(body, [messageSpec(MSG_NO_DEVICES)], 0);
    return;
  }

  const specs = [];
  for (const entry of entries) {
    if (selectedClientId && entry.clientRef !== selectedClientId) continue;
    if (search && !matchesQuery(entry.searchText, search)) continue;
    if (filter !== 'all' && entry.status !== filter) continue;
    specs.push(entry.spec);
  }
  const order = listOrder();
  const rows = order ? inOrder(specs, order) : specs;
  drawRows(body, rows.length ? rows : [messageSpec(MSG_NO_MATCHES)], count);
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
  return (
    `<li>${date}${type} ` +
    actionButton('Podgląd', 'btn-ghost', 'preview-report', id, reportId) +
    actionButton('Drukuj', 'btn-ghost', 'print-report', id, reportId) +
    actionButton('Edytuj', 'btn-ghost', 'edit-report', id, reportId) +
    actionButton('Usuń', 'btn-ghost', 'delete-report', id, reportId) +
    '</li>'
  );
}

/**
 * Markup of the details box: header, the six unit actions, the reports.
 * @param {object} device
 * @param {string} nextServiceStr
 */
export function buildDetailsBoxHtml(device, nextServiceStr) {
  const client = device.clientId ? getClientById(loadClients(), device.clientId) : null;
  const id = escapeHtml(textOf(device.id));
  const next = ` data-next-service="${escapeHtml(nextServiceStr)}"`;

  const header =
    '<div class="details-header">' +
    `<div><div class="details-header-main">${escapeHtml(client?.name)} – ${escapeHtml(
      device.model,
    )}</div><div class="small">${escapeHtml(client?.address)}</div></div>` +
    '<div class="small">' +
    `Montaż: ${escapeHtml(device.installDate) || '-'}<br>` +
    `Ostatni serwis: ${escapeHtml(getLastServiceFromHistory(device)) || '-'}<br>` +
    `Następny serwis: ${escapeHtml(nextServiceStr) || '-'}` +
    '</div></div>';

  const actions =
    '<div class="details-actions">' +
    actionButton('Edytuj', 'btn-secondary', 'edit', id) +
    actionButton('Przegląd', 'btn-ghost', 'service', id, next) +
    actionButton('Naprawa / uzupełnienie czynnika', 'btn-ghost', 'repair', id, next) +
    actionButton('Historia serwisów', 'btn-ghost', 'history', id) +
    actionButton('E-mail', 'btn-ghost', 'email', id, next) +
    actionButton('Usuń klimatyzację', 'btn-ghost', 'delete-device', id) +
    '</div>';

  const reports = sortedReports(device.reports);
  const reportsHtml = reports.length
    ? '<div class="small" style="margin-bottom: 4px">Poprzednie raporty:</div>' +
      `<ul>${reports.map((report) => reportLine(report, id)).join('')}</ul>`
    : '<div class="small">Brak zapisanych raportów.</div>';

  return (
    `<div class="details-box">${header}${actions}` +
    `<div class="details-reports">${reportsHtml}</div></div>`
  );
}

/**
 * Opens the unit's details row under its row, or closes it when it is the open one.
 * @param {string} deviceId id as text
 * @param {string} nextServiceStr next-service text of the unit's row
 */
export function toggleDetailsRow(deviceId, nextServiceStr) {
  const id = textOf(deviceId);
  const device = findDevice(loadDevices(), id);
  const body = tableBody();
  if (!device || !body) return;

  finishDrawing();
  const wasOpen = openDetailsId();
  body.querySelector('tr.details-row')?.remove();
  setOpenDetails(null);
  const row =
    wasOpen !== null && textOf(wasOpen) === id
      ? null
      : [...body.rows].find((tr) => tr.getAttribute('data-id') === id);
  if (row) {
    row.insertAdjacentHTML(
      'afterend',
      `<tr class="details-row" data-id="${escapeHtml(id)}"><td colspan="${COLUMN_COUNT}">` +
        `${buildDetailsBoxHtml(device, nextServiceStr)}</td></tr>`,
    );
  }
  // The rows below the details row swap their stripe while it is open.
  restripe(body);
  if (!row) return;

  const detailsRow = row.nextElementSibling;
  for (const [action, open] of Object.entries(DETAILS_ROUTES)) {
    detailsRow.querySelector(`button[data-action="${action}"]`)?.addEventListener('click', (e) => {
      e.stopPropagation();
      open(device, nextServiceStr);
    });
  }
  setOpenDetails(id);
}

async function deleteDevice(id) {
  if (!(await askConfirm(DELETE_QUESTION))) return;
  // Loaded again after the answer, so nothing saved meanwhile is overwritten.
  const devices = loadDevices().filter((device) => !(isRecord(device) && textOf(device.id) === id));
  if (!wasSaved(saveDevices(devices))) return;
  renderDevices();
}

/** The single click handler of devicesTableBody. */
export async function handleListClick(event) {
  const button = event.target instanceof Element ? event.target.closest('button') : null;
  if (!button || !event.currentTarget.contains(button)) return;

  const action = button.getAttribute('data-action');
  const id = button.getAttribute('data-id');
  const nextService = button.getAttribute('data-next-service') ?? '';
  const reportId = button.getAttribute('data-report-id');

  if (action === 'details') {
    toggleDetailsRow(id, nextService);
    return;
  }
  const device = id === null ? undefined : findDevice(loadDevices(), id);
  if (!device) return;

  if (action === 'delete-device') {
    await deleteDevice(id);
    return;
  }
  const route = Object.hasOwn(ACTION_ROUTES, action) ? ACTION_ROUTES[action] : undefined;
  await route?.(device, { nextService, reportId });
}
