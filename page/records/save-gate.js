// The gate the store consults before every write. While the place the records are kept
// cannot take them (the host found the disk full or read-only), the web view would still
// accept a save and lose it later without a word; so the store refuses it instead, with
// the message the gate holds, and nothing is shown as done.

let refusal = '';

/**
 * Refuses every save from now on with `message`; '' lets saves through again.
 * @param {string} message
 */
export function setSaveRefusal(message) {
  refusal = message;
}

/** The message every save is refused with now; '' while saves go through. */
export function saveRefusal() {
  return refusal;
}
