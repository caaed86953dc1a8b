import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, readStore, refuseKey } from '../support/browser.js';
import { COMPANY_KEY } from '../support/store-texts.js';

const EMPTY_HTML =
  'Brak ustawionych danych firmy. Kliknij <b>Edytuj dane firmy</b>, aby uzupełnić.';
const FIELD_IDS = [
  'c_name',
  'c_owner',
  'c_nip',
  'c_address',
  'c_phone',
  'c_email',
  'c_cert',
  'c_fgaz',
];

const FULL = {
  name: 'Chłód & <Serwis>',
  owner: 'Jan Żółć',
  nip: '123-456-78-90',
  address: 'ul. Mroźna 1, Łódź',
  phone: '600 000 000',
  email: 'biuro@example.pl',
  companyCert: 'ABC/123',
  fgazCert: 'FGAZ-9',
};

const companyStore = (record) => ({ [COMPANY_KEY]: JSON.stringify(record) });

/** What the card shows: summary markup and text, and which parts are visible. */
function cardView(page) {
  return page.evaluate(() => {
    const shown = (id) => !document.getElementById(id).hidden;
    const summary = document.getElementById('companySummary');
    return {
      html: summary.innerHTML,
      text: summary.innerText,
      form: shown('companyForm'),
      edit: shown('companyEditBtn'),
      hide: shown('companyHideBtn'),
      backupRow: shown('companyBackupRow'),
    };
  });
}

const formValues = (page) =>
  page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELD_IDS);

const storedCompany = async (page) => (await readStore(page))[COMPANY_KEY];

