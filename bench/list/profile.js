// Where the device list's time goes: Chromium's own trace of the page's main
// thread while one action is repeated, summed by rendering phase. Not a test;
// run with `node bench/list/profile.js [size] [action] [repeats]`, action one of
// keystroke (the search between "" and "k"), narrow (between "k" and "ko"),
// details (opening and closing a details row), new (every row made anew) or
// sort (a click on the "Następny serwis" heading, each reversing the last).
// Thread time (CPU time of the main thread) is reported beside wall time: it
// hardly moves when other work shares the machine, so it compares changes.
import { openBrowser } from '../../tests/support/browser.js';
import { makeStore } from './store.js';

const SIZE = Number(process.argv[2]) || 2000;
const ACTION = process.argv[3] ?? 'keystroke';
const REPEATS = Number(process.argv[4]) || 6;

const PHASES = {
  'handler (script)': 'EventDispatch',
  'HTML parsing': 'ParseHTML',
  style: 'UpdateLayoutTree',
  layout: 'Layout',
  'pre-paint': 'PrePaint',
  paint: 'Paint',
  'whole frames': 'WebFrameWidgetImpl::UpdateLifecycle',
};

/** Runs in the page: one action, resolved once the frame showing it is painted. */
function act({ action, run }) {
  const search = document.getElementById('searchClient');
  const filter = document.getElementById('statusFilter');
  const setField = (field, value, event) => {
    field.value = value;
    field.dispatchEvent(new Event(event));
  };
  if (action === 'keystroke') setField(search, run % 2 ? '' : 'k', 'input');
  else if (action === 'narrow') setField(search, run % 2 ? 'k' : 'ko', 'input');
  else if (action === 'new') {
    // Renamed through the page's own store (its save is in the trace too), then drawn.
    return import(new URL('records/store.js', document.baseURI).href).then(async (store) => {
      const clients = store.loadClients();
      for (const client of clients) client.name = `${client.name.split(' #')[0]} #${run}`;
      await store.saveClients(clients);
      setField(filter, 'all', 'change');
      await new Promise((resolve) => requestAnimationFrame(resolve));
    });
  } else if (action === 'sort') {
    document.querySelector('thead button[data-sort="nextService"]').click();
  } else {
    const buttons = document.querySelectorAll('#devicesTableBody [data-action="details"]');
    buttons[buttons.length >> 1].click();
  }
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    }),
  );
}

const browser = await openBrowser();
try {
  const page = await browser.newPage({ store: makeStore(SIZE) });
  if (ACTION === 'narrow') await page.evaluate(act, { action: 'narrow', run: 1 });
  for (let run = 0; run < 4; run += 1) await page.evaluate(act, { action: ACTION, run });

  const chromium = page.context().browser();
  await chromium.startTracing(page, {
    categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink'],
  });
  for (let run = 0; run < REPEATS; run += 1) {
    await page.evaluate(act, { action: ACTION, run: run + 4 });
  }
  const { traceEvents } = JSON.parse((await chromium.stopTracing()).toString());
  if (page.errors.length) throw page.errors[0];

  const main = traceEvents.find((event) => event.name === 'UpdateLayoutTree');
  const sums = new Map();
  for (const event of traceEvents) {
    if (event.ph !== 'X' || event.pid !== main.pid || event.tid !== main.tid) continue;
    const sum = sums.get(event.name) ?? { wall: 0, thread: 0 };
    sum.wall += event.dur / 1000 / REPEATS;
    sum.thread += (event.tdur ?? 0) / 1000 / REPEATS;
    sums.set(event.name, sum);
  }
  console.log(`${ACTION} at ${SIZE} units, ms per action (mean of ${REPEATS}):`);
  console.log(`${'phase'.padEnd(28)}${'thread'.padStart(8)}${'wall'.padStart(8)}`);
  for (const [label, name] of Object.entries(PHASES)) {
    const sum = sums.get(name) ?? { wall: 0, thread: 0 };
    console.log(
      label.padEnd(28) + sum.thread.toFixed(1).padStart(8) + sum.wall.toFixed(1).padStart(8),
    );
  }
} finally {
  await browser.close();
}
