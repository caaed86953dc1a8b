// The register as spreadsheet rows, and rows of the user's own spreadsheet as records:
// the columns of both files, the export's tables, and what an import would store.
import {
  computeNextService,
  computeStatus,
  formatDate,
  getLastServiceFromHistory,
  isDateText,
} from './calendar.js';
import { unguardCell } from './csv.js';
import { parseQuantityKg, REFRIGERANTS } from './fgas.js';
import { buildNameAddressKey, getClientById } from './store.js';
import { newDevice } from './new-device.js';
import { isRecord, textOf, twoDigits } from './text.js';

/**
 * A field a column can fill: where it goes, its header in the export, other headers a
 * spreadsheet may give it, and how a cell is read (a value, or the reason it is refused).
 * @typedef {object} SheetField
 * @property {string} field the record's field
 * @property {'client' | 'device'} owner
 * @property {string} header
 * @property {string[]} [aliases]
 * @property {(cell: string) => { value: string } | { error: string }} [read]
 */

const INTERVALS = ['6', '12'];
const DEFAULT_INTERVAL = '12';
const MAX_WARRANTY_YEARS = 8;
// Excel counts days from 30 December 1899; below 61 its count is off by a day (it takes
// 1900 for a leap year), and no unit was installed then anyway.
const EXCEL_EPOCH = Date.UTC(1899, 11, 30);
const EXCEL_FIRST_SERIAL = 61;
const EXCEL_LAST_SERIAL = 2_958_465; // 31 December 9999
const MS_PER_DAY = 86_400_000;

/**
 * A date cell as a date text: "dd.mm.yyyy" (one-digit day and month too), "yyyy-mm-dd",
 * or the day number a spreadsheet's date cell is saved as.
 * @param {string} cell
 * @returns {string | null} the date text, '' for an empty cell, null for no real day
 */
export function readDate(cell) {
  const text = cell.trim();
  if (text === '') return '';
  let match = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/.exec(text);
  if (match) {
    const date = `${match[3]}-${twoDigits(Number(match[2]))}-${twoDigits(Number(match[1]))}`;
    return isDateText(date) ? date : null;
  }
  if (isDateText(text)) return text;
  match = /^\d{1,7}$/.exec(text);
  const serial = match ? Number(text) : NaN;
  if (serial >= EXCEL_FIRST_SERIAL && serial <= EXCEL_LAST_SERIAL) {
    return new Date(EXCEL_EPOCH + serial * MS_PER_DAY).toISOString().slice(0, 10);
  }
  return null;
}

/** @param {string} header */
function dateReader(header) {
  return (cell) => {
    const value = readDate(cell);
    return value === null
      ? { error: `niemożliwa data „${cell.trim()}” w kolumnie „${header}”` }
      : { value };
  };
}

/**
 * @param {string} header
 * @param {string[]} allowed
 * @param {string} fallback for an empty cell
 * @param {(text: string) => string} normalise
 */
function choiceReader(header, allowed, fallback, normalise) {
  return (cell) => {
    const text = cell.trim();
    if (text === '') return { value: fallback };
    const value = normalise(text);
    return allowed.includes(value)
      ? { value }
      : { error: `nieznana wartość „${text}” w kolumnie „${header}”` };
  };
}

const leadingDigits = (text) => /^\d+/.exec(text)?.[0].replace(/^0+(?=\d)/, '') ?? text;

const YES_NO = { tak: 'tak', t: 'tak', nie: 'nie', n: 'nie' };

/** @param {string} header */
const yesNoReader = (header) =>
  choiceReader(header, ['tak', 'nie'], '', (text) => YES_NO[text.toLowerCase()] ?? text);

/**
 * A quantity in kilograms, as the F-gas rules read one ("1,10", "1.10 kg", "350 g"), kept
 * as written.
 * @param {string} header
 */
function quantityReader(header) {
  return (cell) => {
    const text = cell.trim();
    return text === '' || parseQuantityKg(text) !== null
      ? { value: text }
      : { error: `nieczytelna ilość „${text}” w kolumnie „${header}”` };
  };
}

/** @type {SheetField[]} */
const CLIENT_FIELDS = [
  {
    field: 'name',
    owner: 'client',
    header: 'Klient',
    aliases: [
      'Nazwa',
      'Nazwa klienta',
      'Firma',
      'Imię i nazwisko',
      'Nazwisko i imię',
      'Klient (nazwisko i imię / firma)',
    ],
  },
  { field: 'address', owner: 'client', header: 'Adres', aliases: ['Adres klienta'] },
  {
    field: 'phone',
    owner: 'client',
    header: 'Telefon',
    aliases: ['Tel', 'Tel.', 'Nr telefonu', 'Numer telefonu'],
  },
  { field: 'email', owner: 'client', header: 'E-mail', aliases: ['Email', 'Mail', 'Adres e-mail'] },
  { field: 'nip', owner: 'client', header: 'NIP' },
  { field: 'notes', owner: 'client', header: 'Uwagi', aliases: ['Uwagi klienta'] },
];

