// How the web view counts the page's local storage against its quota: the figures the
// page's fill level is computed with, checked by filling the store to the last byte.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startHost } from '../support/host.js';
// The quota per origin in bytes, first measured on WebKitGTK 2.4x (webkit2gtk-4.1,
// Debian 12) by halving between a value that fits and one that is refused; the page's
// fill level counts with these same figures.
import { QUOTA_BYTES, storedBytes } from '../../page/records/storage-quota.js';

let host;
before(async () => {
  host = await startHost();
});
after(() => host?.kill());

/**
 * Stores, in an otherwise empty store, `lead` followed by ASCII letters up to `length`
 * characters under `key`: true when the store takes it, false when it refuses for lack
 * of room.
 */
function fits(key, lead, length) {
  return host.eval(`
    const lead = ${JSON.stringify(lead)};
    localStorage.clear();
    try {
      localStorage.setItem(${JSON.stringify(key)}, lead + 'x'.repeat(${length} - lead.length));
      return true;
    } catch (error) {
      if (error.name !== 'QuotaExceededError') throw error;
      return false;
    } finally {
      localStorage.clear();
    }
  `);
}

test('a value with a character above U+00FF counts 2 bytes a character, else 1; keys too', async () => {
  const cases = [
    // [what, key, lead of the value, bytes a character of the key, of the value]
    ['ASCII', 'q', '', 1, 1],
    ['Latin-1 letters', 'q', 'óÓ', 1, 1],
    ['one Polish letter', 'q', 'ą', 1, 2],
    ['a long ASCII key', 'k'.repeat(1000), '', 1, 1],
    ['a key with Polish letters', 'ł'.repeat(1000), '', 2, 1],
  ];
  for (const [what, key, lead, keyUnit, valueUnit] of cases) {
    // The longest value that leaves no room for one more character.
    const longest = Math.floor((QUOTA_BYTES - key.length * keyUnit) / valueUnit);
    assert.equal(await fits(key, lead, longest), true, `${what}: ${longest} characters fit`);
    assert.equal(await fits(key, lead, longest + 1), false, `${what}: one more is refused`);
    // The page's count agrees: the longest is within the quota, one more is not.
    const pageCount = (length) =>
      storedBytes(key) + storedBytes(lead + 'x'.repeat(length - lead.length));
    assert.ok(pageCount(longest) <= QUOTA_BYTES, `${what}: counted within the quota`);
    assert.ok(pageCount(longest + 1) > QUOTA_BYTES, `${what}: one more counted over it`);
  }
});
