// File services of the host: only whole-file writes into folders the user chose.
import { invoke } from './core.js';

const CHUNK = 0x8000;

/**
 * Base64 of the bytes, built in chunks so large files stay within argument limits.
 * @param {Uint8Array} bytes
 */
export function toBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += CHUNK) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + CHUNK));
  }
  return btoa(binary);
}

/**
 * Replaces the whole content of the file at `path` (created when missing).
 * @param {string} path absolute path directly inside a chosen folder
 * @param {Uint8Array | ArrayBuffer | ArrayLike<number>} bytes
 * @returns {Promise<void>} rejects with the host's error text
 */
export async function writeFileBytes(path, bytes) {
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes ?? []);
  await invoke('fs.writeFile', { path, bytes: toBase64(view) });
}
