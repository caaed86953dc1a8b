// Opens the page in Debian's Chromium through playwright-core.
import { chromium } from 'playwright-core';
import { readStoredTexts, refuseWrites } from './page-store.js';
import { startStaticServer } from './static-server.js';

// Tests wait for a state or an event, never for a time; a wait's deadline only ends one that
// can no longer succeed. Playwright's own (30 s) is reached by a page that is merely slow on a
// loaded machine (a navigation alone took longer with ten test files sharing one core), so
// the deadline here is far beyond any wait that can still succeed.
const WAIT_DEADLINE_MS = 5 * 60_000;

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * Starts the static server and one browser for a test file.
 * Returns { newPage(options), close() }.
 *
 * newPage options:
 *   store: object of localStorage keys to texts, written before the page's scripts run
 *   now: a Date or date text; the page's clock is fixed there (timers still run)
 *   manualTimers: timers run only when the test moves the clock on (page.clock.runFor);
 *     with `now`, the clock starts there
 *   viewport: { width, height }
 *   path: page path, 'index.html' by default
 *   estimate: { usage, quota } that navigator.storage.estimate() answers with; the page
 *     may change window.__estimate later
 *   beforeStart: a function run in the top frame before the page's scripts, at every load
 *
 * Every page records the messages the page shows (alert) in window.__messages
 * and answers confirm() from window.__confirmAnswers (a queue, default true),
 * recording the questions in window.__questions.
 */
/**
 * Run in the page: waits until every save the page has asked for has settled and what
 * followed it has run, as a user waits for a click's effect before looking.
 */
async function settleSaves() {
  if (!document.documentElement?.hasAttribute('data-started')) return;
  const { writesSettled } = await import('/records/store.js');
  await writesSettled();
}

const PAGE_READS = [
  'evaluate',
  '$eval',
  '$$eval',
  'inputValue',
  'innerText',
  'textContent',
  'getAttribute',
  'isVisible',
  'isHidden',
  'isDisabled',
  'isEnabled',
  'isChecked',
];
const LOCATOR_READS = [
  ...PAGE_READS.filter((name) => !name.startsWith('$')),
  'evaluateAll',
  'count',
  'allTextContents',
  'allInnerTexts',
];

/**
 * Makes every read of a page's state wait for its saves first: a save reaches the store
 * asynchronously, and a test reads what the user would see once it has.
 * @param {object} prototype
 * @param {string[]} names
 * @param {(self: any) => import('playwright-core').Page} pageOf
 */
function settleBeforeReads(prototype, names, pageOf) {
  for (const name of names) {
    const read = prototype[name];
    if (read.settles) continue;
    const settled = async function (...args) {
      const page = pageOf(this);
      await page.mainFrame().evaluate(settleSaves);
      return read.apply(this, args);
    };
    settled.settles = true;
    prototype[name] = settled;
  }
}

export async function openBrowser() {
  const server = await startStaticServer();
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
  });

  async function newPage({
    store = {},
    now,
    manualTimers = false,
    viewport,
    path = 'index.html',
    stubDialogs = true,
    estimate,
    beforeStart,
  } = {}) {
    const context = await browser.newContext({
      locale: 'pl-PL',
      timezoneId: 'Europe/Warsaw',
      viewport: viewport ?? { width: 1200, height: 900 },
    });
    context.setDefaultTimeout(WAIT_DEADLINE_MS);
    context.setDefaultNavigationTimeout(WAIT_DEADLINE_MS);
    const page = await context.newPage();
    settleBeforeReads(Object.getPrototypeOf(page), PAGE_READS, (self) => self);
    settleBeforeReads(Object.getPrototypeOf(page.locator('html')), LOCATOR_READS, (self) =>
      self.page(),
    );
    if (manualTimers) await page.clock.install(now === undefined ? {} : { time: new Date(now) });
    else if (now !== undefined) await page.clock.setFixedTime(new Date(now));
    await page.addInitScript(
      ({ store, stubDialogs, estimate }) => {
        if (estimate) {
          window.__estimate = estimate;
          navigator.storage.estimate = async () => ({ ...window.__estimate });
        }
        // Top frame only: a sandboxed frame (the document preview) has no storage.
        if (window === window.top && !sessionStorage.getItem('__seeded')) {
          sessionStorage.setItem('__seeded', '1');
          localStorage.clear();
          for (const [key, value] of Object.entries(store)) localStorage.setItem(key, value);
        }
        if (stubDialogs) {
          window.__messages = [];
          window.__questions = [];
          window.__confirmAnswers = [];
          window.alert = (text) => window.__messages.push(String(text));
          window.confirm = (text) => {
            window.__questions.push(String(text));
            return window.__confirmAnswers.length ? window.__confirmAnswers.shift() : true;
          };
        }
      },
      { store, stubDialogs, estimate },
    );
    if (beforeStart) {
      await page.addInitScript(`if (window === window.top) (${beforeStart})();`);
    }
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error));
    await page.goto(server.url + path);
    if (path === 'index.html') await pageStarted(page);
    return page;
  }

  return {
    newPage,
    url: server.url,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

/**
 * Resolves once the page has started: its load event comes before the start-up, which
 * waits for the record store.
 * @param {import('playwright-core').Page} page
 */
export function pageStarted(page) {
  return page.waitForSelector('html[data-started]', { state: 'attached' });
}

/**
 * Reloads the page and resolves once it has started again.
 * @param {import('playwright-core').Page} page
 */
export async function reloadStarted(page) {
  await page.reload();
  await pageStarted(page);
}

/**
 * Reads what the page's store holds, once the page has started and every save asked for
 * has settled, as an object of texts: read from the database itself, not from the page's
 * copy in memory.
 */
export async function readStore(page) {
  await pageStarted(page);
  return page.evaluate(readStoredTexts);
}

/**
 * Makes the page's store refuse every write of one key from now on, as a full quota does.
 * @param {import('playwright-core').Page} page
 * @param {string} key
 * @param {{ partOf?: boolean }} [how] partOf: every key that holds `key` in its name
 */
export function refuseKey(page, key, { partOf = false } = {}) {
  return page.evaluate(refuseWrites, [key, partOf]);
}

/**
 * Changes keys of the page's store through the page's own store, as another part of the
 * program would: `entries` maps a key to its new text, or to null to remove it.
 * @param {import('playwright-core').Page} page
 * @param {Record<string, string | null>} entries
 * @param {{ whole?: boolean }} [how] whole: the store holds exactly `entries` afterwards
 */
export function changeStore(page, entries, { whole = false } = {}) {
  return page.evaluate(
    async ([entries, whole]) => {
      const { replaceStore, snapshotStore } = await import('/records/whole-store.js');
      const next = whole ? {} : { ...snapshotStore() };
      for (const [key, text] of Object.entries(entries)) {
        if (text === null) delete next[key];
        else next[key] = text;
      }
      if (!(await replaceStore(next))) throw new Error('the store refused the change');
    },
    [entries, whole],
  );
}

/**
 * Run in the page (page.evaluate or page.addInitScript): every print request, of a hidden print
 * frame or of the page itself, records the printed document in window.__printed instead
 * of opening the print dialog.
 */
export function recordPrints() {
  window.__printed = [];
  window.print = () => window.__printed.push(document.documentElement.outerHTML);
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        // The preview's frame is another origin and prints only through a print frame.
        if (node.tagName !== 'IFRAME' || node.getAttribute('aria-hidden') !== 'true') continue;
        node.contentWindow.print = () =>
          window.__printed.push(node.contentDocument.documentElement.outerHTML);
      }
    }
  }).observe(document, { childList: true, subtree: true });
}
