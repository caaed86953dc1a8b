// Page start-up: binds every handler once, then draws the page from the store.
import { migrateLegacyDevicesToClients } from './records/migration.js';

const byId = (id) => document.getElementById(id);

// ---- Bindings ----
// Each panel binds its handlers here, one line per element and event.
// Dialogs open and close only through their own buttons (class "open" on the overlay);
// deliberately no backdrop-click or Escape handlers.

// ---- Start-up sequence (order matters) ----
// 1. renderCompanyUI() joins here.
migrateLegacyDevicesToClients(); // 2. before the selector and the list are drawn
// 3. renderClientSelect('') joins here.
// 4. setFormMode('add') joins here.
// 5. renderDevices() joins here.
