// The register the list benchmarks seed: clients, units and their reports,
// with dates relative to today so every status is present.

const STREETS = ['Leśna', 'Długa', 'Kwiatowa', 'Słoneczna', 'Polna', 'Ogrodowa', 'Łąkowa'];
const CITIES = ['Kraków', 'Wrocław', 'Łódź', 'Gdańsk', 'Poznań', 'Lublin'];
const NAMES = ['Kowalski', 'Nowak', 'Wiśniewska', 'Wójcik', 'Kamińska', 'Zieliński', 'Żak'];
const MODELS = ['Gree Pular 3,5 kW', 'Mitsubishi MSZ-HR35', 'Daikin Sensira 2,5', 'LG Standard 5'];

const dateText = (date) =>
  `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-` +
  String(date.getDate()).padStart(2, '0');

/**
 * A register of `count` units, two units per client, three reports each, or none with
 * `reports: false` (a store of 5 MB holds 5,000 such units; the list shows no report).
 */
export function makeStore(count, { reports = true } = {}) {
  const clients = [];
  const devices = [];
  const year = new Date().getFullYear();
  const month = new Date().getMonth();
  for (let i = 0; i < count; i += 1) {
    const clientId = 1_600_000_000_000 + Math.floor(i / 2);
    if (i % 2 === 0) {
      clients.push({
        id: clientId,
        name: `${NAMES[i % NAMES.length]} ${i}`,
        address: `ul. ${STREETS[i % STREETS.length]} ${i % 90}, ${CITIES[i % CITIES.length]}`,
        phone: `600 ${String(i).padStart(6, '0')}`,
        email: `klient${i}@example.pl`,
        nip: '',
        notes: '',
      });
    }
    // Dates relative to today, so the register holds every status.
    const installed = new Date(year - 3, month + (i % 36), 1 + (i % 28));
    const installDate = dateText(installed);
    const service = dateText(new Date(year - 1, month + (i % 18), 1 + (i % 28)));
    const id = 1_700_000_000_000 + i * 10;
    devices.push({
      id,
      serviceHistory: [service],
      reports: !reports
        ? []
        : [
            {
              id: id + 1,
              inspectionDate: installDate,
              notes: 'Montaż',
              actions: [],
              type: 'install',
            },
            {
              id: id + 2,
              inspectionDate: service,
              notes: 'Przegląd',
              actions: [],
              type: 'service',
            },
            { id: id + 3, inspectionDate: service, notes: 'Naprawa', actions: [], type: 'repair' },
          ],
      clientId: String(clientId),
      model: MODELS[i % MODELS.length],
      indoorSerial: `IN${i}`,
      outdoorSerial: `OUT${i}`,
      location: '',
      installDate,
      intervalYears: i % 3 ? '12' : '6',
      warrantyYears: String(i % 6),
      lastServiceDate: service,
    });
  }
  return {
    serwis_klienci_v1: JSON.stringify(clients),
    serwis_urzadzen_lista_v1: JSON.stringify(devices),
  };
}
