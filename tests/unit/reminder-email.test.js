import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildMailtoUri,
  buildReminderSubject,
  buildReminderText,
} from '../../page/reminder-email.js';

const CLIENT = { name: 'Zofia Wójcik', address: 'ul. Źródlana 3, Łódź', email: 'z@example.pl' };
const FULL_DEVICE = {
  model: 'Daikin Perfera 3,5',
  indoorSerial: 'IN-9',
  outdoorSerial: 'OUT-9',
  installDate: '2023-05-20',
};

describe('reminder body', () => {
  test('every line with all optional data', () => {
    assert.deepEqual(buildReminderText(CLIENT, FULL_DEVICE, '2024-11-20').split('\n'), [
      'Dzień dobry,',
      '',
      'przypominamy o zbliżającym się serwisie klimatyzacji:',
      '- Klient: Zofia Wójcik',
      '- Adres: ul. Źródlana 3, Łódź',
      '- Model: Daikin Perfera 3,5',
      '- SN jednostki wewnętrznej: IN-9',
      '- SN jednostki zewnętrznej: OUT-9',
      '- Data montażu: 2023-05-20',
      '- Termin kolejnego serwisu: 2024-11-20',
      '',
      'Prosimy o kontakt w celu umówienia dogodnego terminu.',
      '',
      'Pozdrawiamy,',
      'Serwis',
    ]);
  });

  test('optional lines drop out one by one; the fixed ones always stay', () => {
    const cases = [
      [{ ...FULL_DEVICE, indoorSerial: '' }, '2024-11-20', 14, '- SN jednostki wewnętrznej: '],
      [{ ...FULL_DEVICE, outdoorSerial: undefined }, '2024-11-20', 14, '- SN jednostki zew'],
      [{ ...FULL_DEVICE, installDate: null }, '2024-11-20', 14, '- Data montażu: '],
      [FULL_DEVICE, '', 14, '- Termin kolejnego serwisu: '],
    ];
    for (const [device, next, count, missing] of cases) {
      const lines = buildReminderText(CLIENT, device, next).split('\n');
      assert.equal(lines.length, count, missing);
      assert.ok(!lines.some((line) => line.startsWith(missing)), missing);
    }
  });

  test('a bare unit without client gives the eleven fixed lines with empty values', () => {
    const lines = buildReminderText(null, {}, '').split('\n');
    assert.equal(lines.length, 11);
    assert.deepEqual(lines.slice(3, 6), ['- Klient: ', '- Adres: ', '- Model: ']);
    assert.equal(lines[6], '');
  });
});

describe('subject and mailto address', () => {
  test('subject ends with the dash and a blank when the unit has no model', () => {
    assert.equal(buildReminderSubject({}), 'Przypomnienie o serwisie klimatyzacji – ');
    assert.equal(
      buildReminderSubject({ model: 'LG' }),
      'Przypomnienie o serwisie klimatyzacji – LG',
    );
  });

  test('each part is percent-encoded as UTF-8 with upper-case hex', () => {
    const uri = buildMailtoUri('jan+biuro@example.pl', 'ąę ś', "a&b=c?\nd-_.!~*'()");
    assert.equal(
      uri,
      'mailto:jan%2Bbiuro%40example.pl?subject=%C4%85%C4%99%20%C5%9B' +
        "&body=a%26b%3Dc%3F%0Ad-_.!~*'()",
    );
  });

  test('a lone surrogate anywhere is carried as U+FFFD, a pair stays', () => {
    const cases = [
      ['\uD800', '%EF%BF%BD'],
      ['a\uDC00b', 'a%EF%BF%BDb'],
      ['\uDC00\uD800', '%EF%BF%BD%EF%BF%BD'],
      ['\uD83D\uDE00\uD83D', '%F0%9F%98%80%EF%BF%BD'],
    ];
    for (const [value, encoded] of cases) {
      assert.equal(
        buildMailtoUri(value, value, value),
        `mailto:${encoded}?subject=${encoded}&body=${encoded}`,
      );
    }
  });

  test('a whole reminder round-trips through the address', () => {
    const subject = buildReminderSubject(FULL_DEVICE);
    const body = buildReminderText(CLIENT, FULL_DEVICE, '2024-11-20');
    const uri = buildMailtoUri(CLIENT.email, subject, body);
    assert.match(uri, /^mailto:z%40example\.pl\?subject=[^&]*&body=[^&]*$/);
    assert.doesNotMatch(uri, /[^A-Za-z0-9\-_.!~*'()%:?=&]/);
    const url = new URL(uri);
    assert.equal(url.searchParams.get('subject'), subject);
    assert.equal(decodeURIComponent(uri.split('&body=')[1]), body);
  });
});
