import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from '../support/browser.js';
import { CLIENTS_KEY, COMPANY_KEY, DEVICES_KEY } from '../support/store-texts.js';

const NOW = '2024-06-10T10:00:00+02:00';
const UNIT = {
  id: 501,
  clientId: 7,
  model: 'Gree Pular 3,5 kW',
  indoorSerial: 'IN-501',
  outdoorSerial: 'OUT-501',
  installDate: '2023-06-01',
  intervalYears: '12',
  warrantyYears: '5',
  serviceHistory: [],
  reports: [],
};
const REPAIR = { id: 9, type: 'repair', inspectionDate: '2024-06-10', notes: 'Wymiana <czujnika>' };
const STORE = {
  [DEVICES_KEY]: JSON.stringify([UNIT]),
  [CLIENTS_KEY]: JSON.stringify([{ id: 7, name: 'Anna Kowalska' }]),
  [COMPANY_KEY]: JSON.stringify({ name: 'Chłód', owner: 'Adam Nowak' }),
};

// Records printing instead of opening print dialogs: the page itself, and each
// hidden print frame's document. The preview's sandboxed frame is out of reach.
function hookPrinting() {
  window.__pagePrints = 0;
  window.__framePrints = [];
  window.print = () => {
    window.__pagePrints += 1;
  };
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.tagName !== 'IFRAME' || node.getAttribute('aria-hidden') !== 'true') continue;
        node.contentWindow.print = () =>
          window.__framePrints.push(node.contentDocument.documentElement.outerHTML);
      }
    }
  }).observe(document.body, { childList: true });
}

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

async function openPage(viewport, options = {}) {
  const page = await browser.newPage({ now: NOW, store: STORE, viewport, ...options });
  await page.evaluate(hookPrinting);
  return page;
}

/** "Podgląd" as the report line calls it: the report's document with printing off. */
function previewRepair(page) {
  return page.evaluate(
    async ([device, report]) => {
      const { openReportPrint } = await import('./documents/visit-report-document.js');
      openReportPrint(device, report, false);
    },
    [UNIT, REPAIR],
  );
}

const previewState = (page) =>
  page.evaluate(() => {
    const overlay = document.getElementById('documentPreview');
    const frames = [...document.querySelectorAll('#documentPreviewBody iframe')];
    return {
      open: overlay.classList.contains('open'),
      title: document.getElementById('documentPreviewTitle').textContent,
      frames: frames.map((frame) => frame.getAttribute('sandbox')),
      hiddenFrames: document.querySelectorAll('iframe[aria-hidden="true"]').length,
      pagePrints: window.__pagePrints,
      framePrints: window.__framePrints.length,
    };
  });

const frame = (page) => page.frameLocator('#documentPreviewBody iframe');

test('"Podgląd" shows the protocol in the dialog and requests no print', async () => {
  const page = await openPage(undefined, { manualTimers: true });
  await previewRepair(page);
  await page.clock.runFor(1000); // past the 300 ms + 100 ms a print would take
  assert.deepEqual(await previewState(page), {
    open: true,
    title: 'RAPORT NAPRAWY',
    frames: [''],
    hiddenFrames: 0,
    pagePrints: 0,
    framePrints: 0,
  });
  assert.equal(await frame(page).locator('h1').textContent(), 'RAPORT NAPRAWY');
  const text = await frame(page).locator('body').innerText();
  assert.match(text, /CHŁÓD/);
  assert.match(text, /Anna Kowalska/);
  assert.match(text, /IN-501/);
  assert.match(text, /Wymiana <czujnika>/);
  assert.match(text, /Producent: Vorlenta \| v1\.0/);
  assert.equal(
    await page.evaluate(() => document.activeElement.id),
    'documentPreviewClose',
    'focus on the dialog, not on the page behind it',
  );
  assert.deepEqual(page.errors, []);
});

test('the preview closes only by its own buttons; "Drukuj" prints the same document', async () => {
  const page = await openPage();
  await previewRepair(page);
  await page.mouse.click(8, 8); // the dimmed backdrop
  await page.keyboard.press('Escape');
  assert.equal((await previewState(page)).open, true);

  await page.click('#documentPreviewPrint');
  await page.waitForFunction(() => window.__framePrints.length === 1);
  const [printed] = await page.evaluate(() => window.__framePrints);
  assert.match(printed, /<h1>RAPORT NAPRAWY<\/h1>/);
  assert.match(printed, /Wymiana &lt;czujnika&gt;/);
  assert.equal((await previewState(page)).open, true, 'still shown after printing');

  await page.click('#documentPreviewClose');
  const closed = await previewState(page);
  assert.equal(closed.open, false);
  assert.deepEqual(closed.frames, [], 'the shown document is dropped');
  assert.equal(closed.pagePrints, 0);
  assert.deepEqual(page.errors, []);
});

test('a second preview replaces the first; "Drukuj" prints the one shown', async () => {
  const page = await openPage();
  await previewRepair(page);
  await page.click('#documentPreviewClose');
  await page.evaluate(async (device) => {
    const { openReportPrint } = await import('./documents/visit-report-document.js');
    openReportPrint(device, { type: 'install', inspectionDate: '2023-06-01' }, false);
  }, UNIT);
  const state = await previewState(page);
  assert.equal(state.title, 'PROTOKÓŁ MONTAŻU / INSTALACJI');
  assert.deepEqual(state.frames, ['']);
  await page.click('#documentPreviewPrint');
  await page.waitForFunction(() => window.__framePrints.length === 1);
  const [printed] = await page.evaluate(() => window.__framePrints);
  assert.match(printed, /<h1>PROTOKÓŁ MONTAŻU \/ INSTALACJI<\/h1>/);
  assert.deepEqual(page.errors, []);
});

test('a document shown in the preview runs none of its scripts', async () => {
  const page = await openPage();
  await page.evaluate(async () => {
    const { showDocumentPreview } = await import('./documents/document-preview.js');
    showDocumentPreview(
      '<!DOCTYPE html><html><head><title>Próba</title></head><body><p>Treść</p>' +
        '<script>document.body.append("uruchomiono"); parent.__ran = true;</script>' +
        '</body></html>',
    );
    // The frame's scripts would have run before its load event.
    const shown = document.querySelector('#documentPreviewBody iframe');
    await new Promise((resolve) => shown.addEventListener('load', resolve, { once: true }));
  });
  assert.equal((await previewState(page)).title, 'Próba');
  assert.equal(await frame(page).locator('body').innerText(), 'Treść');
  assert.equal(await page.evaluate(() => window.__ran), undefined);
});

test('in an 800 × 600 window the document and both buttons fit on screen', async () => {
  const page = await openPage({ width: 800, height: 600 });
  await previewRepair(page);
  const boxes = await page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return {
      frame: document.querySelector('#documentPreviewBody iframe').getBoundingClientRect().toJSON(),
      print: rect('documentPreviewPrint'),
      close: rect('documentPreviewClose'),
      footer: rect('producerFooter'),
    };
  });
  assert.ok(boxes.frame.height >= 300, `frame height ${boxes.frame.height}`);
  assert.ok(boxes.frame.width >= 600, `frame width ${boxes.frame.width}`);
  for (const button of [boxes.print, boxes.close]) {
    assert.ok(button.bottom <= boxes.footer.top, 'button clear of the page footer');
  }
});
