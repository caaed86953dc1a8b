// Device list benchmark: how long a user waits for the list to answer an action,
// in Chromium, for a growing register. Not a test; run with
// `node bench/list/run.js [runs] [sizes, e.g. 500,2000]`.
// Targets at 2,000 units, to the painted frame: a search keystroke ≤ 50 ms; a
// status-filter change, opening and closing a details row, sorting by a column
// ≤ 100 ms each; cost about linear up to 5,000 units. Every row in place within
// 500 ms at 2,000 units and 1 s at 5,000.
//
// Each action is timed from just before its event is dispatched until the
// frame that shows its result has been painted: a requestAnimationFrame
// callback runs at the start of the next frame, before its style, layout and
// paint, and a message posted from it is delivered once that frame is done.
// The wait for the frame itself (up to one vsync interval) is part of it, as it
// is for the user. The handler's own time is reported beside it.
// The page runs on the real clock: a faked Date would slow the calendar
// arithmetic and blur what is measured.
import { loadavg } from 'node:os';
import { openBrowser } from '../../tests/support/browser.js';
import { CASES, placedRowCount, runCase } from './cases.js';
import { makeStore } from './store.js';

const SIZES = process.argv[3] ? process.argv[3].split(',').map(Number) : [500, 2000, 5000];
const RUNS = Number(process.argv[2]) || 15;
const WARMUP = 3;
const TARGET_SIZE = 2000;
/** Register size → the most milliseconds until every row is in place, in every case. */
const WHOLE_TARGETS = { 2000: 500, 5000: 1000 };
const TARGETS = {
  'search keystroke': 50,
  'status filter': 100,
  'open details row': 100,
  'close details row': 100,
  'sort by column': 100,
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function measure(browser, size) {
  const page = await browser.newPage({ store: makeStore(size) });
  const rows = await page.evaluate(placedRowCount);
  if (rows !== size) throw new Error(`expected ${size} rows, page shows ${rows}`);
  const result = {};
  for (const name of Object.keys(CASES)) {
    const script = [];
    const total = [];
    const whole = [];
    for (let run = 0; run < WARMUP + RUNS; run += 1) {
      const time = await page.evaluate(runCase, { name, run });
      if (run < WARMUP) continue;
      script.push(time.script);
      total.push(time.total);
      whole.push(time.whole);
    }
    result[name] = { script: median(script), total: median(total), whole: median(whole) };
  }
  if (page.errors.length) throw page.errors[0];
  await page.context().close();
  return result;
}

const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(', ');
const loadBefore = load();
const browser = await openBrowser();
try {
  const results = {};
  for (const size of SIZES) results[size] = await measure(browser, size);

  console.log(`Load average (1, 5, 15 min) before: ${loadBefore}; after: ${load()}`);
  for (const [name, what] of Object.entries(CASES)) console.log(`  ${name}: ${what}`);
  const names = Object.keys(CASES);
  const pad = (text, width) => String(text).padStart(width);
  const table = (kind, title) => {
    console.log(`\n${title}: median ms of ${RUNS} runs (ms per 1,000 units in brackets)`);
    console.log(pad('units', 6) + names.map((name) => pad(name, 18)).join(''));
    for (const size of SIZES) {
      const cells = names.map((name) => {
        const ms = results[size][name][kind];
        return pad(`${ms.toFixed(1)} (${((ms * 1000) / size).toFixed(1)})`, 18);
      });
      console.log(pad(size, 6) + cells.join(''));
    }
  };
  table('script', 'Handler alone');
  table('total', 'Until the next frame is painted');
  table('whole', 'Until every row is in place (a long list is placed over a few frames)');
  if (results[TARGET_SIZE]) {
    console.log(`\nTargets at ${TARGET_SIZE} units (to the painted frame):`);
    for (const [name, limit] of Object.entries(TARGETS)) {
      const { total } = results[TARGET_SIZE][name];
      const verdict = total <= limit ? 'met' : 'MISSED';
      console.log(`  ${name}: ${total.toFixed(1)} ms (≤ ${limit} ms: ${verdict})`);
    }
  }
  for (const [size, limit] of Object.entries(WHOLE_TARGETS)) {
    if (!results[size]) continue;
    const [name, { whole }] = Object.entries(results[size]).sort(
      (a, b) => b[1].whole - a[1].whole,
    )[0];
    const verdict = whole <= limit ? 'met' : 'MISSED';
    console.log(
      `Every row in place at ${size} units, slowest case ${name}: ${whole.toFixed(1)} ms (≤ ${limit} ms: ${verdict})`,
    );
  }
} finally {
  await browser.close();
}
