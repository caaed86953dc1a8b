// On-screen preview of a finished document. The web view opens no windows of
// its own, so the document is shown in a dialog of this page, inside a frame
// that runs none of the document's scripts, with a way on to printing.
import { closeDialog, openDialog } from '../dialogs.js';
import { printHtmlInHiddenFrame } from './print-routing.js';

const OVERLAY_ID = 'documentPreview';
const TITLE_ID = 'documentPreviewTitle';
const BODY_ID = 'documentPreviewBody';
const PRINT_ID = 'documentPreviewPrint';
const CLOSE_ID = 'documentPreviewClose';

/**
 * The document's own title; parsing runs none of its scripts.
 * @param {string} html
 */
export function documentTitleOf(html) {
  try {
    return new DOMParser().parseFromString(html, 'text/html').title;
  } catch {
    return '';
  }
}

/** Drops the shown document, so a closed preview keeps nothing alive. */
function clearFrame(body) {
  body.replaceChildren();
}

export function closeDocumentPreview() {
  const overlay = document.getElementById(OVERLAY_ID);
  if (!overlay) return;
  closeDialog(overlay);
  clearFrame(document.getElementById(BODY_ID));
}

/**
 * Shows one complete HTML document in the preview dialog; "Drukuj" prints
 * that same text, "Zamknij" closes the dialog.
 * @param {string} html
 */
export function showDocumentPreview(html) {
  const overlay = document.getElementById(OVERLAY_ID);
  if (!overlay) return;
  const text = String(html ?? '');
  const body = document.getElementById(BODY_ID);
  clearFrame(body);

  const frame = document.createElement('iframe');
  frame.className = 'document-preview-frame';
  // An empty sandbox: no scripts, no forms, no navigation of this page.
  frame.setAttribute('sandbox', '');
  frame.title = 'Podgląd dokumentu';
  frame.srcdoc = text;
  body.appendChild(frame);

  document.getElementById(TITLE_ID).textContent = documentTitleOf(text);
  // Property handlers, so a preview opened again never binds twice.
  document.getElementById(PRINT_ID).onclick = () => printHtmlInHiddenFrame(text);
  const close = document.getElementById(CLOSE_ID);
  close.onclick = closeDocumentPreview;
  openDialog(overlay, close);
}
