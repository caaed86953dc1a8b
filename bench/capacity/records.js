// Realistic records for the capacity benchmark, made inside the page: one client per unit,
// every unit with its installation data, its installation report and one inspection a
// year, all with Polish letters. Passed to the page as source text.

/**
 * The client and unit lists for `units` units of `inspections` yearly inspections each.
 * @param {number} units
 * @param {number} inspections
 */
export function makeRecords(units, inspections) {
  const clients = [];
  const devices = [];
  const names = ['Wiśniewska', 'Żółkiewski', 'Łęcka', 'Gąsiorowski', 'Kościuszko'];
  for (let i = 0; i < units; i++) {
    const clientId = 1_700_000_000_000 + i;
    clients.push({
      id: clientId,
      name: `Małgorzata ${names[i % names.length]} ${i}`,
      address: `ul. Świętokrzyska ${i % 200}/${i % 30}, 00-${String(i % 1000).padStart(3, '0')} Łódź`,
      phone: `+48 600 ${String(i).padStart(6, '0')}`,
      email: `klient${i}@poczta.pl`,
      nip: String(5_250_000_000 + i),
      notes: 'Dzwonić po 16:00.',
    });
    const install = new Date(2016, i % 12, 1 + (i % 28));
    const reports = [];
    const history = [];
    for (let year = 0; year <= inspections; year++) {
      const date = new Date(install.getFullYear() + year, install.getMonth(), install.getDate());
      const day = date.toISOString().slice(0, 10);
      const next = new Date(date.getFullYear() + 1, date.getMonth(), date.getDate());
      reports.push({
        id: `${clientId}-${year}`,
        type: year === 0 ? 'install' : 'service',
        inspectionDate: day,
        nextServiceDate: next.toISOString().slice(0, 10),
        notes:
          year === 0
            ? 'Montaż jednostki wewnętrznej na ścianie północnej, skropliny do kanalizacji.'
            : 'Przegląd okresowy: filtry, odgrzybianie, szczelność.',
        actions: ['Czyszczenie filtrów', 'Odgrzybianie parownika', 'Sprawdzenie ciśnień roboczych'],
        gasType: 'R32',
        gasAmount: year === 0 ? '0,25' : null,
      });
      if (year > 0) history.push(day);
    }
    devices.push({
      id: 2_000_000 + i,
      clientId: String(clientId),
      model: 'Gree Pular 3,5 kW',
      indoorSerial: `IN-${i}-ŻĄĘ`,
      outdoorSerial: `OUT-${i}-ŁÓŚ`,
      installLocation: 'Salon, ściana nad oknem; jednostka zewnętrzna na elewacji od podwórza.',
      installDate: install.toISOString().slice(0, 10),
      intervalYears: '12',
      warrantyYears: '5',
      extraGas: '0,05',
      refrigerantType: 'R32',
      installLength: '4,5',
      heightDiff: '2',
      leakTest: true,
      leakTestPressure: '40',
      vacuumTest: true,
      vacuumPressure: '-1',
      pressureCooling: '9,5',
      pressureHeating: '28',
      deviceNotes: 'Klient prosi o kontakt telefoniczny przed przeglądem.',
      serviceHistory: history,
      reports,
    });
  }
  return { clients, devices };
}
