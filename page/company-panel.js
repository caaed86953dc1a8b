// The company card: a short summary of the business's own data, its edit form, and the
// backup row, which is hidden while the form is open.
import { escapeHtml } from './escape-html.js';
import { askConfirm, wasSaved } from './messages.js';
import { isCompanyEditing, setCompanyEditing } from './page-state.js';
import { hasCompanyData, loadCompany, saveCompany } from './records/store.js';
import { textOf } from './records/text.js';
import { byId } from './dom.js';

const SEPARATOR = ' • ';
const EMPTY_TEXT =
  'Brak ustawionych danych firmy. Kliknij <b>Edytuj dane firmy</b>, aby uzupełnić.';
const CLEAR_QUESTION = 'Wyczyścić zapisane dane firmy?';

/** Form fields and the record fields they write, in the record's order. */
const FIELDS = [
  ['c_name', 'name'],
  ['c_owner', 'owner'],
  ['c_nip', 'nip'],
  ['c_address', 'address'],
  ['c_phone', 'phone'],
  ['c_email', 'email'],
  ['c_cert', 'companyCert'],
  ['c_fgaz', 'fgazCert'],
];

const hasText = (value) => textOf(value).trim() !== '';

/** "Label: value" (or the bare value) when the value has text, else empty text. */
function labelled(label, value) {
  return hasText(value) ? label + textOf(value) : '';
}

/** Joins the non-empty parts of a line with the separator, each part escaped. */
function line(...parts) {
  return parts
    .filter((part) => part !== '')
    .map(escapeHtml)
    .join(SEPARATOR);
}

/**
 * Summary markup: up to five lines, each only when it has text.
 * @param {Record<string, unknown>} c
 */
function summaryHtml(c) {
  if (!hasCompanyData(c)) return EMPTY_TEXT;
  const name = hasText(c.name)
    ? `<b style="font-size:0.95rem">${escapeHtml(textOf(c.name))}</b>`
    : '';
  const lines = [
    name,
    line(labelled('', c.owner), labelled('NIP: ', c.nip)),
    line(labelled('', c.address)),
    line(labelled('Tel: ', c.phone), labelled('E-mail: ', c.email)),
    line(labelled('Cert. przedsiębiorcy: ', c.companyCert), labelled('F-GAZ: ', c.fgazCert)),
  ];
  return lines.filter((text) => text !== '').join('<br>');
}

/**
 * Copies a company record into the form; a missing field gives empty text.
 * @param {Record<string, unknown> | null | undefined} c
 */
export function fillCompanyForm(c) {
  for (const [id, field] of FIELDS) byId(id).value = textOf(c?.[field]);
}

/** Draws the summary and shows the form or the viewing controls after `companyEditing`. */
export function renderCompanyUI() {
  const company = loadCompany();
  const editing = isCompanyEditing();
  byId('companySummary').innerHTML = summaryHtml(company);
  byId('companyForm').hidden = !editing;
  byId('companyHideBtn').hidden = !editing;
  byId('companyEditBtn').hidden = editing;
  byId('companyBackupRow').hidden = editing;
  if (editing) fillCompanyForm(company);
}

export function startCompanyEditing() {
  setCompanyEditing(true);
  renderCompanyUI();
  byId('companyCard').scrollIntoView({ behavior: 'smooth', block: 'start' });
}

/** Closes the form; unsaved typing is dropped, the next opening refills from the store. */
export function hideCompanyForm() {
  setCompanyEditing(false);
  renderCompanyUI();
}

/**
 * Runs only after the web view's own validation has accepted the form.
 * @param {SubmitEvent} event
 */
export async function handleCompanySubmit(event) {
  event.preventDefault();
  const record = {};
  for (const [id, field] of FIELDS) record[field] = byId(id).value.trim();
  // A refused save has shown its message; the form stays open so the typing is not lost.
  if (!wasSaved(await saveCompany(record))) return;
  setCompanyEditing(false);
  renderCompanyUI();
}

export async function clearCompanyData() {
  if (!(await askConfirm(CLEAR_QUESTION))) return;
  if (!wasSaved(await saveCompany({}))) return;
  setCompanyEditing(true);
  renderCompanyUI();
}
