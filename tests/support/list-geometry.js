// How the device list reads on screen: for a page already drawn, which cells break a
// word inside it, which overflow their cell, how many lines each cell takes, and how
// many whole rows show in the list's scroll area, the lines of a cell as they stand;
// and which rows are in sight right after a search. Run in the page.
import assert from 'node:assert/strict';

/**
 * @returns {{ brokenWords: string[], overflowing: string[], maxLines: number, tallest: string,
 *   wholeRows: number, sideways: boolean, toolbarCut: string[] }}
 */
export function listGeometry() {
  const scroller = document.querySelector('.table-scroll');
  const area = scroller.getBoundingClientRect();
  const headBottom = scroller.querySelector('thead').getBoundingClientRect().bottom;
  const cells = [...scroller.querySelectorAll('th, tbody tr:not(.details-row) > td')];
  const brokenWords = [];
  const overflowing = [];
  let maxLines = 0;
  let tallest = '';
  const range = document.createRange();
  for (const cell of cells) {
    const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    const tops = new Set();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent;
      for (const match of text.matchAll(/\S+/g)) {
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const rects = [...range.getClientRects()].filter((r) => r.width > 0);
        const lines = new Set(rects.map((r) => Math.round(r.top)));
        for (const top of lines) tops.add(top);
        // A word on two lines is broken inside, unless it breaks after its own hyphen.
        if (lines.size > 1 && !/[-\u00ad]/.test(match[0])) brokenWords.push(match[0]);
      }
    }
    if (cell.tagName === 'TD' && tops.size > maxLines) {
      maxLines = tops.size;
      tallest = cell.innerText.trim();
    }
    if (cell.scrollWidth > cell.clientWidth + 1) overflowing.push(cell.innerText.trim());
  }
  const wholeRows = [...scroller.querySelectorAll('tbody tr')].filter((row) => {
    const box = row.getBoundingClientRect();
    return box.top >= headBottom - 1 && box.bottom <= area.bottom + 1;
  }).length;
  const toolbarCut = [
    ...document.querySelectorAll('.controls button, .controls input, .controls select'),
  ]
    .filter((control) => {
      const box = control.getBoundingClientRect();
      const card = control.closest('.card').getBoundingClientRect();
      return box.width > 0 && (box.right > card.right + 1 || box.left < card.left - 1);
    })
    .map((control) => control.textContent || control.id);
  return {
    brokenWords,
    overflowing,
    maxLines,
    tallest,
    wholeRows,
    sideways:
      document.documentElement.scrollWidth > document.documentElement.clientWidth ||
      scroller.scrollWidth > scroller.clientWidth,
    toolbarCut,
  };
}

/**
 * The rules the list keeps at every window size: nothing overflows or scrolls sideways,
 * however many buttons the toolbar holds; from 1280 px of width up no word breaks
 * inside, no cell takes more lines than the model cell's three, and at least five whole
 * rows show.
 * @param {ReturnType<typeof listGeometry>} look
 * @param {number} width the window's
 */
export function assertReadable(look, width) {
  assert.deepEqual(
    { sideways: look.sideways, overflowing: look.overflowing, toolbarCut: look.toolbarCut },
    { sideways: false, overflowing: [], toolbarCut: [] },
  );
  if (width < 1280) return;
  assert.deepEqual([...new Set(look.brokenWords)], [], 'no word breaks inside');
  assert.ok(look.maxLines <= 3, `${look.tallest} takes ${look.maxLines} lines`);
  assert.ok(look.wholeRows >= 5, `${look.wholeRows} whole rows in view`);
}

/**
 * Scrolls the list's own area to `scrollTop`, types `query` into the search and answers
 * the ids of the rows the frame after that keystroke shows in the list's area.
 * @param {{ scrollTop: number, query: string }} what
 * @returns {string[]}
 */
export function rowsInSightAfterSearch({ scrollTop, query }) {
  const scroller = /** @type {HTMLElement} */ (document.querySelector('.table-scroll'));
  scroller.scrollIntoView();
  scroller.scrollTop = scrollTop;
  const search = /** @type {HTMLInputElement} */ (document.getElementById('searchClient'));
  search.value = query;
  search.dispatchEvent(new Event('input'));
  const view = scroller.getBoundingClientRect();
  const bottom = Math.min(view.bottom, innerHeight);
  return [...document.querySelectorAll('#devicesTableBody > tr')]
    .filter((row) => {
      const box = row.getBoundingClientRect();
      return box.bottom > view.top && box.top < bottom;
    })
    .map((row) => /** @type {HTMLElement} */ (row).dataset.id ?? '');
}

/**
 * The lines of the element `selector` names, each the words that stand on it, by where
 * they are laid out: an engine's innerText may leave out a line break the style keeps.
 * @param {string} selector
 * @returns {string[]}
 */
export function textLines(selector) {
  const element = /** @type {Element} */ (document.querySelector(selector));
  const words = [];
  const range = document.createRange();
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (const match of (node.textContent ?? '').matchAll(/\S+/g)) {
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      const box = range.getBoundingClientRect();
      words.push({ word: match[0], middle: (box.top + box.bottom) / 2, box });
    }
  }
  /** @type {{ top: number, bottom: number, words: string[] }[]} */
  const lines = [];
  for (const { word, middle, box } of words) {
    // Text of another size on the same line still overlaps the line's middle.
    const line = lines.find((line) => middle < line.bottom && middle > line.top);
    if (line) line.words.push(word);
    else lines.push({ top: box.top, bottom: box.bottom, words: [word] });
  }
  return lines.map((line) => line.words.join(' '));
}
