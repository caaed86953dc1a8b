// A register as a technician's looks, for checking how the list reads: long surnames,
// company names up to 30 characters, full addresses, models up to 25 characters.
import { CLIENTS_KEY, DEVICES_KEY } from './store-texts.js';

const CLIENTS = [
  ['Grzegorz Brzęczyszczykiewicz', 'ul. Piotrkowska 100, 90-001 Łódź', '+48 600 100 200'],
  ['Przedsiębiorstwo Handlowe Kowal', 'al. Jana Pawła II 12/34, 31-000 Kraków', '600 100 200'],
  ['Anna Wiśniewska-Kowalczyk', 'ul. Leśna 5, Kraków', '(22) 123 45 67'],
  ['Jan Nowak', 'Os. Zielone 7, 60-001 Poznań', '512345678'],
].map(([name, address, phone], i) => ({
  id: i + 1,
  name,
  address,
  phone,
  email: ['g.brzeczyszczykiewicz@wp.pl', 'biuro@kowal-handel.pl', 'anna.wk@onet.pl', ''][i],
}));
const MODELS = ['Mitsubishi MSZ-LN35VG2W', 'Daikin FTXM35R Perfera', 'Gree Pular 3,5 kW'];
const DEVICES = Array.from({ length: 12 }, (_, i) => ({
  id: 100 + i,
  clientId: (i % 4) + 1,
  model: MODELS[i % 3],
  indoorSerial: `K2301${100000 + i}`,
  outdoorSerial: `Z2301${200000 + i}`,
  installDate: ['2023-06-09', '2024-05-20', '2022-01-15', '2024-01-15'][i % 4],
  intervalYears: i % 2 ? '6' : '12',
  warrantyYears: ['2', '5', '3', '0'][i % 4],
  serviceHistory: [],
  reports: [],
}));
export const READABLE_REGISTER = {
  [CLIENTS_KEY]: JSON.stringify(CLIENTS),
  [DEVICES_KEY]: JSON.stringify(DEVICES),
};

/** Runs in the page: two more toolbar buttons than the page has today, which must fit. */
export function addToolbarButtons() {
  const toolbar = document.getElementById('printUpcomingBtn').parentElement;
  for (const text of ['Kontrole szczelności (wydruk)', 'Kalendarz serwisów (CSV)']) {
    const button = document.createElement('button');
    button.className = 'btn-secondary';
    button.textContent = text;
    toolbar.append(button);
  }
  return true;
}
