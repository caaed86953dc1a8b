// Dialogs keep the keyboard while open: focus goes in when one opens, Tab and Shift+Tab
// go round inside it and never reach the page behind, and focus goes back to the
// control that opened it when it closes. Nothing here closes a dialog (no Escape, no
// click on the backdrop): only the dialog's own buttons do.

/** @type {WeakMap<Element, HTMLElement>} the control focused when each dialog opened */
const openers = new WeakMap();
let guarding = false;

const FOCUSABLE = 'button, input, select, textarea, iframe, a[href], [tabindex]';

/** The open dialog on top, or null. */
function openOverlay() {
  const open = document.querySelectorAll('.modal-overlay.open');
  return open.length ? open[open.length - 1] : null;
}

/** What Tab stops at inside the dialog, in order. */
function stops(overlay) {
  return [...overlay.querySelectorAll(FOCUSABLE)].filter(
    (el) =>
      el instanceof HTMLElement &&
      el.tabIndex >= 0 &&
      !(/** @type {HTMLButtonElement} */ (el).disabled) &&
      el.getClientRects().length > 0,
  );
}

/** Tab from the last stop goes to the first, Shift+Tab from the first to the last. */
function onKeyDown(event) {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
  const overlay = openOverlay();
  if (!overlay) return;
  const items = stops(overlay);
  const active = document.activeElement;
  const edge = event.shiftKey ? items[0] : items[items.length - 1];
  if (items.length && overlay.contains(active) && active !== edge) return;
  event.preventDefault();
  (event.shiftKey ? items[items.length - 1] : items[0])?.focus();
}

/** Focus that lands behind the dialog (out of a frame, say) is brought back into it. */
function onFocusIn(event) {
  const overlay = openOverlay();
  const target = event.target;
  if (!overlay || !(target instanceof Node) || overlay.contains(target)) return;
  const items = stops(overlay);
  // Coming from before the dialog means going backwards: to its last stop.
  const backwards = target.compareDocumentPosition(overlay) & Node.DOCUMENT_POSITION_FOLLOWING;
  (backwards ? items[items.length - 1] : items[0])?.focus();
}

/** A press on the backdrop leaves the focus where it is. */
function onMouseDown(event) {
  if (event.target === openOverlay()) event.preventDefault();
}

function guardOnce() {
  if (guarding) return;
  guarding = true;
  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('focusin', onFocusIn);
  document.addEventListener('mousedown', onMouseDown);
}

/**
 * Shows a dialog scrolled to its top and puts the focus on `first`.
 * @param {HTMLElement} overlay the dialog's overlay (class modal-overlay)
 * @param {HTMLElement | null} first its first field, or its first button
 */
export function openDialog(overlay, first) {
  guardOnce();
  if (!overlay.classList.contains('open')) {
    const active = document.activeElement;
    if (active instanceof HTMLElement && active !== document.body) openers.set(overlay, active);
    else openers.delete(overlay);
  }
  overlay.classList.add('open');
  const box = overlay.querySelector('.modal-box');
  if (box) box.scrollTop = 0;
  first?.focus({ preventScroll: true });
}

/**
 * Hides a dialog and gives the focus back to the control that opened it, if that is
 * still on the page.
 * @param {HTMLElement} overlay
 */
export function closeDialog(overlay) {
  const wasOpen = overlay.classList.contains('open');
  overlay.classList.remove('open');
  const opener = openers.get(overlay);
  openers.delete(overlay);
  if (wasOpen && opener?.isConnected) opener.focus();
}
