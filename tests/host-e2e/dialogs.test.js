// The host's message and confirmation dialogs as the page meets them, and the refusal of
// calls that do not come from the app's own top frame.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startHost, waitFor } from '../support/host.js';
import { WINDOW_TITLE as TITLE, windowInput } from '../support/window-input.js';
import { startXvfb } from '../support/xvfb.js';

// A display of this file's own, stopped at the end so the file's process can end.
let xvfb;
before(async () => {
  xvfb = await startXvfb();
});
after(async () => {
  await xvfb?.stop();
});

async function dialogsShown(host, count) {
  return waitFor(async () => {
    const shown = await host.command({ cmd: 'dialogs' });
    return shown.length >= count && shown;
  }, `${count} dialogs`);
}

describe('dialogs answered by the test host', () => {
  let host;
  before(async () => {
    host = await startHost({ display: xvfb.display });
  });
  after(() => host?.kill());

  test('alert returns before its dialog closes; each call shows a dialog of its own', async () => {
    const ranOn = await host.inPage(() => {
      const result = alert('Zapisano.\nDruga linia');
      alert(42);
      return { result: result === undefined, after: 'went on' };
    });
    assert.deepEqual(ranOn, { result: true, after: 'went on' });

    const shown = await dialogsShown(host, 2);
    assert.deepEqual(
      shown.map(({ kind, title, text, open }) => ({ kind, title, text, open })),
      [
        { kind: 'message', title: TITLE, text: 'Zapisano.\nDruga linia', open: true },
        { kind: 'message', title: TITLE, text: '42', open: true },
      ],
    );
    await host.command({ cmd: 'answerDialog', kind: 'message' });
    await host.command({ cmd: 'answerDialog', kind: 'message' });
    const closed = await host.command({ cmd: 'dialogs' });
    assert.deepEqual(
      closed.map((dialog) => dialog.open),
      [false, false],
    );
  });

  test('confirm gives a promise: true for OK, false for Cancel', async () => {
    const before = (await host.command({ cmd: 'dialogs' })).length;
    const isPromise = await host.inPage(() => {
      window.__answers = [];
      const asked = ['Usunąć urządzenie?', 'Usunąć klienta „Ąę”?'].map((question) =>
        confirm(question).then((answer) => window.__answers.push([question, answer])),
      );
      return asked.every((promise) => promise instanceof Promise);
    });
    assert.equal(isPromise, true);

    const shown = (await dialogsShown(host, before + 2)).slice(before);
    assert.deepEqual(
      shown.map(({ kind, title, text }) => ({ kind, title, text })),
      [
        { kind: 'confirm', title: TITLE, text: 'Usunąć urządzenie?' },
        { kind: 'confirm', title: TITLE, text: 'Usunąć klienta „Ąę”?' },
      ],
    );
    // Nothing answers until the user does.
    assert.deepEqual(await host.inPage(() => window.__answers), []);
    await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
    await host.command({ cmd: 'answerDialog', kind: 'confirm', value: false });
    const answers = await waitFor(
      () => host.inPage(() => window.__answers.length === 2 && window.__answers),
      'both answers',
    );
    assert.deepEqual(answers, [
      ['Usunąć urządzenie?', true],
      ['Usunąć klienta „Ąę”?', false],
    ]);
  });

  test('a lone surrogate reaches the dialogs as U+FFFD, and OK still counts', async () => {
    const before = (await host.command({ cmd: 'dialogs' })).length;
    await host.inPage(() => {
      const lone = String.fromCharCode(0xd800);
      window.__answer = 'none yet';
      alert(`Zapisano ${lone}.`);
      confirm(`Usunąć klienta „Kowalski ${lone}”?`).then((answer) => (window.__answer = answer));
    });
    const shown = (await dialogsShown(host, before + 2)).slice(before);
    assert.deepEqual(
      shown.map(({ kind, text }) => ({ kind, text })),
      [
        { kind: 'message', text: 'Zapisano \uFFFD.' },
        { kind: 'confirm', text: 'Usunąć klienta „Kowalski \uFFFD”?' },
      ],
    );
    await host.command({ cmd: 'answerDialog', kind: 'message' });
    await host.command({ cmd: 'answerDialog', kind: 'confirm', value: true });
    const answer = await waitFor(
      () => host.inPage(() => (window.__answer === 'none yet' ? null : { value: window.__answer })),
      'the answer',
    );
    assert.deepEqual(answer, { value: true });
  });

  test('calls outside the permission set or from frames are refused and show nothing', async () => {
    const before = (await host.command({ cmd: 'dialogs' })).length;
    const refused = await host.inPage(async () => {
      const bridge = window.__vendriloHost;
      const outcome = (promise) =>
        promise.then(
          (value) => ({ value }),
          (error) => ({ error }),
        );
      const post = (win, message) =>
        outcome(win.webkit.messageHandlers.vendriloBridge.postMessage(JSON.stringify(message)));
      const result = {
        readFile: await outcome(bridge.invoke('fs.readFile', { path: '/etc/hostname' })),
        saveDialog: await outcome(bridge.invoke('dialog.save', {})),
        openWithProgram: await outcome(bridge.invoke('shell.open', { path: '/' })),
        directFromTop: await post(window, { op: 'dialog.message', args: { text: 'bez klucza' } }),
      };

      // A frame of the app's own origin gets no bridge, and its messages carry no token.
      const frame = document.createElement('iframe');
      frame.src = '/escape-html.js';
      const loaded = new Promise((resolve) => (frame.onload = resolve));
      document.body.append(frame);
      await loaded;
      result.frameHasBridge = '__vendriloHost' in frame.contentWindow;
      result.fromAppFrame = await post(frame.contentWindow, {
        op: 'dialog.message',
        args: { text: 'z ramki' },
        token: 'f'.repeat(64),
      });
      frame.remove();

      // A sandboxed document reaches the handler too, and is refused all the same.
      const sandboxed = document.createElement('iframe');
      sandboxed.sandbox = 'allow-scripts';
      sandboxed.srcdoc = `<script>
        webkit.messageHandlers.vendriloBridge
          .postMessage(JSON.stringify({ op: 'dialog.confirm', args: { text: 'z piaskownicy' } }))
          .then((reply) => parent.postMessage({ reply }, '*'),
                (error) => parent.postMessage({ error: String(error) }, '*'));
      </script>`;
      const answered = new Promise((resolve) =>
        window.addEventListener('message', (event) => resolve(event.data), { once: true }),
      );
      document.body.append(sandboxed);
      result.fromSandbox = await answered;
      sandboxed.remove();
      return result;
    });

    const refusal = (op) => JSON.stringify({ error: `operation not permitted: ${op}`, ok: false });
    assert.deepEqual(refused, {
      readFile: { error: 'operation not permitted: fs.readFile' },
      saveDialog: { error: 'operation not permitted: dialog.save' },
      openWithProgram: { error: 'operation not permitted: shell.open' },
      directFromTop: { value: refusal('dialog.message') },
      frameHasBridge: false,
      fromAppFrame: { value: refusal('dialog.message') },
      fromSandbox: { reply: refusal('dialog.confirm') },
    });
    assert.equal((await host.command({ cmd: 'dialogs' })).length, before);
  });
});

