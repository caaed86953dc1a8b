// "Work under way" over the whole page, for work that holds the page for seconds (the
// restore of a large backup): the user sees that something is happening, and no click
// reaches a record that the work is about to replace.

const OVERLAY_ID = 'busyOverlay';
const TEXT_ID = 'busyText';
/** A page that draws no frames (a hidden window) goes on after this all the same. */
const NO_FRAME_MS = 200;

/** Resolves once a frame has been drawn since the call, or after NO_FRAME_MS. */
function afterPaint() {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, NO_FRAME_MS);
    // The frame is drawn between its callback and the next task.
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(fallback);
        resolve();
      }, 0),
    );
  });
}

/**
 * Shows `text` over the page; resolves once it can be seen, so work that holds the
 * page's thread afterwards starts behind it.
 * @param {string} text
 * @returns {Promise<void>}
 */
export function showBusy(text) {
  const overlay = document.getElementById(OVERLAY_ID);
  if (!overlay) return Promise.resolve();
  document.getElementById(TEXT_ID).textContent = text;
  overlay.hidden = false;
  document.body.setAttribute('aria-busy', 'true');
  return afterPaint();
}

/** Takes the busy state away; nothing happens when none is shown. */
export function hideBusy() {
  const overlay = document.getElementById(OVERLAY_ID);
  if (overlay) overlay.hidden = true;
  document.body.removeAttribute('aria-busy');
}
