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
