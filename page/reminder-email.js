// Texts of the service reminder e-mail and its mailto: address. Pure, no page access.
import { textOf } from './records/text.js';

const SUBJECT_PREFIX = 'Przypomnienie o serwisie klimatyzacji – ';

/**
 * Body of the reminder e-mail; lines for serial numbers, installation date and
 * next service appear only when there is something to say.
 * @param {object | null | undefined} client
 * @param {object | null | undefined} device
 * @param {string} nextServiceDateStr
 * @returns {string}
 */
export function buildReminderText(client, device, nextServiceDateStr) {
  const optional = [
    ['- SN jednostki wewnętrznej: ', device?.indoorSerial],
    ['- SN jednostki zewnętrznej: ', device?.outdoorSerial],
    ['- Data montażu: ', device?.installDate],
    ['- Termin kolejnego serwisu: ', nextServiceDateStr],
  ]
    .filter(([, value]) => textOf(value) !== '')
    .map(([label, value]) => label + textOf(value));

  return [
    'Dzień dobry,',
    '',
    'przypominamy o zbliżającym się serwisie klimatyzacji:',
    `- Klient: ${textOf(client?.name)}`,
    `- Adres: ${textOf(client?.address)}`,
    `- Model: ${textOf(device?.model)}`,
    ...optional,
    '',
    'Prosimy o kontakt w celu umówienia dogodnego terminu.',
    '',
    'Pozdrawiamy,',
    'Serwis',
  ].join('\n');
}

/** @param {object | null | undefined} device */
export function buildReminderSubject(device) {
  return SUBJECT_PREFIX + textOf(device?.model);
}

/**
 * The mailto: address; recipient, subject and body are each encoded as a URI
 * component (UTF-8, upper-case hex), so "&", "?" and line breaks survive.
 * @param {string} email
 * @param {string} subject
 * @param {string} body
 */
export function buildMailtoUri(email, subject, body) {
  return (
    `mailto:${encodeURIComponent(textOf(email))}` +
    `?subject=${encodeURIComponent(textOf(subject))}` +
    `&body=${encodeURIComponent(textOf(body))}`
  );
}
