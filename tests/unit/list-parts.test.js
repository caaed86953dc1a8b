// A list kept in parts: every write keeps the list whole and in order, rewrites only the
// parts that hold a change, and keeps parts near their size as the list grows one entry
// at a time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PART_CHARS, planParts, planPlaces, writtenParts } from '../../page/records/list-parts.js';

/** Entries of about a thirtieth of a part each, distinct by their number. */
const entry = (n, mark = '') => `{"id":${n}${mark},"t":"${'ż'.repeat(PART_CHARS / 30)}"}`;
const list = (count) => Array.from({ length: count }, (_, n) => entry(n));

/** The parts before as planParts would keep them, and what a plan makes of them. */
const keep = (entries) => planParts(entries, null).parts;

function assertSound(plan, entries, before) {
  const { parts } = plan;
  assert.deepEqual(parts.entries, entries);
  assert.equal(
    parts.sizes.reduce((a, b) => a + b, 0),
    entries.length,
  );
  assert.equal(new Set(parts.slots).size, parts.slots.length, 'each part its own slot');
  let start = 0;
  for (const size of parts.sizes) {
    const chars = entries.slice(start, start + size).reduce((n, e) => n + e.length, 0);
    assert.ok(size === 1 || chars <= PART_CHARS, 'a part holds no more than its size');
    start += size;
  }
  // A part not written holds exactly what its slot held before.
  const held = new Map();
  if (before) {
    let at = 0;
    before.sizes.forEach((size, i) => {
      held.set(before.slots[i], before.entries.slice(at, at + size).join('\n'));
      at += size;
    });
  }
  const written = new Set(plan.written);
  start = 0;
  parts.sizes.forEach((size, i) => {
    if (!written.has(i))
      assert.equal(held.get(parts.slots[i]), entries.slice(start, start + size).join('\n'));
    start += size;
  });
  for (const slot of plan.unused) assert.ok(!parts.slots.includes(slot), 'an unused slot goes');
  const slotsBefore = before?.slots ?? [];
  assert.equal(plan.reordered, parts.slots.join() !== slotsBefore.join() || !before);
}

test('a list written over its parts keeps every entry, rewriting only the parts that changed', () => {
  const before = keep(list(100));
  assert.ok(before.slots.length >= 3, 'a hundred entries make several parts');
  const edited = list(100);
  edited[50] = entry(50, ',"x":1');
  const cases = [
    // name, entries, parts written at most, reordered
    ['unchanged', list(100), 0, false],
    ['one entry edited', edited, 1, false],
    ['one entry removed', list(100).filter((_, n) => n !== 40), 1, false],
    ['one entry inserted', [...list(60), entry(1000), ...list(100).slice(60)], 2, null],
    ['one entry added at the end', [...list(100), entry(100)], 1, null],
    [
      'every entry differs',
      list(100).map((_, n) => entry(n, ',"x":2')),
      before.slots.length + 1,
      null,
    ],
    ['emptied', [], 0, true],
    ['reversed', list(100).reverse(), before.slots.length + 1, null],
  ];
  for (const [name, entries, most, reordered] of cases) {
    const plan = planParts(entries, before);
    assertSound(plan, entries, before);
    assert.ok(plan.written.length <= most, `${name}: ${plan.written.length} parts written`);
    if (reordered !== null) assert.equal(plan.reordered, reordered, name);
  }
  // Every part rewritten takes a slot freed, so nothing is deleted or reordered.
  const all = planParts(cases[5][1], before);
  assert.deepEqual([all.unused, all.reordered], [[], false]);
});

test('places written alone rewrite only their parts, and a list grown one at a time stays in full parts', () => {
  let parts = keep(list(40));
  const entries = list(40);
  const edited = entries.slice();
  edited[35] = entry(35, ',"x":1');
  const plan = planPlaces(edited, [35], parts);
  assertSound(plan, edited, parts);
  assert.equal(plan.written.length, 1);
  assert.deepEqual(writtenParts(plan)[0].entries.includes(edited[35]), true);

  for (let n = 40; n < 200; n++) {
    const grown = [...parts.entries, entry(n)];
    const byPlace = planPlaces(grown, [n], parts);
    assertSound(byPlace, grown, parts);
    assert.ok(byPlace.written.length === 1, 'one part written for one new entry');
    // The same growth worked out over the whole list makes the same parts.
    assert.deepEqual(planParts(grown, parts).parts.sizes, byPlace.parts.sizes);
    parts = byPlace.parts;
  }
  // Parts stay full: no more of them than the entries need, and one left with room.
  assert.ok(parts.slots.length <= Math.ceil(200 / 29), `${parts.slots.length} parts`);
});

test('an entry longer than a part is a part of its own', () => {
  const long = `"${'ą'.repeat(PART_CHARS * 2)}"`;
  const entries = [entry(1), long, entry(2)];
  const plan = planParts(entries, null);
  assertSound(plan, entries, null);
  assert.deepEqual(plan.parts.sizes, [1, 1, 1]);
});

test('any run of saves, kept in a database of parts, reads back as the list last saved', () => {
  // A small seeded generator, so a failure repeats with the same steps.
  let seed = 20270101;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const below = (n) => Math.floor(random() * n);
  let made = 0;
  const fresh = () => {
    const long = random() < 0.02 ? PART_CHARS + below(PART_CHARS) : 500 + below(8000);
    return `{"id":${made++},"t":"${'ł'.repeat(long)}"}`;
  };

  /** The database: each slot's entries, and the order of the slots. */
  const slots = new Map();
  let order = [];
  const apply = (plan) => {
    for (const { slot, entries } of writtenParts(plan)) slots.set(slot, entries);
    for (const slot of plan.unused) slots.delete(slot);
    if (plan.reordered) order = plan.parts.slots;
    return plan.parts;
  };
  const readBack = () => order.flatMap((slot) => slots.get(slot));

  let entries = [];
  let parts = null;
  for (let step = 0; step < 300; step++) {
    const next = entries.slice();
    const choice = below(6);
    /** @type {number[] | null} places changed in place, for a save of those alone */
    let changed = null;
    if (choice === 0 || next.length === 0) {
      next.push(fresh());
      changed = [next.length - 1];
    } else if (choice === 1) {
      changed = Array.from({ length: 1 + below(3) }, () => below(next.length));
      for (const place of changed) next[place] = fresh();
    } else if (choice === 2) {
      next.splice(below(next.length + 1), 0, ...Array.from({ length: 1 + below(4) }, fresh));
    } else if (choice === 3) {
      next.splice(below(next.length), 1 + below(5));
    } else if (choice === 4) {
      const from = below(next.length);
      next.splice(below(next.length), 0, ...next.splice(from, 1 + below(10)));
    } else {
      next.reverse();
    }
    const plan =
      changed && parts && random() < 0.5
        ? planPlaces(next, changed, parts)
        : planParts(next, parts);
    assertSound(plan, next, parts);
    parts = apply(plan);
    entries = next;
    assert.deepEqual(readBack(), entries, `step ${step}`);
    assert.deepEqual(
      [...slots.keys()].sort(),
      [...order].sort(),
      `step ${step}: no part left over`,
    );
  }
});
