import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hostReasonText, isFolderNotChosen } from '../../page/host-reasons.js';

test('every reason the host gives is told in Polish, with its paths and names', () => {
  const cases = [
    [
      'forbidden path: /home/ala/Kopie/kopia.json',
      'program nie może teraz zapisywać w tym miejscu (/home/ala/Kopie/kopia.json); folder ' +
        'trzeba wybrać ponownie przyciskiem „Zmień folder”',
    ],
    [
      'failed to write bytes to file at path: /k/a.json with error: No space left on device',
      'nie udało się zapisać pliku /k/a.json: brak miejsca na dysku',
    ],
    [
      'failed to open file at path: C:\\Kopie\\a.json with error: Access is denied.',
      'nie udało się otworzyć pliku C:\\Kopie\\a.json: brak uprawnień do zapisu',
    ],
    [
      'failed to create folder at path: /d/kopie-automatyczne with error: Read-only file system',
      'nie udało się utworzyć folderu /d/kopie-automatyczne: dysk lub folder jest tylko do odczytu',
    ],
    [
      'failed to read safety copy: kopia_2026-12-01_09-00-00.json with error: Input/output error',
      'nie udało się odczytać kopii kopia_2026-12-01_09-00-00.json: błąd odczytu lub zapisu dysku',
    ],
    [
      'safety copy too large: kopia_2026-12-01_09-00-00.json (1572864000 bytes)',
      'plik kopia_2026-12-01_09-00-00.json ma 1500,0 MB, znacznie więcej niż może zająć kopia ' +
        'danych programu, więc nie został odczytany',
    ],
    ['unknown safety copy: ../x', 'nie ma kopii automatycznej o nazwie „../x”'],
    [
      'failed to list safety copies: Permission denied',
      'nie udało się odczytać folderu kopii automatycznych: brak uprawnień do zapisu',
    ],
    [
      'failed to write bytes to file at path: /k/a with error: Something new',
      'nie udało się zapisać pliku /k/a: nieznany błąd systemu',
    ],
    ['host bridge unavailable: fs.writeFile', 'ta czynność działa tylko w programie'],
  ];
  for (const [reason, told] of cases) assert.equal(hostReasonText(reason), told, reason);
});

test('a reason it does not know is never shown in English; a page error by its message', () => {
  const logged = [];
  const error = console.error;
  console.error = (...args) => logged.push(args.join(' '));
  try {
    assert.equal(
      hostReasonText('operation not permitted: fs.readFile'),
      'program odmówił wykonania tej czynności',
    );
  } finally {
    console.error = error;
  }
  assert.deepEqual(logged, ['operation not permitted: fs.readFile']);
  assert.equal(hostReasonText(new Error('dysk pełny')), 'dysk pełny');
});

test('only the refusal of a folder not chosen in this run asks for the folder again', () => {
  assert.equal(isFolderNotChosen('forbidden path: /k/a.json'), true);
  for (const other of [
    'failed to open file at path: /k with error: x',
    new Error('forbidden path: /k'),
    null,
  ]) {
    assert.equal(isFolderNotChosen(other), false);
  }
});
