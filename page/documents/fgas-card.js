// The unit's F-gas card: what the central register of operators keeps of one unit (operator,
// equipment, refrigerant and its CO2 equivalent, installer, leak-check duty and every
// intervention), on one A4 page for up to 20 interventions.
import { escapeHtml } from '../escape-html.js';
import { todayDateString, withUnit } from '../records/calendar.js';
import {
  assessFgas,
  formatDecimal,
  leakCheckDutyText,
  LEAK_CHECK_ACTION,
  LEAK_CHECK_RESULTS,
  nextLeakCheckText,
  parseQuantityKg,
} from '../records/fgas.js';
import { getClientById, loadClients, loadCompany } from '../records/store.js';
import { byText, isRecord, textOf } from '../records/text.js';
import { handOverDocument, requestPrint } from './document-window.js';
import { documentFileName, documentHtml, FONT_STACK } from './document-shell.js';
import { visitTypeLabel } from './visit-report-document.js';

export const FGAS_CARD_TITLE = 'Karta F-gaz';

// Two columns of small tables above one table of interventions: the fullest card (20
// interventions, every field filled) stays well inside one A4 page.
const STYLE_SHEET =
  `*{box-sizing:border-box;font-family:${FONT_STACK};}` +
  'body{margin:20px;color:#111827;font-size:11px;}' +
  'h1{font-size:17px;margin:0 0 2px 0;}' +
  'h2{font-size:12px;margin:8px 0 2px 0;}' +
  '.meta{color:#374151;margin-bottom:4px;}' +
  '.columns{display:flex;gap:12px;}.columns>div{flex:1;min-width:0;}' +
  'table{width:100%;border-collapse:collapse;}' +
  'th,td{border:1px solid #d1d5db;padding:2px 5px;vertical-align:top;text-align:left;' +
  'overflow-wrap:anywhere;}' +
  'th{background:#f3f4f6;font-weight:700;}' +
  '.fields th{width:42%;}' +
  '.next{margin-top:8px;font-size:12px;}' +
  '@media print{body{margin:0;}}';

const YES_NO = { tak: 'tak', nie: 'nie' };

/** Rows of label and value (ready markup) as one small table under its heading. */
function fieldsHtml(title, rows) {
  const body = rows.map(([label, value]) => `<tr><th>${label}</th><td>${value}</td></tr>`);
  return `<h2>${title}</h2><table class="fields">${body.join('')}</table>`;
}

/** A typed quantity in kg with two decimals; unreadable text as typed; empty as "-". */
function quantityHtml(text, emptyText = '-') {
  const typed = textOf(text).trim();
  if (!typed) return emptyText;
  const kg = parseQuantityKg(typed);
  return kg === null ? escapeHtml(typed) : `${formatDecimal(kg)} kg`;
}

function yesNo(value) {
  return YES_NO[textOf(value)] ?? 'nie';
}

function leakCheckText(report) {
  const actions = Array.isArray(report.actions) ? report.actions.map(textOf) : [];
  if (!actions.includes(LEAK_CHECK_ACTION)) return 'nie';
  return textOf(report.leakCheckResult) === LEAK_CHECK_RESULTS.leak
    ? 'tak – wykryto nieszczelność'
    : 'tak – szczelna';
}

/** Every intervention by date: the installation with its leak test, then each visit. */
function interventionRows(device) {
  const reports = Array.isArray(device.reports) ? device.reports.filter(isRecord) : [];
  const sorted = [...reports].sort((a, b) => byText(a.inspectionDate, b.inspectionDate));
  return sorted.map((report) => {
    const install = textOf(report.type) === 'install';
    const leakCheck = install
      ? textOf(device.leakTest) === 'tak'
        ? 'tak – próba szczelności'
        : 'nie'
      : leakCheckText(report);
    const added = install
      ? quantityHtml(device.extraGas)
      : escapeHtml(withUnit(report.gasAmount, 'kg')) || '-';
    return [
      escapeHtml(report.inspectionDate) || 'brak daty',
      escapeHtml(visitTypeLabel(report.type)),
      leakCheck,
      added,
    ];
  });
}

