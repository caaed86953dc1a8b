// The Windows program's native services under wine, on an Xvfb display, driven with
// xdotool as a user drives them: the message and the confirmation (task dialogs), the
// folder picker with the write permission it grants, and the mail fallback. The probe
// (native_services_probe.cpp) runs each service as the program does and prints what came
// of it; it also reads the open dialog's controls, so that a test clicks where a user
// would. It also holds the program's claim on its data folder, so that the program
// itself, started second, shows what a second start does. Whatever wine cannot show faithfully is skipped with its reason, asked of wine
// at run time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor } from '../support/host.js';
import { windowInput } from '../support/window-input.js';
import { startXvfb } from '../support/xvfb.js';
import { WINDOWS_BUILD, runWine, wineEnvironment, wineMissing } from './wine.js';

const PROBE = join(WINDOWS_BUILD, 'tests/win/native_services_probe.exe');
const PROGRAM = join(WINDOWS_BUILD, 'host/vendrilo-serwis.exe');
const PRODUCT = 'vendrilo-serwis';
const PICKER_TITLE = 'Wybierz folder';
// The dialog buttons' ids: the task dialog's and the folder picker's alike.
const IDOK = 1;
const IDCANCEL = 2;
// A wine program starts in a second or two; a cold prefix takes longer.
const STEP_TIMEOUT_MS = 30_000;

const skip = wineMissing(PROBE) || wineMissing(PROGRAM);

