// Keys and clicks sent to the real host's windows on an X display with xdotool, as a
// user gives them: what the page's own events cannot reach (native dialogs, focus moved
// by the window system, a click on the spot where a field is drawn).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { waitFor } from './host.js';

const run = promisify(execFile);

/** The main window's title; the host's message and confirmation dialogs carry it too. */
export const WINDOW_TITLE = 'vendrilo-serwis';

// A window can take a moment longer to map than the page takes to answer.
const WINDOW_TIMEOUT_MS = 20_000;

const wholeTitle = (title) => `^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`;

/**
 * Input for the windows on `display`. Window ids are xdotool's, listed bottom of the
 * stack first: a window just shown comes last.
 * @param {string} display
 */
export function windowInput(display) {
  const env = { ...process.env, DISPLAY: display };
  // Bounded, so that a stuck xdotool fails the test instead of hanging it.
  const xdotool = async (...args) =>
    (await run('xdotool', args, { env, timeout: WINDOW_TIMEOUT_MS })).stdout.trim();

  /** The visible windows whose whole title is `title`. */
  async function windowsTitled(title) {
    // xdotool exits 1 when nothing matches.
    const ids = await xdotool('search', '--onlyvisible', '--name', wholeTitle(title)).catch(
      () => '',
    );
    return ids ? ids.split('\n') : [];
  }

  return {
    windowsTitled,

    /** The newest window titled `title` once more than `moreThan` of them show. */
    async newestWindow(title, { moreThan = 0 } = {}) {
      const ids = await waitFor(
        async () => {
          const found = await windowsTitled(title);
          return found.length > moreThan && found;
        },
        `window "${title}"`,
        WINDOW_TIMEOUT_MS,
      );
      return ids.at(-1);
    },

    /** The program's main window, once it shows. */
    async mainWindow() {
      const ids = await waitFor(
        () => windowsTitled(WINDOW_TITLE).then((found) => found.length > 0 && found),
        'the main window',
        WINDOW_TIMEOUT_MS,
      );
      return ids[0];
    },

    /** Waits until exactly `count` windows titled `title` show (0: until it has gone). */
    async windowCount(title, count) {
      await waitFor(
        async () => (await windowsTitled(title)).length === count,
        `${count} windows "${title}"`,
      );
    },

    /** Gives `window` the keyboard and presses `keys` (xdotool names: Return, shift+Tab). */
    async press(window, ...keys) {
      await xdotool('windowfocus', '--sync', window, 'key', ...keys);
    },

    /** Gives `window` the keyboard and types `text` into what has the focus there. */
    async type(window, text) {
      await xdotool('windowfocus', '--sync', window, 'type', '--', text);
    },

    /** Clicks the left button at `x`, `y` inside `window`. */
    async click(window, x, y) {
      await xdotool('mousemove', '--window', window, String(x), String(y), 'click', '1');
    },

    /** Clicks the left button at `x`, `y` of the screen. */
    async clickAt(x, y) {
      await xdotool('mousemove', '--sync', String(x), String(y), 'click', '1');
    },
  };
}
