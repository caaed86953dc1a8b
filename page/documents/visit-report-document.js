// The visit report protocol: one report of one unit as a complete printable
// document, headed with the company's data and ending in two signature fields.
import { escapeHtml } from '../escape-html.js';
import {
  computeNextService,
  computeWarranty,
  formatDate,
  getLastServiceFromHistory,
  todayDateString,
  withUnit,
} from '../records/calendar.js';
import { getClientById, loadClients, loadCompany } from '../records/store.js';
import { showDocumentPreview } from './document-preview.js';
import { handOverDocument, requestPrint } from './document-window.js';
import { documentFileName, documentHtml, FONT_STACK } from './document-shell.js';
import { textOf } from '../records/text.js';

/** The print request waits this long so the handed-over document settles first. */
const PRINT_DELAY_MS = 300;

const VISIT_TYPES = {
  service: { title: 'RAPORT PRZEGLĄDU', label: 'Przegląd' },
  repair: { title: 'RAPORT NAPRAWY', label: 'Naprawa / uzupełnienie czynnika' },
  install: { title: 'PROTOKÓŁ MONTAŻU / INSTALACJI', label: 'Montaż / instalacja' },
};

/**
 * The visit type as documents name it; a report without a known type counts as an inspection.
 * @param {unknown} type
 */
export function visitTypeLabel(type) {
  const key = textOf(type);
  return (Object.hasOwn(VISIT_TYPES, key) ? VISIT_TYPES[key] : VISIT_TYPES.service).label;
}

const COMPANY_FIELDS = [
  'name',
  'owner',
  'address',
  'nip',
  'companyCert',
  'fgazCert',
  'phone',
  'email',
];

const STYLE_SHEET =
  `body{font-family:${FONT_STACK};margin:20px;color:#111827;font-size:14px;}` +
  'h1{font-size:1.35rem;margin-bottom:.4rem;text-align:center;}' +
  'h2{font-size:1rem;margin-top:1rem;margin-bottom:.25rem;}' +
  '.small{font-size:.8rem;color:#6b7280;}' +
  '.company-header{font-size:.85rem;margin-bottom:10px;padding-bottom:6px;' +
  'border-bottom:1px solid #d1d5db;text-align:left;}' +
  '.company-header div{line-height:1.3;}' +
  '.company-name{font-weight:700;text-transform:uppercase;}' +
  'table{width:100%;border-collapse:collapse;margin-top:4px;font-size:.9rem;}' +
  'th,td{border:1px solid #d1d5db;padding:5px 7px;vertical-align:top;}' +
  'th{background:#f3f4f6;text-align:left;width:32%;}' +
  '.section{margin-top:8px;}' +
  '.signatures{margin-top:28px;display:flex;justify-content:space-between;gap:40px;}' +
  '.signature-box{width:45%;text-align:center;font-size:.9rem;}' +
  '.signature-line{border-top:1px solid #9ca3af;margin-top:32px;padding-top:4px;}' +
  // On paper the fullest protocol (every field, notes of some 300 characters) must fit
  // one A4 page at the sizes above. At those sizes it is 1356 px tall and a page holds
  // some 1056 px, so the print closes the space between sections, trims the cells' padding
  // to 1px above and below, and widens the label column just enough for every label to
  // stay on one line. The body keeps no margin of its own: the printer's margins frame it.
  '@media print{body{margin:0;}h1{margin:0;}h2{margin:.1rem 0 0;}' +
  '.company-header{margin-bottom:2px;padding-bottom:3px;}.section,table{margin-top:0;}' +
  'th,td{padding:1px 7px;}th{width:39%;}' +
  '.signatures{margin-top:0;break-inside:avoid;page-break-inside:avoid;' +
  'break-before:avoid;page-break-before:avoid;}}';

/** Escaped notes with their line breaks kept; a non-breaking space holds an empty cell open. */
function notesHtml(value) {
  const escaped = escapeHtml(value);
  return escaped ? escaped.replace(/\r\n|\r|\n/g, '<br>') : '&nbsp;';
}

