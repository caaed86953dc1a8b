// How the page's search fields match: the typed text, trimmed and lower-cased, must
// occur as a plain substring of the lower-cased text searched. Letters with diacritics
// are not folded, so "wisn" does not find "Wiśniewska". The list's search and the client
// selector's search both match this way, over the same client fields.
import { textOf } from './records/text.js';

/**
 * The typed text as the searches look for it.
 * @param {unknown} typed
 */
export function searchQuery(typed) {
  return textOf(typed).trim().toLowerCase();
}

/**
 * A client's searchable fields joined by single blanks, so a query may run across two
 * of them; a missing client or field gives empty parts. Not yet lower-cased.
 * @param {Record<string, unknown> | null | undefined} client
 */
export function clientSearchText(client) {
  return (
    textOf(client?.name) +
    ' ' +
    textOf(client?.address) +
    ' ' +
    textOf(client?.phone) +
    ' ' +
    textOf(client?.email)
  );
}

/**
 * Whether `text` holds the query (from searchQuery); an empty query matches everything.
 * @param {string} text
 * @param {string} query
 */
export function matchesQuery(text, query) {
  return query === '' || text.toLowerCase().includes(query);
}
