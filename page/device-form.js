// The device card: adds a unit for the selected client (with its installation
// protocol) or edits the unit picked in the list's details row.
import { openReportPrint } from './documents/visit-report-document.js';
import { showMessage, wasSaved } from './messages.js';
import { deviceBeingEdited, endDeviceEdit, startDeviceEdit } from './page-state.js';
import { typedDateText } from './records/calendar.js';
import { nowMs } from './records/clock.js';
import { assessFgas, fgasFormLine, parseQuantityKg } from './records/fgas.js';
import { newDevice } from './records/new-device.js';
import { loadClientById, loadDevice, saveDevice } from './records/store.js';
import { textOf } from './records/text.js';
import { byId } from './dom.js';

const MSG_REQUIRED = 'Wybierz klienta, Datę montażu i Częstotliwość przeglądu.';
const MSG_SERIALS = 'Wymagane są numery seryjne jednostek wewnętrznej i zewnętrznej.';
const MSG_BAD_INSTALL_DATE = 'Podaj prawidłową datę w polu „Data montażu”.';
const MSG_BAD_FACTORY_CHARGE = 'Podaj fabryczną ilość czynnika w kg, np. 1,10.';
const MSG_UNIT_GONE = 'Nie znaleziono tej klimatyzacji.';

/**
 * The fields the form writes, in record order: [record field, element id, trimmed].
 * The date and the drop-downs are taken as the control gives them.
 * @type {[string, string, boolean][]}
 */
const FORM_FIELDS = [
  ['model', 'model', true],
  ['indoorSerial', 'indoorSerial', true],
  ['outdoorSerial', 'outdoorSerial', true],
  ['location', 'installLocation', true],
  ['installDate', 'installDate', false],
  ['intervalYears', 'intervalYears', false],
  ['warrantyYears', 'warrantyYears', false],
  ['extraGas', 'extraGas', true],
  ['refrigerantType', 'refrigerantType', true],
  ['installLength', 'installLength', true],
  ['heightDiff', 'heightDiff', true],
  ['leakTest', 'leakTest', false],
  ['leakTestPressure', 'leakTestPressure', true],
  ['vacuumTest', 'vacuumTest', false],
  ['vacuumPressure', 'vacuumPressure', true],
  ['pressureCooling', 'pressureCooling', true],
  ['pressureHeating', 'pressureHeating', true],
  ['deviceNotes', 'deviceNotes', true],
  ['factoryCharge', 'factoryCharge', true],
  ['hermeticSystem', 'hermeticSystem', false],
  ['leakDetection', 'leakDetection', false],
];

/** Drop-downs of "nie" and "tak" that read "nie" when the record has no value. */
const YES_NO_FIELDS = ['leakTest', 'vacuumTest', 'hermeticSystem', 'leakDetection'];

// Filled as stored; the drop-downs with defaults of their own are handled apart.
const PLAIN_FIELDS = FORM_FIELDS.filter(
  ([, id]) => !['intervalYears', 'warrantyYears', ...YES_NO_FIELDS].includes(id),
);

/**
 * What the form asks of the rest of the page; handed in by main.js.
 * @typedef {object} DeviceFormPorts
 * @property {() => void} redrawList draws the device list again after a save
 * @property {(clientId: string) => void} selectClient makes a client the current one;
 *   empty text keeps the current one
 * @property {() => void} clearClient leaves the page with no current client
 * @property {() => Record<string, any> | null} currentClient the selected stored client
 */

/** @type {DeviceFormPorts} */
let ports;

function form() {
  return /** @type {HTMLFormElement} */ (document.getElementById('deviceForm'));
}

function scrollToTop() {
  window.scrollTo({ top: 0, behavior: 'smooth' });
}

/**
 * @param {'add' | 'edit'} mode
 * @param {object} [device] the unit being edited
 */
export function setFormMode(mode, device) {
  const editing = mode === 'edit' && device != null;
  if (editing) {
    const client = device.clientId ? loadClientById(device.clientId) : null;
    byId('formTitle').textContent = 'Edytuj parametry klimatyzacji';
    byId('formModeLabel').textContent = `Edycja: ${textOf(client?.name)} – ${textOf(device.model)}`;
    byId('submitBtn').textContent = 'Zapisz zmiany';
  } else {
    byId('formTitle').textContent = 'Parametry klimatyzacji';
    byId('formModeLabel').textContent = '';
    byId('submitBtn').textContent = 'Zapisz klimatyzację';
    endDeviceEdit();
  }
  byId('cancelEditBtn').hidden = !editing;
}

/**
 * Loads a unit into the form and makes its client the current one.
 * @param {object} device
 */
