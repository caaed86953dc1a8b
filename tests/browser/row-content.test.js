// A row element changed from one content to another holds exactly what the markup of the
// new content parses to, node for node, whatever the two hold, and keeps the attributes
// its list set on it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from '../support/browser.js';

// Contents as [tag, attributes, ...children]; a child is a text or another such list.
const CASES = [
  [
    'text only',
    ['tr', {}, ['td', {}, 'Anna'], ['td', {}, '1']],
    ['tr', {}, ['td', {}, 'Jan'], ['td', {}, '1']],
  ],
  [
    'attributes added, removed and in another order',
    ['tr', { 'data-id': '1' }, ['td', {}, 'a']],
    ['tr', { class: 'status-row-soon', 'data-id': '2' }, ['td', { title: 'x' }, 'a']],
  ],
  [
    'children of other kinds and counts',
    [
      'tr',
      {},
      ['td', {}, '600 100 200', ['div', { class: 'email' }, 'a@b.pl']],
      ['td', {}, ['span', {}, 'OK']],
    ],
    [
      'tr',
      {},
      ['td', {}, '600 100 200'],
      ['td', {}, 'tekst'],
      ['td', { colspan: '2' }, ['b', {}, 'nowy']],
    ],
  ],
  [
    'a message row',
    ['tr', {}, ['td', {}, 'a'], ['td', {}, 'b']],
    ['tr', {}, ['td', { colspan: '10' }, 'Brak']],
  ],
  [
    'texts the parser would change, and markup in them',
    ['tr', {}, ['td', {}, 'a']],
    ['tr', {}, ['td', { title: 'x\r\ny\0"<&' }, 'A & B\r\nC\rD\0 <b>', ['span', {}, "'"]]],
  ],
  [
    'empty texts left out, texts side by side joined',
    ['tr', {}, ['td', {}, 'a', ['span', {}, 'b']]],
    ['tr', {}, ['td', {}, '', 'a', 'b', '', ['span', {}, ''], 'c']],
  ],
  [
    'an attribute left out',
    ['tr', { class: 'x' }, ['td', {}, 'a']],
    ['tr', { class: undefined }, ['td', {}, 'a']],
  ],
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

test('a row changed to other content holds what its markup parses to, both ways', async () => {
  const results = await page.evaluate(async (cases) => {
    const { changeContent, contentsHtml, element } = await import('/list/row-content.js');
    const build = (spec) =>
      typeof spec === 'string'
        ? spec
        : element(spec[0], spec[1], ...spec.slice(2).map((child) => build(child)));
    const parse = (content) => {
      const template = document.createElement('template');
      template.innerHTML = contentsHtml([content]);
      return /** @type {Element} */ (template.content.firstElementChild);
    };
    // Node for node: texts side by side would read as one in the markup.
    const nodes = (node) =>
      node.nodeType === Node.TEXT_NODE
        ? node.data
        : [
            node.localName,
            node.getAttributeNames().map((name) => [name, node.getAttribute(name)]),
            ...[...node.childNodes].map(nodes),
          ];
    const shown = document.body.appendChild(document.createElement('table'));
    return cases.flatMap(([name, first, second]) =>
      [
        [first, second],
        [second, first],
      ].map(([from, to], way) => {
        const was = build(from);
        const now = build(to);
        const row = shown.appendChild(parse(was));
        row.setAttribute('data-stripe', 'even');
        const cell = row.firstElementChild;
        const text = cell?.firstChild;
        changeContent(row, now, was, new Set(['data-stripe']));
        const expected = parse(now);
        expected.setAttribute('data-stripe', 'even');
        return {
          name: `${name}${way ? ', back' : ''}`,
          same: JSON.stringify(nodes(row)) === JSON.stringify(nodes(expected)) || nodes(row),
          // Text alone changes in place: the cell and its text stay the same nodes.
          kept: row.firstElementChild === cell && cell?.firstChild === text,
        };
      }),
    );
  }, CASES);
  assert.deepEqual(
    results.map(({ name, same }) => [name, same]),
    CASES.flatMap(([name]) => [
      [name, true],
      [`${name}, back`, true],
    ]),
  );
  assert.deepEqual(
    results.filter(({ name }) => name.startsWith('text only')).map(({ kept }) => kept),
    [true, true],
  );
  assert.deepEqual(page.errors, []);
});
