// Device list benchmark: times a full drawing of the list in Chromium for a
// growing register. The page runs on the real clock: a faked Date would slow
// the calendar arithmetic and blur what is measured. Not a test; run with `node bench/list/run.js [runs] [sizes, e.g. 500,2000]`.
// Target: one search keystroke ≤ 50 ms at 2,000 units, cost about linear.
import { openBrowser } from '../../tests/support/browser.js';

const SIZES = process.argv[3] ? process.argv[3].split(',').map(Number) : [500, 2000, 5000];
const RUNS = Number(process.argv[2]) || 15;
const WARMUP = 3;
const TARGET_MS = 50;
const TARGET_SIZE = 2000;

const STREETS = ['Leśna', 'Długa', 'Kwiatowa', 'Słoneczna', 'Polna', 'Ogrodowa', 'Łąkowa'];
const CITIES = ['Kraków', 'Wrocław', 'Łódź', 'Gdańsk', 'Poznań', 'Lublin'];
const NAMES = ['Kowalski', 'Nowak', 'Wiśniewska', 'Wójcik', 'Kamińska', 'Zieliński', 'Żak'];
const MODELS = ['Gree Pular 3,5 kW', 'Mitsubishi MSZ-HR35', 'Daikin Sensira 2,5', 'LG Standard 5'];

const dateText = (date) =>
  `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-` +
  String(date.getDate()).padStart(2, '0');

/** A register of `count` units, two units per client, three reports each. */
function makeStore(count) {
  const clients = [];
  const devices = [];
  const year = new Date().getFullYear();
  const month = new Date().getMonth();
  for (let i = 0; i < count; i += 1) {
    const clientId = 1_600_000_000_000 + Math.floor(i / 2);
    if (i % 2 === 0) {
      clients.push({
        id: clientId,
        name: `${NAMES[i % NAMES.length]} ${i}`,
        address: `ul. ${STREETS[i % STREETS.length]} ${i % 90}, ${CITIES[i % CITIES.length]}`,
        phone: `600 ${String(i).padStart(6, '0')}`,
        email: `klient${i}@example.pl`,
        nip: '',
        notes: '',
      });
    }
    // Dates relative to today, so the register holds every status.
    const installed = new Date(year - 3, month + (i % 36), 1 + (i % 28));
    const installDate = dateText(installed);
    const service = dateText(new Date(year - 1, month + (i % 18), 1 + (i % 28)));
    const id = 1_700_000_000_000 + i * 10;
    devices.push({
      id,
      serviceHistory: [service],
      reports: [
        { id: id + 1, inspectionDate: installDate, notes: 'Montaż', actions: [], type: 'install' },
        { id: id + 2, inspectionDate: service, notes: 'Przegląd', actions: [], type: 'service' },
        { id: id + 3, inspectionDate: service, notes: 'Naprawa', actions: [], type: 'repair' },
      ],
      clientId: String(clientId),
      model: MODELS[i % MODELS.length],
      indoorSerial: `IN${i}`,
      outdoorSerial: `OUT${i}`,
      location: '',
      installDate,
      intervalYears: i % 3 ? '12' : '6',
      warrantyYears: String(i % 6),
      lastServiceDate: service,
    });
  }
  return {
    serwis_klienci_v1: JSON.stringify(clients),
    serwis_urzadzen_lista_v1: JSON.stringify(devices),
  };
}

const CASES = ['no filter', 'status filter', 'search keystroke', 'open details row'];

/**
 * Runs in the page: prepares a case untimed, then performs its user action and
 * returns the script time (the handler, i.e. renderDevices or the details row)
 * and the layout time the browser needs before it can show the result.
 */
function runCase(name) {
  const filter = document.getElementById('statusFilter');
  const search = document.getElementById('searchClient');
  const body = document.getElementById('devicesTableBody');
  const setField = (field, value, event) => {
    field.value = value;
    field.dispatchEvent(new Event(event));
  };
  let act;
  if (name === 'no filter') {
    act = () => setField(filter, 'all', 'change');
  } else if (name === 'status filter') {
    setField(filter, 'all', 'change');
    act = () => setField(filter, 'soon', 'change');
  } else if (name === 'search keystroke') {
    setField(search, '', 'input');
    act = () => setField(search, 'k', 'input');
  } else {
    const buttons = body.querySelectorAll('[data-action="details"]');
    const button = buttons[Math.floor(buttons.length / 2)];
    act = () => button.click();
  }
  void document.body.offsetHeight;
  const start = performance.now();
  act();
  const scripted = performance.now();
  void document.body.offsetHeight;
  const end = performance.now();
  return { script: scripted - start, layout: end - scripted };
}

function resetPage(name) {
  const filter = document.getElementById('statusFilter');
  const search = document.getElementById('searchClient');
  filter.value = 'all';
  search.value = '';
  if (name !== 'no filter') search.dispatchEvent(new Event('input'));
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function measure(browser, size) {
  const page = await browser.newPage({ store: makeStore(size) });
  const rows = await page.locator('#devicesTableBody > tr').count();
  if (rows !== size) throw new Error(`expected ${size} rows, page shows ${rows}`);
  const result = {};
  for (const name of CASES) {
    const script = [];
    const total = [];
    for (let run = 0; run < WARMUP + RUNS; run += 1) {
      const time = await page.evaluate(runCase, name);
      await page.evaluate(resetPage, name);
      if (run < WARMUP) continue;
      script.push(time.script);
      total.push(time.script + time.layout);
    }
    result[name] = { script: median(script), total: median(total) };
  }
  if (page.errors.length) throw page.errors[0];
  await page.context().close();
  return result;
}

const browser = await openBrowser();
try {
  const results = {};
  for (const size of SIZES) results[size] = await measure(browser, size);

  const pad = (text, width) => String(text).padStart(width);
  const table = (kind, title) => {
    console.log(`\n${title}: median ms of ${RUNS} runs (ms per 1,000 units in brackets)`);
    console.log(pad('units', 7) + CASES.map((name) => pad(name, 20)).join(''));
    for (const size of SIZES) {
      const cells = CASES.map((name) => {
        const ms = results[size][name][kind];
        return pad(`${ms.toFixed(1)} (${((ms * 1000) / size).toFixed(1)})`, 20);
      });
      console.log(pad(size, 7) + cells.join(''));
    }
  };
  table('script', 'Script (the handler alone)');
  table('total', 'Script and layout (until the browser can paint)');
  const keystroke = results[TARGET_SIZE]?.['search keystroke'];
  if (keystroke) {
    const verdict = keystroke.total <= TARGET_MS ? 'met' : 'MISSED';
    console.log(
      `\nSearch keystroke at ${TARGET_SIZE} units: ${keystroke.script.toFixed(1)} ms script, ` +
        `${keystroke.total.toFixed(1)} ms with layout (target ≤ ${TARGET_MS} ms: ${verdict})`,
    );
  }
} finally {
  await browser.close();
}
