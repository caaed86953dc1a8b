// Page start-up: binds every handler once, then draws the page from the store.
import { migrateLegacyDevicesToClients } from './records/migration.js';
import { keepUnreadTexts, repairRepeatedIds } from './records/start-checks.js';
import { printServiceSchedule } from './documents/service-schedule.js';
import { handleListClick, renderDevices } from './device-list.js';
import { bindClientPanel, renderClientSelect } from './client-panel.js';
import { bindDeviceForm, setFormMode } from './device-form.js';
import {
  clearCompanyData,
  handleCompanySubmit,
  hideCompanyForm,
  renderCompanyUI,
  startCompanyEditing,
} from './company-panel.js';
import { installBackup } from './backup/backup.js';
import { handleImportFile } from './backup/restore.js';
import { showMessage, wasSaved } from './messages.js';

const byId = (id) => document.getElementById(id);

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
installBackup(); // "Kopia" binds itself once the document is ready
byId('statusFilter').addEventListener('change', renderDevices);
byId('searchClient').addEventListener('input', renderDevices);
byId('devicesTableBody').addEventListener('click', handleListClick);
bindClientPanel(); // selector, "+ Nowy", "Edytuj", "Usuń" and the client dialog
bindDeviceForm(); // submit, "Anuluj edycję", same-address box, details toggle
byId('printOverdueBtn')?.addEventListener('click', () => printServiceSchedule('overdue'));
byId('printUpcomingBtn')?.addEventListener('click', () => printServiceSchedule('upcoming'));
// Loaded on first use, like the list's own actions, so the page starts without it.
const reportDialog = (name) => () => import('./visit-reports.js').then((module) => module[name]());
byId('reportCancel').addEventListener('click', reportDialog('cancelReport'));
byId('reportGenerate').addEventListener('click', reportDialog('generateReport'));

// ---- Start-up sequence (order matters) ----
renderCompanyUI(); // 1. first of all
// 2. before the selector and the list are drawn: unread text kept aside before any save
// could replace it, each record given an id of its own, then the migration.
const unreadNotice = keepUnreadTexts();
if (unreadNotice) showMessage(unreadNotice);
repairRepeatedIds().forEach(wasSaved);
migrateLegacyDevicesToClients().forEach(wasSaved);
renderClientSelect(''); // 3. no client selected yet
setFormMode('add'); // 4. sets the submit label
renderDevices(); // 5. every stored device, no filter, no search, no client
