// Under the backup buttons: the remembered backup folder (host only) and how full the
// store is. Both follow every save the store takes.
import { hostBridgePresent } from '../bridge/core.js';
import { showMessage } from '../messages.js';
import {
  FILLING_PERCENT,
  NEARLY_FULL_PERCENT,
  QUOTA_BYTES,
  entriesBytes,
} from '../records/storage-quota.js';
import { afterEverySave, loadBackupFolder, storedTexts } from '../records/store.js';

const MEGABYTE = 1024 * 1024;
const NO_FOLDER_TEXT = 'Folder kopii nie jest wybrany.';
const NEARLY_FULL_TEXT = 'nowe wpisy mogą wkrótce zostać odrzucone';

// Told once a start, whatever the level does afterwards.
let fillingTold = false;

/**
 * Megabytes with a decimal comma and `decimals` places.
 * @param {number} bytes
 * @param {number} decimals
 */
const megabytes = (bytes, decimals) => (bytes / MEGABYTE).toFixed(decimals).replace('.', ',');

/**
 * The fill level's line and how it looks, for a store taking `bytes`.
 * @param {number} bytes
 * @returns {{ percent: number, text: string, level: '' | 'filling' | 'nearly-full' }}
 */
function fillLevel(bytes) {
  const percent = Math.floor((bytes * 100) / QUOTA_BYTES);
  let text = `Dane: ${megabytes(bytes, 1)} MB z ok. ${megabytes(QUOTA_BYTES, 0)} MB (${percent}%)`;
  if (percent >= NEARLY_FULL_PERCENT) text += ` – ${NEARLY_FULL_TEXT}.`;
  const level =
    percent >= NEARLY_FULL_PERCENT ? 'nearly-full' : percent >= FILLING_PERCENT ? 'filling' : '';
  return { percent, text, level };
}

/**
 * A file's size as the user reads it: kilobytes below a megabyte, else megabytes.
 * @param {number} bytes
 */
export function sizeText(bytes) {
  if (bytes < MEGABYTE) return `${Math.max(1, Math.round(bytes / 1024))} KB`;
  return `${megabytes(bytes, 1)} MB`;
}

/** @param {number} percent */
function fillingMessage(percent) {
  return (
    `Pamięć na dane jest zapełniona w ${percent}%. ` +
    'Zrób kopię przyciskiem „Kopia”, zanim zabraknie miejsca na nowe wpisy.'
  );
}

function renderFillLevel() {
  const line = document.getElementById('storeFillLine');
  if (!line) return;
  const { percent, text, level } = fillLevel(entriesBytes(storedTexts()));
  line.textContent = text;
  line.className = level ? `small fill-${level}` : 'small';
  if (level && !fillingTold) {
    fillingTold = true;
    showMessage(fillingMessage(percent));
  }
}

function renderBackupFolder() {
  const line = document.getElementById('backupFolderLine');
  if (!line) return;
  line.hidden = !hostBridgePresent();
  const folder = loadBackupFolder();
  line.textContent = folder ? `Folder kopii: ${folder}` : NO_FOLDER_TEXT;
}

/** Draws both lines now and after every save from now on. */
export function showStoreStatus() {
  const render = () => {
    renderBackupFolder();
    renderFillLevel();
  };
  render();
  afterEverySave(render);
}
