import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildVisitReportHtml } from '../../page/documents/visit-report-document.js';

const TODAY = new Date(2024, 5, 15);

const DEVICE = {
  id: 1,
  clientId: 7,
  model: 'Gree Pular 3,5 kW',
  indoorSerial: 'IN-1',
  outdoorSerial: 'OUT-1',
  installDate: '2023-03-10',
  extraGas: '0,35',
  refrigerantType: 'R32',
  installLength: '7',
  heightDiff: '3m',
  leakTest: 'tak',
  leakTestPressure: '25',
  vacuumTest: 'nie',
  vacuumPressure: '-1',
  pressureCooling: '8,5',
  pressureHeating: '350 g',
  deviceNotes: '',
  warrantyYears: '5',
  intervalYears: '12',
  serviceHistory: ['2024-03-01', '2023-09-01'],
};

const CLIENT = {
  id: '7',
  name: 'Jan Kowalski',
  address: 'ul. Lipowa 1, Kraków',
  nip: '',
  phone: '600 100 200',
  email: 'jan@example.pl',
};

function build({ device = {}, report = {}, company = {}, clients = [CLIENT] } = {}) {
  return buildVisitReportHtml({
    device: { ...DEVICE, ...device },
    report: { type: 'service', inspectionDate: '2024-06-14', ...report },
    company,
    clients,
    today: TODAY,
  });
}

/** The value cell of the first row with this label, or null when there is none. */
function cell(html, label) {
  const match = html.match(
    new RegExp(`<tr><th>${label.replace(/[[\]()/]/g, '\\$&')}</th><td>(.*?)</td></tr>`),
  );
  return match ? match[1] : null;
}

function companyHeader(html) {
  const match = html.match(/<div class="company-header">(.*?)<\/div><h1>/);
  return match ? match[1] : null;
}

test('title and visit type follow the report type', () => {
  const cases = [
    ['service', 'RAPORT PRZEGLĄDU', 'Przegląd'],
    ['repair', 'RAPORT NAPRAWY', 'Naprawa / uzupełnienie czynnika'],
    ['install', 'PROTOKÓŁ MONTAŻU / INSTALACJI', 'Montaż / instalacja'],
    ['inspection', 'RAPORT PRZEGLĄDU', 'Przegląd'],
    ['toString', 'RAPORT PRZEGLĄDU', 'Przegląd'],
    [undefined, 'RAPORT PRZEGLĄDU', 'Przegląd'],
  ];
  for (const [type, title, label] of cases) {
    const html = build({ report: { type } });
    assert.ok(html.includes(`<title>${title}</title>`), `title for ${type}`);
    assert.ok(html.includes(`<h1>${title}</h1>`), `heading for ${type}`);
    assert.equal(cell(html, 'Rodzaj wizyty'), label, `label for ${type}`);
  }
});

test('document frame: head, generation date, sections in order, footer last', () => {
  const html = build();
  assert.ok(html.startsWith('<!DOCTYPE html><html lang="pl"><head><meta charset="UTF-8">'));
  assert.ok(html.includes('Data wygenerowania: 2024-06-15</div>'));
  const order = [
    '<h1>',
    '<h2>1. Dane klienta</h2>',
    '<h2>2. Dane urządzenia</h2>',
    '<h2>3. Informacje o wizycie</h2>',
    '<div class="signatures">',
    '<div id="producerFooter">Producent: Vorlenta | v1.0</div></body></html>',
  ];
  const positions = order.map((part) => html.indexOf(part));
  assert.ok(
    positions.every((pos) => pos >= 0),
    'every part present',
  );
  assert.deepEqual(
    [...positions].sort((a, b) => a - b),
    positions,
  );
  assert.ok(html.includes('body{padding-bottom:40px;}'));
});

test('company header presence and lines', async (t) => {
  await t.test('no company data: no header, nothing under the right signature line', () => {
    const html = build({ company: { name: '   ', owner: '' } });
    assert.equal(companyHeader(html), null);
    assert.ok(html.includes('<div class="signature-line">&nbsp;</div></div></div>'));
    assert.ok(!html.includes('Certyfikat personelu'));
  });

  await t.test('only fgazCert: empty header block, certificate under the signature', () => {
    const html = build({ company: { fgazCert: ' FGAZ-123 ' } });
    assert.ok(html.includes('<div class="company-header"></div><h1>'));
    assert.ok(
      html.includes(
        '<div class="signature-line">&nbsp;</div>' +
          '<div class="small">Certyfikat personelu: FGAZ-123</div>',
      ),
    );
  });

  await t.test('full record: lines in order, name upper-cased then escaped', () => {
    const html = build({
      company: {
        name: ' Chłód & Ciepło ',
        owner: 'Adam Nowak',
        address: 'ul. Polna 2',
        nip: '123-456-78-90',
        companyCert: 'FGAZ-P/1',
        fgazCert: 'FGAZ-O/2',
        phone: '500 600 700',
        email: 'biuro@chlod.pl',
      },
    });
    assert.equal(
      companyHeader(html),
      '<div class="company-name">CHŁÓD &amp; CIEPŁO</div><div>Adam Nowak</div>' +
        '<div>ul. Polna 2</div><div>NIP: 123-456-78-90</div>' +
        '<div>Nr certyfikatu przedsiębiorcy: FGAZ-P/1</div>' +
        '<div>Tel: 500 600 700 • E-mail: biuro@chlod.pl</div>',
    );
    assert.ok(html.includes('<div class="signature-line">Adam Nowak</div>'));
  });

  await t.test('phone and e-mail line with one of the two', () => {
    assert.equal(companyHeader(build({ company: { phone: '500' } })), '<div>Tel: 500</div>');
    assert.equal(
      companyHeader(build({ company: { email: 'a@b.pl' } })),
      '<div>E-mail: a@b.pl</div>',
    );
  });
});

