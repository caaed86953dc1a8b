import { textOf } from './records/text.js';

const REPLACEMENTS = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/**
 * Text of a value made safe to stand inside markup (element text or a quoted attribute).
 * Empty, missing or false values, the number 0 included, give empty text.
 * @param {unknown} str
 * @returns {string}
 */
export function escapeHtml(str) {
  if (!str) return '';
  return textOf(str).replace(/[&<>"']/g, (ch) => REPLACEMENTS[ch]);
}
