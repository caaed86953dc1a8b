// Inside the host: the data folder is checked at start, after every save and every few
// seconds. While it cannot take saves the store refuses them with a message naming the
// folder, instead of the web view accepting them and losing them later; once it can
// again, saves go through as before. The same check tells the store the free room of the
// folder's disk, which caps the store's room. Outside the host nothing of this runs.
import { hostBridgePresent } from '../bridge/core.js';
import { checkDataFolder } from '../bridge/data-folder.js';
import { showMessage } from '../messages.js';
import { setSaveRefusal } from '../records/save-gate.js';
import { readFreeDiskWith } from '../records/store-room.js';
import { afterEverySave, listTexts, listOf, CLIENTS_KEY, STORAGE_KEY } from '../records/store.js';
import { byId } from '../dom.js';
/** @import { DataFolderProblem, DataFolderState } from '../bridge/data-folder.js' */

const CHECK_EVERY_MS = 3000;

/** @type {Record<Exclude<DataFolderProblem, 'none'>, string>} */
const CAUSES = {
  full: 'Na dysku zabrakło miejsca.',
  'read-only': 'Dysk lub folder jest tylko do odczytu.',
  'not-writable': 'Program nie może zapisywać w tym folderze.',
};

const NOTHING_SAVED_TEXT =
  'Nic nowego nie zostanie zapisane, dopóki to się nie zmieni: zwolnij miejsce na dysku ' +
  'lub przywróć prawo zapisu. Wpisane dane pozostaną w otwartych oknach.';
const NOT_READ_TEXT =
  'Zapisanych wcześniej danych nie udało się odczytać, dlatego lista jest pusta. ' +
  'Dane w folderze nie zostały zmienione: zamknij program, usuń przyczynę i uruchom go ponownie.';
const SAVES_BACK_TEXT = 'Folder danych programu znów przyjmuje zapisy.';

/**
 * What the user is told, and every save refused with, while the folder cannot take saves.
 * @param {DataFolderState} state
 */
export function dataFolderMessage({ problem, folder }) {
  const cause = CAUSES[/** @type {Exclude<DataFolderProblem, 'none'>} */ (problem)];
  return `Nie można zapisywać danych programu w folderze:\n${folder}\n\n${cause ?? CAUSES['not-writable']} ${NOTHING_SAVED_TEXT}`;
}

/** Whether the store shows no client and no unit at all. */
function registerLooksEmpty() {
  const [devices, clients] = listTexts();
  return listOf(STORAGE_KEY, devices).length === 0 && listOf(CLIENTS_KEY, clients).length === 0;
}

/**
 * Asks the host for the data folder's state once, early at start-up, so the answer is
 * there by the time the first save could happen; null outside the host.
 * @returns {Promise<DataFolderState> | null}
 */
export function askDataFolderEarly() {
  if (!hostBridgePresent()) return null;
  const asked = checkDataFolder();
  asked.catch(() => {}); // told where it is awaited
  return asked;
}

/**
 * Watches the data folder (host only): the first state is `early`'s, then the host is
 * asked after every save and every few seconds.
 * @param {{ redrawList: () => void }} ports the list shows why it is empty
 * @param {Promise<DataFolderState> | null} early from askDataFolderEarly
 * @returns {Promise<void>} once the first state is applied
 */
export async function watchDataFolder({ redrawList }, early) {
  if (!hostBridgePresent() || early === null) return;
  // After a save the store's room and this watch both want the answer: one question.
  /** @type {Promise<DataFolderState> | null} */
  let pending = null;
  const ask = () =>
    (pending ??= checkDataFolder().finally(() => {
      pending = null;
    }));
  readFreeDiskWith(async () => (await ask()).freeBytes);
  let shown = 'none';
  let first = true;
  let asking = false;
  const line = byId('dataFolderLine');

  /** @param {DataFolderState} state */
  const apply = (state) => {
    const atStart = first;
    first = false;
    if (state.problem === shown) return;
    const wasRefusing = shown !== 'none';
    shown = state.problem;
    if (state.problem === 'none') {
      setSaveRefusal('');
      if (line) line.hidden = true;
      redrawList();
      if (wasRefusing) showMessage(SAVES_BACK_TEXT);
      return;
    }
    const message = dataFolderMessage(state);
    setSaveRefusal(message);
    if (line) {
      line.textContent = `Zapis danych wstrzymany: ${CAUSES[state.problem] ?? ''} (${state.folder})`;
      line.hidden = false;
    }
    redrawList();
    // A register read as empty from a folder that cannot be written may be one that
    // could not be read: it is never shown as simply empty.
    const unread = atStart && registerLooksEmpty();
    showMessage(unread ? `${message}\n\n${NOT_READ_TEXT}` : message);
  };

  /** @param {Promise<DataFolderState>} asked */
  const settle = async (asked) => {
    asking = true;
    try {
      apply(await asked);
    } catch (error) {
      console.error(error);
    } finally {
      asking = false;
    }
  };
  const check = () => {
    if (!asking) void settle(ask());
  };
  await settle(early);
  afterEverySave(check);
  setInterval(check, CHECK_EVERY_MS);
}
