// The printed documents' own subset of the sans face. A printed PDF carries every font
// file it uses whole, and a system face runs to several hundred kilobytes, so the
// documents bring small copies of their two weights, limited to the letters Polish text
// and its punctuation need. This engine leaves `system-ui` unresolved, so the faces fill
// that name of the documents' font stack; characters outside the subset fall through to
// the rest of the stack. Rebuilt by scripts/document-fonts from the files named here.

/** The characters the subsets hold: Latin, Latin-1, Latin Extended-A, punctuation and the
 * ligatures, which text copied from a PDF needs to come back as letters. */
export const DOCUMENT_FONT_RANGE =
  'U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2212,U+FB00-FB06';

/** Each face: its file beside this module, its weight and the system font it is cut from. */
export const DOCUMENT_FONT_FACES = [
  { file: 'fonts/dejavu-sans-latin.ttf', weight: 400, source: 'DejaVuSans.ttf' },
  { file: 'fonts/dejavu-sans-bold-latin.ttf', weight: 700, source: 'DejaVuSans-Bold.ttf' },
];

/** The @font-face rules, with addresses that hold wherever the page is served from. */
export const DOCUMENT_FONTS_CSS = DOCUMENT_FONT_FACES.map(
  ({ file, weight }) =>
    `@font-face{font-family:"system-ui";font-style:normal;font-weight:${weight};` +
    `src:url("${new URL(file, import.meta.url).href}") format("truetype");` +
    `unicode-range:${DOCUMENT_FONT_RANGE};}`,
).join('');
