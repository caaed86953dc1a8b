// A stand-in for the host in a browser page, for what the store's room depends on: the
// data folder's check answers with the disk's free room, and the host's other calls at
// start-up (the daily safety copy, text kept aside) answer as on an empty data folder.

/**
 * Source of a `beforeStart` function (tests/support/browser.js) that installs the bridge
 * before the page's scripts run; `freeBytes` (a number, or null for a host that does not
 * say) is what the check answers, and the page may change `window.__freeDisk` later;
 * `window.__checks` counts the checks asked.
 * @param {number | null} freeBytes
 */
export function hostWithFreeDisk(freeBytes) {
  return `() => {
    window.__freeDisk = ${JSON.stringify(freeBytes)};
    const answers = {
      'dataFolder.check': () => ({
        checks: (window.__checks = (window.__checks ?? 0) + 1),
        problem: 'none',
        folder: '/dane',
        detail: '',
        freeBytes: window.__freeDisk,
      }),
      'safetyCopies.list': () => [],
      'safetyCopies.write': () => ({ name: 'kopia.json', kind: 'automatic', time: '', size: 0 }),
      'unreadTexts.list': () => [],
    };
    window.__vendriloHost = {
      invoke: async (op) => {
        if (!answers[op]) throw 'unexpected: ' + op;
        return answers[op]();
      },
    };
  }`;
}