/**
 * @param {string} title
 * @param {Array<[string, string]>} rows label (fixed text) and value (ready markup)
 */
function sectionHtml(title, rows) {
  const body = rows.map(([label, value]) => `<tr><th>${label}</th><td>${value}</td></tr>`);
  return `<div class="section"><h2>${title}</h2><table>${body.join('')}</table></div>`;
}

/** Company values trimmed; blank ones come out as ''. */
function trimCompany(company) {
  const source = company && typeof company === 'object' ? company : {};
  const trimmed = {};
  for (const field of COMPANY_FIELDS) trimmed[field] = textOf(source[field]).trim();
  return trimmed;
}

function companyHeaderHtml(company) {
  if (!COMPANY_FIELDS.some((field) => company[field])) return '';
  const lines = [];
  // Upper-cased before escaping, so an "&" stays an "&" and never becomes "&AMP;".
  if (company.name) {
    lines.push(`<div class="company-name">${escapeHtml(company.name.toUpperCase())}</div>`);
  }
  if (company.owner) lines.push(`<div>${escapeHtml(company.owner)}</div>`);
  if (company.address) lines.push(`<div>${escapeHtml(company.address)}</div>`);
  if (company.nip) lines.push(`<div>NIP: ${escapeHtml(company.nip)}</div>`);
  if (company.companyCert) {
    lines.push(`<div>Nr certyfikatu przedsiębiorcy: ${escapeHtml(company.companyCert)}</div>`);
  }
  if (company.phone || company.email) {
    const phone = company.phone ? `Tel: ${escapeHtml(company.phone)}` : '';
    const separator = company.phone && company.email ? ' • ' : '';
    const email = company.email ? `E-mail: ${escapeHtml(company.email)}` : '';
    lines.push(`<div>${phone}${separator}${email}</div>`);
  }
  return `<div class="company-header">${lines.join('')}</div>`;
}

function clientSectionHtml(client) {
  const c = client ?? {};
  /** @type {Array<[string, string]>} */
  const rows = [
    ['Klient', escapeHtml(c.name)],
    ['Adres', escapeHtml(c.address)],
  ];
  if (client && textOf(client.nip) !== '') rows.push(['NIP', escapeHtml(client.nip)]);
  rows.push(['Telefon', escapeHtml(c.phone)], ['E-mail', escapeHtml(c.email)]);
  return sectionHtml('1. Dane klienta', rows);
}

function deviceSectionHtml(device, today) {
  const warrantyEnd = formatDate(computeWarranty(device, today).end);
  return sectionHtml('2. Dane urządzenia', [
    ['Model', escapeHtml(device.model)],
    ['Nr seryjny jednostki wewnętrznej', escapeHtml(device.indoorSerial)],
    ['Nr seryjny jednostki zewnętrznej', escapeHtml(device.outdoorSerial)],
    ['Data montażu', escapeHtml(device.installDate)],
    ['Dodatkowa ilość czynnika', escapeHtml(withUnit(device.extraGas, 'kg'))],
    ['Rodzaj czynnika', escapeHtml(device.refrigerantType)],
    ['Długość instalacji', escapeHtml(withUnit(device.installLength, 'm'))],
    ['Różnica wysokości', escapeHtml(withUnit(device.heightDiff, 'm'))],
    ['Próba szczelności', escapeHtml(device.leakTest)],
    ['Ciśnienie próby [bar/h]', escapeHtml(withUnit(device.leakTestPressure, 'bar/h'))],
    ['Osuszanie układu (próżnia)', escapeHtml(device.vacuumTest)],
    ['Ciśnienie próżni [bar]', escapeHtml(withUnit(device.vacuumPressure, 'bar'))],
    ['Ciśnienie pracy – chłodzenie [bar]', escapeHtml(withUnit(device.pressureCooling, 'bar'))],
    ['Ciśnienie pracy – grzanie [bar]', escapeHtml(withUnit(device.pressureHeating, 'bar'))],
    ['Uwagi', notesHtml(device.deviceNotes)],
    ['Gwarancja', warrantyEnd ? escapeHtml(warrantyEnd) : 'Brak danych'],
  ]);
}

