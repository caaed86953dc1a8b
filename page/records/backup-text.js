// A backup file's bytes as text. The program writes UTF-8 without a byte order mark; an
// editor that saves the file again may add one, or write UTF-16 with its mark. Any other
// encoding (windows-1250, Notepad's "ANSI") would turn Polish letters into replacement
// characters that a restore then stores as if they were the records, so it is refused.

/** @type {Array<[number[], string]>} byte order marks and what they announce */
const MARKS = [
  [[0xef, 0xbb, 0xbf], 'utf-8'],
  [[0xff, 0xfe], 'utf-16le'],
  [[0xfe, 0xff], 'utf-16be'],
];

/**
 * The text of a backup file's bytes, or null when they are no such text: not UTF-8, nor
 * UTF-16 behind its byte order mark. The mark is no part of the text.
 * @param {Uint8Array} bytes
 * @returns {string | null}
 */
export function decodeBackupBytes(bytes) {
  const marked = MARKS.find(([mark]) => mark.every((byte, i) => bytes[i] === byte));
  try {
    return new TextDecoder(marked ? marked[1] : 'utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}
