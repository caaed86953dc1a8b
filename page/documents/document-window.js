// The usual "blank window, one write, print" hand-over of a finished
// document; under the print routing the window is a virtual one.

/**
 * Opens a blank window and writes the whole document into it at once.
 * @param {string} html
 * @returns {Window | null} null when no window was given
 */
export function handOverDocument(html) {
  const win = window.open('', '_blank');
  if (!win) return null;
  win.document.open();
  win.document.write(html);
  win.document.close();
  win.focus();
  return win;
}

/** Asks a handed-over window to print; a failure is only logged. */
export function requestPrint(win) {
  try {
    win.print();
  } catch (error) {
    console.error(error);
  }
}