test('client section', async (t) => {
  await t.test('client found by id as text, without NIP: no NIP row', () => {
    const html = build();
    assert.equal(cell(html, 'Klient'), 'Jan Kowalski');
    assert.equal(cell(html, 'Telefon'), '600 100 200');
    assert.equal(cell(html, 'NIP'), null);
  });

  await t.test('client with NIP gets the row between address and phone', () => {
    const html = build({ clients: [{ ...CLIENT, nip: '999' }] });
    assert.ok(html.includes('<tr><th>NIP</th><td>999</td></tr><tr><th>Telefon</th>'));
  });

  await t.test('no client reference or no match: empty cells, no NIP row', () => {
    for (const html of [build({ device: { clientId: undefined } }), build({ clients: [] })]) {
      for (const label of ['Klient', 'Adres', 'Telefon', 'E-mail']) {
        assert.equal(cell(html, label), '', label);
      }
      assert.equal(cell(html, 'NIP'), null);
    }
  });
});

test('device section: unit suffixes, warranty and notes', () => {
  const html = build();
  const expected = {
    Model: 'Gree Pular 3,5 kW',
    'Dodatkowa ilość czynnika': '0,35 kg',
    'Długość instalacji': '7 m',
    'Różnica wysokości': '3m',
    'Ciśnienie próby [bar/h]': '25 bar/h',
    'Ciśnienie pracy – chłodzenie [bar]': '8,5 bar',
    'Ciśnienie pracy – grzanie [bar]': '350 g',
    'Próba szczelności': 'tak',
    Gwarancja: '2028-03-10',
    Uwagi: '&nbsp;',
  };
  for (const [label, value] of Object.entries(expected)) assert.equal(cell(html, label), value);
  assert.equal(
    html.match(/<h2>2\. Dane urządzenia<\/h2><table>(.*?)<\/table>/)[1].match(/<tr>/g).length,
    16,
  );

  const bare = build({ device: { warrantyYears: '0', extraGas: undefined } });
  assert.equal(cell(bare, 'Gwarancja'), 'Brak danych');
  assert.equal(cell(bare, 'Dodatkowa ilość czynnika'), '');
});

test('visit section: notes, last and next service', async (t) => {
  await t.test('multi-line notes become line breaks; empty notes a non-breaking space', () => {
    const html = build({
      device: { deviceNotes: 'a\r\nb' },
      report: { notes: 'linia 1\nlinia 2\n<b>' },
    });
    const notes = [...html.matchAll(/<tr><th>Uwagi<\/th><td>(.*?)<\/td><\/tr>/g)].map((m) => m[1]);
    assert.deepEqual(notes, ['a<br>b', 'linia 1<br>linia 2<br>&lt;b&gt;']);
    assert.equal(
      cell(build({ report: { notes: '' } }).split('3. Informacje')[1], 'Uwagi'),
      '&nbsp;',
    );
  });

  await t.test('newest service of the device and the stored next date win', () => {
    const html = build({ report: { nextServiceDate: '2025-01-01' } });
    assert.equal(cell(html, 'Ostatni zarejestrowany serwis'), '2024-03-01');
    assert.equal(cell(html, 'Planowany następny serwis'), '2025-01-01');
  });

  await t.test('without a stored next date it is computed; without any: "-" and empty', () => {
    assert.equal(cell(build(), 'Planowany następny serwis'), '2025-03-01');
    const html = build({ device: { serviceHistory: [], installDate: '', intervalYears: '' } });
    assert.equal(cell(html, 'Ostatni zarejestrowany serwis'), '-');
    assert.equal(cell(html, 'Planowany następny serwis'), '');
  });
});

test('refrigerant section only with report gas data', () => {
  const section = (report) => {
    const match = build({ report }).match(/<h2>4\. Uzupełnienie czynnika<\/h2>(.*?)<\/div>/);
    return match ? cell(match[1], 'Informacje') : null;
  };
  assert.equal(section({ type: 'install' }), null);
  assert.equal(section({ gasType: '', gasAmount: '' }), null);
  assert.equal(section({ gasType: 'R32' }), 'Rodzaj czynnika: R32');
  assert.equal(section({ gasAmount: '0,4' }), 'Ilość uzupełnionego czynnika: 0,4 kg');
  assert.equal(
    section({ gasType: 'R410A', gasAmount: '350 g' }),
    'Rodzaj czynnika: R410A<br>Ilość uzupełnionego czynnika: 350 g',
  );
});

test('markup in any stored value never appears unescaped', () => {
  const evil = '<script>x</script>';
  const device = {};
  for (const key of Object.keys(DEVICE)) {
    if (!['id', 'clientId', 'serviceHistory', 'warrantyYears', 'intervalYears'].includes(key)) {
      device[key] = evil;
    }
  }
  device.serviceHistory = [evil];
  const company = {};
  for (const key of ['name', 'owner', 'address', 'nip', 'companyCert', 'fgazCert', 'phone']) {
    company[key] = evil;
  }
  company.email = evil;
  const client = { id: 7 };
  for (const key of ['name', 'address', 'nip', 'phone', 'email']) client[key] = evil;
  const html = build({
    device,
    report: {
      inspectionDate: evil,
      notes: evil,
      nextServiceDate: evil,
      gasType: evil,
      gasAmount: evil,
    },
    company,
    clients: [client],
  });
  assert.ok(!/<script/i.test(html));
  assert.ok(html.includes('&lt;SCRIPT&gt;X&lt;/SCRIPT&gt;'), 'upper-cased company name');
  assert.ok(html.split('&lt;script&gt;x&lt;/script&gt;').length > 25);
});
