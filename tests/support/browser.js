// Opens the page in Debian's Chromium through playwright-core.
import { chromium } from 'playwright-core';
import { startStaticServer } from './static-server.js';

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
 *
 * Every page records the messages the page shows (alert) in window.__messages
 * and answers confirm() from window.__confirmAnswers (a queue, default true),
 * recording the questions in window.__questions.
 */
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
  } = {}) {
    const context = await browser.newContext({
      locale: 'pl-PL',
      timezoneId: 'Europe/Warsaw',
      viewport: viewport ?? { width: 1200, height: 900 },
    });
    const page = await context.newPage();
    if (manualTimers) await page.clock.install(now === undefined ? {} : { time: new Date(now) });
    else if (now !== undefined) await page.clock.setFixedTime(new Date(now));
    await page.addInitScript(
      ({ store, stubDialogs }) => {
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
      { store, stubDialogs },
    );
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error));
    await page.goto(server.url + path);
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

/** Reads the whole localStorage of a page as an object of texts. */
export function readStore(page) {
  return page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
}

/**
 * Makes the page's store refuse every write of one key from now on, as a full quota does.
 * @param {import('playwright-core').Page} page
 * @param {string} key
 */
export function refuseKey(page, key) {
  return page.evaluate((key) => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (name, value) {
      if (name === key) throw new DOMException('full', 'QuotaExceededError');
      return setItem.call(this, name, value);
    };
  }, key);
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
        // The preview's sandboxed frame is another origin and prints only through a print frame.
        if (node.tagName !== 'IFRAME' || node.hasAttribute('sandbox')) continue;
        node.contentWindow.print = () =>
          window.__printed.push(node.contentDocument.documentElement.outerHTML);
      }
    }
  }).observe(document, { childList: true, subtree: true });
}