describe('company panel', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
  });
  after(() => browser.close());

  test('nothing stored: empty-data text, viewing state with the backup row', async () => {
    const page = await browser.newPage();
    const view = await cardView(page);
    assert.equal(view.html, EMPTY_HTML);
    assert.deepEqual(
      { form: view.form, edit: view.edit, hide: view.hide, backupRow: view.backupRow },
      { form: false, edit: true, hide: false, backupRow: true },
    );
    assert.deepEqual(page.errors, []);
  });

  test('summary lines for the stored record', async (t) => {
    const cases = [
      { record: { owner: 'Jan Nowak', nip: '1234567890' }, text: 'Jan Nowak • NIP: 1234567890' },
      { record: { email: 'a@b.pl' }, text: 'E-mail: a@b.pl' },
      {
        record: FULL,
        text: [
          'Chłód & <Serwis>',
          'Jan Żółć • NIP: 123-456-78-90',
          'ul. Mroźna 1, Łódź',
          'Tel: 600 000 000 • E-mail: biuro@example.pl',
          'Cert. przedsiębiorcy: ABC/123 • F-GAZ: FGAZ-9',
        ].join('\n'),
      },
      { record: { name: '  ', owner: '\t', email: '' }, html: EMPTY_HTML },
      { record: { legacyNote: 'z kopii', other: 'x' }, html: '' },
    ];
    for (const { record, text, html } of cases) {
      await t.test(JSON.stringify(record), async () => {
        const page = await browser.newPage({ store: companyStore(record) });
        const view = await cardView(page);
        if (text !== undefined) assert.equal(view.text, text);
        if (html !== undefined) assert.equal(view.html, html);
        await page.close();
      });
    }
  });

  test('special characters of the name are shown literally, never as markup', async () => {
    const page = await browser.newPage({ store: companyStore({ name: '<i>A</i> & B' }) });
    const html = (await cardView(page)).html;
    assert.match(html, /&lt;i&gt;A&lt;\/i&gt; &amp; B/);
    assert.equal(await page.locator('#companySummary i').count(), 0);
  });

  test('edit, save: eight trimmed fields stored, form closes, summary drawn', async () => {
    const page = await browser.newPage({ store: companyStore({ name: 'Stara', extra: 'x' }) });
    await page.click('#companyEditBtn');
    let view = await cardView(page);
    assert.deepEqual([view.form, view.edit, view.hide, view.backupRow], [true, false, true, false]);
    assert.deepEqual(await formValues(page), ['Stara', '', '', '', '', '', '', '']);

    await page.fill('#c_name', '  Nowa Firma  ');
    await page.fill('#c_phone', ' 500 ');
    await page.press('#c_name', 'Enter');
    view = await cardView(page);
    assert.equal(view.form, false);
    assert.equal(view.backupRow, true);
    assert.equal(view.text, 'Nowa Firma\nTel: 500');
    assert.equal(
      await storedCompany(page),
      JSON.stringify({
        name: 'Nowa Firma',
        owner: '',
        nip: '',
        address: '',
        phone: '500',
        email: '',
        companyCert: '',
        fgazCert: '',
      }),
    );
  });

  test('a save the store refuses keeps the form open with the typing', async () => {
    const page = await browser.newPage({ store: companyStore({ name: 'Firma' }) });
    await refuseKey(page, COMPANY_KEY);
    await page.click('#companyEditBtn');
    await page.fill('#c_name', 'Nowa nazwa');
    await page.click('#companyForm button[type=submit]');
    assert.deepEqual(await page.evaluate(() => window.__messages), [
      'Błąd zapisu danych firmy w przeglądarce.\n' +
        'Pamięć na dane jest pełna: zrób kopię przyciskiem „Kopia” i usuń zbędne wpisy.',
    ]);
    const view = await cardView(page);
    assert.deepEqual([view.text, view.form], ['Firma', true]);
    assert.equal(await page.inputValue('#c_name'), 'Nowa nazwa');
  });

  test('saving with every field empty shows the empty-data text', async () => {
    const page = await browser.newPage({ store: companyStore(FULL) });
    await page.click('#companyEditBtn');
    for (const id of FIELD_IDS) await page.fill(`#${id}`, '');
    await page.click('#companyForm button[type=submit]');
    assert.equal((await cardView(page)).html, EMPTY_HTML);
    assert.deepEqual(Object.values(JSON.parse(await storedCompany(page))), Array(8).fill(''));
  });

  test('an invalid e-mail is refused by the form validation; nothing is stored', async () => {
    const page = await browser.newPage({ store: companyStore({ name: 'Firma' }) });
    await page.click('#companyEditBtn');
    await page.fill('#c_name', 'Inna');
    await page.fill('#c_email', 'to-nie-adres');
    await page.click('#companyForm button[type=submit]');
    assert.equal(await storedCompany(page), JSON.stringify({ name: 'Firma' }));
    assert.equal((await cardView(page)).form, true);
    assert.equal(await page.inputValue('#c_name'), 'Inna');
    assert.equal(await page.$eval('#c_email', (el) => el.validity.typeMismatch), true);
  });

  test('"Wyczyść": declined keeps everything, confirmed stores {} and keeps editing', async () => {
    const page = await browser.newPage({ store: companyStore(FULL) });
    await page.click('#companyEditBtn');
    await page.fill('#c_owner', 'wpisane');
    await page.evaluate(() => window.__confirmAnswers.push(false));
    await page.click('#companyClearBtn');
    await page.waitForFunction(() => window.__questions.length === 1);
    assert.deepEqual(await page.evaluate(() => window.__questions), [
      'Wyczyścić zapisane dane firmy?',
    ]);
    assert.equal(await storedCompany(page), JSON.stringify(FULL));
    assert.equal(await page.inputValue('#c_owner'), 'wpisane');

    await page.click('#companyClearBtn');
    await page.waitForFunction(() => document.getElementById('c_name').value === '');
    assert.equal(await storedCompany(page), '{}');
    assert.deepEqual(await formValues(page), Array(8).fill(''));
    const view = await cardView(page);
    assert.deepEqual([view.html, view.form, view.backupRow], [EMPTY_HTML, true, false]);
  });

  test('"Ukryj" drops unsaved typing; the next opening shows the stored values', async () => {
    const page = await browser.newPage({ store: companyStore(FULL) });
    await page.click('#companyEditBtn');
    await page.fill('#c_name', 'Nie zapisane');
    await page.click('#companyHideBtn');
    const view = await cardView(page);
    assert.deepEqual([view.form, view.edit, view.hide, view.backupRow], [false, true, false, true]);
    await page.click('#companyEditBtn');
    assert.deepEqual(await formValues(page), Object.values(FULL));
    assert.equal(await storedCompany(page), JSON.stringify(FULL));
  });
});
