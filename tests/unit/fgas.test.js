import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { formatDate } from '../../page/records/calendar.js';
import {
  assessFgas,
  fgasDetailsLine,
  fgasFormLine,
  nextLeakCheck,
  parseQuantityKg,
  REFRIGERANTS,
} from '../../page/records/fgas.js';

const TODAY = new Date(2026, 1, 10);

/** A unit installed on 2025-03-01 with its leak test done, and no reports. */
const unit = (fields) => ({
  installDate: '2025-03-01',
  leakTest: 'tak',
  refrigerantType: 'R410A',
  extraGas: '',
  reports: [],
  ...fields,
});

const leakReport = (inspectionDate, leakCheckResult, extra = {}) => ({
  id: Number(inspectionDate.replaceAll('-', '')),
  inspectionDate,
  actions: ['Czyszczenie filtrów', 'Sprawdzenie szczelności instalacji'],
  type: 'service',
  ...(leakCheckResult ? { leakCheckResult } : {}),
  ...extra,
});

describe('reading quantities', () => {
  const cases = [
    ['1,10', 1.1],
    ['1.10', 1.1],
    ['1,10 kg', 1.1],
    [' 1,10KG ', 1.1],
    ['350 g', 0.35],
    ['350g', 0.35],
    ['2', 2],
    ['', null],
    ['   ', null],
    ['abc', null],
    ['1,1,0', null],
    ['-1', null],
    ['1,10 l', null],
    ['<img src=x>', null],
    [undefined, null],
  ];
  for (const [text, kg] of cases) {
    test(`${JSON.stringify(text)} → ${kg}`, () => {
      const result = parseQuantityKg(text);
      if (kg === null) assert.equal(result, null);
      else assert.ok(Math.abs(result - kg) < 1e-9, `${result}`);
    });
  }
});

describe('charge, CO2 equivalent and leak-check interval', () => {
  // [what, unit fields, details line]
  const cases = [
    [
      'R410A 2.39 kg: 4.99 t, no check',
      { factoryCharge: '2,39' },
      'F-gaz: 2,39 kg R410A = 4,99 t CO2e, kontrola szczelności nie jest wymagana',
    ],
    [
      'R410A 2.40 kg (factory + added at installation): 5.01 t, every 12 months',
      { factoryCharge: '2,05 kg', extraGas: '350 g' },
      'F-gaz: 2,40 kg R410A = 5,01 t CO2e, kontrola szczelności co 12 miesięcy, następna: 2026-03-01 (za niedługo)',
    ],
    [
      'with a leak detection system: every 24 months',
      { factoryCharge: '2.40', leakDetection: 'tak' },
      'F-gaz: 2,40 kg R410A = 5,01 t CO2e, kontrola szczelności co 24 miesiące, następna: 2027-03-01',
    ],
    [
      'hermetically sealed at 8.35 t: no check',
      { factoryCharge: '4', hermeticSystem: 'tak' },
      'F-gaz: 4,00 kg R410A = 8,35 t CO2e, kontrola szczelności nie jest wymagana',
    ],
    [
      'hermetically sealed from 10 t: every 12 months',
      { factoryCharge: '4,8', hermeticSystem: 'tak' },
      'F-gaz: 4,80 kg R410A = 10,02 t CO2e, kontrola szczelności co 12 miesięcy, następna: 2026-03-01 (za niedługo)',
    ],
    [
      '25 kg: 52.2 t, every 6 months',
      { factoryCharge: '25' },
      'F-gaz: 25,00 kg R410A = 52,20 t CO2e, kontrola szczelności co 6 miesięcy, następna: 2025-09-01 (po terminie)',
    ],
    [
      '240 kg: 501 t, every 3 months',
      { factoryCharge: '240 kg' },
      'F-gaz: 240,00 kg R410A = 501,12 t CO2e, kontrola szczelności co 3 miesiące, następna: 2025-06-01 (po terminie)',
    ],
    [
      'R32 1.1 kg: 0.74 t, no check',
      { factoryCharge: '1,10', refrigerantType: 'R32' },
      'F-gaz: 1,10 kg R32 = 0,74 t CO2e, kontrola szczelności nie jest wymagana',
    ],
    [
      'R454B 12 kg: 5.58 t, every 12 months',
      { factoryCharge: '12', refrigerantType: 'R454B', installDate: '2025-06-30' },
      'F-gaz: 12,00 kg R454B = 5,58 t CO2e, kontrola szczelności co 12 miesięcy, następna: 2026-06-30',
    ],
    [
      'R290: no duties',
      { factoryCharge: '0,3', refrigerantType: 'R290' },
      'F-gaz: nie dotyczy (R290)',
    ],
    ['R290 needs no charge', { refrigerantType: 'R290' }, 'F-gaz: nie dotyczy (R290)'],
    ['no factory charge', { factoryCharge: '' }, 'F-gaz: podaj fabryczną ilość czynnika'],
    [
      'unreadable factory charge',
      { factoryCharge: 'dużo' },
      'F-gaz: podaj fabryczną ilość czynnika',
    ],
    [
      'unreadable added charge',
      { factoryCharge: '2', extraGas: 'trochę' },
      'F-gaz: podaj fabryczną ilość czynnika',
    ],
    [
      'no refrigerant',
      { factoryCharge: '2', refrigerantType: '' },
      'F-gaz: podaj fabryczną ilość czynnika',
    ],
    [
      'a refrigerant not in the table',
      { factoryCharge: '2', refrigerantType: 'R22' },
      'F-gaz: podaj fabryczną ilość czynnika',
    ],
  ];
  for (const [what, fields, line] of cases) {
    test(what, () => {
      assert.equal(fgasDetailsLine(assessFgas(unit(fields), undefined, TODAY)), line);
    });
  }

  test('thresholds compare the unrounded value', () => {
    // 2.3946 kg × 2088 = 4.99992 t: shown as 5,00 but below 5 t.
    const below = assessFgas(unit({ factoryCharge: '2,3946' }), undefined, TODAY);
    assert.equal(below.intervalMonths, null);
    assert.match(fgasDetailsLine(below), /= 5,00 t CO2e, kontrola szczelności nie jest wymagana$/);
  });

  test('the form line', () => {
    const line = (fields) => fgasFormLine(assessFgas(unit(fields), [], TODAY));
    assert.equal(
      line({ factoryCharge: '2,40' }),
      'Razem 2,40 kg R410A = 5,01 t CO2e: kontrola szczelności co 12 miesięcy',
    );
    assert.equal(
      line({ factoryCharge: '1,1', refrigerantType: 'R32' }),
      'Razem 1,10 kg R32 = 0,74 t CO2e: kontrola szczelności nie jest wymagana',
    );
    assert.match(line({ refrigerantType: 'R290' }), /^R290 nie jest fluorowanym/);
    assert.match(line({ factoryCharge: 'x' }), /^Podaj fabryczną ilość czynnika/);
    assert.match(line({ factoryCharge: '2', refrigerantType: '' }), /^Wybierz rodzaj czynnika/);
  });
});

