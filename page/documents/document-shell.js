// What every printed document shares: the font stack and its faces, the producer bar
// that ends it, and the frame of head and body around its own content.
import { escapeHtml } from '../escape-html.js';
import { textOf } from '../records/text.js';
import { DOCUMENT_FONTS_CSS } from './document-fonts.js';

export const FONT_STACK = 'system-ui,-apple-system,BlinkMacSystemFont,"Segoe UI",sans-serif';

const PRODUCER_FOOTER_HTML = '<div id="producerFooter">Producent: Vorlenta | v1.0</div>';

// The bar is fixed, so the body keeps its last lines clear of it.
const PRODUCER_FOOTER_CSS =
  'body{padding-bottom:40px;}' +
  '#producerFooter{position:fixed;left:0;right:0;bottom:0;padding:6px 12px;font-size:12px;' +
  'line-height:1.2;background:rgba(255,255,255,0.92);border-top:1px solid rgba(0,0,0,0.08);' +
  'color:#333;z-index:9999;text-align:center;' +
  '-webkit-backdrop-filter:blur(6px);backdrop-filter:blur(6px);}';

// On paper: A4; a heading never ends a page, a row is never split and a long table
// repeats its column headings on every page (where the engine does not, the print frame
// cuts the table into pages: paged-tables.js). The page box has no margins of its own: the
// print dialog keeps the printer's margins anyway, and this engine lays a page out at its
// width less any @page margins and then scales it up to fill the printable area, so each
// millimetre of @page margin only enlarges the print. The bar's blur shows nothing on
// white paper, and an engine may print it as a page-sized image.
const PRINT_CSS =
  '@page{size:A4;margin:0;}' +
  '@media print{' +
  '#producerFooter{-webkit-backdrop-filter:none;backdrop-filter:none;}' +
  'h1,h2{break-inside:avoid;page-break-inside:avoid;break-after:avoid;page-break-after:avoid;}' +
  'tr{break-inside:avoid;page-break-inside:avoid;}' +
  'thead{display:table-header-group;}' +
  '}';

// The name a print to a file suggests for the document, carried in its head.
const FILE_NAME_META = 'print-file-name';

/**
 * A document's file name of its kind and what tells it apart ("Protokół", a client's
 * name, a date), as plain text; parts left empty are left out. The host makes it safe.
 * @param {...unknown} parts
 */
export function documentFileName(...parts) {
  return parts
    .map((part) => textOf(part).trim())
    .filter(Boolean)
    .join('_');
}

/**
 * The file name a document suggests for a print to a file; '' when it suggests none.
 * @param {Document | null | undefined} doc
 */
export function fileNameOf(doc) {
  return doc?.querySelector(`meta[name="${FILE_NAME_META}"]`)?.getAttribute('content') ?? '';
}

/**
 * One complete document: head with its meta tags, title and style sheet, then the body's
 * content and the producer bar.
 * @param {{ meta: string, title: string, styleSheet: string, body: string, fileName?: string }} parts
 *   `title` as ready markup (escaped where it comes from data); `fileName` as plain text,
 *   from `documentFileName`
 * @returns {string}
 */
export function documentHtml({ meta, title, styleSheet, body, fileName = '' }) {
  const fileNameMeta = fileName
    ? `<meta name="${FILE_NAME_META}" content="${escapeHtml(fileName)}">`
    : '';
  return (
    `<!DOCTYPE html><html lang="pl"><head>${meta}${fileNameMeta}` +
    `<title>${title}</title><style>${DOCUMENT_FONTS_CSS}${styleSheet}${PRODUCER_FOOTER_CSS}${PRINT_CSS}</style>` +
    '</head><body>' +
    body +
    PRODUCER_FOOTER_HTML +
    '</body></html>'
  );
}