function visitSectionHtml(device, report, visitLabel) {
  // The device's newest service at build time, not the one of this report's date.
  const lastService = getLastServiceFromHistory(device);
  const nextServiceText = textOf(report.nextServiceDate) || formatDate(computeNextService(device));
  return sectionHtml('3. Informacje o wizycie', [
    ['Data wizyty', escapeHtml(report.inspectionDate)],
    ['Rodzaj wizyty', visitLabel],
    ['Ostatni zarejestrowany serwis', lastService ? escapeHtml(lastService) : '-'],
    ['Planowany następny serwis', escapeHtml(nextServiceText)],
    ['Uwagi', notesHtml(report.notes)],
  ]);
}

function refrigerantSectionHtml(report) {
  const lines = [];
  if (textOf(report.gasType) !== '') {
    lines.push(`Rodzaj czynnika: ${escapeHtml(report.gasType)}`);
  }
  if (textOf(report.gasAmount) !== '') {
    lines.push(`Ilość uzupełnionego czynnika: ${escapeHtml(withUnit(report.gasAmount, 'kg'))}`);
  }
  if (lines.length === 0) return '';
  return sectionHtml('4. Uzupełnienie czynnika', [['Informacje', lines.join('<br>')]]);
}

function signaturesHtml(company) {
  const owner = company.owner ? escapeHtml(company.owner) : '&nbsp;';
  const cert = company.fgazCert
    ? `<div class="small">Certyfikat personelu: ${escapeHtml(company.fgazCert)}</div>`
    : '';
  return (
    '<div class="signatures">' +
    '<div class="signature-box"><div class="signature-line">Podpis klienta</div></div>' +
    `<div class="signature-box"><div class="signature-line">${owner}</div>${cert}</div>` +
    '</div>'
  );
}

/**
 * Builds the whole protocol text. Pure: every input is passed in.
 * @param {{device: object, report: object, company?: object, clients?: object[], today?: Date}} input
 * @returns {string}
 */
export function buildVisitReportHtml({ device, report, company, clients, today }) {
  const unit = device ?? {};
  const visit = report ?? {};
  const typeKey = textOf(visit.type);
  const type = Object.hasOwn(VISIT_TYPES, typeKey) ? VISIT_TYPES[typeKey] : null;
  const { title, label } = type ?? VISIT_TYPES.service;
  const companyData = trimCompany(company);
  const client = getClientById(clients, unit.clientId);
  const generated = escapeHtml(todayDateString(today));

  return documentHtml({
    meta: '<meta charset="UTF-8">',
    title,
    fileName: documentFileName('Protokół', client?.name, visit.inspectionDate),
    styleSheet: STYLE_SHEET,
    body:
      companyHeaderHtml(companyData) +
      `<h1>${title}</h1>` +
      '<div class="small" style="text-align:center;margin-bottom:6px;">' +
      `Data wygenerowania: ${generated}</div>` +
      clientSectionHtml(client) +
      deviceSectionHtml(unit, today) +
      visitSectionHtml(unit, visit, label) +
      refrigerantSectionHtml(visit) +
      signaturesHtml(companyData),
  });
}

/**
 * Hands one report's protocol to the print routing and asks for printing
 * shortly after; with printing off, shows it in the preview instead.
 * @param {object} device
 * @param {object} report
 * @param {boolean} [doPrint]
 */
export function openReportPrint(device, report, doPrint = true) {
  const html = buildVisitReportHtml({
    device,
    report,
    company: loadCompany(),
    clients: loadClients(),
  });
  const win = handOverDocument(html);
  if (!doPrint) {
    // The preview shows exactly what a print of this window would print.
    // Under the print routing the window is a virtual one that kept the text.
    const collected = /** @type {any} */ (win)?.collectedHtml;
    showDocumentPreview(typeof collected === 'string' ? collected : html);
    return;
  }
  if (!win) return;
  setTimeout(() => requestPrint(win), PRINT_DELAY_MS);
}
