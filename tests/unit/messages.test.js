import { test } from 'node:test';
import assert from 'node:assert/strict';
import { askConfirm, showMessage } from '../../page/messages.js';

test('showMessage hands plain text to alert and does not wait', () => {
  const shown = [];
  globalThis.window = { alert: (text) => shown.push(text) };
  assert.equal(showMessage(42), undefined);
  assert.deepEqual(shown, ['42']);
});

test('askConfirm gives a boolean promise for a browser and a host confirm', async () => {
  const cases = [
    [() => true, true],
    [() => false, false],
    [() => Promise.resolve(true), true],
    [() => Promise.resolve(false), false],
    [() => Promise.resolve(1), true],
    [() => Promise.reject(new Error('dialog failed')), false],
  ];
  for (const [confirm, expected] of cases) {
    const questions = [];
    globalThis.window = {
      confirm: (q) => {
        questions.push(q);
        return confirm();
      },
    };
    assert.equal(await askConfirm('Usunąć?'), expected);
    assert.deepEqual(questions, ['Usunąć?']);
  }
});
