import { textOf } from './records/text.js';

const REPLACEMENTS = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/**
 * The text a page shows for a stored value: empty, missing or false values, the number 0
 * included, show nothing.
 * @param {unknown} value
 * @returns {string}
 */
export function shownText(value) {
  return value ? textOf(value) : '';
}

/**
 * Text of a value, as shownText gives it, made safe to stand inside markup (element text
 * or a quoted attribute).
 * @param {unknown} str
 * @returns {string}
 */
export function escapeHtml(str) {
  return escapeText(shownText(str));
}

const UNSAFE = /[&<>"']/;
const UNSAFE_ALL = /[&<>"']/g;

/**
 * A text made safe to stand inside markup. Most texts need nothing: those are only read.
 * @param {string} text
 * @returns {string}
 */
export function escapeText(text) {
  return UNSAFE.test(text) ? text.replace(UNSAFE_ALL, (ch) => REPLACEMENTS[ch]) : text;
}
