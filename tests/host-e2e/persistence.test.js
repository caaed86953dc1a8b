// The page's records outlive the program: closing the window and starting again shows
// what was there, including what was written just before the close.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startHost } from '../support/host.js';

describe('the records across restarts', () => {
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

  test('saves still under way when the window closes are kept', async () => {
    // The close is sent while the page is still saving; nothing asked for may be lost.
    for (let round = 1; round <= 3; round++) {
      host = await startHost({ home });
      const units = Array.from({ length: 200 }, (_, i) => ({
        id: i + 1,
        model: `Ściana ${round}`.repeat(50),
      }));
      const saving = host.eval(`
        const { saveCompany, saveDevices } = await import('/records/store.js');
        saveDevices(${JSON.stringify(units)});
        saveCompany({ name: 'Runda ${round}' });
        return true;
      `);
      const closed = host.close();
      await saving.catch(() => {}); // the window may be gone before the answer comes
      assert.equal(await closed, 0);

      host = await startHost({ home });
      const kept = await host.eval(`
        const { loadCompany, loadDevices } = await import('/records/store.js');
        return [loadDevices(), loadCompany().name];
      `);
      assert.deepEqual(kept, [units, `Runda ${round}`], `round ${round}`);
      assert.equal(await host.close(), 0);
    }
  });

  test('a save reported done survives the program being killed right after it', async () => {
    host = await startHost({ home });
    const client = { id: 1700000000001, name: 'Żaneta Kłos' };
    const saved = await host.eval(`
      const { saveClients } = await import('/records/store.js');
      return (await saveClients([${JSON.stringify(client)}])).ok;
    `);
    assert.equal(saved, true);
    host.kill();
    await host.exited;

    host = await startHost({ home });
    assert.deepEqual(await host.eval(`return (await import('/records/store.js')).loadClients();`), [
      client,
    ]);
    assert.equal(await host.close(), 0);
  });
});
