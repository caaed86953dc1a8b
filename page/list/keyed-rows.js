// Keyed placement of table rows: a drawing names its rows by key, in order, and the
// table body ends up holding exactly those rows. A row whose key was drawn before keeps
// its element, so the engine parses, lays out and paints only what changed. A new row
// takes the element of a row that leaves and changes only what differs, so the engine
// lays out again only the text that changed instead of building every box of the row
// anew: after every client's name changed, 5,000 rows were in place in 0.9 s instead of
// 1.7 s in Chromium, and in 50 ms instead of 1.9 s in WebKitGTK. When nearly every row
// would move (a sort), the elements stay in their places instead and take the content of
// the rows that go there. Nothing here knows what a row shows.
import { changeContent, contentsHtml } from './row-content.js';
/** @import { ElementContent } from './row-content.js' */

/**
 * A row to draw: `key` tells rows apart (equal keys, equal rows), `content` gives what
 * it shows when no row with that key is at hand.
 * @typedef {{ key: string, content: () => ElementContent }} RowPlan
 */

/**
 * A long list is put in order in two steps: its first rows at once, so that the frame
 * after a click or a keystroke shows its result at the top, and all the others in the
 * task after that frame. Every frame after a change to the rows lays out the whole
 * table again (about 20 µs a row in Chromium, whether a row moved or not), so placing
 * the rest a few hundred rows a frame left the last rows seconds behind; in one step
 * they are in place as soon as the engine has laid out the rows that moved. A short list
 * goes in one step. The first part fills the list's scroll area twice over.
 */
const AT_ONCE = 200;
const FIRST_ROWS = 20;

/** Attributes the list sets on its rows itself, which a row's markup never holds. */
const LIST_ATTRIBUTES = new Set(['data-stripe']);

/**
 * Whether the engine moves a row already in the body without taking it out: Chromium's
 * `moveBefore` does, so a sort's 2,000 rows change places in a few milliseconds of
 * script instead of some 50 ms.
 * @param {HTMLTableSectionElement} body
 * @returns {body is HTMLTableSectionElement & { moveBefore: (node: Node, child: Node | null) => void }}
 */
function movesAttached(body) {
  return typeof (/** @type {{ moveBefore?: unknown }} */ (body).moveBefore) === 'function';
}

/**
 * Moves a row already in the body, keeping it attached where the engine can; a new row,
 * or an engine without it, is inserted.
 * @param {HTMLTableSectionElement} body
 * @param {Element} row
 * @param {Node | null} before
 */
function moveRow(body, row, before) {
  if (movesAttached(body) && row.parentNode === body) body.moveBefore(row, before);
  else body.insertBefore(row, before);
}

/**
 * How many rows from rows[from] on moveIntoPlace would find already where they go,
 * starting at `cursor`, without moving any.
 * @param {(Element | null)[]} rows
 * @param {number} from
 * @param {Node | null} cursor
 */
function rowsInPlace(rows, from, cursor) {
  const moved = new Set();
  let kept = 0;
  for (let i = from; i < rows.length; i++) {
    while (cursor && moved.has(cursor)) cursor = cursor.nextSibling;
    if (cursor === rows[i]) {
      kept++;
      cursor = cursor.nextSibling;
    } else {
      moved.add(rows[i]);
    }
  }
  return kept;
}

/**
 * Puts rows[from, to) in order before `cursor`, walking the body's rows from there and
 * moving only those not where they go.
 * @param {HTMLTableSectionElement} body
 * @param {(Element | null)[]} rows
 * @param {number} from
 * @param {number} to
 * @param {Node | null} cursor
 */
function moveIntoPlace(body, rows, from, to, cursor) {
  for (let i = from; i < to; i++) {
    const row = /** @type {Element} */ (rows[i]);
    if (cursor === row) cursor = cursor.nextSibling;
    else moveRow(body, row, cursor);
  }
}

/**
 * Without moveBefore a moved row is taken out and put in again, as costly as a new one,
 * and WebKitGTK pays far more for rows put in before rows it shows than for rows added at
 * the end: a sort at 5,000 units took 2.5 s of style and layout with its rows moved one
 * by one, 1.5 s with them appended. So when fewer than one row in five of the last part
 * is already where it goes, everything from `cursor` on is taken out and the rest of the
 * rows appended in order.
 * @param {HTMLTableSectionElement} body
 * @param {(Element | null)[]} rows
 * @param {number} from
 * @param {Node | null} cursor
 */
