// What the host's refusals mean, in Polish. The host answers a refused call with a short
// English text for the program's own log ("forbidden path: …"); the user is told only
// what this table makes of it. One home for every such reason.
import { errorText } from './records/text.js';

/**
 * The system's cause inside a host reason (POSIX and Windows wordings), in Polish.
 * @type {Array<[RegExp, string]>}
 */
const CAUSES = [
  [/no space|not enough space|disk (is )?full|quota/i, 'brak miejsca na dysku'],
  [/read-only|write.protected/i, 'dysk lub folder jest tylko do odczytu'],
  [/permission denied|access is denied|not permitted/i, 'brak uprawnień do zapisu'],
  [/no such file|cannot find the (file|path)|not a directory/i, 'folder nie istnieje'],
  [/is a directory/i, 'w tym miejscu jest folder o tej nazwie'],
  [/not a regular file/i, 'w tym miejscu jest coś, co nie jest zwykłym plikiem'],
  [/name too long|filename.*(too long|syntax)/i, 'nazwa lub ścieżka jest za długa'],
  [/symbolic link/i, 'ścieżka prowadzi przez zbyt wiele dowiązań'],
  [/input\/output|i\/o device|device (is )?not ready/i, 'błąd odczytu lub zapisu dysku'],
  [/file exists|already exists/i, 'plik o tej nazwie już istnieje'],
];

/** @param {string} cause */
function causeText(cause) {
  for (const [pattern, text] of CAUSES) if (pattern.test(cause)) return text;
  return 'nieznany błąd systemu';
}

/** @param {string} size in bytes, as the host gives it */
function megabytesText(size) {
  return `${(Number(size) / (1024 * 1024)).toFixed(1).replace('.', ',')} MB`;
}

/**
 * Each reason the host gives, as a pattern and what the user is told of it.
 * @type {Array<[RegExp, (...parts: string[]) => string]>}
 */
const REASONS = [
  [
    /^forbidden path: (.*)$/s,
    (path) =>
      `program nie może teraz zapisywać w tym miejscu (${path}); ` +
      'folder trzeba wybrać ponownie przyciskiem „Zmień folder”',
  ],
  [
    /^failed to open file at path: (.*) with error: (.*)$/s,
    (path, cause) => `nie udało się otworzyć pliku ${path}: ${causeText(cause)}`,
  ],
  [
    /^failed to write bytes to file at path: (.*) with error: (.*)$/s,
    (path, cause) => `nie udało się zapisać pliku ${path}: ${causeText(cause)}`,
  ],
  [
    /^failed to create folder at path: (.*) with error: (.*)$/s,
    (path, cause) => `nie udało się utworzyć folderu ${path}: ${causeText(cause)}`,
  ],
  [/^failed to open folder at path: (.*)$/s, (path) => `nie udało się otworzyć folderu ${path}`],
  [
    /^failed to list safety copies: (.*)$/s,
    (cause) => `nie udało się odczytać folderu kopii automatycznych: ${causeText(cause)}`,
  ],
  [
    /^failed to read safety copy: (.*) with error: (.*)$/s,
    (name, cause) => `nie udało się odczytać kopii ${name}: ${causeText(cause)}`,
  ],
  [
    /^safety copy too large: (.*) \((\d+) bytes\)$/s,
    (name, size) =>
      `plik ${name} ma ${megabytesText(size)}, znacznie więcej niż może zająć kopia danych ` +
      'programu, więc nie został odczytany',
  ],
  [/^unknown safety copy: (.*)$/s, (name) => `nie ma kopii automatycznej o nazwie „${name}”`],
  [/^safety copy already exists: (.*)$/s, (name) => `kopia ${name} już istnieje`],
  [
    /^program folder refused: (.*)$/s,
    (path) =>
      `folder ${path} należy do programu (są w nim jego dane i kopie automatyczne, ` +
      'z których najstarsze są usuwane), więc nie może być folderem kopii zapasowych; ' +
      'wybierz inny folder',
  ],
  [/^host bridge unavailable: /, () => 'ta czynność działa tylko w programie'],
];

/**
 * What a refusal of the host says, in Polish. The host refuses with text; anything else
 * that went wrong (an Error of the page) is told by its message. A host reason this table
 * does not know is never shown in English: it is logged instead.
 * @param {unknown} error a host's reason (text) or an Error
 * @returns {string}
 */
export function hostReasonText(error) {
  if (typeof error !== 'string') return errorText(error);
  for (const [pattern, text] of REASONS) {
    const match = pattern.exec(error);
    if (match) return text(...match.slice(1));
  }
  console.error(error);
  return 'program odmówił wykonania tej czynności';
}

/**
 * Whether the host refused a write because the folder was not chosen in this run (the
 * host grants writing only into folders chosen since it started).
 * @param {unknown} error
 */
export function isFolderNotChosen(error) {
  return typeof error === 'string' && error.startsWith('forbidden path: ');
}
