// Date fields are typed, day first: "10.05.2024" (a dot, slash, dash or comma, or Tab,
// moves on to the month and the year). In the host's web view a click on a date field,
// or on its label, also opens a calendar popover that takes the keyboard, so typed
// digits never reach the field. There a click only puts the keyboard in the part of the
// date that was clicked; browsers keep their own date pickers, which let typing through.
import { hostBridgePresent } from './bridge/core.js';

/** @param {MouseEvent} event */
function onClick(event) {
  const target = event.target;
  if (target instanceof HTMLInputElement && target.type === 'date') event.preventDefault();
}

/** Called once at start-up; covers every date field, the dialogs' included. */
export function keepDateFieldsTyped() {
  if (hostBridgePresent()) document.addEventListener('click', onClick, true);
}
