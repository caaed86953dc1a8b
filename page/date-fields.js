// Date fields are typed, day first: "10.05.2024" (a dot, slash, dash or comma, or Tab,
// moves on to the month and the year), or digits alone, "03072025". In the host's web
// view a click on a date field, or on its label, also opens a calendar popover that takes
// the keyboard, so typed digits never reach the field. There a click only puts the
// keyboard in the part of the date that was clicked; browsers keep their own date
// pickers, which let typing through.
// A year typed with two digits shows in full once the keyboard leaves the field.
import { hostBridgePresent } from './bridge/core.js';
import { typedDateText } from './records/calendar.js';
import { twoDigits } from './records/text.js';

/** @param {EventTarget | null} target */
const isDateField = (target) => target instanceof HTMLInputElement && target.type === 'date';

/** @param {MouseEvent} event */
function onClick(event) {
  if (isDateField(event.target)) event.preventDefault();
}

/** Digits each part of a date takes: day, month, year. */
const PART_DIGITS = [2, 2, 4];
const SEPARATORS = new Set(['.', '/', '-', ',']);
/** Keys that type nothing themselves. */
const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock']);

/**
 * Most engines move on to the next part of a date once a part has its two digits. One
 * whose style sheet names `--date-field-advance: page` keeps every digit in the part that
 * has the keyboard, so "03072025" would leave "25" in the day and nothing else. There the
 * page follows the keys typed into the field: it leaves each part's own digits to the
 * engine and, from the digit that should have moved on, takes the digits itself and
 * fills the whole date once its year is complete.
 */
class DigitRun {
  /** @param {HTMLInputElement} field */
  constructor(field) {
    this.field = field;
    /** the value when the keyboard came, to tell which part a click put it in */
    this.startValue = field.value;
    /** the part the keyboard is in as far as the keys tell; a field is entered at its day */
    this.part = 0;
    /** @type {string[]} the digits typed into each part */
    this.typed = ['', '', ''];
    /** whether the page has taken over, the engine's keyboard left in an earlier part */
    this.taken = false;
  }

  /**
   * @param {KeyboardEvent} event
   * @returns {boolean} whether the run goes on; a key it cannot follow ends it
   */
  key(event) {
    const { key } = event;
    if (MODIFIERS.has(key) || event.ctrlKey || event.altKey || event.metaKey) return true;
    if (/^[0-9]$/.test(key)) {
      if (this.taken || !this.engineTakes()) this.take(key, event);
      else this.follow(key);
      return true;
    }
    if (this.taken) {
      if (!SEPARATORS.has(key)) return false;
      // The engine's keyboard is elsewhere: a separator moves only the page's part.
      event.preventDefault();
      this.part = Math.min(this.part + 1, 2);
      return true;
    }
    if (SEPARATORS.has(key) || key === 'ArrowRight' || (key === 'Tab' && !event.shiftKey)) {
      this.part = Math.min(this.part + 1, 2);
    } else if (key === 'ArrowLeft' || (key === 'Tab' && event.shiftKey)) {
      this.part = Math.max(this.part - 1, 0);
    } else if (key === 'Backspace' || key === 'Delete') {
      this.typed[this.part] = '';
    }
    return true;
  }

  /**
   * Whether the engine puts the next digit where it belongs: into a part that has room
   * for it, or into the year, which starts again once full.
   */
  engineTakes() {
    if (this.typed[this.part].length === PART_DIGITS[this.part]) this.findPart();
    return this.part === 2 || this.typed[this.part].length < PART_DIGITS[this.part];
  }

  /**
   * In a field that held a date, the part whose digits the keys changed is where the
   * keyboard is, wherever a click put it.
   */
  findPart() {
    const before = this.startValue.split('-');
    const now = this.field.value.split('-');
    if (before.length !== 3 || now.length !== 3) return;
    // The value reads year-month-day; the parts are typed day first.
    const changed = [0, 1, 2].find((part) => before[2 - part] !== now[2 - part]);
    if (changed === undefined || changed === this.part) return;
    this.typed[changed] = this.typed[this.part];
    this.typed[this.part] = '';
    this.part = changed;
  }