const INTERVAL_HEADER = 'Częstotliwość przeglądu (mies.)';
const WARRANTY_HEADER = 'Okres gwarancji (lata)';

/** @type {SheetField[]} the unit's fields, in the order a unit is stored */
const DEVICE_FIELDS = [
  {
    field: 'model',
    owner: 'device',
    header: 'Marka / model',
    aliases: ['Model', 'Marka', 'Urządzenie'],
  },
  {
    field: 'indoorSerial',
    owner: 'device',
    header: 'Nr seryjny jednostki wewnętrznej',
    aliases: ['SN wew', 'SN wew.', 'Nr seryjny wew.', 'Numer seryjny jednostki wewnętrznej'],
  },
  {
    field: 'outdoorSerial',
    owner: 'device',
    header: 'Nr seryjny jednostki zewnętrznej',
    aliases: ['SN zew', 'SN zew.', 'Nr seryjny zew.', 'Numer seryjny jednostki zewnętrznej'],
  },
  {
    field: 'location',
    owner: 'device',
    header: 'Lokalizacja instalacji',
    aliases: ['Miejsce montażu', 'Lokalizacja'],
  },
  {
    field: 'installDate',
    owner: 'device',
    header: 'Data montażu',
    aliases: ['Data instalacji', 'Montaż'],
    read: dateReader('Data montażu'),
  },
  {
    field: 'intervalYears',
    owner: 'device',
    header: INTERVAL_HEADER,
    aliases: ['Częstotliwość przeglądu', 'Przegląd co (mies.)', 'Przegląd co'],
    read: choiceReader(INTERVAL_HEADER, INTERVALS, DEFAULT_INTERVAL, leadingDigits),
  },
  {
    field: 'warrantyYears',
    owner: 'device',
    header: WARRANTY_HEADER,
    aliases: ['Gwarancja', 'Gwarancja (lata)'],
    read: choiceReader(
      WARRANTY_HEADER,
      Array.from({ length: MAX_WARRANTY_YEARS + 1 }, (_, n) => String(n)),
      '0',
      (text) => (text.toLowerCase() === 'brak' ? '0' : leadingDigits(text)),
    ),
  },
  {
    field: 'extraGas',
    owner: 'device',
    header: 'Dodatkowa ilość czynnika (kg)',
    aliases: ['Dodatkowa ilość czynnika', 'Dodatkowy czynnik'],
  },
  {
    field: 'refrigerantType',
    owner: 'device',
    header: 'Rodzaj czynnika',
    aliases: ['Czynnik'],
    read: choiceReader('Rodzaj czynnika', ['', ...Object.keys(REFRIGERANTS)], '', (text) =>
      text.toUpperCase().replace(/[\s-]/g, ''),
    ),
  },
  {
    field: 'installLength',
    owner: 'device',
    header: 'Długość instalacji (m)',
    aliases: ['Długość instalacji'],
  },
  {
    field: 'heightDiff',
    owner: 'device',
    header: 'Różnica wysokości (m)',
    aliases: ['Różnica wysokości'],
  },
  {
    field: 'leakTest',
    owner: 'device',
    header: 'Próba szczelności',
    read: yesNoReader('Próba szczelności'),
  },
  {
    field: 'leakTestPressure',
    owner: 'device',
    header: 'Ciśnienie próby [bar/h]',
    aliases: ['Ciśnienie próby'],
  },
  {
    field: 'vacuumTest',
    owner: 'device',
    header: 'Osuszanie układu (próżnia)',
    aliases: ['Próżnia', 'Osuszanie układu'],
    read: yesNoReader('Osuszanie układu (próżnia)'),
  },
  {
    field: 'vacuumPressure',
    owner: 'device',
    header: 'Ciśnienie próżni [bar]',
    aliases: ['Ciśnienie próżni'],
  },
  {
    field: 'pressureCooling',
    owner: 'device',
    header: 'Ciśnienie pracy chłodzenie [bar]',
    aliases: ['Ciśnienie pracy chłodzenie'],
  },
  {
    field: 'pressureHeating',
    owner: 'device',
    header: 'Ciśnienie pracy grzanie [bar]',
    aliases: ['Ciśnienie pracy grzanie'],
  },
  {
    field: 'deviceNotes',
    owner: 'device',
    header: 'Uwagi do urządzenia',
    aliases: ['Uwagi do klimatyzacji'],
  },
  {
    field: 'factoryCharge',
    owner: 'device',
    header: 'Fabryczna ilość czynnika (kg)',
    aliases: ['Fabryczna ilość czynnika', 'Ilość fabryczna czynnika'],
    read: quantityReader('Fabryczna ilość czynnika (kg)'),
  },
  {
    field: 'hermeticSystem',
    owner: 'device',
    header: 'Układ hermetycznie zamknięty',
    read: yesNoReader('Układ hermetycznie zamknięty'),
  },
  {
    field: 'leakDetection',
    owner: 'device',
    header: 'System wykrywania wycieków',
    read: yesNoReader('System wykrywania wycieków'),
  },
  {
    field: 'lastServiceDate',
    owner: 'device',
    header: 'Ostatni serwis',
    aliases: ['Data ostatniego serwisu', 'Ostatni przegląd'],
    read: dateReader('Ostatni serwis'),
  },
];

