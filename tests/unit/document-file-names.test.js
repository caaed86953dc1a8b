// The name each printed document suggests for a print to a file (the host makes it a safe
// file name): what it is, and what tells it apart from the others of its kind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildFgasCardHtml } from '../../page/documents/fgas-card.js';
import { renderLeakCheckScheduleHtml } from '../../page/documents/leak-check-schedule.js';
import { renderServiceScheduleHTML } from '../../page/documents/service-schedule.js';
import { buildVisitReportHtml } from '../../page/documents/visit-report-document.js';

const TODAY = new Date(2026, 1, 10);
const CLIENTS = [{ id: 1, name: 'Anna "Łęcka" <Żółw>' }];
const UNIT = { id: 2, clientId: 1, model: 'Split' };
const source = { company: {}, today: TODAY };

/** The name in the document's head, as markup: quoted and escaped like any attribute. */
const fileNameMeta = (html) => html.match(/<meta name="print-file-name" content="([^"]*)">/)?.[1];

test('each document names itself for a print to a file', () => {
  const report = { type: 'install', inspectionDate: '2024-03-10' };
  const cases = [
    [
      'a protocol: its client and the day of the visit',
      buildVisitReportHtml({ device: UNIT, report, clients: CLIENTS, ...source }),
      'Protokół_Anna &quot;Łęcka&quot; &lt;Żółw&gt;_2024-03-10',
    ],
    [
      'a protocol of a unit without a client',
      buildVisitReportHtml({ device: { id: 3 }, report, clients: CLIENTS, ...source }),
      'Protokół_2024-03-10',
    ],
    [
      'an F-gas card: its client',
      buildFgasCardHtml({ device: UNIT, clients: [{ id: 1, name: 'Anna' }], ...source }),
      'Karta_F-gaz_Anna',
    ],
    [
      'the leak checks: the day made',
      renderLeakCheckScheduleHtml([], source),
      'Kontrole_szczelnosci_2026-02-10',
    ],
    [
      'a service schedule: its kind and the day made',
      renderServiceScheduleHTML([], 'T', { ...source, fileName: 'Raport_po_terminie' }),
      'Raport_po_terminie_2026-02-10',
    ],
    ['a schedule given no name names none', renderServiceScheduleHTML([], 'T', source), undefined],
  ];
  for (const [what, html, expected] of cases) assert.equal(fileNameMeta(html), expected, what);
});