  /**
   * The engine puts the digit into the part; a full year starts again, as it does there.
   * @param {string} digit
   */
  follow(digit) {
    const typed = this.typed[this.part];
    this.typed[this.part] = (typed.length === PART_DIGITS[this.part] ? '' : typed) + digit;
  }

  /**
   * The page takes the digit instead of the engine.
   * @param {string} digit
   * @param {KeyboardEvent} event
   */
  take(digit, event) {
    event.preventDefault();
    this.taken = true;
    if (this.typed[this.part].length === PART_DIGITS[this.part]) {
      if (this.part === 2) return;
      this.part += 1;
      this.typed[this.part] = '';
    }
    this.typed[this.part] += digit;
    if (this.typed[2].length === 4) this.fill();
  }

  /** Fills the field from the parts typed, the others as the field held them. */
  fill() {
    const [, month = '', day = ''] = this.field.value.split('-');
    const [typedDay, typedMonth, typedYear] = this.typed;
    const year = typedYear.length === 2 ? `00${typedYear}` : typedYear;
    const two = (typed, held) => (typed ? twoDigits(Number(typed)) : held);
    if (year.length !== 4) return;
    const date = typedDateText(`${year}-${two(typedMonth, month)}-${two(typedDay, day)}`);
    if (date) setDate(this.field, date);
  }

  /** The keyboard leaves: a two-digit year that the page took makes a whole date too. */
  end() {
    if (this.taken && this.typed[2].length === 2) this.fill();
  }
}

/** @type {DigitRun | null} */
let run = null;

/** @type {boolean | null} whether this engine leaves moving between the parts to the page */
let pageAdvances = null;

function advancesByPage() {
  pageAdvances ??=
    getComputedStyle(document.documentElement).getPropertyValue('--date-field-advance').trim() ===
    'page';
  return pageAdvances;
}

/**
 * @param {HTMLInputElement} field
 * @param {string} value
 */
function setDate(field, value) {
  if (value === field.value) return;
  field.value = value;
  field.dispatchEvent(new Event('input', { bubbles: true }));
  field.dispatchEvent(new Event('change', { bubbles: true }));
}

/**
 * The keyboard comes to a date field, or a click moves it to another part of the field
 * that has it (the page hears no focus event then).
 * @param {Event} event
 */
function onEnter(event) {
  const field = event.target;
  if (isDateField(field) && advancesByPage()) {
    run = new DigitRun(/** @type {HTMLInputElement} */ (field));
  }
}

/** @param {KeyboardEvent} event */
function onKeyDown(event) {
  if (!run || event.target !== run.field) return;
  if (!run.key(event)) {
    run.end();
    run = null;
  }
}

/**
 * "10.05.24" becomes 10.05.2024 in the field itself, so what the user sees is what a
 * save stores. Only when the field is left: while it is typed in, a year of two digits
 * is still on its way to four.
 * @param {FocusEvent} event
 */
function onLeave(event) {
  const field = event.target;
  if (!isDateField(field)) return;
  const input = /** @type {HTMLInputElement} */ (field);
  const left = run?.field === input ? run : null;
  if (left) run = null;
  // The engine settles the part last typed only after the focus has gone.
  setTimeout(() => {
    left?.end();
    const full = typedDateText(input.value);
    if (full) setDate(input, full);
  }, 0);
}

/** Called once at start-up; covers every date field, the dialogs' included. */
export function keepDateFieldsTyped() {
  document.addEventListener('focusin', onEnter);
  document.addEventListener('mousedown', onEnter, true);
  document.addEventListener('focusout', onLeave);
  document.addEventListener('keydown', onKeyDown, true);
  if (hostBridgePresent()) document.addEventListener('click', onClick, true);
}
