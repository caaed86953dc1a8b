// A small register for the calendar and spreadsheet files as the user meets them, in a
// browser and in the real host: Polish letters, a separator, quotes and a line break inside
// cells, a cell a spreadsheet would run as a formula, a unit with every field filled and
// its next service on 29 February, and one with little more than its serial numbers.
import { CLIENTS_KEY, DEVICES_KEY } from './store-texts.js';

export const REGISTER_CLIENTS = [
  {
    id: 1,
    name: 'Zakład „Żuraw”; Łukasz Żółć',
    address: 'ul. Źródlana 3, Łódź',
    phone: '+48 600 100 200',
    email: '',
    nip: '',
    notes: '=2+2',
  },
  { id: 2, name: 'Anna Nowak', address: 'Kraków', phone: '', email: 'a@n.pl', nip: '', notes: '' },
];

export const REGISTER_DEVICES = [
  {
    id: 10,
    serviceHistory: [],
    reports: [],
    clientId: '1',
    model: 'Ćma 3,5',
    indoorSerial: 'W1',
    outdoorSerial: 'Z1',
    location: 'Biuro',
    installDate: '2023-08-29', // every 6 months: next on 2024-02-29
    intervalYears: '6',
    warrantyYears: '2',
    extraGas: '0,35',
    refrigerantType: 'R32',
    installLength: '',
    heightDiff: '',
    leakTest: 'tak',
    leakTestPressure: '',
    vacuumTest: 'nie',
    vacuumPressure: '',
    pressureCooling: '',
    pressureHeating: '',
    deviceNotes: 'a;b\nc "d"',
    factoryCharge: '1,2',
    hermeticSystem: 'nie',
    leakDetection: 'nie',
  },
  {
    id: 11,
    serviceHistory: [],
    reports: [],
    clientId: '2',
    model: 'Split',
    indoorSerial: 'W2',
    outdoorSerial: 'Z2',
    location: '',
    installDate: '2023-03-10',
    intervalYears: '12',
    warrantyYears: '0',
    extraGas: '',
    refrigerantType: '',
    installLength: '',
    heightDiff: '',
    leakTest: '',
    leakTestPressure: '',
    vacuumTest: '',
    vacuumPressure: '',
    pressureCooling: '',
    pressureHeating: '',
    deviceNotes: '',
    factoryCharge: '',
    hermeticSystem: '',
    leakDetection: '',
  },
];

/** The register as the store keeps it. */
export const REGISTER_STORE = {
  [CLIENTS_KEY]: JSON.stringify(REGISTER_CLIENTS),
  [DEVICES_KEY]: JSON.stringify(REGISTER_DEVICES),
};

/** Records as stored, less what a new record gets anew: its ids and its protocol. */
export const withoutIds = (records) =>
  records.map((record) => {
    const rest = { ...record };
    for (const field of ['id', 'clientId', 'reports']) delete rest[field];
    return rest;
  });
