/** @import { SaveResult } from './records/store.js' */
import { textOf } from './records/text.js';

/**
 * Shows a plain-text message. Inside the host alert returns at once, so nothing waits on it.
 * @param {unknown} text
 */
export function showMessage(text) {
  window.alert(textOf(text));
}

/**
 * Asks a yes/no question. The host's confirm answers with a promise, a browser's with a
 * boolean; both end up as a promise of a boolean, and a failed dialog counts as "no".
 * @param {string} question
 * @returns {Promise<boolean>}
 */
export function askConfirm(question) {
  return Promise.resolve(window.confirm(question)).then(Boolean, () => false);
}

/**
 * Tells the user when the store refused a save; the caller goes on only when it was
 * saved, so a refused save is never treated as done.
 * @param {SaveResult} result
 * @returns {boolean} whether the save went through
 */
export function wasSaved(result) {
  if (!result.ok) showMessage(result.message);
  return result.ok;
}
