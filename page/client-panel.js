// The client card (selector, buttons, read-only displays) and the client dialog.
// The selector's value is the page's current client; nothing else holds it.
import { closeDialog, openDialog } from './dialogs.js';
import { escapeHtml } from './escape-html.js';
import { askConfirm, showMessage, wasSaved } from './messages.js';
import { clientDialogContext, startClientDialog } from './page-state.js';
import { nowMs } from './records/clock.js';
import {
  loadClientById,
  loadClients,
  loadDevices,
  saveClients,
  saveClientsWithDevices,
} from './records/store.js';
import { byLocale, drawEach, isRecord, sameId, textOf } from './records/text.js';
import { clientSearchText, matchesQuery, searchQuery } from './search-match.js';
import { byId } from './dom.js';
/** @import { ClientRecord } from './records/store.js' */

const MSG_PICK_FIRST = 'Najpierw wybierz klienta.';
const MSG_NOT_FOUND = 'Nie znaleziono klienta.';
const MSG_NAME_REQUIRED = 'Uzupełnij pole „Klient”.';
const MSG_EDITED_GONE = 'Nie znaleziono klienta do edycji.';
const MSG_DELETED = 'Klient oraz jego klimatyzacji zostały usunięte.';

// Record fields and the dialog fields that hold them, in the order the record is written.
const DIALOG_FIELDS = Object.entries({
  address: 'clientAddress',
  phone: 'clientPhone',
  email: 'clientEmail',
  nip: 'clientNip',
  notes: 'clientNotes',
});

// The selector's first option, which stands for no client.
const NO_CLIENT_OPTION = '<option value="">— wybierz klienta —</option>';

// The read-only displays: each dialog field but the notes, under its id plus "Display".
const DISPLAYS = DIALOG_FIELDS.filter(([field]) => field !== 'notes').map(([field, id]) => [
  field,
  `${id}Display`,
]);

/**
 * What this panel asks of the rest of the page; handed in by main.js.
 * @typedef {object} ClientPanelPorts
 * @property {() => void} redrawList draws the device list again (selection or units changed)
 */

/** @type {ClientPanelPorts} */
let ports;

function selector() {
  return /** @type {HTMLSelectElement} */ (document.getElementById('clientSelect'));
}

/** @returns {string} the selected client's id as text, '' when none */
export function selectedClientId() {
  return selector()?.value ?? '';
}

/** The stored client the selector points at, or null. */
export function selectedClient() {
  return loadClientById(selectedClientId());
}

/**
 * Rebuilds the selector from the store, sorted by name, with the clients that match
 * the selector's search. With an empty id the current selection is kept; an id that
 * matches no client leaves none selected.
 * @param {string | number} [selectedId]
 */
export function renderClientSelect(selectedId = '') {
  const select = selector();
  if (!select) return;
  const wanted = textOf(selectedId) || select.value;
  const query = searchQuery(byId('clientSearch')?.value);
  // The selected client stays an option whatever the search, so searching never
  // changes the selection.
  const shown = (client) =>
    textOf(client.id) === wanted || matchesQuery(clientSearchText(client), query);
  // Array sort is stable, so equal names keep their stored order.
  const clients = loadClients()
    .filter((client) => isRecord(client) && shown(client))
    .sort((a, b) => byLocale(textOf(a.name), textOf(b.name)));

  select.innerHTML =
    NO_CLIENT_OPTION +
    drawEach(
      clients,
      (client) =>
        `<option value="${escapeHtml(textOf(client.id))}">${escapeHtml(textOf(client.name))}</option>`,
    ).join('');
  if (wanted) select.value = wanted;
  updateClientDisplays();
}

/** What choosing the empty option does: no current client, and the list shows every unit. */
export function chooseNoClient() {
  const select = selector();
  if (select) select.value = '';
  onSelectChange();
}

/** Leaves the page with no current client (empty displays, buttons disabled). */
export function clearClientSelection() {
  const select = selector();
  if (select) select.value = '';
  renderClientSelect('');
}

/** Brings the displays, the two client buttons and a ticked location in line with the selector. */
export function updateClientDisplays() {
  const client = selectedClient();
  for (const [field, id] of DISPLAYS) {
    const display = byId(id);
    if (display) display.value = textOf(client?.[field]);
  }
  for (const id of ['editClientBtn', 'deleteClientBtn']) {
    const button = byId(id);
    if (button) button.disabled = !client;
  }
  if (byId('installLocationSame')?.checked) {
    byId('installLocation').value = textOf(client?.address);
  }
}

