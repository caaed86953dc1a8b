// Checks of the store made once at every start, before anything is drawn or migrated:
// unread text is kept aside, and records that share an id get ids of their own.
import { nowMs } from './clock.js';
import {
  CLIENTS_KEY,
  COMPANY_KEY,
  RECORD_KEYS,
  STORAGE_KEY,
  isReadable,
  keepUnreadText,
  loadClients,
  loadDevices,
  saveClients,
  saveDevices,
} from './store.js';
import { isRecord, textOf } from './text.js';
/** @import { SaveResult } from './store.js' */

const WHAT_IS_STORED = {
  [CLIENTS_KEY]: 'lista klientów',
  [STORAGE_KEY]: 'lista klimatyzacji',
  [COMPANY_KEY]: 'dane firmy',
};

/**
 * Keeps the text of every record key that cannot be read under a key of its own (or, in
 * the host, as a file beside the safety copies), so no later save can lose it.
 * @returns {Promise<string>} what to tell the user, '' when everything could be read
 */
export async function keepUnreadTexts() {
  const lines = [];
  let inFiles = false;
  let inKeys = false;
  for (const key of RECORD_KEYS) {
    if (isReadable(key)) continue;
    const kept = await keepUnreadText(key);
    if (kept.ok) {
      inFiles ||= Boolean(kept.inFile);
      inKeys ||= !kept.inFile;
      const where = kept.inFile ? 'w pliku' : 'pod kluczem';
      lines.push(`- ${WHAT_IS_STORED[key]}: zachowano ${where} „${kept.copyKey}”`);
    } else {
      console.error(kept.reason);
      lines.push(
        `- ${WHAT_IS_STORED[key]}: nie udało się ich zachować osobno (brak miejsca), ` +
          'więc nie zostaną nadpisane',
      );
    }
  }
  if (lines.length === 0) return '';
  return [
    'Części zapisanych danych nie da się odczytać i nie są pokazywane:',
    ...lines,
    '',
    ...(inKeys
      ? ['Ich tekst nie zginął: zachowane klucze trafiają do każdej kopii (przycisk „Kopia”).']
      : []),
    ...(inFiles
      ? [
          'Ich tekst nie zginął: zachowane pliki leżą obok kopii automatycznych; pokazuje je ' +
            'okno „Kopie automatyczne”, gdzie można je też usunąć.',
        ]
      : []),
  ].join('\n');
}

/**
 * Gives every record whose id is already taken by an earlier one of the list a fresh id,
 * so that one action never hits several records.
 * @param {unknown[]} list
 * @param {() => number} now
 * @param {boolean} [missingIsTaken] whether a record without an id needs one even when it
 *   is the only one without
 * @returns {Array<[unknown, number]>} the old and new id of each record changed
 */
function repairList(list, now, missingIsTaken = true) {
  const taken = new Set();
  const repeated = [];
  for (const entry of list) {
    if (!isRecord(entry)) continue;
    const id = textOf(entry.id);
    if ((missingIsTaken && id === '') || taken.has(id)) repeated.push(entry);
    else taken.add(id);
  }
  let next = now();
  return repeated.map((record) => {
    while (taken.has(String(next))) next += 1;
    taken.add(String(next));
    const old = record.id;
    record.id = next;
    return [old, next];
  });
}

/**
 * Repairs the units' ids, then the report ids within each unit, where the report buttons
 * look a report up. A report without an id is found as long as it is the only one, so it
 * is left as stored.
 * @param {unknown[]} devices
 * @param {() => number} now
 */
function repairDevices(devices, now) {
  const changed = repairList(devices, now);
  for (const device of devices) {
    if (isRecord(device) && Array.isArray(device.reports)) {
      changed.push(...repairList(device.reports, now, false));
    }
  }
  return changed;
}

/**
 * Repairs repeated ids among units, among each unit's reports and among clients. Nothing
 * is merged or deleted, and units keep their clientId, so they stay with the first client
 * of that id.
 * @param {{ now?: () => number, lists?: { devices: any[], clients: any[] } }} [sources]
 *   `lists`: the stored lists, read already; repaired in place where they are saved
 * @returns {Promise<SaveResult[]>} the refused saves, for the page to tell
 */
export async function repairRepeatedIds(sources = {}) {
  const now = sources.now ?? nowMs;
  const given = sources.lists;
  const refused = [];
  /** @type {Array<[string, () => any[], (list: any[]) => Promise<SaveResult>, typeof repairList]>} */
  const lists = [
    ['klimatyzacji i raportów', () => given?.devices ?? loadDevices(), saveDevices, repairDevices],
    ['klientów', () => given?.clients ?? loadClients(), saveClients, repairList],
  ];
  for (const [what, load, save, repair] of lists) {
    const list = load();
    const changed = repair(list, now);
    if (changed.length === 0) continue;
    console.warn(`Powtórzone identyfikatory ${what} zastąpione nowymi (stary → nowy):`, changed);
    const result = await save(list);
    if (!result.ok) refused.push(result);
  }
  return refused;
}
