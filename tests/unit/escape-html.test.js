import { test } from 'node:test';
import assert from 'node:assert/strict';
import { escapeHtml } from '../../page/escape-html.js';

test('empty, missing and false values give empty text', () => {
  for (const value of [0, false, null, undefined, '', NaN]) {
    assert.equal(escapeHtml(value), '', String(value));
  }
});

test('other values give their text, with the five markup characters replaced once', () => {
  const cases = [
    ['0', '0'],
    [42, '42'],
    [true, 'true'],
    ['A & B <Klimat> "x" \'y\'', 'A &amp; B &lt;Klimat&gt; &quot;x&quot; &#39;y&#39;'],
    ['&amp;', '&amp;amp;'],
    ['Żółć\nnowa linia', 'Żółć\nnowa linia'],
  ];
  for (const [value, expected] of cases) assert.equal(escapeHtml(value), expected);
});

test('a stored value without a text form gives empty text instead of throwing', () => {
  const values = [
    JSON.parse('{"toString":null}'),
    JSON.parse('{"toString":null,"valueOf":null}'),
    JSON.parse('{"toString":1,"valueOf":{}}'),
    Object.create(null),
  ];
  for (const value of values) assert.equal(escapeHtml(value), '');
});
