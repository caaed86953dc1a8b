// Capacity benchmark in the real host: how many realistic units the store takes before
// its first refusal, and how long a full backup and a full restore of that store take.
// Not a test; run with `bench/capacity/run [runs]`. Target: both ≤ 0.5 s.
//
// The store is filled through the page's own store (clients and units saved together),
// searching for the largest register it still takes. The backup is "Kopia" with the
// folder chosen (the picker double answers at once; a full store cannot remember the
// folder, so each backup asks again), timed in the page until the file is written. The
// restore is the restore path on that backup's text, confirmation answered at once, from
// the call until the page has loaded again; the page's own start-up after the reload is
// given beside it. Each restore starts from a page that shows the whole register, with
// every row of its list in place, as the user has it.
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeHome, reloadPage, startHost } from '../../tests/support/host.js';
import { makeRecords } from './records.js';

const RUNS = Number(process.argv[2]) || 5;
const TARGET_MS = 500;
const INSPECTIONS = [5, 10];
const COMPANY = { name: 'Chłodnictwo „Żuraw” Sp. z o.o.', address: 'ul. Długa 5, Gdańsk' };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const verdict = (ms) => (ms <= TARGET_MS ? 'met' : 'MISSED');

/** Fills the store with the most units it takes; what the page then holds. */
function fill(host, inspections) {
  return host.eval(`
    const makeRecords = ${makeRecords};
    const store = await import('/records/store.js');
    const { entriesBytes } = await import('/records/storage-quota.js');
    const { replaceStore } = await import('/records/whole-store.js');
    const takes = async (units) => {
      await replaceStore({});
      await store.saveCompany(${JSON.stringify(COMPANY)});
      return (await store.saveClientsWithDevices(makeRecords(units, ${inspections}))).ok;
    };
    let low = 0;
    let high = 256;
    while (await takes(high)) [low, high] = [high, high * 2];
    while (high - low > 1) {
      const mid = (low + high) >> 1;
      if (await takes(mid)) low = mid;
      else high = mid;
    }
    await takes(low);
    const one = makeRecords(1, ${inspections});
    return {
      units: low,
      reports: one.devices[0].reports.length,
      unitChars: JSON.stringify(one.devices[0]).length,
      clientChars: JSON.stringify(one.clients[0]).length,
      bytes: entriesBytes(store.storedTexts()),
    };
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

/**
 * Waits until the page shows every unit of the store and has drawn a frame since, as a
 * user finds it before a restore: a long list is put in place over several frames after
 * the page has loaded.
 */
function settled(host, units) {
  return host.eval(`
    const body = document.getElementById('devicesTableBody');
    await new Promise((resolve) => {
      const check = () =>
        body.rows.length >= ${units} ? requestAnimationFrame(() => resolve()) : setTimeout(check, 20);
      check();
    });
    return true;
  `);
}

/** One full restore of the store as it is, from a settled page until it has loaded again. */
async function restoreOnce(host, units) {
  await settled(host, units);
  await host.eval(`
    const { takeBackup } = await import('/backup/backup.js');
    window.__benchText = new TextDecoder().decode(takeBackup().bytes);
    return true;
  `);
  await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
  const ready = host.nextEvent('ready');
  const start = performance.now();
  await host.eval(`
    const { restoreFromText } = await import('/backup/restore.js');
    restoreFromText(window.__benchText);
    return true;
  `);
  await ready;
  const total = performance.now() - start;
  const startup = await host.eval(`
    const [navigation] = performance.getEntriesByType('navigation');
    return navigation.loadEventEnd || performance.now();
  `);
  return { total, startup };
}

const fmt = (ms) => `${Math.round(ms)} ms`;
const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

const loadBefore = load();
const home = makeHome();
const folder = mkdtempSync(join(tmpdir(), 'vendrilo-kopie-'));
const host = await startHost({ home });
const rows = [];
try {
  for (const inspections of INSPECTIONS) {
    const filled = await fill(host, inspections);
    const backups = [];
    for (let run = 0; run < RUNS; run++) backups.push(await backupOnce(host, folder));
    for (const name of readdirSync(folder)) rmSync(join(folder, name));
    const restores = [];
    await reloadPage(host); // the page as a user has it: the whole register in the list
    for (let run = 0; run < RUNS; run++) restores.push(await restoreOnce(host, filled.units));
    rows.push({
      ...filled,
      backup: median(backups),
      restore: median(restores.map((r) => r.total)),
      startup: median(restores.map((r) => r.startup)),
    });
  }
} finally {
  host.kill();
  await host.exited;
  rmSync(folder, { recursive: true, force: true });
  rmSync(home, { recursive: true, force: true });
}

console.log(`load average before: ${loadBefore}, after: ${load()}; ${RUNS} runs, medians`);
console.log(
  'reports/unit | unit, client chars | units at first refusal | store bytes | backup | restore (of it, start-up after the reload)',
);
for (const row of rows) {
  console.log(
    [
      String(row.reports).padStart(12),
      `${row.unitChars}, ${row.clientChars}`.padStart(18),
      String(row.units).padStart(22),
      String(row.bytes).padStart(11),
      `${fmt(row.backup)} ${verdict(row.backup)}`,
      `${fmt(row.restore)} ${verdict(row.restore)} (${fmt(row.startup)})`,
    ].join(' | '),
  );
}