/**
 * @param {'new' | 'edit'} mode
 * @param {object | null} [client]
 */
export function openClientModal(mode, client = null) {
  startClientDialog(mode, client ? client.id : null);
  byId('clientModalTitle').textContent = mode === 'edit' ? 'Edytuj klienta' : 'Nowy klient';
  byId('clientName').value = textOf(client?.name);
  for (const [field, id] of DIALOG_FIELDS) byId(id).value = textOf(client?.[field]);
  openDialog(byId('clientModal'), byId('clientName'));
}

export function closeClientModal() {
  closeDialog(byId('clientModal'));
}

/** The selected stored client, or null after telling the user why there is none. */
function requireSelectedClient() {
  const id = selectedClientId();
  if (!id) {
    showMessage(MSG_PICK_FIRST);
    return null;
  }
  const client = loadClientById(id);
  if (!client) showMessage(MSG_NOT_FOUND);
  return client;
}

function onEditClient() {
  const client = requireSelectedClient();
  if (client) openClientModal('edit', client);
}

async function onDeleteClient() {
  const client = requireSelectedClient();
  if (!client) return;
  const id = selectedClientId();
  const ownsUnit = (device) => isRecord(device) && textOf(device.clientId) === id;
  const unitCount = loadDevices().filter(ownsUnit).length;
  const name = textOf(client.name);
  const question =
    unitCount > 0
      ? `Klient „${name}” ma przypisane urządzenia (${unitCount}).` +
        '\n\nUsunąć klienta wraz z jego klimatyzacjami?'
      : `Usunąć klienta „${name}”?`;
  if (!(await askConfirm(question))) return;

  // Lists are loaded again after the answer, so nothing saved meanwhile is overwritten.
  const clients = loadClients().filter((c) => !(isRecord(c) && sameId(c.id, id)));
  const devices = loadDevices();
  // The client and its units go together or not at all; a refused save changes nothing.
  const result = await (devices.some(ownsUnit)
    ? saveClientsWithDevices({ clients, devices: devices.filter((device) => !ownsUnit(device)) })
    : saveClients(clients));
  if (!wasSaved(result)) return;
  // No client selected: the placeholder shows rather than a blank selector.
  clearClientSelection();
  ports.redrawList();
  showMessage(MSG_DELETED);
}

async function onSaveClient() {
  const name = byId('clientName').value.trim();
  if (!name) {
    showMessage(MSG_NAME_REQUIRED);
    return;
  }
  const { mode, clientId } = clientDialogContext();
  const editing = mode === 'edit' && clientId != null;
  // The dialog's fields are filled in below, in record order.
  const record = /** @type {ClientRecord} */ ({ id: editing ? clientId : nowMs(), name });
  for (const [field, id] of DIALOG_FIELDS) record[field] = byId(id).value.trim();

  const clients = loadClients();
  if (mode === 'edit') {
    const index = clients.findIndex((c) => isRecord(c) && sameId(c.id, record.id));
    if (index < 0) {
      showMessage(MSG_EDITED_GONE);
      return;
    }
    clients[index] = record;
  } else {
    clients.push(record);
  }
  // A refused save keeps the dialog open with what was typed.
  if (!wasSaved(await saveClients(clients))) return;
  closeClientModal();
  renderClientSelect(textOf(record.id));
}

function onSelectChange() {
  updateClientDisplays();
  ports.redrawList();
}

/**
 * Binds the client card and the client dialog; called once at start-up.
 * @param {ClientPanelPorts} given
 */
export function bindClientPanel(given) {
  ports = given;
  selector().addEventListener('change', onSelectChange);
  byId('clientSearch').addEventListener('input', () => renderClientSelect(''));
  byId('newClientBtn').addEventListener('click', () => openClientModal('new', null));
  byId('editClientBtn').addEventListener('click', onEditClient);
  byId('deleteClientBtn').addEventListener('click', onDeleteClient);
  byId('clientCancel').addEventListener('click', closeClientModal);
  byId('clientSave').addEventListener('click', onSaveClient);
}