describe('native GTK dialogs driven by the keyboard', () => {
  let host;
  let input;
  const titledWindows = () => input.windowsTitled(TITLE);

  /** Waits for a dialog window beside the main window and presses `key` in it. */
  async function pressInDialog(key, mainWindows) {
    await input.press(await input.newestWindow(TITLE, { moreThan: mainWindows }), key);
  }

  before(async () => {
    input = windowInput(xvfb.display);
    host = await startHost({ display: xvfb.display });
    await host.command({ cmd: 'nativeDialogs', on: true });
    // Shown before the tests count windows, so that a dialog is the only window to come.
    await input.mainWindow();
  });
  after(() => host?.kill());

  test('a message dialog is shown while the page runs on, and Return closes it', async () => {
    const mainWindows = (await titledWindows()).length;
    const ranOn = await host.inPage(() => {
      alert('Kopia zapisana w folderze:\n/tmp\n\nPlik: kopia.json');
      return 'went on';
    });
    assert.equal(ranOn, 'went on');
    await pressInDialog('Return', mainWindows);

    const [message] = await waitFor(async () => {
      const shown = await host.command({ cmd: 'dialogs' });
      return !shown[0]?.open && shown;
    }, 'the message to close');
    assert.deepEqual(
      { kind: message.kind, title: message.title, text: message.text },
      {
        kind: 'message',
        title: TITLE,
        text: 'Kopia zapisana w folderze:\n/tmp\n\nPlik: kopia.json',
      },
    );
    await input.windowCount(TITLE, mainWindows); // the dialog has gone
  });

  test('Escape on a confirmation answers false', async () => {
    const mainWindows = (await titledWindows()).length;
    await host.inPage(() => {
      window.__answer = 'none yet';
      confirm('Usunąć urządzenie?').then((answer) => (window.__answer = answer));
    });
    await pressInDialog('Escape', mainWindows);
    const answer = await waitFor(
      () => host.inPage(() => (window.__answer === 'none yet' ? null : { value: window.__answer })),
      'the answer',
    );
    assert.deepEqual(answer, { value: false });
  });
});
