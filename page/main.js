// Page start-up: binds every handler once, then draws the page from the store.
//
// Data flows one way. The record layer answers every save with a result; a panel that
// saved draws its own card again and asks for anything else through the callbacks
// handed in below, so no panel imports another to redraw it.
import { migrateLegacyDevicesToClients } from './records/migration.js';
import { openRecordStore } from './records/open-store.js';
import { keepUnreadTexts, repairRepeatedIds } from './records/start-checks.js';
import { loadClients, loadDevices, moveUnreadTextsOut, whileWriting } from './records/store.js';
import { printServiceSchedule } from './documents/service-schedule.js';
import { printLeakCheckSchedule } from './documents/leak-check-schedule.js';
import { namePrintsWith } from './documents/print-routing.js';
import { hostBridgePresent } from './bridge/core.js';
import { nameNextPrint } from './bridge/printing.js';
import { handleHeadingClick, handleListClick, renderDevices } from './device-list.js';
import {
  bindClientPanel,
  chooseNoClient,
  clearClientSelection,
  renderClientSelect,
  selectedClient,
} from './client-panel.js';
import { bindDeviceForm, setFormMode } from './device-form.js';
import {
  clearCompanyData,
  handleCompanySubmit,
  hideCompanyForm,
  renderCompanyUI,
  startCompanyEditing,
} from './company-panel.js';
import { bindVisitReports } from './visit-reports.js';
import { installBackup } from './backup/backup.js';
import { handleImportFile } from './backup/restore.js';
import { bindSafetyCopies, keepDailySafetyCopy } from './backup/safety-copies.js';
import { showStoreStatus } from './backup/store-status.js';
import { keepUnreadTextsInFiles } from './backup/unread-text-files.js';
import { askDataFolderEarly, watchDataFolder } from './backup/data-folder-watch.js';
import { exportCalendar, exportSpreadsheet } from './interchange/exports.js';
import { bindSheetImport } from './interchange/sheet-import.js';
import { showMessage, wasSaved } from './messages.js';
import { keepDateFieldsTyped } from './date-fields.js';
import { byId } from './dom.js';

/** Every save or selection change that shows in the list draws it again through this. */
const redrawList = () => renderDevices();

// ---- The store ----
// Read once, before anything is bound or drawn: every view draws from what it read, and
// no handler may save before it is there.
// The host checks its data folder meanwhile (host only).
const dataFolderAsked = askDataFolderEarly();
const storeNotice = await openRecordStore();
// Marked while a save is under way: closing the window waits for it (the host looks).
whileWriting((writing) => document.documentElement.toggleAttribute('data-saving', writing));

// ---- Bindings ----
// Each panel binds its handlers here, one line per element and event.
// Dialogs open and close only through their own buttons (class "open" on the overlay);
// deliberately no backdrop-click or Escape handlers.
byId('companyEditBtn').addEventListener('click', startCompanyEditing);
byId('companyHideBtn').addEventListener('click', hideCompanyForm);
byId('companyClearBtn').addEventListener('click', clearCompanyData);
byId('companyForm').addEventListener('submit', handleCompanySubmit);
byId('importBtn').addEventListener('click', () => byId('importFile').click());
byId('importFile').addEventListener('change', handleImportFile);
// The register's files for the user's calendar and spreadsheet, and a spreadsheet read in.
byId('calendarExportBtn').addEventListener('click', () => exportCalendar().catch(console.error));
byId('sheetExportBtn').addEventListener('click', () => exportSpreadsheet().catch(console.error));
bindSheetImport({ redrawList, redrawClients: () => renderClientSelect('') });
bindSafetyCopies(); // host only: "Kopie automatyczne" and its dialog
installBackup(); // "Kopia" binds itself once the document is ready
byId('statusFilter').addEventListener('change', redrawList);
byId('searchClient').addEventListener('input', redrawList);
byId('devicesTableBody').addEventListener('click', handleListClick);
byId('devicesTableHead').addEventListener('click', handleHeadingClick); // sortable columns
// The list's notice of the selected client: its button lets go of the selection, as
// choosing the empty option does, and leaves the keyboard in the list's search.
byId('listClientClear').addEventListener('click', () => {
  chooseNoClient();
  byId('searchClient').focus();
});
bindClientPanel({ redrawList }); // selector, "+ Nowy", "Edytuj", "Usuń" and the client dialog
bindDeviceForm({
  redrawList,
  selectClient: renderClientSelect,
  clearClient: clearClientSelection,
  currentClient: selectedClient,
}); // submit, "Anuluj edycję", same-address box, details toggle
bindVisitReports({ redrawList }); // the report dialog's "Anuluj" and "Generuj i drukuj"
keepDateFieldsTyped(); // full years on leaving a date field; in the host, no calendar over the keys
byId('printOverdueBtn')?.addEventListener('click', () => printServiceSchedule('overdue'));
byId('printUpcomingBtn')?.addEventListener('click', () => printServiceSchedule('upcoming'));
byId('printLeakChecksBtn')?.addEventListener('click', printLeakCheckSchedule);
// In the host, a print to a file suggests the document's own name, not the last one used.
namePrintsWith((fileName) => (hostBridgePresent() ? nameNextPrint(fileName) : undefined));

// ---- Start-up sequence (order matters) ----
renderCompanyUI(); // 1. first of all
if (storeNotice) showMessage(storeNotice);
// 2. before the selector and the list are drawn: saves refused while the data folder
// cannot take them (host only), unread text kept aside before any save could replace
// it, each record given an id of its own, then the migration.
await watchDataFolder({ redrawList }, dataFolderAsked);
keepUnreadTextsInFiles(); // host only: beside the safety copies, not in the store
const unreadNotice = await keepUnreadTexts();
if (unreadNotice) showMessage(unreadNotice);
await moveUnreadTextsOut(); // host only: what the store kept of such text goes there too
// The lists are parsed once for both (a large register takes a while to parse): the
// repair changes them only where it saves them, so unless a save of it was refused they
// are what the store holds.
const lists = { devices: loadDevices(), clients: loadClients() };
const repairRefused = await repairRepeatedIds({ lists });
repairRefused.forEach(wasSaved);
(await migrateLegacyDevicesToClients(repairRefused.length ? {} : { lists })).forEach(wasSaved);
renderClientSelect(''); // 3. no client selected yet
setFormMode('add'); // 4. sets the submit label
renderDevices(); // 5. every stored device, no filter, no search, no client
showStoreStatus(); // 6. the backup folder and the fill level, kept up after every save
// 7. start-up done: today's safety copy (host only) runs on without holding the page.
keepDailySafetyCopy();
// The page's load event does not wait for the store: this marks the page as started.
document.documentElement.dataset.started = '';
