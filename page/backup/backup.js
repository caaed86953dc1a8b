// Backup of the whole store as one JSON file: inside the host into a remembered folder,
// in a plain browser as a download.
import { hostBridgePresent } from '../bridge/core.js';
import { hostReasonText, isFolderNotChosen } from '../host-reasons.js';
import { showMessage } from '../messages.js';
import { localStamp, nowMs } from '../records/clock.js';
import { loadBackupFolder, saveBackupFolder } from '../records/store.js';
import { snapshotStore } from '../records/whole-store.js';
import { chooseFolder, offerDownload, writeIntoFolder } from '../save-files.js';

const JSON_TYPE = 'application/json;charset=utf-8';
const PICKER_TITLE = 'Wybierz folder na kopie zapasowe';
const FAILURE_TEXT = '❌ Nie udało się zapisać kopii w wybranym folderze.';
const NOT_REMEMBERED_TEXT =
  'Nie udało się zapamiętać tego folderu: przy następnej kopii trzeba go wybrać ponownie.';

/**
 * "kopia_YYYY-MM-DD_HH-MM-SS.json" in local time.
 * @param {Date} when
 */
export function backupFileName(when) {
  return `kopia_${localStamp(when)}.json`;
}

/**
 * Asks for the backup folder, opening at the remembered one, and remembers the choice.
 * @param {string} remembered
 * @returns {Promise<{ folder: string, notRemembered: string }>} folder '' when cancelled
 */
async function chooseBackupFolder(remembered) {
  const folder = await chooseFolder(PICKER_TITLE, remembered);
  if (folder === '' || folder === remembered) return { folder, notRemembered: '' };
  // Remembered before writing, so a failed write still keeps the choice.
  const saved = await saveBackupFolder(folder);
  if (saved.ok) return { folder, notRemembered: '' };
  console.error(saved.reason);
  return { folder, notRemembered: `\n${NOT_REMEMBERED_TEXT}` };
}

/**
 * @param {Uint8Array} bytes
 * @param {string} name
 * @param {boolean} forceChoose
 */
async function saveInHost(bytes, name, forceChoose) {
  // A full store must not stop the backup, which is exactly what the user needs then.
  let notRemembered = '';
  try {
    const remembered = loadBackupFolder();
    let folder = remembered;
    if (forceChoose || folder === '') {
      ({ folder, notRemembered } = await chooseBackupFolder(remembered));
      if (folder === '') return; // cancelled: nothing stored, nothing written
    }
    const file = { name, bytes, type: JSON_TYPE };
    try {
      await writeIntoFolder(folder, [file]);
    } catch (error) {
      // The host lets the program write only into folders chosen since it started: a
      // folder remembered from an earlier run is confirmed once in the chooser, opened
      // there, and the copy is written.
      if (!isFolderNotChosen(error) || folder !== remembered || forceChoose) throw error;
      ({ folder, notRemembered } = await chooseBackupFolder(remembered));
      if (folder === '') return;
      await writeIntoFolder(folder, [file]);
    }
    showMessage(`Kopia zapisana w folderze:\n${folder}\n\nPlik: ${name}${notRemembered}`);
  } catch (error) {
    console.error(error);
    showMessage(`${FAILURE_TEXT}\n\nSzczegóły: ${hostReasonText(error)}${notRemembered}`);
  }
}

/**
 * The backup file of the store as it is now: its name for this moment and its bytes
 * (UTF-8 JSON, two-space indent, no byte order mark). Every copy of the store is this.
 * @returns {{ name: string, bytes: Uint8Array }}
 */
export function takeBackup() {
  const snapshot = snapshotStore();
  const name = backupFileName(new Date(nowMs()));
  return { name, bytes: new TextEncoder().encode(JSON.stringify(snapshot, null, 2)) };
}

/**
 * Writes every key of the store into one backup file.
 * @param {boolean} [forceChoose] ask for the folder even when one is remembered
 * @returns {Promise<void>}
 */
export async function selvorkSaveBackup(forceChoose = false) {
  const { name, bytes } = takeBackup(); // before a folder is chosen, so a first backup lacks it
  if (hostBridgePresent()) {
    await saveInHost(bytes, name, Boolean(forceChoose));
  } else {
    offerDownload({ name, bytes, type: JSON_TYPE });
  }
}

/**
 * "Kopia": Shift+click asks for the folder again. "Zmień folder" (host only) always asks,
 * the same backup as Shift+click. Property handlers replace any earlier ones.
 */
function bindExportButton() {
  const run = (forceChoose) => selvorkSaveBackup(forceChoose).catch((e) => console.error(e));
  const button = document.getElementById('exportBtn');
  if (button) {
    button.onclick = (event) => {
      event.preventDefault();
      run(event.shiftKey);
    };
  }
  const change = document.getElementById('changeFolderBtn');
  if (change) {
    change.hidden = !hostBridgePresent();
    change.onclick = (event) => {
      event.preventDefault();
      run(true);
    };
  }
}

/** Publishes the page global and binds "Kopia" once the document is ready. */
export function installBackup() {
  /** @type {any} */ (window).selvorkSaveBackup = selvorkSaveBackup;
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', bindExportButton, { once: true });
  } else {
    bindExportButton();
  }
}
