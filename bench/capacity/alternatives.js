// What the ways of lifting the store's ceiling cost in the real host, for docs/storage.md:
// the whole record text written and read back through localStorage (today's store), through
// IndexedDB, and handed to the host and back over the bridge (as a host-side file or
// database would receive it). Not a test; run with `node bench/capacity/alternatives.js`
// after `scripts/build`.
import { rmSync } from 'node:fs';
import { makeHome, startHost } from '../../tests/support/host.js';

const SIZES_MB = [2.5, 10, 40]; // millions of characters with Polish letters

const home = makeHome();
const host = await startHost({ home });
try {
  console.log(
    'characters (M) | localStorage write, read | IndexedDB write, read | bridge to host, back',
  );
  for (const [i, mb] of SIZES_MB.entries()) {
    const row = await host.eval(`
      const text = 'Zażółć gęślą jaźń. '.repeat(Math.ceil(${mb * 1e6} / 19)).slice(0, ${mb * 1e6});
      const time = async (fn) => {
        const start = performance.now();
        try {
          await fn();
          return Math.round(performance.now() - start) + ' ms';
        } catch (error) {
          return 'refused (' + (error?.name ?? error) + ')';
        }
      };
      localStorage.clear();
      const lsWrite = await time(() => localStorage.setItem('bench', text));
      const lsRead = lsWrite.endsWith(' ms')
        ? await time(() => {
            if (localStorage.getItem('bench').length !== text.length) throw new Error('short');
          })
        : '–';
      localStorage.clear();

      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('bench', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('keys');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      const request = (mode, act) =>
        new Promise((resolve, reject) => {
          const tx = db.transaction('keys', mode);
          const req = act(tx.objectStore('keys'));
          tx.oncomplete = () => resolve(req.result);
          tx.onerror = tx.onabort = () => reject(tx.error);
        });
      const idbWrite = await time(() => request('readwrite', (s) => s.put(text, 'bench')));
      const idbRead = await time(async () => {
        const back = await request('readonly', (s) => s.get('bench'));
        if (back.length !== text.length) throw new Error('short');
      });
      await request('readwrite', (s) => s.clear());
      db.close();

      const copies = await import('/bridge/safety-copies.js');
      const bytes = new TextEncoder().encode(text);
      let name = '';
      const toHost = await time(async () => {
        name = (await copies.writeSafetyCopy(bytes, 'before-restore', 'kopia_2000-01-01_00-00-0${i}.json'))
          .name;
      });
      const back = await time(async () => {
        if ((await copies.readSafetyCopyBytes(name)).length !== bytes.length) throw new Error('short');
      });
      return [${mb}, lsWrite + ', ' + lsRead, idbWrite + ', ' + idbRead, toHost + ', ' + back];
    `);
    console.log(row.join(' | '));
  }
} finally {
  host.kill();
  await host.exited;
  rmSync(home, { recursive: true, force: true });
}
