// The leak-check schedule: a printed list of every unit whose leak check, as the law asks
// for it, is overdue or due within the next 30 days, printed beside the service schedules.
import { escapeHtml } from '../escape-html.js';
import { formatDate } from '../records/calendar.js';
import { today as clockToday } from '../records/clock.js';
import { assessFgas, formatDecimal } from '../records/fgas.js';
import { getClientById, loadClients, loadCompany, loadDevices } from '../records/store.js';
import { drawEach, isRecord, textOf } from '../records/text.js';
import { handOverDocument, requestPrint } from './document-window.js';
import { documentFileName } from './document-shell.js';
import { dueListHtml, dueTableHtml, SCHEDULE_STYLE_SHEET } from './service-schedule.js';

export const LEAK_CHECK_SCHEDULE_TITLE = 'Kontrole szczelności po terminie i za niedługo (30 dni)';
const NONE_DUE_TEXT =
  'Żadne urządzenie nie ma kontroli szczelności po terminie ani w ciągu 30 dni.';

/**
 * @typedef {object} LeakCheckItem
 * @property {string} clientName
 * @property {string} clientPhone
 * @property {string} clientAddress
 * @property {string} deviceModel
 * @property {string} deviceLocation
 * @property {string} refrigerant
 * @property {string} kg
 * @property {string} tonnes
 * @property {string} lastCheck
 * @property {string} dueDate
 * @property {boolean} overdue
 */

const COLUMNS = [
  ['Lp.', '32px'],
  ['Klient', ''],
  ['Telefon', '96px'],
  ['Adres', ''],
  ['Urządzenie', ''],
  ['Czynnik', '64px'],
  ['kg', '56px'],
  ['t CO2e', '60px'],
  ['Ostatnia kontrola', '88px'],
  ['Termin', '96px'],
];

/**
 * The units whose leak check is overdue or due within 30 days, by due date. Reads the store
 * unless the lists are passed in; today defaults to the clock's date.
 * @param {{devices?: object[], clients?: object[], today?: Date}} [source]
 * @returns {LeakCheckItem[]}
 */
export function buildLeakCheckItems(source = {}) {
  const devices = source.devices ?? loadDevices();
  const clients = source.clients ?? loadClients();
  const today = source.today ?? clockToday();
  const items = drawEach(devices.filter(isRecord), (device) => {
    const duty = assessFgas(device, device.reports, today);
    const code = duty.status.code;
    if (code !== 'overdue' && code !== 'soon') return null;
    /** @type {Record<string, any>} */
    const client = getClientById(clients, device.clientId) ?? {};
    return {
      clientName: textOf(client.name),
      clientPhone: textOf(client.phone),
      clientAddress: textOf(client.address),
      deviceModel: textOf(device.model),
      deviceLocation: textOf(device.location),
      refrigerant: duty.refrigerant,
      kg: formatDecimal(duty.charge.totalKg),
      tonnes: formatDecimal(duty.tonnes),
      lastCheck: textOf(duty.lastCheck?.date),
      dueDate: formatDate(duty.nextDue),
      overdue: code === 'overdue',
    };
  }).filter((item) => item !== null);
  // Array sort is stable, so units due the same day keep their stored order.
  return items.sort((a, b) => (a.dueDate < b.dueDate ? -1 : a.dueDate > b.dueDate ? 1 : 0));
}

// A date is never broken at its hyphens, however narrow its column comes out.
const STYLE_SHEET = `${SCHEDULE_STYLE_SHEET}td.date{white-space:nowrap;}`;

function itemRowHtml(item, index) {
  const location = item.deviceLocation ? `<br>${escapeHtml(item.deviceLocation)}` : '';
  const cells = [
    String(index + 1),
    escapeHtml(item.clientName),
    escapeHtml(item.clientPhone),
    escapeHtml(item.clientAddress),
    escapeHtml(item.deviceModel) + location,
    escapeHtml(item.refrigerant),
    escapeHtml(item.kg),
    escapeHtml(item.tonnes),
  ].map((cell) => `<td>${cell}</td>`);
  const dates = [
    escapeHtml(item.lastCheck) || 'brak',
    escapeHtml(item.dueDate) + (item.overdue ? '<br><strong>po terminie</strong>' : ''),
  ].map((cell) => `<td class="date">${cell}</td>`);
  return `<tr>${[...cells, ...dates].join('')}</tr>`;
}

/**
 * The whole document; with nothing due, one line says so instead of an empty table.
 * @param {LeakCheckItem[]} items
 * @param {{company?: object, today?: Date}} [source]
 */
export function renderLeakCheckScheduleHtml(items, source = {}) {
  const day = formatDate(source.today ?? clockToday());
  const content = items.length
    ? dueTableHtml(COLUMNS, items.map(itemRowHtml).join(''))
    : `<p>${NONE_DUE_TEXT}</p>`;
  return dueListHtml({
    title: LEAK_CHECK_SCHEDULE_TITLE,
    day,
    count: items.length,
    company: source.company ?? loadCompany(),
    fileName: documentFileName('Kontrole_szczelnosci', day),
    styleSheet: STYLE_SHEET,
    content,
  });
}

/** "Kontrole szczelności (wydruk)": prints the schedule through the print routing, at once. */
export function printLeakCheckSchedule() {
  const win = handOverDocument(renderLeakCheckScheduleHtml(buildLeakCheckItems()));
  if (win) requestPrint(win);
}
