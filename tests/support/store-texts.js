// The store's keys and the texts of its refusals for lack of room, as the user reads them.
export const DEVICES_KEY = 'serwis_urzadzen_lista_v1';
export const CLIENTS_KEY = 'serwis_klienci_v1';
export const COMPANY_KEY = 'serwis_dane_firmy_v1';

/**
 * The record keys and the backup folder as an earlier version left them in localStorage,
 * for the tests of the move into the database; each test adds the keys it needs beside.
 */
export const EARLIER_RECORDS = {
  [CLIENTS_KEY]: JSON.stringify([{ id: 1, name: 'Łucja Wiśniewska', notes: '' }]),
  [DEVICES_KEY]: JSON.stringify([
    { id: 11, clientId: 1, model: 'Gree Ściana', reports: [{ id: 12, notes: 'ą\n"ę"' }] },
  ]),
  [COMPANY_KEY]: JSON.stringify({ name: 'Chłód „Żuraw”' }),
  selvork_backup_dir_v1: '/home/jan/kopie',
};

// Each refusal says first what was refused, then that the store is out of room.
const FULL = '\nPamięć na dane jest pełna: zrób kopię przyciskiem „Kopia” i usuń zbędne wpisy.';
export const DEVICES_REFUSED = `Błąd zapisu danych w przeglądarce.${FULL}`;
export const CLIENTS_REFUSED = `Błąd zapisu klientów w przeglądarce.${FULL}`;
export const COMPANY_REFUSED = `Błąd zapisu danych firmy w przeglądarce.${FULL}`;