function interventionsHtml(device) {
  const rows = interventionRows(device);
  const body = rows.length
    ? rows.map((cells) => `<tr>${cells.map((cell) => `<td>${cell}</td>`).join('')}</tr>`).join('')
    : '<tr><td colspan="4">Brak zapisanych interwencji.</td></tr>';
  return (
    '<h2>Interwencje</h2><table><thead><tr>' +
    '<th style="width:16%;">Data</th><th>Rodzaj</th><th style="width:30%;">Kontrola szczelności</th>' +
    '<th style="width:22%;">Dodany czynnik</th></tr></thead>' +
    `<tbody>${body}</tbody></table>`
  );
}

function dutyTexts(duty) {
  if (duty.kind === 'exempt') {
    return { interval: `nie dotyczy (${escapeHtml(duty.refrigerant)})`, next: '-' };
  }
  if (duty.kind === 'unknown') {
    return { interval: 'nieznana: brak fabrycznej ilości lub rodzaju czynnika', next: '-' };
  }
  return { interval: leakCheckDutyText(duty), next: nextLeakCheckText(duty) || '-' };
}

/**
 * The whole card. Pure: every input is passed in.
 * @param {{device: object, company?: object, clients?: object[], today?: Date}} input
 */
export function buildFgasCardHtml({ device, company, clients, today }) {
  const unit = device ?? {};
  /** @type {Record<string, any>} */
  const firm = isRecord(company) ? company : {};
  /** @type {Record<string, any>} */
  const client = getClientById(clients, unit.clientId) ?? {};
  const duty = assessFgas(unit, unit.reports, today);
  const { interval, next } = dutyTexts(duty);
  const total = duty.charge ? `${formatDecimal(duty.charge.totalKg)} kg` : '-';
  const tonnes = duty.tonnes === null ? '-' : `${formatDecimal(duty.tonnes)} t CO2e`;
  const e = escapeHtml;

  const left =
    fieldsHtml('Operator', [
      ['Nazwa', e(client.name)],
      ['Adres', e(client.address)],
      ['NIP', e(client.nip)],
      ['Lokalizacja urządzenia', e(unit.location)],
    ]) +
    fieldsHtml('Urządzenie', [
      ['Model', e(unit.model)],
      ['Nr seryjny jedn. wewnętrznej', e(unit.indoorSerial)],
      ['Nr seryjny jedn. zewnętrznej', e(unit.outdoorSerial)],
      ['Układ hermetycznie zamknięty', yesNo(unit.hermeticSystem)],
      ['System wykrywania wycieków', yesNo(unit.leakDetection)],
    ]);
  const right =
    fieldsHtml('Czynnik chłodniczy', [
      ['Rodzaj', e(unit.refrigerantType) || '-'],
      ['Ilość fabryczna', quantityHtml(unit.factoryCharge)],
      ['Dodana przy montażu', quantityHtml(unit.extraGas, '0,00 kg')],
      ['Razem', total],
      ['Ekwiwalent CO2', tonnes],
    ]) +
    fieldsHtml('Montaż', [
      ['Data montażu', e(unit.installDate)],
      ['Instalator', e(firm.name)],
      ['Adres instalatora', e(firm.address)],
      ['Certyfikat przedsiębiorcy', e(firm.companyCert)],
      ['Certyfikat personelu', e(firm.fgazCert)],
    ]);

  return documentHtml({
    meta: '<meta charset="utf-8">',
    title: FGAS_CARD_TITLE,
    fileName: documentFileName('Karta_F-gaz', client.name),
    styleSheet: STYLE_SHEET,
    body:
      `<h1>${FGAS_CARD_TITLE}</h1>` +
      `<div class="meta">Wygenerowano: ${e(todayDateString(today))}</div>` +
      `<div class="columns"><div>${left}</div><div>${right}</div></div>` +
      fieldsHtml('Kontrola szczelności', [['Częstotliwość', interval]]) +
      interventionsHtml(unit) +
      `<div class="next"><strong>Następna kontrola szczelności:</strong> ${next}</div>`,
  });
}

/**
 * "Karta F-gaz": prints the unit's card through the print routing, at once.
 * @param {object} device
 */
export function printFgasCard(device) {
  const html = buildFgasCardHtml({ device, company: loadCompany(), clients: loadClients() });
  const win = handOverDocument(html);
  if (win) requestPrint(win);
}