function appendRest(body, rows, from, cursor) {
  while (cursor) {
    const next = cursor.nextSibling;
    body.removeChild(cursor);
    cursor = next;
  }
  const rest = document.createDocumentFragment();
  for (let i = from; i < rows.length; i++) rest.append(/** @type {Element} */ (rows[i]));
  body.append(rest);
}

/**
 * The rows of one drawing: their plans in order, each row once it has been made, the
 * indices of rows that still show the row whose element they took, and the rows of the
 * drawing before that are still to leave.
 * @typedef {{ body: HTMLTableSectionElement, plans: RowPlan[], rows: (Element | null)[],
 *   stale: Set<number>, placed: number, leaving: ChildNode[] }} Drawing
 */

/**
 * Whether the first `count` rows of a drawing will fill the part of the body in sight,
 * judged by the body's rows as they are now: half as many of them must reach the bottom of
 * the view (the window, and every box around the body that cuts off what overflows it).
 * Read before anything changes, while the engine's layout is still the one drawn.
 * @param {HTMLTableSectionElement} body
 * @param {number} count
 */
function firstRowsFillView(body, count) {
  const rows = body.children;
  const gauge = rows[Math.min(Math.floor(count / 2), rows.length) - 1];
  if (!gauge) return false;
  let viewBottom = window.innerHeight;
  for (let box = body.parentElement; box && box !== document.body; box = box.parentElement) {
    if (getComputedStyle(box).overflowY !== 'visible') {
      viewBottom = Math.min(viewBottom, box.getBoundingClientRect().bottom);
    }
  }
  return gauge.getBoundingClientRect().bottom >= viewBottom;
}

/**
 * Whether most rows kept in the body would change places (a sort): fewer than one in
 * five is in the rank it has among them. A moved row is styled, built and laid out anew
 * in both engines; a row that stays and takes another's content has only its changed
 * text laid out again. A sort at 5,000 units was in place in 0.9 s instead of 1.5 s in
 * WebKitGTK, and in 1.2 s instead of 1.5 s in Chromium. The row holding the keyboard
 * focus would then show another unit, so with the focus in the body rows move instead.
 * @param {HTMLTableSectionElement} body
 * @param {(Element | null)[]} rows
 * @param {Set<Node | null>} kept
 */
function mostKeptRowsMove(body, rows, kept) {
  if (body.contains(document.activeElement)) return false;
  let count = 0;
  let same = 0;
  let next = body.firstElementChild;
  for (const row of rows) {
    if (row?.parentNode !== body) continue;
    while (next && !kept.has(next)) next = next.nextElementSibling;
    count++;
    if (next === row) same++;
    next = next && next.nextElementSibling;
  }
  return count > 1 && same * 5 < count;
}

/**
 * The stripe mark of the row at this index of the body: every second row is tinted.
 * @param {number} index
 */
const stripeOf = (index) => (index % 2 ? 'even' : 'odd');

/**
 * Whether the rows of a drawing after those placed are already in the body as they are to
 * be: made, showing their own content, each after the one before it and striped. Only then
 * is there nothing left to place.
 * @param {Drawing} drawing
 */
function restAsItIs({ body, rows, stale, placed }) {
  let next = placed === 0 ? body.firstElementChild : rows[placed - 1]?.nextElementSibling;
  for (let i = placed; i < rows.length; i++) {
    const row = rows[i];
    if (!row || row !== next || stale.has(i)) return false;
    if (row.getAttribute('data-stripe') !== stripeOf(i)) return false;
    next = row.nextElementSibling;
  }
  return next === null;
}

/**
 * Marks every second row of the body for the stripe; only the rows from `from` to `to`
 * when just those took their place (each changed mark costs a restyle of its row).
 * @param {HTMLTableSectionElement} body
 * @param {number} [from]
 * @param {number} [to]
 */
export function restripe(body, from = 0, to = Infinity) {
  const rows = body.children;
  const end = Math.min(to, rows.length);
  for (let i = from; i < end; i++) {
    const stripe = stripeOf(i);
    if (rows[i].getAttribute('data-stripe') !== stripe) rows[i].setAttribute('data-stripe', stripe);
  }
}

/**
 * Runs `step` in a task of its own once the engine has had a chance to draw a frame; a
 * window that draws no frames (hidden) gets it a moment later.
 * @param {() => void} step
 */
