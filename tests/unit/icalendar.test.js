import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import ICAL from 'ical.js';
import { buildCalendar, calendarFileName, foldLine } from '../../page/records/icalendar.js';

const NOW = new Date(2024, 0, 15, 10, 30, 0);
const CLIENTS = [
  {
    id: 1,
    name: 'Zakład „Żuraw”; Gęślą, Jaźń \\ S.C.',
    address: 'ul. Źródlana 3, 00-950 Łódź',
    phone: '600 100 200',
  },
  { id: 2, name: 'Anna Nowak', address: 'Kraków, Długa 1' },
];
const DEVICES = [
  // Six months after 29 August 2023: 29 February 2024.
  {
    id: 100,
    clientId: '1',
    model: 'Ćma Inverter 3,5 kW',
    indoorSerial: 'WEW-ŁÓDŹ-1',
    outdoorSerial: 'ZEW-1',
    location: 'Biuro na piętrze; pokój 2,\nwejście od podwórza, ' + 'bardzo długi opis '.repeat(6),
    installDate: '2023-08-29',
    intervalYears: '6',
  },
  { id: 200, clientId: 2, model: 'Split 2', installDate: '2023-03-10', intervalYears: '12' },
  { id: 300, clientId: 2, model: 'Bez terminu', installDate: '', intervalYears: '12' },
];

/** The file's events through a maintained iCalendar parser, by UID. */
function parse(text) {
  const calendar = new ICAL.Component(ICAL.parse(text));
  return { calendar, events: calendar.getAllSubcomponents('vevent') };
}

describe('calendar file', () => {
  const text = buildCalendar(DEVICES, CLIENTS, NOW);

  test('a parser reads every unit with a next service back, Polish letters and escapes whole', () => {
    const { calendar, events } = parse(text);
    assert.equal(calendar.getFirstPropertyValue('version'), '2.0');
    assert.equal(calendar.getFirstPropertyValue('calscale'), 'GREGORIAN');
    assert.match(calendar.getFirstPropertyValue('prodid'), /vendrilo-serwis/);
    assert.equal(events.length, 2, 'the unit without an installation date has no service');

    const [cma, split] = events.map((vevent) => new ICAL.Event(vevent));
    assert.equal(split.startDate.toString(), '2024-03-10');
    assert.equal(cma.startDate.toString(), '2024-02-29');
    assert.equal(cma.startDate.isDate, true);
    assert.equal(cma.summary, `Przegląd klimatyzacji: ${CLIENTS[0].name} – Ćma Inverter 3,5 kW`);
    assert.equal(cma.location, DEVICES[0].location.trim());
    assert.equal(
      cma.description,
      [
        `Adres: ${CLIENTS[0].address}`,
        'Telefon: 600 100 200',
        'SN wew: WEW-ŁÓDŹ-1',
        'SN zew: ZEW-1',
        'Status: OK',
      ].join('\n'),
    );
    assert.equal(split.location, 'Kraków, Długa 1', "without a location: the client's address");
    // The stamp is the moment of NOW in UTC, whatever zone the test runs in.
    const stamp = NOW.toISOString().replace(/\.\d{3}Z$/, 'Z');
    assert.equal(events[0].getFirstPropertyValue('dtstamp').toString(), stamp);

    const alarm = events[0].getFirstSubcomponent('valarm');
    assert.equal(alarm.getFirstPropertyValue('action'), 'DISPLAY');
    assert.equal(alarm.getFirstPropertyValue('trigger').toString(), '-P7D');
    assert.equal(alarm.getFirstPropertyValue('description'), cma.summary);
  });

  test('CRLF lines of at most 75 octets, each a whole UTF-8 text', () => {
    assert.ok(text.endsWith('\r\n'));
    const lines = text.slice(0, -2).split('\r\n');
    assert.ok(!lines.some((line) => /[\r\n]/.test(line)), 'no bare CR or LF');
    assert.ok(
      lines.some((line) => line.startsWith(' ')),
      'long lines are folded',
    );
    const utf8 = new TextDecoder('utf-8', { fatal: true });
    for (const line of lines) {
      const bytes = Buffer.from(line, 'utf8');
      assert.ok(bytes.length <= 75, line);
      assert.equal(utf8.decode(bytes), line);
    }
  });

  test('folding cuts only between characters, a continuation opening with a space', () => {
    const line = 'SUMMARY:' + 'ż'.repeat(40) + '😀'.repeat(10);
    const folded = foldLine(line).split('\r\n');
    assert.equal(folded.map((part, i) => (i ? part.slice(1) : part)).join(''), line);
    for (const part of folded) assert.ok(Buffer.byteLength(part) <= 75);
    assert.equal(foldLine('SHORT:x'), 'SHORT:x');
  });

  test('a UID stays for the same unit and date, and changes with the date', () => {
    const uids = (devices, now) =>
      parse(buildCalendar(devices, CLIENTS, now)).events.map((e) => e.getFirstPropertyValue('uid'));
    const first = uids(DEVICES, NOW);
    assert.deepEqual(uids(DEVICES, new Date(2024, 1, 1, 8)), first);
    assert.equal(new Set(first).size, first.length);
    const served = [{ ...DEVICES[0], lastServiceDate: '2024-02-20' }, DEVICES[1]];
    const moved = uids(served, NOW);
    assert.notEqual(moved[1], first[0]);
    assert.equal(moved[0], first[1]);
  });

  test('a unit whose leaks must be checked gets a second event on its next check', () => {
    const unit = (fields) => ({
      clientId: 2,
      model: 'Duży',
      installDate: '2023-05-10',
      intervalYears: '12',
      leakTest: 'tak',
      ...fields,
    });
    const devices = [
      unit({ id: 400, refrigerantType: 'R410A', factoryCharge: '2,4', extraGas: '0,1' }),
      unit({ id: 500, refrigerantType: 'R32', factoryCharge: '1,0' }),
    ];
    const events = parse(buildCalendar(devices, CLIENTS, NOW)).events.map((e) => new ICAL.Event(e));
    assert.deepEqual(
      events.map((e) => [e.summary, e.startDate.toString()]),
      [
        ['Przegląd klimatyzacji: Anna Nowak – Duży', '2024-05-10'],
        ['Kontrola szczelności (F-gaz): Anna Nowak – Duży', '2024-05-10'],
        ['Przegląd klimatyzacji: Anna Nowak – Duży', '2024-05-10'],
      ],
    );
    assert.match(events[1].description, /Kontrola szczelności: co 12 miesięcy\nStatus: OK$/);
    assert.match(events[1].uid, /^kontrola-szczelnosci-400-20240510@/);
  });

  test('the file is named after the local day', () => {
    assert.equal(calendarFileName(new Date(2024, 1, 29, 23, 59)), 'terminy_2024-02-29.ics');
  });
});