export function fillForm(device) {
  // A unit without a client clears the selection, so the panel never suggests a wrong owner.
  if (device.clientId) ports.selectClient(textOf(device.clientId));
  else ports.clearClient();

  for (const [field, id] of PLAIN_FIELDS) byId(id).value = textOf(device[field]);
  byId('intervalYears').value = textOf(device.intervalYears) || '12';
  byId('warrantyYears').value = device.warrantyYears == null ? '0' : textOf(device.warrantyYears);
  for (const id of YES_NO_FIELDS) byId(id).value = textOf(device[id]) || 'nie';
  byId('installLocationSame').checked = false;
  showFgasLine();
}

/** Returns the form to an empty new unit; the current client stays selected. */
export function clearForm() {
  form().reset();
  byId('intervalYears').value = '12';
  byId('warrantyYears').value = '0';
  ports.selectClient('');
  byId('installLocation').value = '';
  byId('installLocationSame').checked = false;
  // No choice on purpose: "Nie" is preselected only on a fresh page; after a clear
  // a unit saved without a pick stores empty text for both tests.
  byId('leakTest').value = '';
  byId('vacuumTest').value = '';
  showFgasLine();
}

/** The form's fields as a record, in stored order. */
function readForm() {
  const record = { clientId: byId('clientSelect').value };
  for (const [field, id, trimmed] of FORM_FIELDS) {
    const value = byId(id).value;
    record[field] = trimmed ? value.trim() : value;
  }
  return record;
}

/** The unit's charge and leak-check duty as typed so far, under the F-gas fields. */
function showFgasLine() {
  byId('fgasFormLine').textContent = fgasFormLine(assessFgas(readForm(), []));
}

/**
 * Saves the edited unit; false when it is gone or the store refused the write.
 * @returns {Promise<boolean>}
 */
async function saveEdit(fields) {
  const stored = loadDevice(deviceBeingEdited());
  // Deleted meanwhile (with its client, say): keep what was typed rather than drop it.
  if (!stored) {
    showMessage(MSG_UNIT_GONE);
    return false;
  }
  return wasSaved(await saveDevice({ ...stored, ...fields }));
}

async function addDevice(fields) {
  const device = newDevice(fields, nowMs(), nowMs() + 1);
  const report = device.reports[0];
  // A refused save keeps what was typed and prints no protocol for a unit that is not stored.
  if (!wasSaved(await saveDevice(device, { asNew: true }))) return;
  clearForm();
  ports.redrawList();
  openReportPrint(device, report);
}

/** @param {SubmitEvent} event */
async function onSubmit(event) {
  event.preventDefault();
  const fields = readForm();
  if (!fields.clientId || !fields.installDate || !fields.intervalYears) {
    showMessage(MSG_REQUIRED);
    return;
  }
  if (!fields.indoorSerial || !fields.outdoorSerial) {
    showMessage(MSG_SERIALS);
    return;
  }
  fields.installDate = typedDateText(fields.installDate);
  if (!fields.installDate) {
    showMessage(MSG_BAD_INSTALL_DATE);
    return;
  }
  if (fields.factoryCharge && parseQuantityKg(fields.factoryCharge) === null) {
    showMessage(MSG_BAD_FACTORY_CHARGE);
    return;
  }
  if (deviceBeingEdited() === null) {
    await addDevice(fields);
    return;
  }
  if (!(await saveEdit(fields))) return;
  clearForm();
  setFormMode('add');
  ports.redrawList();
  scrollToTop();
}

/**
 * The list's "Edytuj": the unit's data into the form, in edit mode. The list is
 * left as drawn so its open details row stays.
 * @param {object} device
 */
export function startEditDevice(device) {
  startDeviceEdit(device.id);
  fillForm(device);
  setFormMode('edit', device);
  scrollToTop();
}

function onCancelEdit() {
  clearForm();
  setFormMode('add');
}

function onSameAddressChange() {
  if (!byId('installLocationSame').checked) return;
  byId('installLocation').value = textOf(ports.currentClient()?.address);
}

function onToggleDetails() {
  const section = byId('deviceDetailsSection');
  section.hidden = !section.hidden;
  byId('toggleDeviceDetailsBtn').textContent = section.hidden
    ? 'Pokaż szczegóły'
    : 'Ukryj szczegóły';
}

/**
 * Binds the device card; called once at start-up.
 * @param {DeviceFormPorts} given
 */
export function bindDeviceForm(given) {
  ports = given;
  form().addEventListener('submit', onSubmit);
  byId('cancelEditBtn').addEventListener('click', onCancelEdit);
  byId('installLocationSame').addEventListener('change', onSameAddressChange);
  byId('toggleDeviceDetailsBtn').addEventListener('click', onToggleDetails);
  form().addEventListener('input', showFgasLine);
  form().addEventListener('change', showFgasLine);
  showFgasLine();
}
