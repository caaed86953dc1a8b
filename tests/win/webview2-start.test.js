// The Windows program started as a user starts it, on Windows with the WebView2 runtime
// (the Windows workflow, .github/workflows/windows.yml): its page loads at the app's
// origin, its bridge answers, closing the window ends the program with status 0, and
// what the page stored just before is there at the next start. Wine has no WebView2
// runtime, so elsewhere the test is skipped. The page is reached over the runtime's
// DevTools protocol, switched on for this run alone through WebView2's documented
// environment variable.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';
import { waitFor } from '../support/host.js';

const run = promisify(execFile);
const REPO = fileURLToPath(new URL('../..', import.meta.url));
const WINDOWS_BUILD = process.env.VENDRILO_WINDOWS_BUILD ?? join(REPO, 'build-windows/build');
const PROGRAM = join(WINDOWS_BUILD, 'host', 'vendrilo-serwis.exe');
const DEBUGGING_PORT = 9333;
// A hosted runner starts the runtime's browser process cold.
const START_TIMEOUT_MS = 120_000;

const skip =
  process.platform !== 'win32'
    ? 'needs Windows with the WebView2 runtime (wine has none)'
    : !existsSync(PROGRAM) && `${PROGRAM} is not built`;

/**
 * Starts the program and waits until its page is ready as the harness has it: the load
 * event has fired, so every module has run.
 * @param {import('node:test').TestContext} t
 */
async function startProgram(t) {
  const env = {
    ...process.env,
    WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS: `--remote-debugging-port=${DEBUGGING_PORT}`,
  };
  const program = spawn(PROGRAM, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  program.stderr.on('data', (chunk) => (errors += chunk));
  const exited = new Promise((resolve) => program.once('exit', (code) => resolve(code)));
  t.after(async () => {
    if (program.exitCode === null) program.kill();
    await exited;
  });
  const gone = exited.then((code) => {
    throw new Error(`the program ended (${code}) before its page was ready: ${errors}`);
  });

  const browser = await Promise.race([
    gone,
    waitFor(
      () => chromium.connectOverCDP(`http://127.0.0.1:${DEBUGGING_PORT}`).catch(() => null),
      "the web view's DevTools endpoint",
      START_TIMEOUT_MS,
    ),
  ]);
  const page = await Promise.race([
    gone,
    waitFor(
      () =>
        browser
          .contexts()[0]
          ?.pages()
          .find((each) => each.url().startsWith('vendrilo://app/')),
      'the app page',
      START_TIMEOUT_MS,
    ),
  ]);
  await page.waitForFunction(() => document.readyState === 'complete');

  /** Closes the window as its close button does; resolves with the exit status. */
  async function close() {
    // taskkill without /F asks the program's window to close.
    await run('taskkill', ['/PID', String(program.pid)]);
    const status = await exited;
    await browser.close().catch(() => {});
    return status;
  }
  return { page, close };
}

test(
  'the program opens its page with WebView2, its bridge answers, and what the page stored before closing is there at the next start',
  { skip },
  async (t) => {
    const first = await startProgram(t);
    assert.equal(await first.page.evaluate(() => location.origin), 'vendrilo://app');

    // Both of the bridge's channels: a web message for the list, the scheme's requests
    // for the calls that carry bytes.
    const copy = await first.page.evaluate(async () => {
      const module = '/bridge/safety-copies.js';
      const copies = await import(module);
      const bytes = new TextEncoder().encode('{"próba":"zażółć"}');
      const written = await copies.writeSafetyCopy(
        bytes,
        'automatic',
        'kopia_2026-01-01_08-00-00.json',
      );
      const listed = await copies.listSafetyCopies();
      const read = await copies.readSafetyCopyBytes(written.name);
      return {
        listed: listed.some((each) => each.name === written.name),
        text: new TextDecoder().decode(read),
      };
    });
    assert.deepEqual(copy, { listed: true, text: '{"próba":"zażółć"}' });

    const stamp = String(Date.now());
    await first.page.evaluate((value) => localStorage.setItem('ci-start-check', value), stamp);
    assert.equal(await first.close(), 0);

    const second = await startProgram(t);
    assert.equal(
      await second.page.evaluate(() => localStorage.getItem('ci-start-check')),
      stamp,
      'the last write before closing is kept',
    );
    await second.page.evaluate(() => localStorage.removeItem('ci-start-check'));
    assert.equal(await second.close(), 0);
  },
);
