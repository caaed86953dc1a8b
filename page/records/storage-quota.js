// How full a localStorage store is, counted the way the web view counts it against its
// quota. (The records live in IndexedDB now, whose room the web view reports itself:
// store-room.js.)
//
// Measured on the real host (WebKitGTK, webkit2gtk-4.1, Debian 12) by filling an empty
// store until it refused one more character (tests/host-e2e/storage-quota.test.js): the
// quota is 5 MiB per origin; a key or value holding any character above U+00FF costs 2
// bytes a character, any other 1 byte a character; keys count like values.
export const QUOTA_BYTES = 5 * 1024 * 1024;
const WIDE_CHARACTER = /[\u0100-\uffff]/;

/** The level from which the user is told to make a copy, in whole percent. */
export const FILLING_PERCENT = 80;
/** The level from which new records may soon be refused, in whole percent. */
export const NEARLY_FULL_PERCENT = 95;

/**
 * Bytes one stored text takes.
 * @param {string} text
 */
export function storedBytes(text) {
  return text.length * (WIDE_CHARACTER.test(text) ? 2 : 1);
}

/**
 * Bytes a store holding exactly these keys and texts would take.
 * @param {Iterable<[string, string]>} entries
 */
export function entriesBytes(entries) {
  let total = 0;
  for (const [key, text] of entries) total += storedBytes(key) + storedBytes(text);
  return total;
}

/**
 * Whether an error thrown by the store means it has no room left.
 * @param {unknown} error
 */
export function isQuotaError(error) {
  return (
    error instanceof DOMException && (error.name === 'QuotaExceededError' || error.code === 22)
  );
}