function afterNextFrame(step) {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    step();
  };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 250);
}

/** The rows of one table body, drawn by key. */
export class KeyedRows {
  /**
   * Rows made by recent drawings, each under its key, the most recently drawn last.
   * @type {Map<string, Element>}
   */
  #made = new Map();

  /**
   * The key each row made here shows now; a row not in it was put in the body by others.
   * @type {WeakMap<Element, string>}
   */
  #keyOf = new WeakMap();

  /**
   * What each row made here shows, kept after it is to show another row until it does:
   * it changes by the difference between the two.
   * @type {WeakMap<Element, ElementContent>}
   */
  #contentOf = new WeakMap();

  /** @type {Drawing | null} the placement still to do */
  #placing = null;

  /**
   * Makes the body hold exactly these rows, in this order; a long list ends up so in the
   * task after the next frame.
   * @param {HTMLTableSectionElement} body
   * @param {RowPlan[]} plans
   * @param {number} keep about the most rows worth keeping for later drawings
   */
  draw(body, plans, keep) {
    this.#placing = null; // a later drawing replaces any placement in progress
    /** @type {(Element | null)[]} */
    const rows = plans.map(({ key }) => {
      const row = this.#made.get(key);
      this.#made.delete(key);
      // A row that someone moved elsewhere is not ours to take back.
      return row && (row.parentNode === body || row.parentNode === null) ? row : null;
    });
    plans.forEach(({ key }, i) => {
      const row = rows[i];
      if (row && !this.#made.has(key)) this.#made.set(key, row);
    });

    /** @type {Set<Node | null>} */
    const kept = new Set(rows);
    let leaving = [...body.childNodes].filter((child) => !kept.has(child));
    const inParts = rows.length > AT_ONCE;
    const atOnce = inParts ? FIRST_ROWS : rows.length;
    // Read before anything changes, and only when it decides something: it may lay out.
    /** @type {boolean | undefined} */
    let fills;
    const fillsView = () => (fills ??= inParts && firstRowsFillView(body, atOnce));

    /** @type {Set<number>} rows that take another row's element, and its content later */
    const stale = new Set();
    if (mostKeptRowsMove(body, rows, kept)) this.#keepPlaces(body, rows, kept, stale);

    // New rows take the elements of rows that leave, in order, and get their content when
    // they are placed. Those placed later wait out of sight below the first rows, so they
    // take elements only when the first rows fill the view.
    /** @type {Element[]} */
    const free = [];
    for (const child of leaving)
      if (child instanceof Element && this.#keyOf.has(child)) free.push(child);
    const reach = free.length && (!inParts || fillsView()) ? rows.length : atOnce;
    let taken = 0;
    for (let i = 0; i < reach && taken < free.length; i++) {
      if (rows[i]) continue;
      const row = free[taken++];
      this.#disown(row);
      rows[i] = row;
      stale.add(i);
    }
    if (taken) {
      const gone = new Set(free.slice(0, taken));
      leaving = leaving.filter((child) => !gone.has(/** @type {Element} */ (child)));
    }

    // Rows kept stay where they are until placed. Rows that go leave at once, unless many
    // go and the rows placed at once fill the view: then they wait below those, out of
    // sight, until the task after the frame. A row leaving costs the engine its boxes
    // (about 45 µs a row in WebKitGTK), so a filter that keeps 400 rows of 5,000 spent
    // some 200 ms before its first frame.
    const leaveLater = leaving.length > AT_ONCE && fillsView();
    if (!leaveLater) for (const child of leaving) child.remove();
    /** @type {Drawing} */
    const drawing = { body, plans, rows, stale, placed: 0, leaving: leaveLater ? leaving : [] };
    this.#place(drawing, atOnce);
    // A drawing that keeps every row (a keystroke every unit still matches) is done.
    if (inParts && !leaveLater && restAsItIs(drawing)) drawing.placed = rows.length;
    if (drawing.placed < rows.length || leaveLater) {
      this.#placing = drawing;
      afterNextFrame(() => this.finish(drawing));
    }
    // Readers of the page wait while rows still take their places.
    if (this.#placing) body.setAttribute('aria-busy', 'true');
    else body.removeAttribute('aria-busy');

    const limit = Math.max(keep, plans.length);
    for (const key of this.#made.keys()) {
      if (this.#made.size <= limit) break;
      this.#made.delete(key);
    }
  }

  /**
   * Finishes a placement in progress at once: whatever changes the body's rows itself
   * (a details row) needs them all in place.
   * @param {Drawing | null} [drawing] only this one, when a later drawing may have replaced it
   */
  finish(drawing = this.#placing) {
    if (!drawing || drawing !== this.#placing) return;
    this.#placing = null;
    for (const child of drawing.leaving) if (child.parentNode === drawing.body) child.remove();
    drawing.leaving = [];
    this.#place(drawing, drawing.rows.length);
    drawing.body.removeAttribute('aria-busy');
  }

  /**
   * Puts the drawing's rows up to `to` in order after those already placed, moving only
   * rows that are not there yet.
   * @param {Drawing} drawing
   * @param {number} to
   */
  #place(drawing, to) {
    const from = drawing.placed;
    this.#make(drawing, from, to);
    const { body, rows, leaving } = drawing;
    const cursor =
      from === 0 ? body.firstChild : /** @type {Element} */ (rows[from - 1]).nextSibling;
    // Rows still to leave stay below the placed ones until the task after the frame.
    const lastPart = to === rows.length && !leaving.length;
    if (lastPart && !movesAttached(body) && rowsInPlace(rows, from, cursor) * 5 < to - from) {
      appendRest(body, rows, from, cursor);
    } else {
      moveIntoPlace(body, rows, from, to, cursor);
    }
    drawing.placed = to;
    restripe(body, from, to);
  }

  /**
   * Makes the rows of these plans from their markup, with one parse for them all.
   * @param {RowPlan[]} plans
   * @param {number[]} indices
   * @returns {Element[]}
   */
  #parse(plans, indices) {
    const contents = indices.map((i) => plans[i].content());
    const template = document.createElement('template');
    template.innerHTML = contentsHtml(contents);
    const made = [...template.content.children];
    made.forEach((row, i) => this.#contentOf.set(row, contents[i]));
    return made;
  }

  /**
   * Gives every row kept in the body the element of the one in its rank among them: the
   * elements stay where they are and take the content of the rows that go there. A row
   * already in its rank keeps its element.
   * @param {HTMLTableSectionElement} body
   * @param {(Element | null)[]} rows
   * @param {Set<Node | null>} kept
   * @param {Set<number>} stale
   */
  #keepPlaces(body, rows, kept, stale) {
    const places = [...body.children].filter((child) => kept.has(child));
    let rank = 0;
    rows.forEach((row, i) => {
      if (row?.parentNode !== body) return;
      const place = places[rank++];
      if (place === row) return;
      this.#disown(place);
      rows[i] = place;
      stale.add(i);
    });
  }

  /**
   * Forgets what `row` showed: it is to show another row.
   * @param {Element} row
   */
  #disown(row) {
    const key = this.#keyOf.get(row);
    if (key !== undefined && this.#made.get(key) === row) this.#made.delete(key);
    this.#keyOf.delete(row);
  }

  /**
   * Notes that `row` shows the row of `key`.
   * @param {string} key
   * @param {Element} row
   */
  #own(key, row) {
    this.#keyOf.set(row, key);
    this.#made.set(key, row);
  }

  /**
   * Makes the rows of rows[from, to) that are not made yet, with one parse for them all, so
   * a long list parses the markup of its first part at once and of the others as they
   * follow; the rows that took another's element change to their own content.
   * @param {Drawing} drawing
   * @param {number} from
   * @param {number} to
   */
  #make({ plans, rows, stale }, from, to) {
    const missing = [];
    for (let i = from; i < to; i++) if (!rows[i]) missing.push(i);
    const made = missing.length ? this.#parse(plans, missing) : [];
    missing.forEach((i, n) => {
      const fresh = made[n];
      rows[i] = fresh;
      if (!this.#made.has(plans[i].key)) this.#own(plans[i].key, fresh);
      else this.#keyOf.set(fresh, plans[i].key);
    });
    for (let i = from; i < to; i++) {
      if (!stale.delete(i)) continue;
      const row = /** @type {Element} */ (rows[i]);
      const content = plans[i].content();
      changeContent(
        row,
        content,
        /** @type {ElementContent} */ (this.#contentOf.get(row)),
        LIST_ATTRIBUTES,
      );
      this.#contentOf.set(row, content);
      this.#own(plans[i].key, row);
    }
  }
}
