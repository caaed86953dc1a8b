import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildLeakCheckItems,
  renderLeakCheckScheduleHtml,
} from '../../page/documents/leak-check-schedule.js';

const TODAY = new Date(2026, 1, 10);
const CLIENTS = [{ id: 1, name: 'Anna', phone: '700', address: 'Długa 5' }];

/** An R410A unit of 2,40 kg (5,01 t, every 12 months) installed with its leak test done. */
const unit = (id, installDate, extra = {}) => ({
  id,
  clientId: '1',
  model: `M ${id}`,
  installDate,
  leakTest: 'tak',
  refrigerantType: 'R410A',
  factoryCharge: '2,40',
  reports: [],
  ...extra,
});

test('lists the overdue and the due within 30 days, by due date, and nothing else', () => {
  const devices = [
    unit(1, '2025-03-12'), // due 2026-03-12: in 30 days
    unit(2, '2025-02-09'), // due yesterday
    unit(3, '2025-03-13'), // due in 31 days
    unit(4, '2024-01-01', { factoryCharge: '1' }), // 2,09 t: no check
    unit(5, '2024-01-01', { refrigerantType: 'R290' }),
    unit(6, '2024-01-01', { factoryCharge: '' }),
    unit(7, '2025-02-10', { location: 'dach' }), // due today
    null,
  ];
  const items = buildLeakCheckItems({ devices, clients: CLIENTS, today: TODAY });
  assert.deepEqual(
    items.map((item) => [item.deviceModel, item.dueDate, item.overdue]),
    [
      ['M 2', '2026-02-09', true],
      ['M 7', '2026-02-10', false],
      ['M 1', '2026-03-12', false],
    ],
  );
  assert.deepEqual(items[1], {
    clientName: 'Anna',
    clientPhone: '700',
    clientAddress: 'Długa 5',
    deviceModel: 'M 7',
    deviceLocation: 'dach',
    refrigerant: 'R410A',
    kg: '2,40',
    tonnes: '5,01',
    lastCheck: '2025-02-10',
    dueDate: '2026-02-10',
    overdue: false,
  });
});

test('the document: a row per unit, or one line when none is due', () => {
  const items = buildLeakCheckItems({
    devices: [unit(2, '2025-02-09', { leakTest: '' })],
    clients: CLIENTS,
    today: TODAY,
  });
  const html = renderLeakCheckScheduleHtml(items, { company: {}, today: TODAY });
  assert.match(html, /<h1>Kontrole szczelności po terminie i za niedługo \(30 dni\)<\/h1>/);
  assert.match(html, /<th[^>]*>t CO2e<\/th>/);
  assert.match(html, /<td>Anna<\/td><td>700<\/td><td>Długa 5<\/td><td>M 2<\/td><td>R410A<\/td>/);
  assert.match(
    html,
    /<td>2,40<\/td><td>5,01<\/td><td class="date">brak<\/td><td class="date">2025-02-09<br><strong>po terminie/,
  );

  const none = renderLeakCheckScheduleHtml([], { company: {}, today: TODAY });
  assert.doesNotMatch(none, /<table/);
  assert.match(
    none,
    /<p>Żadne urządzenie nie ma kontroli szczelności po terminie ani w ciągu 30 dni\.<\/p>/,
  );
});
