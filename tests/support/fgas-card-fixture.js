// The fullest F-gas card: every field the card prints filled at length, and 20
// interventions, each a leak check with refrigerant added. It must still be one A4 page.
export const CARD_CLIENT = {
  id: 70,
  name: 'Przedsiębiorstwo Handlowo-Usługowe „Zielona Dolina” Spółka z o.o.',
  address: 'ul. Księcia Józefa Poniatowskiego 125/17, 00-950 Warszawa-Śródmieście',
  nip: '525-000-00-00',
  phone: '600 100 200',
};
export const CARD_COMPANY = {
  name: 'Chłód Serwis Adam Nowak',
  owner: 'Adam Nowak',
  address: 'ul. Polna 2, 05-500 Piaseczno',
  nip: '123-456-78-90',
  companyCert: 'FGAZ-P/123/2020',
  fgazCert: 'FGAZ-O/456/2021',
};
export const CARD_INTERVENTIONS = 20;

/** R410A, 24 kg in all: 50,11 t CO2e, a leak check every 6 months. */
export function fullestCardUnit(id, clientId = CARD_CLIENT.id) {
  return {
    id,
    clientId,
    model: 'Multi-split Gree GWHD(42)NK6OO 12 kW z czterema jednostkami wewnętrznymi',
    indoorSerial: 'IN-2023-0001-ABCDEFGHIJ',
    outdoorSerial: 'OUT-2023-0001-KLMNOPQRST',
    location: 'hala produkcyjna, ściana północna, nad wejściem do magazynu',
    installDate: '2015-03-01',
    intervalYears: '6',
    warrantyYears: '5',
    refrigerantType: 'R410A',
    extraGas: '1,5 kg',
    leakTest: 'tak',
    factoryCharge: '22,5 kg',
    hermeticSystem: 'nie',
    leakDetection: 'nie',
    reports: Array.from({ length: CARD_INTERVENTIONS }, (_, index) => ({
      id: id * 100 + index,
      type: index % 2 ? 'repair' : 'service',
      inspectionDate: `${2015 + Math.floor((index + 1) / 2)}-${index % 2 ? '03' : '09'}-01`,
      actions: ['Sprawdzenie szczelności instalacji'],
      leakCheckResult: index % 5 === 4 ? 'nieszczelna' : 'szczelna',
      gasAmount: index % 2 ? '0,45' : '',
      notes: 'Sprawdzono szczelność wszystkich połączeń kielichowych.',
    })),
  };
}
