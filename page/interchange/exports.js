// "Kalendarz (.ics)" and "Eksport do arkusza (CSV)": the register's files for the user's
// calendar and spreadsheet, written into a folder the user chooses (inside the host) or
// downloaded (in a plain browser).
import { hostBridgePresent } from '../bridge/core.js';
import { hostReasonText } from '../host-reasons.js';
import { showMessage } from '../messages.js';
import { nowMs, today } from '../records/clock.js';
import { csvText } from '../records/csv.js';
import { buildCalendar, calendarEvents, calendarFileName } from '../records/icalendar.js';
import { clientRows, deviceRows } from '../records/spreadsheet.js';
import { loadClients, loadDevices } from '../records/store.js';
import { formatDate } from '../records/calendar.js';
import { chooseFolder, offerDownload, writeIntoFolder } from '../save-files.js';
/** @import { OutputFile } from '../save-files.js' */

const PICKER_TITLE = 'Wybierz folder na zapisywane pliki';
const FAILURE_TEXT = '❌ Nie udało się zapisać pliku w wybranym folderze.';
const NO_DATES_TEXT =
  'Żadna klimatyzacja nie ma jeszcze terminu następnego przeglądu: kalendarz byłby pusty.';
const CALENDAR_TYPE = 'text/calendar;charset=utf-8';
const CSV_TYPE = 'text/csv;charset=utf-8';

const encode = (text) => new TextEncoder().encode(text);

/**
 * Hands the files to the user: downloads in a browser; inside the host, into a folder
 * chosen now, then a message naming the folder and the files.
 * @param {OutputFile[]} files
 */
async function handOver(files) {
  if (!hostBridgePresent()) {
    files.forEach(offerDownload);
    return;
  }
  try {
    const folder = await chooseFolder(PICKER_TITLE);
    if (folder === '') return; // cancelled: nothing written, nothing shown
    await writeIntoFolder(folder, files);
    const names = files.map(({ name }) => name).join('\n');
    const heading = files.length === 1 ? 'Plik zapisany' : 'Pliki zapisane';
    showMessage(`${heading} w folderze:\n${folder}\n\n${names}`);
  } catch (error) {
    console.error(error);
    showMessage(`${FAILURE_TEXT}\n\nSzczegóły: ${hostReasonText(error)}`);
  }
}

/** "Kalendarz (.ics)": the next service of every unit that has one. */
export async function exportCalendar() {
  const now = new Date(nowMs());
  const devices = loadDevices();
  const clients = loadClients();
  if (calendarEvents(devices, clients, today()).length === 0) {
    showMessage(NO_DATES_TEXT);
    return;
  }
  const text = buildCalendar(devices, clients, now);
  await handOver([{ name: calendarFileName(now), bytes: encode(text), type: CALENDAR_TYPE }]);
}

/** "Eksport do arkusza (CSV)": the clients' file and the units' file. */
export async function exportSpreadsheet() {
  const day = today();
  const clients = loadClients();
  const date = formatDate(day);
  await handOver([
    { name: `klienci_${date}.csv`, bytes: encode(csvText(clientRows(clients))), type: CSV_TYPE },
    {
      name: `urzadzenia_${date}.csv`,
      bytes: encode(csvText(deviceRows(loadDevices(), clients, day))),
      type: CSV_TYPE,
    },
  ]);
}