/** Every field an imported column can fill, clients' first. */
export const SHEET_FIELDS = Object.freeze([...CLIENT_FIELDS, ...DEVICE_FIELDS]);

// ---- Export ----

/**
 * The clients' file as rows, the header first.
 * @param {unknown[]} clients
 * @returns {string[][]}
 */
export function clientRows(clients) {
  const rows = clients
    .filter(isRecord)
    .map((client) => CLIENT_FIELDS.map(({ field }) => textOf(client[field])));
  return [CLIENT_FIELDS.map(({ header }) => header), ...rows];
}

/**
 * The units' file as rows, the header first: each unit with its client, its last
 * service, and its next service and status as the list shows them on `today`.
 * @param {unknown[]} devices
 * @param {unknown[]} clients
 * @param {Date} today local midnight
 * @returns {string[][]}
 */
export function deviceRows(devices, clients, today) {
  const owned = DEVICE_FIELDS.filter(({ field }) => field !== 'lastServiceDate');
  const header = [
    ...CLIENT_FIELDS.filter(({ field }) => field !== 'notes').map(({ header }) => header),
    ...owned.map(({ header }) => header),
    'Ostatni serwis',
    'Następny serwis',
    'Status',
  ];
  const rows = devices.filter(isRecord).map((device) => {
    const client = device.clientId ? getClientById(clients, device.clientId) : null;
    const next = computeNextService(device);
    return [
      ...CLIENT_FIELDS.filter(({ field }) => field !== 'notes').map(({ field }) =>
        textOf(client?.[field]),
      ),
      ...owned.map(({ field }) => textOf(device[field])),
      getLastServiceFromHistory(device),
      formatDate(next),
      computeStatus(next, today).label,
    ];
  });
  return [header, ...rows];
}

// ---- Import ----

/** A header as compared with the fields' headers: lower case, no accents, no punctuation. */
function headerKey(text) {
  return textOf(text)
    .toLowerCase()
    .replace(/ł/g, 'l')
    .normalize('NFD')
    .replace(/[^a-z0-9]/g, '');
}

/**
 * The column each field takes its cells from, guessed from the header row: a field whose
 * header or one of whose other names a column bears gets the first such column.
 * @param {string[]} headers
 * @returns {Record<string, number>} field → column index; -1 for none
 */
export function guessMapping(headers) {
  const keys = headers.map(headerKey);
  /** @type {Record<string, number>} */
  const mapping = {};
  const taken = new Set();
  for (const { field, header, aliases = [] } of SHEET_FIELDS) {
    const names = new Set([header, ...aliases].map(headerKey));
    const column = keys.findIndex((key, i) => !taken.has(i) && names.has(key));
    mapping[field] = column;
    if (column >= 0) taken.add(column);
  }
  return mapping;
}

/**
 * A row the import would store: the client (stored already or new) and, when the file
 * holds units, the unit.
 * @typedef {{ line: number, client: Record<string, any>, newClient: boolean,
 *   device: Record<string, any> | null }} PlannedRow
 */

/**
 * What an import would do: the rows it stores, the rows it leaves out with their reason,
 * and the new clients and units.
 * @typedef {object} ImportPlan
 * @property {'devices' | 'clients'} kind units with their clients, or clients alone
 * @property {PlannedRow[]} accepted
 * @property {{ line: number, reason: string }[]} refused
 * @property {Record<string, any>[]} clients the new clients
 * @property {Record<string, any>[]} devices the new units
 */

