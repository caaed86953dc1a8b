// A row element given another row's content reads exactly as that row's own markup,
// whatever the two hold, and keeps the attributes its list set on it; a row the page shows
// that gives its content keeps it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from '../support/browser.js';

const CASES = [
  ['text only', '<tr><td>Anna</td><td>1</td></tr>', '<tr><td>Jan</td><td>1</td></tr>'],
  [
    'attributes added, removed and in another order',
    '<tr data-id="1"><td>a</td></tr>',
    '<tr class="status-row-soon" data-id="2"><td title="x">a</td></tr>',
  ],
  [
    'children of other kinds and counts',
    '<tr><td>600 100 200<div class="email">a@b.pl</div></td><td><span>OK</span></td></tr>',
    '<tr><td>600 100 200</td><td>tekst</td><td colspan="2"><b>nowy</b></td></tr>',
  ],
  ['a message row', '<tr><td>a</td><td>b</td></tr>', '<tr><td colspan="10">Brak</td></tr>'],
];

let browser;
let page;
before(async () => {
  browser = await openBrowser();
  page = await browser.newPage();
});
after(async () => {
  await browser?.close();
});

test('a row given another row reads as that row, keeping the list its own attributes', async () => {
  const results = await page.evaluate(async (cases) => {
    const { morphInto } = await import('/list/row-morph.js');
    const parse = (html) => {
      const template = document.createElement('template');
      template.innerHTML = `<table><tbody>${html}</tbody></table>`;
      return template.content.querySelector('tr');
    };
    const shown = document.body.appendChild(document.createElement('table'));
    return cases.map(([name, before, after]) => {
      const row = parse(before);
      row.setAttribute('data-stripe', 'even');
      const cell = row.firstElementChild;
      morphInto(row, parse(after), new Set(['data-stripe']));
      const expected = parse(after);
      expected.setAttribute('data-stripe', 'even');
      // A row the page shows may give its content too, and keeps it.
      const source = shown.appendChild(parse(after));
      const other = parse(before);
      morphInto(other, source);
      return {
        name,
        same: row.outerHTML === expected.outerHTML ? true : row.outerHTML,
        fromShown:
          other.outerHTML === source.outerHTML && source.outerHTML === parse(after).outerHTML,
        // Text alone changes in place: the cell stays the same element.
        cellKept: row.firstElementChild === cell,
      };
    });
  }, CASES);
  assert.deepEqual(
    results.map(({ name, same, fromShown }) => [name, same, fromShown]),
    CASES.map(([name]) => [name, true, true]),
  );
  assert.equal(results[0].cellKept, true);
  assert.deepEqual(page.errors, []);
});
