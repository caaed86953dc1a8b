// Register benchmark in the real host: a register of 1,000, 5,000 and 10,000 realistic
// units (one client each, installation and ten yearly inspections: 11 reports a unit),
// stored through the page's own store, and how long the user waits with it.
// Not a test; run with `bench/capacity/run [runs] [sizes, e.g. 1000,5000] [--list|--store]`
// (--list: only the list's actions, on the stored register; --store: all but those).
//
// Targets at 5,000 units: the register is stored and nothing refused; saving one new
// report, and saving an edited unit, each durable within 150 ms; start-up until the list
// is drawn at most 1 s longer than with an empty store; backup and restore at most 2 s
// each; a search keystroke at most 50 ms; a status filter, a sort and opening a details
// row at most 150 ms each, to the painted frame.
//
// A save is timed in the page from loading the unit (as the report dialog and the device
// form do) until the store answers that the write is durable. The start-up is timed from
// asking for a reload until the page has marked itself started, its list drawn; the same
// for an empty store is given first. The backup is "Kopia" with the folder chosen (the
// picker double answers at once), timed in the page until the file is written. The
// restore is the restore path on that backup's bytes, confirmation answered at once, from
// the call until the reloaded page has started; "restore, all differ" the same with a backup
// in which every unit differs from the store, so that every unit is written. The list's actions are those of
// bench/list (`cases.js`), run in the host's own web view in a window of 1200 x 900, each
// until the window drew its result, and until it drew the last rows put in place.
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { makeHome, reloadPage, replaceStore, startHost } from '../../tests/support/host.js';
import { runCase } from '../list/cases.js';
import { makeRecords } from './records.js';

const args = process.argv.slice(2).filter((arg) => !arg.startsWith('--'));
const RUNS = Number(args[0]) || 5;
const SIZES = args[1] ? args[1].split(',').map(Number) : [1000, 5000, 10000];
// --list: the register is stored and the list's actions timed, nothing else.
const LIST_ONLY = process.argv.includes('--list');
// --store: the register is stored and the store's own actions timed, not the list's.
const STORE_ONLY = process.argv.includes('--store');
const INSPECTIONS = 10;
const TARGET_SIZE = 5000;
const COMPANY = { name: 'Chłodnictwo „Żuraw” Sp. z o.o.', address: 'ul. Długa 5, Gdańsk' };
const TARGETS = {
  'new report saved': 150,
  'edited unit saved': 150,
  backup: 2000,
  restore: 2000,
  'restore, all differ': 2000,
  'search keystroke': 50,
  'status filter': 150,
  'sort by column': 150,
  'open details row': 150,
};
const LIST_CASES = ['search keystroke', 'status filter', 'open details row', 'sort by column'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

/** Stores the register through the page's store, clients and units in one save. */
function storeRegister(host, units) {
  return host.eval(`
    const makeRecords = ${makeRecords};
    const store = await import('/records/store.js');
    await store.saveCompany(${JSON.stringify(COMPANY)});
    const records = makeRecords(${units}, ${INSPECTIONS});
    const start = performance.now();
    const saved = await store.saveClientsWithDevices(records);
    const ms = performance.now() - start;
    let chars = 0;
    for (const [, text] of store.storedTexts()) chars += text.length;
    return { ok: saved.ok, message: saved.message ?? '', ms, chars };
  `);
}

/**
 * Waits until every unit's row is in place and drawn: a long list puts most of its rows in
 * place in a task after the page has started, and a reload or a restore asked for before
 * that waits for it, which the user, who starts the program once, never does.
 */
function untilRowsInPlace(host, units) {
  return host.eval(`
    const body = document.getElementById('devicesTableBody');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    for (let frames = 0; body.rows.length < ${units}; frames++) {
      if (frames > 1000) throw new Error('the list never showed every unit');
      await frame();
    }
    await frame();
    return true;
  `);
}

/**
 * Asks for a reload, from a page with every row in place, and times it until the page
 * has started again, its list drawn (its first rows; the others follow in the next task).
 */
async function startupOnce(host, units) {
  await untilRowsInPlace(host, units);
  const start = performance.now();
  await reloadPage(host);
  return performance.now() - start;
}

/** One save as the report dialog makes it: a new report on a unit in the middle. */
function saveReportOnce(host, run) {
  return host.eval(`
    const { loadDevice, saveDevice } = await import('/records/store.js');
    const id = window.__benchMiddleId;
    const start = performance.now();
    const unit = loadDevice(id);
    unit.reports.push({ id: 'bench-${run}', type: 'repair', inspectionDate: '2027-01-0${1 + (run % 9)}',
      notes: 'Uzupełnienie czynnika, wymiana filtra.', actions: [], nextServiceDate: '2028-01-01' });
    const saved = await saveDevice(unit);
    if (!saved.ok) throw new Error(saved.message);
    return performance.now() - start;
  `);
}

/** One save as the device form makes it: a unit in the middle, edited. */
function saveEditOnce(host, run) {
  return host.eval(`
    const { loadDevice, saveDevice } = await import('/records/store.js');
    const id = window.__benchMiddleId;
    const start = performance.now();
    const stored = loadDevice(id);
    const saved = await saveDevice({ ...stored, model: 'Gree Amber ${run}', location: 'Salon, ściana ${run}' });
    if (!saved.ok) throw new Error(saved.message);
    return performance.now() - start;
  `);
}

/** One full backup into `folder`, timed in the page until the file is written. */
async function backupOnce(host, folder) {
  await host.command({ cmd: 'answerDialog', kind: 'picker', value: folder });
  return host.eval(`
    const start = performance.now();
    await window.selvorkSaveBackup(true);
    return performance.now() - start;
  `);
}

let lastRestoreSecond = 0;

/**
 * One full restore, from a page with every row in place, until the reloaded page has
 * started: of the store as it is, or, with `allDiffer`, of a backup in which every unit
 * differs from the store (as on another computer's data), so every unit is written.
 */
async function restoreOnce(host, units, { allDiffer = false } = {}) {
  // The safety copy before a restore is named after its second, and never replaced.
  while (Math.floor(Date.now() / 1000) <= lastRestoreSecond) await delay(10);
  await untilRowsInPlace(host, units);
  await host.eval(`
    const { takeBackup } = await import('/backup/backup.js');
    const { STORAGE_KEY } = await import('/records/store.js');
    let { bytes } = takeBackup();
    if (${allDiffer}) {
      // Each unit's model marked, or its mark taken off again: every unit text changes.
      const file = JSON.parse(new TextDecoder().decode(bytes));
      const units = JSON.parse(file[STORAGE_KEY]);
      for (const unit of units)
        unit.model = unit.model.endsWith(' ·') ? unit.model.slice(0, -2) : unit.model + ' ·';
      file[STORAGE_KEY] = JSON.stringify(units);
      bytes = new TextEncoder().encode(JSON.stringify(file, null, 2));
    }
    window.__benchBytes = bytes;
    return true;
  `);
  await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
  const ready = host.nextEvent('ready');
  const start = performance.now();
  await host.eval(`
    const { restoreFromBytes } = await import('/backup/restore.js');
    restoreFromBytes(window.__benchBytes);
    return true;
  `);
  await ready;
  const took = performance.now() - start;
  lastRestoreSecond = Math.floor(Date.now() / 1000);
  return took;
}

/**
 * Resolves once the window has drawn nothing for a while: nothing left over to draw. A
 * window that keeps drawing (a caret blinking) is waited for a few seconds at most.
 */
async function windowQuiet(host) {
  await host.command({ cmd: 'draws' });
  for (let tries = 0; tries < 25; tries++) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    if ((await host.command({ cmd: 'draws' })).length === 0) return;
  }
}

