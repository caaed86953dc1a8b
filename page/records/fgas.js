// F-gas duties of a unit: its refrigerant charge, the charge's CO2 equivalent, whether and
// how often its leaks must be checked, and when the next check falls due. Pure functions
// over a device record, its visit reports and "today" (a local-midnight Date that defaults
// to the clock's reading); dates move by the calendar rules' month arithmetic and a due
// check takes the service statuses' day rules.
import { addMonths, computeStatus, formatDate, isDateText, parseDateText } from './calendar.js';
import { today as clockToday } from './clock.js';
import { byText, isRecord, textOf } from './text.js';

/** @import { Status } from './calendar.js' */

/**
 * Every refrigerant the device form offers, with its 100-year GWP; a blend's value is the
 * weighted sum of its components, rounded to a whole number. `gwp` null: not a fluorinated
 * greenhouse gas, so no duties at all. A refrigerant added to the form needs one row here.
 * @type {Readonly<Record<string, { gwp: number | null }>>}
 */
export const REFRIGERANTS = Object.freeze({
  R32: { gwp: 675 },
  R410A: { gwp: 2088 }, // 50 % R32 (675) + 50 % R125 (3500) = 2087.5
  R290: { gwp: null }, // propane
  R454B: { gwp: 465 }, // 68.9 % R32 (675) + 31.1 % R1234yf (below 1)
});

/** The report action that makes a visit a leak check. */
export const LEAK_CHECK_ACTION = 'Sprawdzenie szczelności instalacji';

/** Stored in a leak-check report's `leakCheckResult`. */
export const LEAK_CHECK_RESULTS = Object.freeze({ tight: 'szczelna', leak: 'nieszczelna' });

/** The check after a leak is found: the one that proves the repair. */
const RECHECK_MONTHS = 1;

/**
 * Leak-check intervals by the charge's tonnes of CO2 equivalent, largest first. A hermetically
 * sealed system is exempt up to 10 t instead of 5 t.
 */
const INTERVALS = [
  { fromTonnes: 500, months: 3 },
  { fromTonnes: 50, months: 6 },
  { fromTonnes: 5, months: 12 },
];
const HERMETIC_EXEMPT_BELOW_TONNES = 10;

const QUANTITY = /^(\d+(?:[.,]\d+)?|[.,]\d+)\s*(kg|g)?$/i;

/**
 * A typed refrigerant quantity in kilograms: "1,10", "1.10", "1,10 kg", "350 g".
 * Empty or unreadable text gives null.
 * @param {unknown} text
 * @returns {number | null}
 */
export function parseQuantityKg(text) {
  const match = QUANTITY.exec(textOf(text).trim());
  if (!match) return null;
  const number = Number(match[1].replace(',', '.'));
  return match[2]?.toLowerCase() === 'g' ? number / 1000 : number;
}

/**
 * The unit's charge: factory charge plus what was added at installation (`extraGas`,
 * nothing when empty). Null when either text cannot be read, or the factory charge is empty.
 * @param {object} unit
 * @returns {{ factoryKg: number, extraKg: number, totalKg: number } | null}
 */
export function refrigerantCharge(unit) {
  const factoryKg = parseQuantityKg(unit?.factoryCharge);
  const extraText = textOf(unit?.extraGas).trim();
  const extraKg = extraText === '' ? 0 : parseQuantityKg(extraText);
  if (factoryKg === null || extraKg === null) return null;
  return { factoryKg, extraKg, totalKg: factoryKg + extraKg };
}

/**
 * Months between leak checks for a charge of `tonnes` CO2e, or null when none is required.
 * @param {number} tonnes
 * @param {{ hermetic: boolean, leakDetection: boolean }} system
 * @returns {number | null}
 */
export function leakCheckIntervalMonths(tonnes, { hermetic, leakDetection }) {
  if (hermetic && tonnes < HERMETIC_EXEMPT_BELOW_TONNES) return null;
  const band = INTERVALS.find(({ fromTonnes }) => tonnes >= fromTonnes);
  if (!band) return null;
  return leakDetection ? band.months * 2 : band.months;
}

/**
 * @typedef {object} LeakCheck
 * @property {string} date date text
 * @property {boolean} leak whether it found a leak
 */

/**
 * Every leak check of the unit, oldest first: the installation when its leak test was done,
 * then each report whose actions hold the leak check. Checks of one day keep their order, so
 * the report written last counts.
 * @param {object} unit
 * @param {unknown} reports
 * @returns {LeakCheck[]}
 */
export function leakChecks(unit, reports = unit?.reports) {
  /** @type {LeakCheck[]} */
  const checks = [];
  if (textOf(unit?.leakTest) === 'tak' && isDateText(unit?.installDate)) {
    checks.push({ date: unit.installDate, leak: false });
  }
  for (const report of Array.isArray(reports) ? reports : []) {
    if (!isRecord(report) || !Array.isArray(report.actions)) continue;
    if (!report.actions.some((action) => textOf(action) === LEAK_CHECK_ACTION)) continue;
    if (!isDateText(report.inspectionDate)) continue;
    checks.push({
      date: report.inspectionDate,
      leak: textOf(report.leakCheckResult) === LEAK_CHECK_RESULTS.leak,
    });
  }
  // Array sort is stable: checks of one day stay in the order they were made.
  return checks.sort((a, b) => byText(a.date, b.date));
}

