// What writing a whole register into IndexedDB, and reading it back at start-up, costs in
// the real host for different shapes of the stored entries: each unit a JS string, each
// unit as UTF-8 bytes, units grouped into records, with the strict durability or without,
// in one transaction or a few; and a save of one unit over that register. Not a test; run
// with `node bench/capacity/entry-shapes.js [runs] [units]` after `scripts/build`.
import { rmSync } from 'node:fs';
import { loadavg } from 'node:os';
import { makeHome, startHost } from '../../tests/support/host.js';
import { makeRecords } from './records.js';

const args = process.argv.slice(2);
const RUNS = Number(args[0]) || 3;
const UNITS = Number(args[1]) || 5000;
const load = () =>
  loadavg()
    .map((v) => v.toFixed(2))
    .join(' ');

// name, value shape ('string' | 'bytes' | 'buffer'), units per record, durability, transactions
const SHAPES = [
  ['string each', 'string', 1, 'strict', 1],
  ['string each, relaxed', 'string', 1, 'relaxed', 1],
  ['string each, 5 transactions', 'string', 1, 'strict', 5],
  ['UTF-8 Uint8Array each', 'bytes', 1, 'strict', 1],
  ['UTF-8 ArrayBuffer each', 'buffer', 1, 'strict', 1],
  ['UTF-8 each, relaxed', 'bytes', 1, 'relaxed', 1],
  ['strings, 50 a record', 'string', 50, 'strict', 1],
  ['UTF-8, 50 a record', 'bytes', 50, 'strict', 1],
  ['UTF-8, 100 a record', 'bytes', 100, 'strict', 1],
  ['UTF-8, 500 a record', 'bytes', 500, 'strict', 1],
];

const home = makeHome();
const host = await startHost({ home });
console.log(`load average before: ${load()}; ${RUNS} runs, medians; ${UNITS} units`);
try {
  for (const [name, shape, per, durability, transactions] of SHAPES) {
    const row = await host.eval(`
      const makeRecords = ${makeRecords};
      const { devices } = makeRecords(${UNITS}, 10);
      const texts = devices.map((d) => JSON.stringify(d));
      const shape = ${JSON.stringify(shape)}, per = ${per}, transactions = ${transactions};
      const durability = ${JSON.stringify(durability)};
      const encoder = new TextEncoder(), decoder = new TextDecoder();
      const pack = (group) => {
        const text = group.join('\\n'); // JSON never holds a raw line break
        if (shape === 'string') return per === 1 ? text : group;
        const bytes = encoder.encode(text);
        return shape === 'buffer' ? bytes.buffer : bytes;
      };
      const unpack = (value) => {
        if (typeof value === 'string') return [value];
        if (Array.isArray(value)) return value;
        return decoder.decode(value).split('\\n');
      };
      const open = () => new Promise((resolve, reject) => {
        const request = indexedDB.open('bench-shapes', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('texts');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const done = (tx) => new Promise((resolve, reject) => {
        tx.oncomplete = () => resolve();
        tx.onabort = () => reject(tx.error);
      });
      const median = (v) => v.sort((a, b) => a - b)[v.length >> 1];
      const writes = [], reads = [], saves = [];
      for (let run = 0; run < ${RUNS}; run++) {
        const db = await open();
        await done((() => { const tx = db.transaction('texts', 'readwrite'); tx.objectStore('texts').clear(); return tx; })());
        let start = performance.now();
        const records = [];
        for (let i = 0; i < texts.length; i += per) records.push(pack(texts.slice(i, i + per)));
        const chunk = Math.ceil(records.length / transactions);
        const pending = [];
        for (let t = 0; t < transactions; t++) {
          const tx = db.transaction('texts', 'readwrite', { durability });
          const store = tx.objectStore('texts');
          records.slice(t * chunk, (t + 1) * chunk).forEach((value, i) => store.put(value, ['entry', 'k', t * chunk + i]));
          pending.push(done(tx));
        }
        await Promise.all(pending);
        writes.push(performance.now() - start);
        db.close();
        const again = await open();
        start = performance.now();
        const back = await new Promise((resolve, reject) => {
          const tx = again.transaction('texts', 'readonly');
          const store = tx.objectStore('texts');
          const keys = store.getAllKeys(), values = store.getAll();
          tx.oncomplete = () => resolve({ keys: keys.result, values: values.result });
          tx.onabort = () => reject(tx.error);
        });
        const entries = back.values.flatMap(unpack);
        const whole = '[' + entries.join(',') + ']';
        reads.push(performance.now() - start);
        if (whole.length !== 2 + texts.reduce((n, t) => n + t.length + 1, -1)) throw new Error('read back differs');
        // One unit edited: its record written again, strict, as a save is.
        const place = texts.length >> 1;
        start = performance.now();
        const group = Math.floor(place / per);
        const edited = texts.slice(group * per, group * per + per);
        edited[place - group * per] = texts[place].replace('Gree', 'Gree ·');
        const tx = again.transaction('texts', 'readwrite', { durability: 'strict' });
        tx.objectStore('texts').put(pack(edited), ['entry', 'k', group]);
        await done(tx);
        saves.push(performance.now() - start);
        again.close();
      }
      await new Promise((resolve) => { const r = indexedDB.deleteDatabase('bench-shapes'); r.onsuccess = r.onerror = resolve; });
      const f = (v) => Math.round(median(v)) + ' ms';
      return [f(writes), f(reads), f(saves), writes.map(Math.round).join('/')];
    `);
    console.log([name, ...row].join(' | '));
  }
} finally {
  console.log(`load average after: ${load()}`);
  host.kill();
  await host.exited;
  rmSync(home, { recursive: true, force: true });
}