/** The longest one step may take before the run ends, saying what the page showed last. */
const STEP_LIMIT_MS = 180_000;

/**
 * Resolves to what `step` resolves to, or rejects once it has taken longer than anything
 * should (a restore the store refused never reloads the page), with the page's last
 * message, so that a run always comes to an end.
 * @template T
 * @param {{ dialogs: () => Promise<any[]> }} host
 * @param {string} name
 * @param {Promise<T>} step
 * @returns {Promise<T>}
 */
async function withinLimit(host, name, step) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(async () => {
      const shown = await host.dialogs().catch(() => []);
      const last = shown.at(-1);
      const said = last ? `; the page's last ${last.kind}: ${last.text}` : '';
      reject(new Error(`${name} took longer than ${STEP_LIMIT_MS / 1000} s${said}`));
    }, STEP_LIMIT_MS);
  });
  try {
    return await Promise.race([step, late]);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * The list's action, from the whole list with no search, until the window drew its result.
 * Drawn without the GPU, the engine may answer the page's frame callback only frames later,
 * so the page's own clock would count those frames too: the window's first draw after the
 * handler has run and the frame showing it has begun is taken instead, on the same wall
 * clock as the page's. Nothing else draws meanwhile: the page is at rest, and the window's
 * scrollbars do not fade.
 */
async function listCaseOnce(host, name) {
  await windowQuiet(host);
  const sample = await host.inPage(runCase, { name, run: 0 });
  const draws = await host.command({ cmd: 'draws' });
  // Neither a draw while the handler ran nor one before the frame that shows the action.
  const earliest = Math.max(sample.at + sample.script, sample.frame);
  const drawn = draws.find((at) => at >= earliest);
  if (drawn === undefined) throw new Error(`${name}: the window did not draw after the action`);
  // A long list is put in order in two steps; the rows that moved last are in place once
  // the window has drawn after them.
  const placed = sample.moved ? draws.find((at) => at >= sample.moved) : drawn;
  return { drawn: drawn - sample.at, placed: Math.max(drawn, placed ?? drawn) - sample.at };
}

const fmt = (ms) => `${Math.round(ms)} ms`;
const verdict = (name, ms, size) =>
  size === TARGET_SIZE && TARGETS[name] !== undefined
    ? ms <= TARGETS[name]
      ? ' met'
      : ' MISSED'
    : '';
const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

/** Start-up, the saves, the backup and the restore with `units` stored. */
async function measureStoreActions(repeat, units) {
  await repeat('start-up', () => startupOnce(host, units));
  await host.eval(`
    const { loadDevices } = await import('/records/store.js');
    const devices = loadDevices();
    window.__benchMiddleId = devices[devices.length >> 1].id;
    return true;
  `);
  await repeat('new report saved', (run) => saveReportOnce(host, run));
  await repeat('edited unit saved', (run) => saveEditOnce(host, run));
  await repeat('backup', () => backupOnce(host, folder));
  for (const name of readdirSync(folder)) rmSync(join(folder, name));
  await repeat('restore', () => restoreOnce(host, units));
  await repeat('restore, all differ', () => restoreOnce(host, units, { allDiffer: true }));
}

const loadBefore = load();
const home = makeHome();
const folder = mkdtempSync(join(tmpdir(), 'vendrilo-kopie-'));
// Overlay scrollbars fade out over some 3 s after every load, drawing the window at each
// frame: classic ones leave the window still until the page changes.
const host = await startHost({ home, env: { GTK_OVERLAY_SCROLLING: '0' } });
// The size the list benchmarks give their windows.
await host.command({ cmd: 'resize', width: 1200, height: 900 });
const rows = [];
let emptyStartup = 0;
let failure = null;
try {
  const empty = [];
  for (let run = 0; run < RUNS; run++) empty.push(await startupOnce(host, 0));
  emptyStartup = median(empty);
  for (const size of SIZES) {
    await replaceStore(host, {});
    const stored = await storeRegister(host, size);
    if (!stored.ok) throw new Error(`${size} units refused: ${stored.message}`);
    console.error(`${size} units, ${stored.chars} characters, stored in ${fmt(stored.ms)}`);
    await reloadPage(host); // the list as the user sees it: the whole register
    const times = {};
    const wholeTimes = {};
    const repeat = async (name, once) => {
      const values = [];
      for (let run = 0; run < RUNS; run++) values.push(await withinLimit(host, name, once(run)));
      times[name] = median(values);
      // As it goes, so a long run shows where it is.
      console.error(`${size} units, ${name}: ${values.map(fmt).join(', ')}`);
    };
    if (!LIST_ONLY) await measureStoreActions(repeat, size);
    for (const name of STORE_ONLY ? [] : LIST_CASES) {
      // Each run starts from the list as the page starts: no search, stored order.
      const placed = [];
      await repeat(name, async () => {
        await reloadPage(host);
        const times = await listCaseOnce(host, name);
        placed.push(times.placed);
        return times.drawn;
      });
      wholeTimes[name] = median(placed);
    }
    rows.push({ size, stored, times, wholeTimes });
  }
} catch (error) {
  // What was measured before still goes out.
  failure = error;
} finally {
  host.kill();
  await host.exited;
  rmSync(folder, { recursive: true, force: true });
  rmSync(home, { recursive: true, force: true });
}

console.log(`load average before: ${loadBefore}, after: ${load()}; ${RUNS} runs, medians`);
console.log(`start-up with an empty store: ${fmt(emptyStartup)}`);
const names = ['start-up', ...Object.keys(TARGETS)];
console.log(['units', 'store (chars)', 'stored in', ...names].join(' | '));
for (const { size, stored, times } of rows) {
  const cells = names.map((name) => {
    if (times[name] === undefined) return '-';
    if (name !== 'start-up') return fmt(times[name]) + verdict(name, times[name], size);
    const longer = times[name] - emptyStartup;
    const met = size === TARGET_SIZE ? (longer <= 1000 ? ' met' : ' MISSED') : '';
    return `${fmt(times[name])} (+${fmt(longer)})${met}`;
  });
  console.log([size, stored.chars, fmt(stored.ms), ...cells].join(' | '));
}
if (!STORE_ONLY) {
  console.log('\nThe list, until every row is in place (a long list is placed in two steps)');
  console.log(['units', ...LIST_CASES].join(' | '));
  for (const { size, wholeTimes } of rows) {
    console.log([size, ...LIST_CASES.map((name) => fmt(wholeTimes[name]))].join(' | '));
  }
}
if (failure) {
  console.error(failure);
  process.exitCode = 1;
}
