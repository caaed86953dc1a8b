// The store's keys and the texts of its refusals for lack of room, as the user reads them.
export const DEVICES_KEY = 'serwis_urzadzen_lista_v1';
export const CLIENTS_KEY = 'serwis_klienci_v1';
export const COMPANY_KEY = 'serwis_dane_firmy_v1';

// Each refusal says first what was refused, then that the store is out of room.
const FULL = '\nPamięć na dane jest pełna: zrób kopię przyciskiem „Kopia” i usuń zbędne wpisy.';
export const DEVICES_REFUSED = `Błąd zapisu danych w przeglądarce.${FULL}`;
export const CLIENTS_REFUSED = `Błąd zapisu klientów w przeglądarce.${FULL}`;
export const COMPANY_REFUSED = `Błąd zapisu danych firmy w przeglądarce.${FULL}`;