/**
 * @typedef {object} FgasAssessment
 * @property {'unknown' | 'exempt' | 'assessed'} kind unknown: refrigerant or charge not known;
 *   exempt: the refrigerant is no fluorinated greenhouse gas
 * @property {string} refrigerant
 * @property {{ factoryKg: number, extraKg: number, totalKg: number } | null} charge
 * @property {number | null} tonnes CO2 equivalent, unrounded
 * @property {number | null} intervalMonths null: no leak check required
 * @property {LeakCheck | null} lastCheck
 * @property {Date | null} nextDue
 * @property {Status} status the leak check's status; `none` when none is required
 */

/**
 * What the law asks of the unit. Without any recorded check, the first one is due at once
 * (from the installation date): the unit has run unchecked since then.
 * @param {object} unit
 * @param {unknown} [reports] the unit's reports
 * @param {Date} [today] local midnight
 * @returns {FgasAssessment}
 */
export function assessFgas(unit, reports = unit?.reports, today = clockToday()) {
  const refrigerant = textOf(unit?.refrigerantType).trim();
  const none = {
    refrigerant,
    charge: null,
    tonnes: null,
    intervalMonths: null,
    lastCheck: null,
    nextDue: null,
    status: computeStatus(null, today),
  };
  const known = Object.hasOwn(REFRIGERANTS, refrigerant) ? REFRIGERANTS[refrigerant] : null;
  if (known && known.gwp === null) return { ...none, kind: 'exempt' };
  const charge = refrigerantCharge(unit);
  if (!known || !charge) return { ...none, kind: 'unknown' };

  const tonnes = (charge.totalKg * known.gwp) / 1000;
  const intervalMonths = leakCheckIntervalMonths(tonnes, {
    hermetic: textOf(unit.hermeticSystem) === 'tak',
    leakDetection: textOf(unit.leakDetection) === 'tak',
  });
  const assessed = { ...none, kind: /** @type {const} */ ('assessed'), charge, tonnes };
  if (intervalMonths === null) return assessed;

  const lastCheck = leakChecks(unit, reports).at(-1) ?? null;
  const nextDue = lastCheck
    ? addMonths(lastCheck.date, lastCheck.leak ? RECHECK_MONTHS : intervalMonths)
    : parseDateText(unit.installDate);
  return {
    ...assessed,
    intervalMonths,
    lastCheck,
    nextDue,
    status: computeStatus(nextDue, today),
  };
}

/**
 * The unit's next leak check and its status, or null when the law asks for none (or the
 * charge is not known well enough to tell).
 * @param {object} unit
 * @param {unknown} [reports]
 * @param {Date} [today] local midnight
 * @returns {{ due: Date | null, status: Status, intervalMonths: number } | null}
 */
export function nextLeakCheck(unit, reports = unit?.reports, today = clockToday()) {
  const { intervalMonths, nextDue, status } = assessFgas(unit, reports, today);
  if (intervalMonths === null) return null;
  return { due: nextDue, status, intervalMonths };
}

// ---- Texts ----

/** A quantity with two decimals and a decimal comma: 5.0112 → "5,01". */
export function formatDecimal(value) {
  return value.toFixed(2).replace('.', ',');
}

/** "12 miesięcy", "3 miesiące", "24 miesiące". */
export function formatMonths(months) {
  const lastTwo = months % 100;
  const last = months % 10;
  if (months === 1) return '1 miesiąc';
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return `${months} miesiące`;
  return `${months} miesięcy`;
}

/** "2,40 kg R410A = 5,01 t CO2e" */
function chargeText(assessment) {
  const kg = formatDecimal(assessment.charge.totalKg);
  return `${kg} kg ${assessment.refrigerant} = ${formatDecimal(assessment.tonnes)} t CO2e`;
}

/** "kontrola szczelności co 12 miesięcy" or "... nie jest wymagana". */
export function leakCheckDutyText(assessment) {
  return assessment.intervalMonths === null
    ? 'kontrola szczelności nie jest wymagana'
    : `kontrola szczelności co ${formatMonths(assessment.intervalMonths)}`;
}

/**
 * The line under the device form's fields, from what is typed so far.
 * @param {FgasAssessment} assessment
 */
export function fgasFormLine(assessment) {
  if (assessment.kind === 'exempt') {
    return `${assessment.refrigerant} nie jest fluorowanym gazem cieplarnianym: brak obowiązków F-gaz`;
  }
  if (assessment.kind === 'unknown') {
    return assessment.refrigerant
      ? 'Podaj fabryczną ilość czynnika w kg, aby obliczyć ekwiwalent CO2.'
      : 'Wybierz rodzaj czynnika i podaj jego fabryczną ilość, aby obliczyć ekwiwalent CO2.';
  }
  return `Razem ${chargeText(assessment)}: ${leakCheckDutyText(assessment)}`;
}

/** What a leak check's status adds after its due date. */
const STATUS_NOTES = { overdue: ' (po terminie)', soon: ' (za niedługo)' };

/**
 * The next check's date with what its status adds ("2026-03-01 (za niedługo)"), or empty
 * text when no check is required or there is no date to count from.
 * @param {FgasAssessment} assessment
 */
export function nextLeakCheckText(assessment) {
  if (assessment.intervalMonths === null || !assessment.nextDue) return '';
  return formatDate(assessment.nextDue) + (STATUS_NOTES[assessment.status.code] ?? '');
}

/**
 * The details row's "F-gaz:" line.
 * @param {FgasAssessment} assessment
 */
export function fgasDetailsLine(assessment) {
  if (assessment.kind === 'exempt') return `F-gaz: nie dotyczy (${assessment.refrigerant})`;
  if (assessment.kind === 'unknown') return 'F-gaz: podaj fabryczną ilość czynnika';
  const line = `F-gaz: ${chargeText(assessment)}, ${leakCheckDutyText(assessment)}`;
  const next = nextLeakCheckText(assessment);
  return next ? `${line}, następna: ${next}` : line;
}
