// The due services as an iCalendar file that phone and desktop calendars take in: one
// all-day event per unit on its next service, a second one on its next leak check where
// the F-gas rules require checks, each with a reminder a week before. Importing a newer
// file again updates the events rather than doubling them, since an event's UID is made
// of the unit, the kind of visit and its due date alone.
import { computeNextService, computeStatus, formatDate } from './calendar.js';
import { formatMonths, nextLeakCheck } from './fgas.js';
import { getClientById } from './store.js';
import { isRecord, textOf, twoDigits } from './text.js';

const PRODID = '-//vendrilo-serwis//Terminarz serwisow klimatyzacji 1.0//PL';
const UID_DOMAIN = 'vendrilo-serwis';
const LINE_OCTETS = 75;
const REMINDER = '-P7D';

/**
 * One event of the file.
 * @typedef {object} CalendarEvent
 * @property {string} uid
 * @property {Date} day local midnight of the all-day event
 * @property {string} summary
 * @property {string} description
 * @property {string} location
 */

/**
 * A TEXT value with its backslashes, semicolons, commas and line breaks escaped.
 * @param {unknown} value
 */
export function escapeText(value) {
  return textOf(value)
    .replace(/\\/g, '\\\\')
    .replace(/;/g, '\\;')
    .replace(/,/g, '\\,')
    .replace(/\r\n|\r|\n/g, '\\n');
}

const encoder = new TextEncoder();

/**
 * A content line cut into lines of at most 75 octets, each continuation starting with a
 * space; a cut never falls inside a character's UTF-8 bytes.
 * @param {string} line
 * @returns {string} the lines joined by CRLF
 */
export function foldLine(line) {
  const lines = [];
  let current = '';
  let octets = 0;
  for (const char of line) {
    const size = encoder.encode(char).length;
    if (octets + size > LINE_OCTETS) {
      lines.push(current);
      current = ' ';
      octets = 1;
    }
    current += char;
    octets += size;
  }
  lines.push(current);
  return lines.join('\r\n');
}

/** @param {Date} day local midnight → "YYYYMMDD" */
function dateValue(day) {
  return formatDate(day).replace(/-/g, '');
}

/** @param {Date} moment → "YYYYMMDDTHHMMSSZ" in UTC */
function utcStamp(moment) {
  const date = [
    moment.getUTCFullYear(),
    twoDigits(moment.getUTCMonth() + 1),
    twoDigits(moment.getUTCDate()),
  ];
  const time = [moment.getUTCHours(), moment.getUTCMinutes(), moment.getUTCSeconds()].map(
    twoDigits,
  );
  return `${date.join('')}T${time.join('')}Z`;
}

/** @param {Date} day */
function nextDay(day) {
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1);
}

/**
 * "label: value" lines of the values that are there.
 * @param {[string, unknown][]} pairs
 */
function describe(pairs) {
  return pairs
    .map(([label, value]) => [label, textOf(value).trim()])
    .filter(([, value]) => value !== '')
    .map(([label, value]) => `${label}: ${value}`)
    .join('\n');
}

/**
 * The unit's events: its periodic service, and its leak check where one is required; none
 * without a due date.
 * @param {Record<string, any>} device
 * @param {Record<string, any> | null} client
 * @param {Date} today local midnight
 * @returns {CalendarEvent[]}
 */
function unitEvents(device, client, today) {
  const name = textOf(client?.name).trim();
  const model = textOf(device.model).trim();
  const reference = textOf(device.id) || textOf(device.indoorSerial);
  const location = textOf(device.location).trim() || textOf(client?.address).trim();
  /** @type {[string, unknown][]} */
  const unitLines = [
    ['Adres', client?.address],
    ['Telefon', client?.phone],
    ['SN wew', device.indoorSerial],
    ['SN zew', device.outdoorSerial],
  ];
  /** @type {CalendarEvent[]} */
  const events = [];
  const service = computeNextService(device);
  if (service) {
    events.push({
      uid: `przeglad-${reference}-${dateValue(service)}@${UID_DOMAIN}`,
      day: service,
      summary: `Przegląd klimatyzacji: ${name} – ${model}`,
      description: describe([...unitLines, ['Status', computeStatus(service, today).label]]),
      location,
    });
  }
  const check = nextLeakCheck(device, device.reports, today);
  if (check?.due) {
    events.push({
      uid: `kontrola-szczelnosci-${reference}-${dateValue(check.due)}@${UID_DOMAIN}`,
      day: check.due,
      summary: `Kontrola szczelności (F-gaz): ${name} – ${model}`,
      description: describe([
        ...unitLines,
        ['Czynnik', device.refrigerantType],
        ['Kontrola szczelności', `co ${formatMonths(check.intervalMonths)}`],
        ['Status', check.status.label],
      ]),
      location,
    });
  }
  return events;
}

/**
 * @param {CalendarEvent} event
 * @param {string} stamp
 */
function eventLines(event, stamp) {
  return [
    'BEGIN:VEVENT',
    `UID:${escapeText(event.uid)}`,
    `DTSTAMP:${stamp}`,
    `DTSTART;VALUE=DATE:${dateValue(event.day)}`,
    `DTEND;VALUE=DATE:${dateValue(nextDay(event.day))}`,
    `SUMMARY:${escapeText(event.summary)}`,
    `DESCRIPTION:${escapeText(event.description)}`,
    `LOCATION:${escapeText(event.location)}`,
    'TRANSP:TRANSPARENT',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    `DESCRIPTION:${escapeText(event.summary)}`,
    `TRIGGER:${REMINDER}`,
    'END:VALARM',
    'END:VEVENT',
  ];
}

/**
 * The events of every unit that has a due date, earliest first.
 * @param {unknown[]} devices
 * @param {unknown[]} clients
 * @param {Date} today local midnight
 * @returns {CalendarEvent[]}
 */
export function calendarEvents(devices, clients, today) {
  const events = [];
  for (const device of devices) {
    if (!isRecord(device)) continue;
    const client = device.clientId ? getClientById(clients, device.clientId) : null;
    events.push(...unitEvents(device, client, today));
  }
  return events.sort((a, b) => a.day.getTime() - b.day.getTime());
}

/**
 * The whole iCalendar text: CRLF line ends, every line folded.
 * @param {unknown[]} devices
 * @param {unknown[]} clients
 * @param {Date} now the moment of the export (DTSTAMP, and the status of each unit)
 */
export function buildCalendar(devices, clients, now) {
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  const stamp = utcStamp(now);
  const lines = [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    `PRODID:${PRODID}`,
    'CALSCALE:GREGORIAN',
    'METHOD:PUBLISH',
    ...calendarEvents(devices, clients, today).flatMap((event) => eventLines(event, stamp)),
    'END:VCALENDAR',
  ];
  return lines.map(foldLine).join('\r\n') + '\r\n';
}

/**
 * "terminy_YYYY-MM-DD.ics" for the local day of `now`.
 * @param {Date} now
 */
export function calendarFileName(now) {
  return `terminy_${formatDate(now)}.ics`;
}
