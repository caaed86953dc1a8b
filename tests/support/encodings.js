// Backup texts as an editor may save them again, for the restore's encoding cases.

// The letters of "Anna Łęcka-Żółw" as windows-1250 (Notepad's "ANSI") writes them.
const WINDOWS_1250 = { Ł: 0xa3, ę: 0xea, Ż: 0xaf, ó: 0xf3, ł: 0xb3 };

/** @param {string} text ASCII and the letters above only */
export const windows1250 = (text) =>
  Buffer.from([...text].map((c) => WINDOWS_1250[c] ?? c.charCodeAt(0)));
/** @param {string} text */
export const utf16le = (text) => Buffer.from(text, 'utf16le');
/** @param {string} text */
export const utf16be = (text) => utf16le(text).swap16();
/**
 * @param {number[]} mark
 * @param {Buffer} bytes
 */
export const withMark = (mark, bytes) => Buffer.concat([Buffer.from(mark), bytes]);
