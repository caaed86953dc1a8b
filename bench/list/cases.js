// The user actions the list benchmarks time, run inside the page. Self-contained
// (no imports, nothing from outside the function) so that a driver can hand
// runCase to the page as it is, or the page can import this file.

/** What each case does; every one starts from the whole list with no search. */
export const CASES = {
  'search keystroke': 'typing "k" into the empty search: every unit still matches',
  'search narrows': 'typing "o" after "k": about two units in seven stay',
  'search widens': 'deleting the "o" of "ko": the other units come back',
  'status filter': 'switching the status filter to "Za niedługo"',
  'every row new': 'drawing the whole list after every client was renamed',
  'open details row': 'a click on "Szczegóły" of a row in the middle of the list',
  'close details row': 'the same click again, closing that details row',
  // Last, so the cases before it start from the stored order.
  'sort by column': 'a click on the "Następny serwis" heading: every row in the other order',
};

/**
 * Runs in the page: prepares a case untimed and lets the page settle, then
 * performs its user action. Resolves to the handler's time, the time until the
 * next frame was painted, the time until the frame with every row in place was painted,
 * and the wall-clock times (ms since 1970) the action began, the frame that shows it
 * began and the last rows moved, for a driver that watches the window draw.
 */
export async function runCase({ name, run }) {
  const filter = document.getElementById('statusFilter');
  const search = document.getElementById('searchClient');
  const body = document.getElementById('devicesTableBody');
  const setField = (field, value, event) => {
    field.value = value;
    field.dispatchEvent(new Event(event));
  };
  const framePainted = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const began = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve({ began, painted: performance.now() });
        channel.port2.postMessage(null);
      }),
    );

  // A long list is put in order over a few frames: watches the body until a couple of
  // frames pass without a row changing. Gives the time the last moved rows were painted,
  // and when they moved (ms since 1970), for a driver that watches the window draw.
  const watchRows = () => {
    let movedAt = -Infinity;
    const observer = new MutationObserver(() => {
      movedAt = performance.now();
    });
    // The list marks its body busy while rows still take their places (some take the
    // element of a row that left and change only inside); the rows are in place when the
    // mark goes. Watching every change inside the rows would cost the page a record each.
    observer.observe(body, { childList: true, attributes: true, attributeFilter: ['aria-busy'] });
    return async () => {
      let seen = -Infinity;
      let painted = performance.now();
      for (let quiet = 0; quiet < 2;) {
        const frame = await framePainted();
        if (movedAt > seen) {
          // Rows moved before this frame began are in it.
          if (movedAt <= frame.began) {
            seen = movedAt;
            painted = frame.painted;
          }
          quiet = 0;
        } else {
          quiet += 1;
        }
      }
      observer.disconnect();
      return { painted, moved: performance.timeOrigin + seen };
    };
  };

  const setUp = watchRows();
  setField(filter, 'all', 'change');
  setField(search, '', 'input');
  let act;
  // The search field at the top of the window, the first rows below it; a details row
  // is looked at in the middle of the window.
  let view = search;
  if (name === 'search keystroke') {
    act = () => setField(search, 'k', 'input');
  } else if (name === 'search narrows') {
    setField(search, 'k', 'input');
    act = () => setField(search, 'ko', 'input');
  } else if (name === 'search widens') {
    setField(search, 'k', 'input');
    setField(search, 'ko', 'input');
    act = () => setField(search, 'k', 'input');
  } else if (name === 'status filter') {
    act = () => setField(filter, 'soon', 'change');
  } else if (name === 'every row new') {
    // Through the page's own store, which the list reads.
    const store = await import(new URL('records/store.js', document.baseURI).href);
    const clients = store.loadClients();
    for (const client of clients) client.name = `${client.name.split(' #')[0]} #${run}`;
    await store.saveClients(clients);
    act = () => setField(filter, 'all', 'change');
  } else if (name === 'sort by column') {
    // Each click reverses the order the click before made.
    const heading = document.querySelector('thead button[data-sort="nextService"]');
    act = () => heading.click();
  } else {
    const buttons = body.querySelectorAll('[data-action="details"]');
    const button = buttons[Math.floor(buttons.length / 2)];
    if (name === 'close details row') button.click();
    act = () => button.click();
    view = button;
  }
  // In sight, as the user has it: an action whose result is out of view may show nothing.
  view.scrollIntoView({ block: view === search ? 'start' : 'center' });
  await setUp();
  // Out of the frame's callbacks, so the action waits for the next frame as a user's would.
  await new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });

  const rowsPlaced = watchRows();
  const painted = framePainted();
  const start = performance.now();
  act();
  const handled = performance.now();
  const frame = await painted;
  const total = frame.painted - start;
  const placed = await rowsPlaced();
  const whole = Math.max(total, placed.painted - start);
  return {
    script: handled - start,
    total,
    whole,
    at: performance.timeOrigin + start,
    // The frame that shows the action began then: the window draws it only later.
    frame: performance.timeOrigin + frame.began,
    moved: placed.moved,
  };
}

/** Runs in the page: the rows of the list once every one is in place. */
export async function placedRowCount() {
  const body = document.getElementById('devicesTableBody');
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  let count = -1;
  while (count !== body.rows.length) {
    count = body.rows.length;
    await nextFrame();
    await nextFrame();
  }
  return count;
}
