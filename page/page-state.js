// What the page remembers between two clicks while it is loaded; nothing here is stored,
// and a reload starts afresh. This module alone holds it: the panels read it and change
// it only through the operations below, each named after what happened.

/**
 * The visit report dialog's pending task.
 * @typedef {object} ReportTask
 * @property {number | string} deviceId the unit's id as stored
 * @property {string} nextServiceDate the next service suggested when the dialog opened
 * @property {string} mode the report type the dialog writes
 * @property {string} [reportId] set when a stored report is edited
 */

/**
 * What the client dialog is doing.
 * @typedef {{ mode: 'new' | 'edit', clientId: number | string | null }} ClientDialogTask
 */

/**
 * One piece of state with its reader and writer.
 * @template T
 * @param {T} initial
 */
function slot(initial) {
  let value = initial;
  return {
    /** @returns {T} */
    get: () => value,
    /** @param {T} next */
    set: (next) => {
      value = next;
    },
  };
}

// The company panel's form: open while the company data are edited.
const companyEditing = slot(false);
export const isCompanyEditing = companyEditing.get;
export const setCompanyEditing = companyEditing.set;

// The device form's unit in edit mode: its id as stored, null in add mode. The list's
// "Edytuj" starts the edit; the form ends it when it returns to add mode.
const editedDevice = slot(/** @type {number | string | null} */ (null));
export const deviceBeingEdited = editedDevice.get;
/** @param {number | string} id */
export const startDeviceEdit = (id) => editedDevice.set(id);
export const endDeviceEdit = () => editedDevice.set(null);

// The unit whose details row is open, its id as text; null when none is.
const detailsRow = slot(/** @type {string | null} */ (null));
export const openDetailsId = detailsRow.get;
export const setOpenDetails = detailsRow.set;

// The visit report dialog's pending task, null when no dialog is open.
const report = slot(/** @type {ReportTask | null} */ (null));
export const pendingReport = report.get;
/** @param {ReportTask} task */
export const startReport = (task) => report.set(task);
export const endReport = () => report.set(null);

// What the client dialog is doing; "Anuluj" leaves it as it was.
const clientDialog = slot(/** @type {ClientDialogTask} */ ({ mode: 'new', clientId: null }));
export const clientDialogContext = clientDialog.get;
/**
 * @param {'new' | 'edit'} mode
 * @param {number | string | null} clientId the edited client's id, null for a new one
 */
export const startClientDialog = (mode, clientId) => clientDialog.set({ mode, clientId });

/**
 * The device list's order: a column and its direction.
 * @typedef {{ column: string, descending: boolean }} ListOrder
 */

// The list's order, null for the stored order; it lasts until the page is reloaded.
const order = slot(/** @type {ListOrder | null} */ (null));
export const listOrder = order.get;
/**
 * A click on a column's heading: sorts by that column, or reverses it when it is the one
 * sorted by.
 * @param {string} column
 */
export const orderListBy = (column) => {
  const now = order.get();
  order.set({ column, descending: now?.column === column ? !now.descending : false });
};
