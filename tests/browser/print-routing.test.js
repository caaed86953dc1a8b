import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, reloadStarted } from '../support/browser.js';
import { CLIENTS_KEY, COMPANY_KEY, DEVICES_KEY } from '../support/store-texts.js';

// Installed before the page's scripts: a stand-in for the web view's own
// window opening (kept by the routing), a recorder for printing the page
// itself, and a hook that replaces each hidden frame's print before its
// 100 ms timer fires, recording the frame's document.
function installPrintHooks() {
  window.__opened = [];
  window.__pagePrints = 0;
  window.__framePrints = [];
  window.__framePrintThrows = false;
  window.open = function (...args) {
    window.__opened.push(args);
    if (args[0] === 'throw:now') throw new Error('refused');
    return { nativeWindow: true };
  };
  window.print = () => {
    window.__pagePrints += 1;
  };
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        // The preview's frame is out of reach and prints nothing.
        if (node.tagName !== 'IFRAME' || node.getAttribute('aria-hidden') !== 'true') continue;
        node.contentWindow.print = () => {
          window.__framePrints.push(node.contentDocument.documentElement.outerHTML);
          if (window.__framePrintThrows) throw new Error('print failed');
        };
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

async function openHookedPage(store = {}) {
  const page = await browser.newPage({ store });
  // Paused, so only runFor moves the page's timers.
  const start = new Date('2024-06-15T10:00:00+02:00');
  await page.clock.install({ time: start.getTime() - 60_000 });
  await page.clock.pauseAt(start);
  await page.addInitScript(installPrintHooks);
  await reloadStarted(page);
  page.consoleErrors = [];
  page.on('console', (message) => {
    // The test's own start scripts, refused in each sandboxed print frame, are no error of
    // the page.
    if (message.type() !== 'error' || /^Blocked script execution/.test(message.text())) return;
    page.consoleErrors.push(message.text());
  });
  return page;
}

// Hidden print frames only; the preview dialog shows its document in a frame too.
const frameCount = (page) =>
  page.evaluate(() => document.querySelectorAll('iframe[aria-hidden="true"]').length);
const framePrints = (page) => page.evaluate(() => window.__framePrints);

test('blank requests get a virtual window; real addresses pass through', async () => {
  const page = await openHookedPage();
  const result = await page.evaluate(() => {
    const blanks = [[''], ['about:blank'], [' about:blank '], [], [42], [null], [{}], ['\t']];
    const virtual = blanks.map((args) => {
      const win = window.open(...args);
      return (
        typeof win.document.write === 'function' &&
        typeof win.print === 'function' &&
        win.location.href === '' &&
        win.collectedHtml === ''
      );
    });
    const openedByBlanks = window.__opened.length;
    const passed = [
      window.open('About:Blank', '_blank', 'popup'),
      window.open('https://example.pl/x', 'okno', 'width=300'),
      window.open('throw:now', '_self', ''),
    ];
    return { virtual, openedByBlanks, passed, opened: window.__opened };
  });
  assert.deepEqual(result.virtual, Array(8).fill(true));
  assert.equal(result.openedByBlanks, 0);
  assert.deepEqual(result.passed, [{ nativeWindow: true }, { nativeWindow: true }, null]);
  assert.deepEqual(result.opened, [
    ['About:Blank', '_blank', 'popup'],
    ['https://example.pl/x', 'okno', 'width=300'],
    ['throw:now', '_self', ''],
  ]);
});

test('installing again does not wrap the routing twice', async () => {
  const page = await openHookedPage();
  const result = await page.evaluate(async () => {
    const routed = window.open;
    const { installPrintRouting } = await import('./documents/print-routing.js');
    installPrintRouting();
    installPrintRouting();
    window.open('https://example.pl/', 'a', 'b');
    return { same: window.open === routed, calls: window.__opened.length };
  });
  assert.deepEqual(result, { same: true, calls: 1 });
});

test('writes are joined in order and printed through a hidden frame', async () => {
  const page = await openHookedPage();
  await page.evaluate(() => {
    const win = window.open('', '_blank');
    win.document.open();
    win.document.write('<p>pierwszy</p>');
    win.document.write(null);
    win.document.write(undefined);
    win.document.write('<p>drugi</p>');
    win.document.close();
    win.focus();
    win.print();
    window.__win = win;
  });
  const frame = await page.evaluate(() => {
    const iframe = document.querySelector('iframe');
    return {
      last: document.body.lastElementChild === iframe,
      ariaHidden: iframe.getAttribute('aria-hidden'),
      style: iframe.getAttribute('style'),
    };
  });
  assert.deepEqual(frame, {
    last: true,
    ariaHidden: 'true',
    style:
      'position: fixed; right: 0px; bottom: 0px; width: 0px; height: 0px; border: 0px; opacity: 0;',
  });

  await page.clock.runFor(99);
  assert.deepEqual(await framePrints(page), [], 'not printed before 100 ms');
  await page.clock.runFor(1);
  const [printed] = await framePrints(page);
  assert.match(printed, /<body><p>pierwszy<\/p><p>drugi<\/p><\/body>/);

  // A later write does not reach the frame already printing; a second print
  // gets a frame of its own with the whole collected text.
  await page.evaluate(() => {
    window.__win.document.write('<p>trzeci</p>');
    window.__win.print();
  });
  assert.equal(await frameCount(page), 2);
  await page.clock.runFor(100);
  const prints = await framePrints(page);
  assert.equal(prints.length, 2);
  assert.match(prints[1], /<body><p>pierwszy<\/p><p>drugi<\/p><p>trzeci<\/p><\/body>/);
  assert.equal(await page.evaluate(() => window.__pagePrints), 0);
});

// Record text that escaping, were it ever to fail, would let into a document as markup.
const HOSTILE = [
  '<script>parent.__ran = "script"; document.title = "ran";</script>',
  '<img src="data:," onerror="parent.__ran = \'image\'">',
  '<svg onload="parent.__ran = \'svg\'"></svg>',
  '<iframe srcdoc="&lt;script&gt;top.__ran = \'inner frame\'&lt;/script&gt;"></iframe>',
  '<a href="javascript:parent.__ran = \'link\'">Jan</a>',
];

test('a printed document runs none of its scripts, neither in its frame nor against the page', async () => {
  const page = await openHookedPage();
  await page.evaluate((hostile) => {
    window.__bridgeCalls = [];
    window.__vendriloHost = { invoke: (op) => window.__bridgeCalls.push(op) };
    const win = window.open('', '_blank');
    win.document.write(
      '<!DOCTYPE html><html><head><title>Protokół</title></head>' +
        `<body onload="parent.__ran = 'body'"><h1>Protokół</h1>${hostile.join('')}</body></html>`,
    );
    win.print();
  }, HOSTILE);
  await page.clock.runFor(100);
  assert.equal((await framePrints(page)).length, 1, 'printed');
  // Every event a handler could have run on has happened by then.
  await page.waitForFunction(() => {
    const doc = document.querySelector('iframe[aria-hidden="true"]').contentDocument;
    return doc.readyState === 'complete' && [...doc.images].every((image) => image.complete);
  });
  const after = await page.evaluate(() => {
    const doc = document.querySelector('iframe[aria-hidden="true"]').contentDocument;
    doc.querySelector('a').click();
    return { ran: window.__ran ?? null, title: doc.title, calls: window.__bridgeCalls };
  });
  assert.deepEqual(after, { ran: null, title: 'Protokół', calls: [] });
  assert.equal(await page.evaluate(() => window.__ran ?? null), null, 'not even by the link');
});

test("the sandboxed frame still reaches the engine's print", async () => {
  // No hooks: the engine's own print, which would refuse a frame whose sandbox forbids it.
  const page = await browser.newPage();
  const refusals = [];
  page.on('console', (message) => {
    if (/print\(\)/.test(message.text())) refusals.push(message.text());
  });
  await page.evaluate(() => {
    const win = window.open('', '_blank');
    win.document.write('<!DOCTYPE html><html><body><p>Protokół</p></body></html>');
    win.print();
  });
  // The frame goes 2000 ms after its print request has returned.
  await page.waitForFunction(() => document.querySelector('iframe') !== null);
  await page.waitForFunction(() => document.querySelector('iframe') === null, null, {
    timeout: 10_000,
  });
  assert.deepEqual(refusals, []);
});

test('a frame is removed 2000 ms after its print request, also when printing fails', async () => {
  const page = await openHookedPage();
  for (const throws of [false, true]) {
    await page.evaluate((flag) => {
      window.__framePrintThrows = flag;
      const win = window.open();
      win.document.write('<p>x</p>');
      win.print();
    }, throws);
    await page.clock.runFor(100);
    assert.equal(await frameCount(page), 1);
    await page.clock.runFor(1999);
    assert.equal(await frameCount(page), 1, 'still there just before 2000 ms');
    await page.clock.runFor(1);
    assert.equal(await frameCount(page), 0, `removed (print throws: ${throws})`);
  }
  assert.equal(page.consoleErrors.length, 1);
  assert.match(page.consoleErrors[0], /print failed/);
});

test('nothing written prints the page itself; never printing leaves nothing', async () => {
  const page = await openHookedPage();
  await page.evaluate(() => {
    window.open('', '_blank').print();
    const unused = window.open('', '_blank');
    unused.document.write('<p>nigdy</p>');
  });
  await page.clock.runFor(3000);
  assert.equal(await page.evaluate(() => window.__pagePrints), 1);
  assert.equal(await frameCount(page), 0);
  assert.deepEqual(await framePrints(page), []);
});

const DEVICES = [
  {
    id: 1,
    clientId: 10,
    model: 'Overdue & Co',
    location: 'biuro',
    installDate: '2023-05-01',
    intervalYears: '12',
    warrantyYears: '5',
    serviceHistory: [],
    reports: [],
  },
  {
    id: 2,
    clientId: 10,
    model: 'Soon',
    location: 'salon',
    installDate: '2023-07-01',
    intervalYears: '12',
    reports: [],
  },
];
const STORE = {
  [DEVICES_KEY]: JSON.stringify(DEVICES),
  [CLIENTS_KEY]: JSON.stringify([{ id: 10, name: 'Jan <Kowalski>' }]),
  [COMPANY_KEY]: JSON.stringify({ name: 'Chłód', owner: 'Adam Nowak' }),
};

test('the schedule buttons print their lists at once', async () => {
  const page = await openHookedPage(STORE);
  await page.click('#printOverdueBtn');
  await page.clock.runFor(100);
  await page.click('#printUpcomingBtn');
  await page.clock.runFor(100);
  await page.click('#printLeakChecksBtn');
  await page.clock.runFor(100);
  const [overdue, upcoming, leakChecks] = await framePrints(page);
  assert.match(overdue, /<h1>Raport serwisów po terminie<\/h1>/);
  assert.match(overdue, /Overdue &amp; Co/);
  assert.match(overdue, /Jan &lt;Kowalski&gt;/);
  assert.doesNotMatch(overdue, /<td>Soon<\/td>/);
  assert.match(upcoming, /<h1>Raport serwisów za niedługo \(30 dni\)<\/h1>/);
  assert.match(upcoming, /<td>Soon<\/td>/);
  assert.match(upcoming, /<td>2024-07-01<\/td>/);
  // No unit here has its factory charge, so none has a leak check due.
  assert.match(leakChecks, /<h1>Kontrole szczelności po terminie i za niedługo \(30 dni\)<\/h1>/);
  assert.match(leakChecks, /<p>Żadne urządzenie nie ma kontroli szczelności/);
  assert.deepEqual(page.errors, []);
});

test("in the host, the print waits until the host knows the document's file name", async () => {
  const page = await openHookedPage(STORE);
  await page.evaluate(() => {
    window.__named = [];
    window.__vendriloHost = {
      invoke(op, args) {
        window.__named.push([op, args]);
        // The first is answered when the test says so, the second refused.
        if (window.__named.length === 1) return new Promise((resolve) => (window.__tell = resolve));
        return Promise.reject('print naming failed');
      },
    };
  });
  await page.click('#printOverdueBtn');
  await page.clock.runFor(100);
  assert.deepEqual(await page.evaluate(() => window.__named), [
    ['print.nameNext', { name: 'Raport_po_terminie_2024-06-15' }],
  ]);
  assert.deepEqual(await framePrints(page), [], 'not before the host has the name');
  await page.evaluate(() => window.__tell(null));
  await page.waitForFunction(() => window.__framePrints.length === 1);

  await page.click('#printUpcomingBtn');
  await page.clock.runFor(100);
  await page.waitForFunction(() => window.__framePrints.length === 2);
  assert.match((await framePrints(page))[1], /Raport serwisów za niedługo/);
  assert.equal(
    (await page.evaluate(() => window.__named))[1][1].name,
    'Raport_za_niedlugo_2024-06-15',
  );
  assert.deepEqual(page.consoleErrors, ['print naming failed']);
});

test('a visit report prints 300 ms after hand-over; with printing off nothing is printed', async () => {
  const page = await openHookedPage(STORE);
  await page.evaluate(async () => {
    const { openReportPrint } = await import('./documents/visit-report-document.js');
    const [device] = (await import('./records/store.js')).loadDevices();
    const report = { type: 'repair', inspectionDate: '2024-06-15', notes: 'a\nb', gasType: 'R32' };
    openReportPrint(device, report, false);
    openReportPrint(device, report);
  });
  await page.clock.runFor(399);
  assert.equal(await frameCount(page), 1, 'frame written at 300 ms');
  assert.deepEqual(await framePrints(page), []);
  await page.clock.runFor(1);
  await page.clock.runFor(5000);
  const prints = await framePrints(page);
  assert.equal(prints.length, 1, 'only the report with printing on');
  assert.match(prints[0], /<h1>RAPORT NAPRAWY<\/h1>/);
  assert.match(prints[0], /CHŁÓD/);
  assert.match(prints[0], /Data wygenerowania: 2024-06-15/);
  assert.match(prints[0], /a<br>b/);
  assert.equal(await page.evaluate(() => window.__pagePrints), 0);
  assert.deepEqual(page.errors, []);
});
