// A small disk of its own on a folder (a tmpfs), for tests of what the program does when
// its disk runs out: mounting needs root, so a machine without it skips them with the reason.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';

/**
 * Mounts a fresh tmpfs of `size` (as mount takes it: "8m") on `folder`, made when missing;
 * '' once mounted, else the reason this machine cannot.
 * @param {string} folder
 * @param {string} size
 */
export function mountSmallDisk(folder, size) {
  mkdirSync(folder, { recursive: true });
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', `size=${size},mode=0700`, 'tmpfs', folder], {
      stdio: 'pipe',
    });
    return '';
  } catch (error) {
    return `cannot mount a tmpfs here (root only): ${String(error).split('\n')[0]}`;
  }
}
