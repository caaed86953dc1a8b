// How much the real host's web view lets the page store. The records live in IndexedDB,
// for which the engine grants the origin a fixed share whatever the disk still holds, so
// the page caps that grant by the data folder's free disk: checked against the disk's own
// figure, and on a small disk of its own (a tmpfs, mounted as root) by filling IndexedDB
// until it refuses. A store that could not move stays in localStorage, counted against its
// quota by the page's own figures, checked by filling it to the last byte.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync, statfsSync } from 'node:fs';
import { join } from 'node:path';
import { makeHome, startHost } from '../support/host.js';
import { mountSmallDisk } from '../support/small-disk.js';
// The quota per origin in bytes, first measured on WebKitGTK 2.4x (webkit2gtk-4.1,
// Debian 12) by halving between a value that fits and one that is refused; the page's
// fill level counts with these same figures.
import { QUOTA_BYTES, storedBytes } from '../../page/records/storage-quota.js';

const MEGABYTE = 1024 * 1024;

/** What the file system of `folder` can still take, as the system tells it. */
function freeBytes(folder) {
  const { bavail, bsize } = statfsSync(folder);
  return bavail * bsize;
}

/** The room the page works with, what the engine reports, and the fill level's line. */
const pageRoom = (host) =>
  host.inPage(async () => {
    const { storeRoom } = await import('/records/store-room.js');
    const { storeKind } = await import('/records/store.js');
    return {
      kind: storeKind(),
      room: await storeRoom(),
      estimate: await navigator.storage.estimate(),
      line: document.getElementById('storeFillLine').textContent,
    };
  });

/** The data folder of a host started on `home`. */
const dataFolderOf = (home) => join(home, '.local/share/plselvork.vendrilo');

