// The one place that reads the clock, so tests can fix the time in one spot.

/** @returns {number} milliseconds since 1970-01-01 UTC */
export function nowMs() {
  return Date.now();
}

/** @returns {Date} local midnight of today */
export function today() {
  const now = new Date(nowMs());
  return new Date(now.getFullYear(), now.getMonth(), now.getDate());
}

const pad2 = (n) => String(n).padStart(2, '0');

/**
 * A moment as local "YYYY-MM-DD_HH-MM-SS", for names that sort by time.
 * @param {Date} when
 */
export function localStamp(when) {
  const date = [when.getFullYear(), pad2(when.getMonth() + 1), pad2(when.getDate())].join('-');
  const time = [when.getHours(), when.getMinutes(), when.getSeconds()].map(pad2).join('-');
  return `${date}_${time}`;
}