/** @type {Awaited<ReturnType<typeof startXvfb>>} */
let xvfb;
/** @type {ReturnType<typeof windowInput>} */
let input;
/** @type {Record<string, string>} */
let env;
/** @type {string} */
let scratch;
before(async () => {
  if (skip) return;
  xvfb = await startXvfb();
  input = windowInput(xvfb.display);
  env = wineEnvironment(xvfb.display);
  scratch = mkdtempSync(join(tmpdir(), 'vendrilo-native-'));
});
after(async () => {
  await xvfb?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

/**
 * Starts the probe with `args`; `result` is what it printed, parsed, once it has ended.
 * @param {string[]} args
 * @param {Record<string, string>} [extraEnv]
 */
function startProbe(args, extraEnv = {}) {
  const run = runWine(PROBE, args, { ...env, ...extraEnv });
  const result = run.ended.then(({ status, output, errors }) => {
    assert.equal(status, 0, `the probe ended with ${status}: ${errors}`);
    return JSON.parse(output.trim().split('\n').at(-1) ?? '');
  });
  return { result, kill: run.kill };
}

/** Runs the probe with `args` to its end and gives what it printed. */
async function probe(args) {
  return startProbe(args).result;
}

/**
 * The window titled `title` once it shows with its controls: each with its class, id,
 * text and place on the screen.
 * @returns {Promise<{ window: string, controls: { class: string, id: number, text: string, rect: number[] }[] }>}
 */
async function openWindow(title) {
  const window = await input.newestWindow(title);
  const { controls } = await waitFor(
    async () => {
      const read = await probe(['read-window', title]);
      return read.found && read.controls.some((each) => each.id === IDOK) && read;
    },
    `the controls of "${title}"`,
    STEP_TIMEOUT_MS,
  );
  return { window, controls };
}

/**
 * Clicks the middle of the control that `which` picks (an id, or a test of a control),
 * as a user clicks a button.
 * @param {{ class: string, id: number, text: string, rect: number[] }[]} controls
 * @param {number | ((control: { class: string, id: number }) => boolean)} which
 */
async function clickControl(controls, which) {
  const control = controls.find(typeof which === 'number' ? (each) => each.id === which : which);
  assert.ok(control, `the control among ${JSON.stringify(controls)}`);
  const [left, top, right, bottom] = control.rect;
  await input.clickAt(Math.round((left + right) / 2), Math.round((top + bottom) / 2));
}

const texts = (controls) => controls.map((each) => each.text).filter(Boolean);

/** The Windows path wine gives a folder of this machine (its drive Z: is the root). */
const windowsPath = (path) => `Z:${path.replaceAll('/', '\\')}`;

test('the message shows its title and text, and OK or Escape closes it', { skip }, async (t) => {
  const text = 'Zapisano kopię zapasową.\nDruga linia: ąęłńóśźż';
  await t.test('OK', async (t) => {
    const shown = startProbe(['message', text]);
    t.after(shown.kill);
    const { controls } = await openWindow(PRODUCT);
    assert.ok(texts(controls).includes(text), `the text among ${JSON.stringify(texts(controls))}`);
    await clickControl(controls, IDOK);
    assert.deepEqual(await shown.result, { closed: true });
  });
  await t.test('Escape', async (t) => {
    // On Windows a task dialog that allows cancelling closes on Escape even when OK is
    // its only button; wine's closes so only when it has a Cancel button.
    const { closes } = await probe(['escape-closes-ok']);
    if (!closes) {
      t.skip('this task dialog ignores Escape when OK is its only button (wine)');
      return;
    }
    const shown = startProbe(['message', text]);
    t.after(shown.kill);
    const { window } = await openWindow(PRODUCT);
    await input.press(window, 'Escape');
    assert.deepEqual(await shown.result, { closed: true });
  });
});

test(
  'the confirmation answers true for OK, false for Cancel and for Escape',
  { skip },
  async (t) => {
    const cases = [
      {
        answer: 'OK',
        act: (/** @type {any} */ shown) => clickControl(shown.controls, IDOK),
        want: true,
      },
      { answer: 'Cancel', act: (shown) => clickControl(shown.controls, IDCANCEL), want: false },
      { answer: 'Escape', act: (shown) => input.press(shown.window, 'Escape'), want: false },
    ];
    for (const { answer, act, want } of cases) {
      await t.test(answer, async (t) => {
        const asked = startProbe(['confirm', 'Usunąć urządzenie?']);
        t.after(asked.kill);
        const shown = await openWindow(PRODUCT);
        assert.ok(texts(shown.controls).includes('Usunąć urządzenie?'));
        await act(shown);
        assert.deepEqual(await asked.result, { answer: want });
      });
    }
  },
);

test(
  'the folder picker gives the folder chosen in it, and writing is allowed there alone',
  { skip },
  async (t) => {
    const chosen = join(scratch, 'Kopie zapasowe');
    mkdirSync(chosen);
    const asked = startProbe(['pick-and-write', 'raport.json']);
    t.after(asked.kill);
    const { window, controls } = await openWindow(PICKER_TITLE);
    // The user types the folder's place into the picker's name field and confirms it.
    await clickControl(controls, (each) => each.class === 'Edit');
    await input.type(window, windowsPath(chosen));
    await input.press(window, 'Return');

    const { picked, written, elsewhere } = await asked.result;
    assert.deepEqual(picked, { ok: true, value: windowsPath(chosen) });
    assert.deepEqual(written, { ok: true, value: null });
    assert.equal(readFileSync(join(chosen, 'raport.json'), 'utf8'), 'zapis');
    assert.equal(elsewhere.ok, false, 'the folder above the chosen one is not writable');
    assert.match(elsewhere.error, /^forbidden path: /);
    assert.equal(existsSync(join(scratch, 'raport.json')), false);
  },
);

test('the folder picker gives nothing when cancelled', { skip }, async (t) => {
  const asked = startProbe(['pick-and-write', 'raport.json']);
  t.after(asked.kill);
  const { controls } = await openWindow(PICKER_TITLE);
  await clickControl(controls, IDCANCEL);
  assert.deepEqual(await asked.result, { picked: { ok: true, value: null } });
});

test(
  'a mailto: address that no mail program takes leaves the reminder on the clipboard and says so',
  { skip },
  async (t) => {
    // wine hands mailto: to its browser launcher; with that launcher switched off, the
    // address has no program, as on a computer without a mail program.
    const sent = startProbe(
      [
        'mailto',
        'mailto:jan.kowalski@example.com?subject=Przegl%C4%85d%20klimatyzacji&body=Dzie%C5%84%20dobry',
      ],
      { WINEDLLOVERRIDES: `${env.WINEDLLOVERRIDES};winebrowser.exe=d` },
    );
    t.after(sent.kill);
    const shown = await Promise.race([
      openWindow(PRODUCT),
      sent.result.then((printed) => ({ printed })),
    ]);
    if ('printed' in shown) {
      t.skip(`a program here took the address: ${JSON.stringify(shown.printed)}`);
      return;
    }
    assert.match(
      texts(shown.controls).join('\n'),
      /^Nie udało się otworzyć programu pocztowego\./m,
    );
    await clickControl(shown.controls, IDOK);
    assert.deepEqual(await sent.result, {
      launched: false,
      clipboard: 'Do: jan.kowalski@example.com\nTemat: Przegląd klimatyzacji\n\nDzień dobry',
    });
  },
);

test(
  "a second start brings the running program's window to the front and ends",
  { skip },
  async (t) => {
    const holder = startProbe(['hold-window', 'Okno programu']);
    t.after(holder.kill);
    // Titled only once minimised.
    await waitFor(
      async () => (await probe(['read-window', 'Okno programu'])).found,
      "the running program's window",
      STEP_TIMEOUT_MS,
    );
    const { status, errors } = await runWine(PROGRAM, [], env).ended;
    assert.equal(status, 101);
    assert.match(
      errors,
      /^vendrilo-serwis: cannot run the application: already running: its window was brought to the front\r?\n$/,
    );
    assert.deepEqual(await holder.result, { restored: true, foreground: true });
  },
);

test('a second start while the first has no window yet says so and ends', { skip }, async (t) => {
  const holder = startProbe(['hold-claim', 'Uruchomiony']);
  t.after(holder.kill);
  const held = await openWindow('Uruchomiony');
  const second = runWine(PROGRAM, [], env);
  t.after(second.kill);
  const told = await openWindow(PRODUCT);
  assert.ok(
    texts(told.controls).includes('Program jest już uruchomiony. Przełącz się na jego okno.'),
    `the text among ${JSON.stringify(texts(told.controls))}`,
  );
  await clickControl(told.controls, IDOK);
  const { status, errors } = await second.ended;
  assert.equal(status, 101);
  assert.match(errors, /^vendrilo-serwis: cannot run the application: already running\r?\n$/);
  await clickControl(held.controls, IDOK);
  assert.deepEqual(await holder.result, { held: true });
});