describe('the next leak check', () => {
  const due = (fields, reports, today = TODAY) => {
    const next = nextLeakCheck(unit({ factoryCharge: '2,40', ...fields }), reports, today);
    return next && { due: formatDate(next.due), status: next.status.code };
  };

  test('the last check, by date, whatever the report type; others do not count', () => {
    const reports = [
      leakReport('2025-11-20', 'szczelna', { type: 'repair' }),
      leakReport('2025-06-10', 'szczelna'),
      { id: 1, inspectionDate: '2025-12-01', actions: ['Czyszczenie filtrów'], type: 'service' },
      { id: 2, inspectionDate: '2025-12-02', type: 'install' },
    ];
    assert.deepEqual(due({}, reports), { due: '2026-11-20', status: 'ok' });
  });

  test('a leak found: the next check one month after it', () => {
    assert.deepEqual(due({}, [leakReport('2026-01-20', 'nieszczelna')]), {
      due: '2026-02-20',
      status: 'soon',
    });
    // The check after the repair found it tight: the interval runs again from there.
    const repaired = [
      leakReport('2026-01-20', 'nieszczelna'),
      leakReport('2026-02-01', 'szczelna'),
    ];
    assert.deepEqual(due({}, repaired), { due: '2027-02-01', status: 'ok' });
  });

  test('a report without a result counts as tight', () => {
    assert.deepEqual(due({}, [leakReport('2025-12-31')]), { due: '2026-12-31', status: 'ok' });
  });

  test('the installation counts only with its leak test done', () => {
    assert.deepEqual(due({}, []), { due: '2026-03-01', status: 'soon' });
    // Never checked: due from the installation on.
    assert.deepEqual(due({ leakTest: '' }, []), { due: '2025-03-01', status: 'overdue' });
    assert.deepEqual(due({ leakTest: 'nie', installDate: '' }, []), { due: '', status: 'none' });
  });

  test('the service statuses day rules: due today is soon, yesterday overdue', () => {
    assert.equal(due({}, [], new Date(2026, 2, 1)).status, 'soon');
    assert.equal(due({}, [], new Date(2026, 2, 2)).status, 'overdue');
    assert.equal(due({}, [], new Date(2026, 0, 30)).status, 'soon');
    assert.equal(due({}, [], new Date(2026, 0, 29)).status, 'ok');
  });

  test('month arithmetic keeps to the end of a shorter month', () => {
    assert.deepEqual(due({ factoryCharge: '25', installDate: '2025-08-31' }, []), {
      due: '2026-02-28',
      status: 'soon',
    });
  });

  test('no check required, or not known: none', () => {
    assert.equal(due({ factoryCharge: '1' }, []), null);
    assert.equal(due({ refrigerantType: 'R290' }, []), null);
    assert.equal(due({ factoryCharge: '' }, []), null);
  });

  test('reports are read from the unit unless given', () => {
    const stored = unit({
      factoryCharge: '2,4',
      reports: [leakReport('2025-12-31', 'nieszczelna')],
    });
    assert.equal(formatDate(nextLeakCheck(stored, undefined, TODAY).due), '2026-01-31');
    assert.equal(nextLeakCheck(stored, undefined, TODAY).status.code, 'overdue');
  });
});

test('the device form offers exactly the refrigerants whose GWP the rules know', () => {
  const html = readFileSync(new URL('../../page/index.html', import.meta.url), 'utf8');
  const select = /<select\s[^>]*id="refrigerantType"[^>]*>([\s\S]*?)<\/select>/.exec(html);
  assert.ok(select, 'the form has its refrigerant list');
  const offered = [...select[1].matchAll(/<option value="([^"]+)"/g)].map((match) => match[1]);
  assert.deepEqual(offered.sort(), Object.keys(REFRIGERANTS).sort());
});
