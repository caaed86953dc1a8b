// How a list's entries are grouped into parts, the records a list key is kept in. A part
// holds a run of consecutive entries, up to PART_CHARS characters, so a whole register is
// a few hundred records instead of one per entry (the database writes and reads it several
// times faster), while a save still rewrites only the parts that hold a changed entry.

/** Characters a part is filled up to; an entry longer than this is a part of its own. */
export const PART_CHARS = 128 * 1024;

/**
 * A list as kept in parts: its entries in order, the run i being `sizes[i]` entries kept
 * in slot `slots[i]`.
 * @typedef {{ slots: number[], sizes: number[], entries: string[] }} Parts
 */

/**
 * What a write of a list does over how it was kept: the new parts, the places (into
 * `parts.slots`) of those to write, the slots no part uses any more, and whether the
 * order of the slots changed.
 * @typedef {{ parts: Parts, written: number[], unused: number[], reordered: boolean }} PartsPlan
 */

/** The slot after the highest of `slots`, which no part uses. @param {number[]} slots */
const nextSlot = (slots) => slots.reduce((highest, slot) => Math.max(highest, slot + 1), 0);

/** Where each run of `sizes` starts among the entries. @param {number[]} sizes */
function startsOf(sizes) {
  const starts = [];
  let start = 0;
  for (const size of sizes) {
    starts.push(start);
    start += size;
  }
  return starts;
}

/** @param {string[]} entries @param {number} start @param {number} size */
function charsOf(entries, start, size) {
  let chars = 0;
  for (let i = start; i < start + size; i++) chars += entries[i].length;
  return chars;
}

/**
 * Gives each new run a slot, the free ones first, and works out what the write does.
 * @param {{ start: number, size: number, slot: number | null }[]} runs
 * @param {string[]} entries
 * @param {Parts | null} before
 * @returns {PartsPlan}
 */
function settle(runs, entries, before) {
  const oldSlots = before?.slots ?? [];
  const kept = new Set(runs.flatMap((run) => (run.slot === null ? [] : [run.slot])));
  const free = oldSlots.filter((slot) => !kept.has(slot)).sort((a, b) => a - b);
  let next = nextSlot(oldSlots);
  /** @type {number[]} */
  const written = [];
  const slots = runs.map((run, i) => {
    if (run.slot !== null) return run.slot;
    written.push(i);
    // A free slot is written over, so it need not be deleted, and an edited part keeps its place.
    return free.shift() ?? next++;
  });
  const reordered =
    before === null ||
    slots.length !== oldSlots.length ||
    slots.some((slot, i) => slot !== oldSlots[i]);
  return {
    parts: { slots, sizes: runs.map((run) => run.size), entries },
    written,
    unused: free,
    reordered,
  };
}

/**
 * The parts for `entries` over the parts kept before: a run of entries that a part held
 * before, in the same order, keeps that part; the other entries fill new parts. A new
 * part next to a kept one that both fit into one part takes it in, so that parts added
 * at the end, one entry at a time, do not stay small.
 * @param {string[]} entries
 * @param {Parts | null} before
 * @returns {PartsPlan}
 */
export function planParts(entries, before) {
  /** @type {Map<string, number[]>} the parts before, by their first entry */
  const byFirst = new Map();
  // Where each part before starts among its entries.
  const starts = before ? startsOf(before.sizes) : [];
  starts.forEach((start, i) => {
    const first = before.entries[start];
    const same = byFirst.get(first);
    if (same) same.push(i);
    else byFirst.set(first, [i]);
  });
  const taken = new Set();
  /** @param {number} part @param {number} at */
  const fitsAt = (part, at) => {
    const size = before.sizes[part];
    if (taken.has(part) || at + size > entries.length) return false;
    for (let i = 0; i < size; i++)
      if (entries[at + i] !== before.entries[starts[part] + i]) return false;
    return true;
  };

  /** @type {{ start: number, size: number, slot: number | null, chars: number }[]} */
  const runs = [];
  let pending = null;
  for (let at = 0; at < entries.length;) {
    const part = byFirst.get(entries[at])?.find((candidate) => fitsAt(candidate, at));
    if (part !== undefined) {
      taken.add(part);
      const size = before.sizes[part];
      pending = null;
      runs.push({ start: at, size, slot: before.slots[part], chars: charsOf(entries, at, size) });
      at += size;
      continue;
    }
    const chars = entries[at].length;
    if (pending === null || pending.chars + chars > PART_CHARS) {
      pending = { start: at, size: 0, slot: null, chars: 0 };
      runs.push(pending);
    }
    pending.size++;
    pending.chars += chars;
    at++;
  }

  /** @type {typeof runs} */
  const joined = [];
  for (const run of runs) {
    const last = joined.at(-1);
    if (last && (last.slot === null || run.slot === null) && last.chars + run.chars <= PART_CHARS) {
      last.size += run.size;
      last.chars += run.chars;
      last.slot = null;
    } else {
      joined.push({ ...run });
    }
  }
  return settle(joined, entries, before);
}

/**
 * The parts for `entries` when only the places in `changed` differ from the entries kept
 * in `before`, and the list only grew at its end: the parts holding a changed place are
 * written again, and new entries join the last part while it has room. A changed entry
 * that no longer fits its part makes this the plan of the whole list.
 * @param {string[]} entries
 * @param {number[]} changed
 * @param {Parts} before
 * @returns {PartsPlan}
 */
export function planPlaces(entries, changed, before) {
  const kept = before.entries.length;
  const runs = startsOf(before.sizes).map((start, i) => ({
    start,
    size: before.sizes[i],
    slot: before.slots[i],
  }));
  /** @type {Set<number>} places into `runs` of the parts to write */
  const touched = new Set();
  const sorted = changed.filter((place) => place < kept).sort((a, b) => a - b);
  let run = 0;
  for (const place of sorted) {
    while (runs[run].start + runs[run].size <= place) run++;
    touched.add(run);
  }
  // An entry that grew can overfill its part; the list is then parted anew around it.
  for (const i of touched) {
    const { start: at, size } = runs[i];
    if (size > 1 && charsOf(entries, at, size) > PART_CHARS) return planParts(entries, before);
  }
  let last = runs.at(-1);
  let chars = last ? charsOf(entries, last.start, last.size) : 0;
  for (let place = kept; place < entries.length; place++) {
    const size = entries[place].length;
    if (!last || chars + size > PART_CHARS) {
      last = { start: place, size: 0, slot: null };
      runs.push(last);
      chars = 0;
    }
    last.size++;
    chars += size;
    if (last.slot !== null) touched.add(runs.length - 1);
  }
  const next = nextSlot(before.slots);
  let added = 0;
  const slots = runs.map((r) => r.slot ?? next + added++);
  const written = runs.flatMap((r, i) => (r.slot === null || touched.has(i) ? [i] : []));
  return {
    parts: { slots, sizes: runs.map((r) => r.size), entries },
    written,
    unused: [],
    reordered: added > 0,
  };
}

/**
 * The parts a plan writes, each with its slot and its entries.
 * @param {PartsPlan} plan
 * @returns {{ slot: number, entries: string[] }[]}
 */
export function writtenParts({ parts, written }) {
  const starts = startsOf(parts.sizes);
  return written.map((i) => ({
    slot: parts.slots[i],
    entries: parts.entries.slice(starts[i], starts[i] + parts.sizes[i]),
  }));
}
