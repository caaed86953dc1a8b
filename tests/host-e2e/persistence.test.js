// The page's records outlive the program: closing the window and starting again shows
// what was there, including what was written just before the close.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startHost } from '../support/host.js';

describe('web storage across restarts', () => {
  const home = makeHome();
  let host;
  after(() => host?.kill());

  test('a record saved through the page is there after a restart', async () => {
    host = await startHost({ home });
    const client = { id: 1700000000000, name: 'Jan Kowalski – Łódź', email: 'jan@example.pl' };
    const saved = await host.eval(`
      const { saveClients } = await import('/records/store.js');
      return (await saveClients([${JSON.stringify(client)}])).ok;
    `);
    assert.equal(saved, true);
    assert.equal(await host.close(), 0);

    host = await startHost({ home });
    const clients = await host.eval(`
      const { loadClients } = await import('/records/store.js');
      return loadClients();
    `);
    assert.deepEqual(clients, [client]);
    assert.equal(await host.close(), 0);
  });

  test('writes made right before the window closes are kept', async () => {
    // The close is sent while the page is still writing; nothing written may be lost.
    for (let round = 1; round <= 3; round++) {
      host = await startHost({ home });
      const writing = host.eval(`
        for (let i = 0; i < 200; i++) localStorage.setItem('round' + i, '${round}'.repeat(500));
        return true;
      `);
      const closed = host.close();
      await writing.catch(() => {}); // the window may be gone before the answer comes
      assert.equal(await closed, 0);

      host = await startHost({ home });
      const kept = await host.eval(`
        let count = 0;
        for (let i = 0; i < 200; i++) if (localStorage.getItem('round' + i) === '${round}'.repeat(500)) count++;
        return count;
      `);
      assert.equal(kept, 200, `round ${round}`);
      assert.equal(await host.close(), 0);
    }
  });
});
