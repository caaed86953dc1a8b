// One program on one set of records: a second start on the same data hands over to the
// running window and ends, so no second copy of the store ever writes over the first.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, readStore, startHost, startToEnd } from '../support/host.js';
import { CLIENTS_KEY } from '../support/store-texts.js';

const home = makeHome();
let host;
after(() => host?.kill());

const saveClient = (client) =>
  host.inPage(async (client) => {
    const { loadClients, saveClients } = await import('/records/store.js');
    return (await saveClients([...loadClients(), client])).ok;
  }, client);

test(
  'a second start brings the running window forward and ends; the first keeps saving',
  { timeout: 120_000 },
  async () => {
    host = await startHost({ home });
    assert.equal(await saveClient({ id: 1, name: 'Anna Łęcka' }), true);

    for (let start = 1; start <= 2; start++) {
      const second = await startToEnd({ home });
      assert.equal(second.code, 101, second.stderr);
      assert.match(second.stderr, /already running: its window was brought to the front/);
    }
    assert.equal(await saveClient({ id: 2, name: 'Bogdan Żak' }), true);
    assert.deepEqual(
      JSON.parse((await readStore(host))[CLIENTS_KEY]).map((client) => client.id),
      [1, 2],
    );
    assert.equal(await host.close(), 0);
  },
);

test(
  'once the program has ended, or was killed, the next start opens the records',
  { timeout: 120_000 },
  async () => {
    host = await startHost({ home });
    assert.deepEqual(
      JSON.parse((await readStore(host))[CLIENTS_KEY]).map((client) => client.id),
      [1, 2],
    );
    host.kill();
    await host.exited;
    host = await startHost({ home });
    assert.equal(await saveClient({ id: 3, name: 'Celina Ćwik' }), true);
    assert.equal(await host.close(), 0);
  },
);
