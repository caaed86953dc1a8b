// Long tables on paper. The engine neither repeats a table's heading row on each printed
// page nor keeps a row whole at a page break, so before a document prints, each table
// marked `data-repeat-head` is cut into page-sized tables, each with its own heading row
// and each after the first on a new page. The rows are measured in the print frame with
// the document's print rules in force, on an A4 page less margins wider than a printer
// keeps, so that every piece fits whatever printable area the print dialog leaves.

const PX_PER_MM = 96 / 25.4;
const PRINTER_MARGIN_MM = 10;

/** The area a piece is measured against, in CSS pixels. */
const PRINT_AREA = {
  width: (210 - 2 * PRINTER_MARGIN_MM) * PX_PER_MM,
  height: (297 - 2 * PRINTER_MARGIN_MM) * PX_PER_MM,
};

/** Puts the document's print-only rules in force on screen; returns what undoes it. */
function applyPrintRules(doc) {
  const changed = [];
  for (const sheet of doc.styleSheets) {
    for (const rule of sheet.cssRules) {
      if (!(rule instanceof doc.defaultView.CSSMediaRule)) continue;
      const media = rule.media.mediaText;
      if (!/\bprint\b/.test(media)) continue;
      rule.media.mediaText = 'all';
      changed.push([rule, media]);
    }
  }
  return () => {
    for (const [rule, media] of changed) rule.media.mediaText = media;
  };
}

const heightOf = (element) => element.getBoundingClientRect().height;

/**
 * The table's rows in page-sized groups: the first group fills what is left of the page
 * below the table's top, the others a whole page; each group also carries the heading row.
 * A row taller than a page gets a page of its own. The first group may be empty.
 */
function rowGroups(doc, table, rows) {
  const view = doc.defaultView;
  const body = view.getComputedStyle(doc.body);
  // The body's bottom padding and margin keep the producer bar clear on every page.
  const reserve = parseFloat(body.paddingBottom) + parseFloat(body.marginBottom);
  const headHeight = heightOf(table.tHead);
  const heights = rows.map(heightOf);
  let room = PRINT_AREA.height - (table.getBoundingClientRect().top + view.scrollY) - reserve;
  let used = headHeight;
  const groups = [[]];
  rows.forEach((row, index) => {
    const group = groups.at(-1);
    if (used + heights[index] > room && (group.length > 0 || groups.length === 1)) {
      groups.push([]);
      room = PRINT_AREA.height - reserve;
      used = headHeight;
    }
    groups.at(-1).push(row);
    used += heights[index];
  });
  return groups;
}

function startsNewPage(table) {
  table.style.breakBefore = 'page';
  table.style.pageBreakBefore = 'always';
}

/** Fixes the columns at the widths the whole table gives them, so every piece keeps them. */
function freezeColumns(table) {
  const cells = [...table.tHead.rows[0].cells];
  const widths = cells.map((cell) => cell.getBoundingClientRect().width);
  cells.forEach((cell, index) => {
    cell.style.width = `${widths[index]}px`;
  });
  table.style.tableLayout = 'fixed';
}

function splitTable(doc, table) {
  const head = table.tHead;
  const body = table.tBodies[0];
  if (!head || head.rows.length === 0 || !body) return;
  freezeColumns(table);
  const groups = rowGroups(doc, table, [...body.rows]);
  // Nothing fits below the table's top: the whole table starts the next page.
  if (groups[0].length === 0) {
    groups.shift();
    startsNewPage(table);
  }
  let last = table;
  for (const rows of groups.slice(1)) {
    const piece = table.cloneNode(false);
    const pieceBody = body.cloneNode(false);
    pieceBody.append(...rows);
    piece.append(head.cloneNode(true), pieceBody);
    startsNewPage(piece);
    last.after(piece);
    last = piece;
  }
}

/**
 * Cuts the marked tables of a print frame's document into page-sized pieces.
 * @param {HTMLIFrameElement} frame the frame about to print; it is widened to the print area
 */
export function splitTablesIntoPages(frame) {
  const doc = frame.contentDocument;
  const tables = doc ? [...doc.querySelectorAll('table[data-repeat-head]')] : [];
  if (tables.length === 0) return;
  frame.style.width = `${PRINT_AREA.width}px`;
  const restore = applyPrintRules(doc);
  try {
    for (const table of tables) splitTable(doc, table);
  } finally {
    restore();
  }
}
