// The device list: works out every unit's row from the store, filters and orders the
// rows, draws them through the keyed placement, and dispatches the one click handler of
// the table body. What a row shows is in list/row-views.js, the details box and its
// buttons in list/details-box.js.
import { listOrder, openDetailsId, orderListBy, setOpenDetails } from './page-state.js';
import { today } from './records/clock.js';
import {
  computeNextService,
  computeStatus,
  computeWarranty,
  formatDate,
} from './records/calendar.js';
import { saveRefusal } from './records/save-gate.js';
import {
  CLIENTS_KEY,
  STORAGE_KEY,
  listOf,
  listTexts,
  loadDeviceByIdText,
} from './records/store.js';
import { drawEach, isRecord, textOf } from './records/text.js';
import { clientSearchText, matchesQuery, searchQuery } from './search-match.js';
import { byId } from './dom.js';
import { KeyedRows, restripe } from './list/keyed-rows.js';
import { inOrder } from './list/list-order.js';
import { messageRowPlan, rowView, unitRowPlan } from './list/row-views.js';
import { openDetailsRow, runDetailsAction } from './list/details-box.js';
/** @import { ListRowPlan } from './list/row-views.js' */

const MSG_NO_DEVICES = 'Brak urządzeń. Dodaj pierwszą klimatyzację powyżej.';
const MSG_NO_MATCHES = 'Brak pasujących pozycji dla filtrów / wyszukiwania.';
// An empty store that cannot be written to may be one that could not be read.
const MSG_NOT_READ =
  'Brak urządzeń do pokazania: zapis danych jest wstrzymany, a zapisanych wcześniej danych ' +
  'mogło nie dać się odczytać. Szczegóły w wiadomości programu.';

/** What the details box's buttons may ask of the list. */
const LIST_PORTS = { redrawList: () => renderDevices() };

const rows = new KeyedRows();

function tableBody() {
  return /** @type {HTMLTableSectionElement | null} */ (
    document.getElementById('devicesTableBody')
  );
}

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
  const notice = byId('listClientNotice');
  if (!notice) return;
  notice.hidden = !clientId;
  const text = clientId
    ? `Pokazano urządzenia klienta: ${textOf(clients.get(clientId)?.name)}`
    : '';
  const line = byId('listClientNoticeText');
  if (line && line.textContent !== text) line.textContent = text;
}

/**
 * A unit's row as worked out from the store: what the filters test, and the row.
 * @typedef {{ clientRef: string, searchText: string, status: string,
 *   plan: ListRowPlan }} ListEntry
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
    const status = computeStatus(next, day);
    const view = rowView(device, client, formatDate(next), status, computeWarranty(device, day));
    const plan = unitRowPlan(view);
    return { clientRef, searchText: searchTextOf(client, device), status: status.code, plan };
  });
  workedOut = { texts, day: day.getTime(), count: devices.length, entries, clients };
  return workedOut;
}

/** Draws the whole table body anew from the store; closes any details row. */
export function renderDevices() {
  const filter = byId('statusFilter')?.value || 'all';
  const search = searchQuery(byId('searchClient')?.value);
  const selectedClientId = byId('clientSelect')?.value ?? '';
  const body = tableBody();
  setOpenDetails(null);
  if (!body) return;
  const { count, entries, clients } = listEntries();
  showClientNotice(selectedClientId, clients);

  if (count === 0) {
    rows.draw(body, [messageRowPlan(saveRefusal() ? MSG_NOT_READ : MSG_NO_DEVICES)], 0);
    return;
  }

  const plans = [];
  for (const entry of entries) {
    if (selectedClientId && entry.clientRef !== selectedClientId) continue;
    if (search && !matchesQuery(entry.searchText, search)) continue;
    if (filter !== 'all' && entry.status !== filter) continue;
    plans.push(entry.plan);
  }
  const order = listOrder();
  const ordered = order ? inOrder(plans, order) : plans;
  rows.draw(body, ordered.length ? ordered : [messageRowPlan(MSG_NO_MATCHES)], count);
}

/**
 * Opens the unit's details row under its row, or closes it when it is the open one.
 * @param {string} deviceId id as text
 * @param {string} nextServiceText next-service text of the unit's row
 */
function toggleDetailsRow(deviceId, nextServiceText) {
  const id = textOf(deviceId);
  // The unit alone: parsing a large register whole to find it takes longer than the click.
  const device = loadDeviceByIdText(id);
  const body = tableBody();
  if (!device || !body) return;

  rows.finish();
  const wasOpen = openDetailsId();
  body.querySelector('tr.details-row')?.remove();
  setOpenDetails(null);
  const row =
    wasOpen !== null && textOf(wasOpen) === id
      ? null
      : [...body.rows].find((tr) => tr.getAttribute('data-id') === id);
  if (row) openDetailsRow(row, device, nextServiceText, LIST_PORTS);
  // The rows below the details row swap their stripe while it is open.
  restripe(body);
  if (row) setOpenDetails(id);
}

/** The single click handler of devicesTableBody. */
export async function handleListClick(event) {
  const button = event.target instanceof Element ? event.target.closest('button') : null;
  if (!button || !event.currentTarget.contains(button)) return;

  const action = button.getAttribute('data-action');
  const id = button.getAttribute('data-id');
  const nextServiceText = button.getAttribute('data-next-service') ?? '';
  const reportId = button.getAttribute('data-report-id');

  if (action === 'details') {
    toggleDetailsRow(id, nextServiceText);
    return;
  }
  const device = id === null ? null : loadDeviceByIdText(id);
  if (!device) return;
  await runDetailsAction(action, device, { nextServiceText, reportId }, LIST_PORTS);
}
