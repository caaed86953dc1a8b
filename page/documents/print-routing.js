// Print routing. The web view opens no new windows, so the documents' usual
// "open a blank window, write, print" sequence is answered by a virtual window
// that collects the text and prints it through a hidden frame of this page.
import { fileNameOf } from './document-shell.js';
import { splitTablesIntoPages } from './paged-tables.js';

/** Lets the frame's document be laid out before the print dialog reads it. */
const FRAME_PRINT_DELAY_MS = 100;
/** Keeps the frame alive while the print job may still read it. */
const FRAME_REMOVE_DELAY_MS = 2000;

// Shared through the global symbol registry so a second copy of this module
// recognises the routing already in place.
const ROUTED = Symbol.for('vendrilo-serwis.printRouting');

const FRAME_STYLE = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;opacity:0;';
// No scripts run in a printed document, so text from the records that escaping ever let
// through as markup reaches neither this page nor the host's bridge. The page's origin
// stays the frame's, so this page can write the document and lay out its tables, and
// modals stay allowed because the engines take the print dialog for one.
const FRAME_SANDBOX = 'allow-same-origin allow-modals';

/**
 * @typedef {object} VirtualWindow
 * @property {{open(): void, write(text: unknown): void, close(): void}} document
 * @property {() => void} focus
 * @property {() => void} close
 * @property {() => void} print
 * @property {{href: string}} location
 * @property {string} collectedHtml everything written so far, in order
 */

function printPageItself() {
  try {
    window.print();
  } catch {
    // Nothing left to fall back on.
  }
}

function removeFrame(frame) {
  try {
    frame.remove();
  } catch {
    // Already gone with its page.
  }
}

/**
 * Runs `then` once the document's fonts have loaded: at once when none is loading.
 * A print started earlier would show no text, or other faces, where a font is missing.
 */
function whenFontsLoaded(doc, then) {
  const fonts = doc?.fonts;
  // Laying the document out starts the loads of the fonts its text uses.
  doc?.body?.getBoundingClientRect();
  if (!fonts || fonts.status === 'loaded') then();
  else fonts.ready.then(then, then);
}

/**
 * Tells whoever shows the print dialog the file name the next print is to suggest; a
 * promise holds the print back until it is told. None outside the host.
 * @type {((fileName: string) => Promise<unknown> | void) | null}
 */
let nameNextPrint = null;

/**
 * Sets how the name a document suggests for a print to a file reaches the print dialog.
 * @param {(fileName: string) => Promise<unknown> | void} tell
 */
export function namePrintsWith(tell) {
  nameNextPrint = tell;
}

function printFrame(frame) {
  const print = () => {
    try {
      splitTablesIntoPages(frame);
      frame.contentWindow.focus();
      frame.contentWindow.print();
    } catch (error) {
      console.error(error);
    }
    setTimeout(() => removeFrame(frame), FRAME_REMOVE_DELAY_MS);
  };
  whenFontsLoaded(frame.contentDocument, () => {
    const fileName = fileNameOf(frame.contentDocument);
    let told;
    try {
      told = fileName && nameNextPrint ? nameNextPrint(fileName) : undefined;
    } catch (error) {
      console.error(error);
    }
    // A name that could not be told costs the print only its suggested name.
    if (told) told.catch((error) => console.error(error)).then(print);
    else print();
  });
}

/**
 * Prints one complete HTML text through a hidden frame of the page; falls back
 * to printing the page itself when the frame cannot be set up.
 * @param {string} html
 */
export function printHtmlInHiddenFrame(html) {
  let frame = null;
  try {
    frame = document.createElement('iframe');
    frame.style.cssText = FRAME_STYLE;
    frame.setAttribute('aria-hidden', 'true');
    // Before the frame joins the page: its first document is made under the sandbox.
    frame.setAttribute('sandbox', FRAME_SANDBOX);
    document.body.appendChild(frame);
    const doc = frame.contentWindow.document;
    doc.open();
    doc.write(html);
    doc.close();
    const ready = frame;
    setTimeout(() => printFrame(ready), FRAME_PRINT_DELAY_MS);
  } catch (error) {
    console.error(error);
    // A half-built frame would never be printed nor removed.
    if (frame) removeFrame(frame);
    printPageItself();
  }
}

/** @returns {VirtualWindow} */
export function createVirtualWindow() {
  let collected = '';
  return {
    document: {
      open() {},
      write(text) {
        if (text === null || text === undefined) return;
        collected += String(text);
      },
      close() {},
    },
    focus() {},
    close() {},
    print() {
      if (collected === '') {
        printPageItself();
        return;
      }
      printHtmlInHiddenFrame(collected);
    },
    location: { href: '' },
    get collectedHtml() {
      return collected;
    },
  };
}

function isRealAddress(url) {
  if (typeof url !== 'string') return false;
  const trimmed = url.trim();
  return trimmed !== '' && trimmed !== 'about:blank';
}

/**
 * Replaces window.open once per page: blank requests get a virtual window,
 * real addresses go to the web view's own window opening.
 */
export function installPrintRouting() {
  if (window.open && window.open[ROUTED]) return;
  const nativeOpen = window.open;
  const routedOpen = function open(url, target, features) {
    if (!isRealAddress(url)) return createVirtualWindow();
    try {
      return nativeOpen.call(window, url, target, features);
    } catch (error) {
      console.error(error);
      return null;
    }
  };
  routedOpen[ROUTED] = true;
  window.open = routedOpen;
}

if (typeof window !== 'undefined') installPrintRouting();
