// Under the backup buttons: the remembered backup folder (host only) and how full the
// store is. Both follow every save the store takes.
import { hostBridgePresent } from '../bridge/core.js';
import { showMessage } from '../messages.js';
import { FILLING_PERCENT, NEARLY_FULL_PERCENT } from '../records/storage-quota.js';
import { storeRoom } from '../records/store-room.js';
import { afterEverySave, loadBackupFolder } from '../records/store.js';
/** @import { StoreRoom } from '../records/store-room.js' */

const MEGABYTE = 1024 * 1024;
const GIGABYTE = 1024 * MEGABYTE;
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
 * The room a store has, as the user reads it: whole megabytes below a gigabyte, else
 * gigabytes (with a decimal below ten).
 * @param {number} bytes
 */
function roomText(bytes) {
  if (bytes < GIGABYTE) return `${megabytes(bytes, 0)} MB`;
  const gigabytes = bytes / GIGABYTE;
  return `${gigabytes.toFixed(gigabytes < 10 ? 1 : 0).replace('.', ',')} GB`;
}

/**
 * The fill level's line and how it looks, for a store taking `usedBytes` of
 * `capacityBytes`; without a capacity, only what it takes. The disk's free room is named
 * beside the room where the two read differently, so a disk that sets the limit shows.
 * @param {StoreRoom} room
 * @returns {{ percent: number, text: string, level: '' | 'filling' | 'nearly-full' }}
 */
function fillLevel({ usedBytes, capacityBytes, freeDiskBytes }) {
  if (capacityBytes === null) {
    return { percent: 0, text: `Dane: ${megabytes(usedBytes, 1)} MB`, level: '' };
  }
  const percent = Math.floor((usedBytes * 100) / capacityBytes);
  const room = roomText(capacityBytes);
  let text = `Dane: ${megabytes(usedBytes, 1)} MB z ok. ${room} (${percent}%)`;
  if (freeDiskBytes !== null && roomText(freeDiskBytes) !== room) {
    text += `, na dysku wolne ok. ${roomText(freeDiskBytes)}`;
  }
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

/**
 * @param {number} percent
 * @param {StoreRoom} room
 */
function fillingMessage(percent, { byDisk, freeDiskBytes }) {
  const text =
    `Pamięć na dane jest zapełniona w ${percent}%. ` +
    'Zrób kopię przyciskiem „Kopia”, zanim zabraknie miejsca na nowe wpisy.';
  // A copy frees nothing on a full disk: the user has to make room on it.
  if (!byDisk || freeDiskBytes === null) return text;
  return (
    `${text} Na dysku z danymi programu zostało tylko ok. ${roomText(freeDiskBytes)} ` +
    'wolnego miejsca: usuń z niego niepotrzebne pliki.'
  );
}

/** Counts the drawings asked for, so that only the latest one draws. */
let fillDrawings = 0;

async function renderFillLevel() {
  const line = document.getElementById('storeFillLine');
  if (!line) return;
  const drawing = ++fillDrawings;
  const room = await storeRoom();
  if (drawing !== fillDrawings) return; // a later save asked again meanwhile
  const { percent, text, level } = fillLevel(room);
  line.textContent = text;
  line.className = level ? `small fill-${level}` : 'small';
  if (level && !fillingTold) {
    fillingTold = true;
    showMessage(fillingMessage(percent, room));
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
    renderFillLevel().catch(console.error);
  };
  render();
  afterEverySave(render);
}