/**
 * Reads every row as the mapping says, against the store as it is: each row is taken or
 * refused by itself. A client whose name and address match one stored (or one made by an
 * earlier row) is that client; a unit whose serial numbers are stored already is refused,
 * so importing the same file twice doubles nothing.
 * @param {{ line: number, cells: string[] }[]} rows the rows below the header
 * @param {Record<string, number>} mapping
 * @param {{ clients: unknown[], devices: unknown[], now: number }} store the stored lists,
 *   and the clock's reading the new ids start from
 * @returns {ImportPlan}
 */
export function planImport(rows, mapping, { clients, devices, now }) {
  const kind = DEVICE_FIELDS.some(({ field }) => mapping[field] >= 0) ? 'devices' : 'clients';
  const taken = new Set();
  for (const record of [...clients, ...devices]) if (isRecord(record)) taken.add(textOf(record.id));
  let nextId = now;
  const newId = () => {
    while (taken.has(String(nextId))) nextId++;
    taken.add(String(nextId));
    return nextId;
  };

  /** @type {Map<string, { client: Record<string, any>, isNew: boolean } | null>} null: several */
  const byKey = new Map();
  for (const client of clients.filter(isRecord)) {
    const key = buildNameAddressKey(client);
    byKey.set(key, byKey.has(key) ? null : { client, isNew: false });
  }
  const serials = new Set(devices.filter(isRecord).map(serialKey));

  /** @type {ImportPlan} */
  const plan = { kind, accepted: [], refused: [], clients: [], devices: [] };
  for (const { line, cells } of rows) {
    const read = readRow(cells, mapping, kind);
    if ('error' in read) {
      plan.refused.push({ line, reason: read.error });
      continue;
    }
    const key = buildNameAddressKey(read.client);
    const found = byKey.get(key);
    if (found === null) {
      plan.refused.push({ line, reason: 'nazwę i adres ma kilku klientów w rejestrze' });
      continue;
    }
    if (kind === 'clients' && found) {
      plan.refused.push({ line, reason: 'ten klient już jest w rejestrze' });
      continue;
    }
    if (kind === 'devices' && serials.has(serialKey(read.device))) {
      plan.refused.push({
        line,
        reason: 'urządzenie o tych numerach seryjnych już jest w rejestrze',
      });
      continue;
    }
    let entry = found;
    if (!entry) {
      entry = { client: { id: newId(), ...read.client }, isNew: true };
      byKey.set(key, entry);
      plan.clients.push(entry.client);
    }
    let device = null;
    if (kind === 'devices') {
      serials.add(serialKey(read.device));
      device = newDevice({ clientId: textOf(entry.client.id), ...read.device }, newId(), newId());
      plan.devices.push(device);
    }
    plan.accepted.push({ line, client: entry.client, newClient: entry.isNew, device });
  }
  return plan;
}

/** Serial numbers of a unit, as a key that tells units apart. */
function serialKey(device) {
  return [device.indoorSerial, device.outdoorSerial]
    .map((s) => textOf(s).trim().toLowerCase())
    .join('|');
}

/**
 * The client and unit fields of one row, or why the row is refused.
 * @param {string[]} cells
 * @param {Record<string, number>} mapping
 * @param {'devices' | 'clients'} kind
 * @returns {{ client: Record<string, string>, device: Record<string, string> } | { error: string }}
 */
function readRow(cells, mapping, kind) {
  /** @type {Record<string, string>} */
  const client = {};
  /** @type {Record<string, string>} */
  const device = {};
  const fields = kind === 'devices' ? SHEET_FIELDS : CLIENT_FIELDS;
  for (const { field, owner, read } of fields) {
    const column = mapping[field] ?? -1;
    const cell = column >= 0 ? unguardCell(cells[column] ?? '') : '';
    const result = read ? read(cell) : { value: cell.trim() };
    if ('error' in result) return result;
    // A unit keeps no last service it never had, as one made in the form.
    if (field === 'lastServiceDate' && result.value === '') continue;
    (owner === 'client' ? client : device)[field] = result.value;
  }
  if (!client.name) return { error: 'brak nazwy klienta' };
  if (kind === 'clients') return { client, device };
  if (!device.indoorSerial) return { error: 'brak numeru seryjnego jednostki wewnętrznej' };
  if (!device.outdoorSerial) return { error: 'brak numeru seryjnego jednostki zewnętrznej' };
  if (!device.installDate) return { error: 'brak daty montażu' };
  return { client, device };
}