describe('IndexedDB, where the records live', () => {
  test('the room is what the engine grants, capped by what the data folder’s disk can take', async () => {
    const host = await startHost();
    try {
      const { kind, room, estimate } = await pageRoom(host);
      const free = freeBytes(dataFolderOf(host.home));
      assert.equal(kind, 'indexeddb');
      assert.ok(estimate.quota > 0, 'the engine reports its grant');
      assert.equal(room.usedBytes, estimate.usage);
      // Other programs write to this disk meanwhile: its figure moves a little.
      const expected = Math.min(estimate.quota, estimate.usage + free);
      assert.ok(
        Math.abs(room.capacityBytes - expected) <= 64 * MEGABYTE,
        `room ${room.capacityBytes}, grant ${estimate.quota}, free disk ${free}`,
      );
      assert.ok(Math.abs(room.freeDiskBytes - free) <= 64 * MEGABYTE);
    } finally {
      host.kill();
    }
  });

  const home = makeHome();
  const data = dataFolderOf(home);
  const why = mountSmallDisk(data, '32m');

  describe('on a 32 MB disk of its own', { skip: why || false }, () => {
    let host;
    before(async () => {
      host = await startHost({ home });
    });
    after(async () => {
      host?.kill();
      await host?.exited;
      execFileSync('umount', ['-l', data]);
      rmSync(home, { recursive: true, force: true });
    });

    test('the disk sets the room, and IndexedDB takes about that much, then refuses', async () => {
      const start = await pageRoom(host);
      const free = freeBytes(data);
      // The engine grants far more than this disk holds; the page's room is the disk's.
      assert.ok(start.estimate.quota > 10 * (start.estimate.usage + free), 'grant');
      assert.equal(start.room.byDisk, true);
      assert.ok(
        Math.abs(start.room.freeDiskBytes - free) <= MEGABYTE,
        `free disk ${start.room.freeDiskBytes}, the system says ${free}`,
      );
      assert.equal(start.room.capacityBytes, start.room.usedBytes + start.room.freeDiskBytes);
      assert.match(start.line, /^Dane: 0,\d MB z ok\. 3[12] MB \(0%\)$/);

      // Polish text in 1 MB pieces, each in a durable transaction of its own, as a save is.
      const filled = await host.inPage(async () => {
        const db = await new Promise((resolve, reject) => {
          const request = indexedDB.open('wypelniacz', 1);
          request.onupgradeneeded = () => request.result.createObjectStore('kawalki');
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
        const run = (work) =>
          new Promise((resolve, reject) => {
            const transaction = db.transaction('kawalki', 'readwrite', { durability: 'strict' });
            const request = work(transaction.objectStore('kawalki'));
            transaction.oncomplete = () => resolve(request.result);
            transaction.onabort = () => reject(transaction.error?.name ?? 'aborted');
          });
        const piece = 'ą'.repeat(512 * 1024);
        let pieces = 0;
        let refusal = '';
        while (!refusal && pieces < 1000) {
          try {
            await run((store) => store.put(piece + pieces, pieces));
            pieces++;
          } catch (reason) {
            refusal = String(reason);
          }
        }
        const kept = await run((store) => store.count());
        db.close();
        return { pieces, refusal, kept, pieceBytes: piece.length * 2 };
      });
      assert.notEqual(filled.refusal, '', 'the disk ran out');
      assert.equal(filled.kept, filled.pieces, 'a refused write leaves what was stored');
      const taken = filled.pieces * filled.pieceBytes;
      const room = start.room.capacityBytes - start.room.usedBytes;
      assert.ok(taken <= room, `took ${taken} of the ${room} bytes the page counted on`);
      assert.ok(taken >= 0.8 * room, `took ${taken}: the page counted on ${room}`);

      // Full: the page's room says so, where the engine's grant would say 3 %.
      const full = await pageRoom(host);
      assert.ok(
        full.room.usedBytes >= 0.95 * full.room.capacityBytes,
        `${full.room.usedBytes} of ${full.room.capacityBytes}`,
      );
    });
  });
});

describe('localStorage, where a store that could not move stays', () => {
  let host;
  before(async () => {
    host = await startHost();
  });
  after(() => host?.kill());

  /**
   * Stores, in an otherwise empty store, `lead` followed by ASCII letters up to `length`
   * characters under `key`: true when the store takes it, false when it refuses for lack
   * of room.
   */
  function fits(key, lead, length) {
    return host.eval(`
      const lead = ${JSON.stringify(lead)};
      localStorage.clear();
      try {
        localStorage.setItem(${JSON.stringify(key)}, lead + 'x'.repeat(${length} - lead.length));
        return true;
      } catch (error) {
        if (error.name !== 'QuotaExceededError') throw error;
        return false;
      } finally {
        localStorage.clear();
      }
    `);
  }

  test('a value with a character above U+00FF counts 2 bytes a character, else 1; keys too', async () => {
    const cases = [
      // [what, key, lead of the value, bytes a character of the key, of the value]
      ['ASCII', 'q', '', 1, 1],
      ['Latin-1 letters', 'q', 'óÓ', 1, 1],
      ['one Polish letter', 'q', 'ą', 1, 2],
      ['a long ASCII key', 'k'.repeat(1000), '', 1, 1],
      ['a key with Polish letters', 'ł'.repeat(1000), '', 2, 1],
    ];
    for (const [what, key, lead, keyUnit, valueUnit] of cases) {
      // The longest value that leaves no room for one more character.
      const longest = Math.floor((QUOTA_BYTES - key.length * keyUnit) / valueUnit);
      assert.equal(await fits(key, lead, longest), true, `${what}: ${longest} characters fit`);
      assert.equal(await fits(key, lead, longest + 1), false, `${what}: one more is refused`);
      // The page's count agrees: the longest is within the quota, one more is not.
      const pageCount = (length) =>
        storedBytes(key) + storedBytes(lead + 'x'.repeat(length - lead.length));
      assert.ok(pageCount(longest) <= QUOTA_BYTES, `${what}: counted within the quota`);
      assert.ok(pageCount(longest + 1) > QUOTA_BYTES, `${what}: one more counted over it`);
    }
  });
});
