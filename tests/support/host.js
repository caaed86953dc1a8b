// Drives the real host (vendrilo-serwis-test-host) under Xvfb through its control
// channel: newline-delimited JSON on its stdin and stdout. See tests/README.md.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readStoredTexts, refuseWrites } from './page-store.js';
import { startXvfb } from './xvfb.js';

const REPO = fileURLToPath(new URL('../../', import.meta.url));
export const BUILD_DIR = process.env.VENDRILO_BUILD_DIR ?? join(REPO, 'build');
export const TEST_HOST = join(BUILD_DIR, 'tests/harness/vendrilo-serwis-test-host');

const READY_TIMEOUT_MS = 60_000;

let sharedDisplay;

/** One Xvfb for every host this test file starts, stopped when the file's process ends. */
function defaultDisplay() {
  sharedDisplay ??= startXvfb().then((xvfb) => {
    xvfb.unref();
    process.once('exit', () => xvfb.kill());
    return xvfb;
  });
  return sharedDisplay.then((xvfb) => xvfb.display);
}

/**
 * The environment a host runs in: this process's, with the user's folders inside `home`
 * (created), the X `display`, and no session bus, Wayland or accessibility bus.
 */
export function hostEnvironment(home, display, extra = {}) {
  const folders = {
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_RUNTIME_DIR: join(home, '.run'),
  };
  for (const folder of Object.values(folders)) mkdirSync(folder, { recursive: true, mode: 0o700 });
  const env = { ...process.env, ...folders, HOME: home, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  delete env.DBUS_SESSION_BUS_ADDRESS;
  return Object.assign(env, { GSETTINGS_BACKEND: 'memory', NO_AT_BRIDGE: '1' }, extra);
}

/** Polls `check` every 100 ms until it gives a truthy value, which it resolves to. */
export async function waitFor(check, what, timeoutMs = 10_000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** A fresh, empty home folder for a host (pass it again to restart on the same data). */
export function makeHome() {
  return mkdtempSync(join(tmpdir(), 'vendrilo-home-'));
}

/**
 * Starts the test host and waits until the page has loaded.
 *
 * @param {{ home?: string, display?: string, env?: Record<string, string> }} [options]
 *   home: the user's home folder (data and cache live under it); a fresh one by default
 *   display: an X display; by default one Xvfb shared by the test file
 *   env: variables set on top of the host's environment (LANG, XDG_DATA_DIRS, ...)
 * @returns {Promise<{
 *   home: string,
 *   eval: (body: string) => Promise<any>,
 *   inPage: (fn: Function, ...args: any[]) => Promise<any>,
 *   dialogs: () => Promise<any>,
 *   command: (request: object) => Promise<any>,
 *   nextEvent: (name: string) => Promise<object>,
 *   close: () => Promise<number|null>,
 *   exited: Promise<{ code: number|null, signal: string|null }>,
 *   kill: () => void,
 *   stderr: () => string,
 * }>}
 */
export async function startHost({ home = makeHome(), display, env: extra } = {}) {
  display ??= await defaultDisplay();
  const env = hostEnvironment(home, display, extra);
  const child = spawn(TEST_HOST, [], { env, stdio: ['pipe', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => {
    errors += chunk;
    if (process.env.VENDRILO_HOST_STDERR) process.stderr.write(chunk);
  });
  const exited = new Promise((resolve) =>
    child.once('exit', (code, signal) => resolve({ code, signal })),
  );
  child.stdin.on('error', () => {}); // the host may be gone already

  let nextId = 1;
  const pending = new Map();
  const waiters = [];
  let buffered = '';
  // Decoded across chunks: a letter of two bytes may be split between two reads.
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    buffered += chunk;
    let newline;
    while ((newline = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, newline);
      buffered = buffered.slice(newline + 1);
      if (line.trim()) dispatch(JSON.parse(line));
    }
  });

  function dispatch(message) {
    if (message.event) {
      for (const waiter of waiters.splice(0)) {
        if (waiter.name === message.event) waiter.resolve(message);
        else waiters.push(waiter);
      }
      return;
    }
    const request = pending.get(message.id);
    if (!request) return;
    pending.delete(message.id);
    if (message.ok) request.resolve(message.value);
    else request.reject(new Error(message.error));
  }

  exited.then(({ code, signal }) => {
    const gone = new Error(`the host ended (${code ?? signal}); stderr:\n${errors}`);
    for (const request of pending.values()) request.reject(gone);
    pending.clear();
    for (const waiter of waiters.splice(0)) waiter.reject(gone);
  });

  function nextEvent(name) {
    return new Promise((resolve, reject) => waiters.push({ name, resolve, reject }));
  }

  function command(request) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      child.stdin.write(JSON.stringify({ ...request, id }) + '\n');
    });
  }

  const host = {
    home,
    command,
    nextEvent,
    exited,
    /** Runs `body` as an async function in the page; resolves to its JSON-able result. */
    eval: (body) => command({ cmd: 'eval', script: body }),
    /** Runs the function `fn` in the page with JSON-able `args`; resolves to its result. */
    inPage: (fn, ...args) =>
      command({ cmd: 'eval', script: `return (${fn})(...${JSON.stringify(args)});` }),
    /** The messages and confirmations the page has shown so far. */
    dialogs: () => command({ cmd: 'dialogs' }),
    /** Closes the window as the user does and resolves to the exit status. */
    async close() {
      await command({ cmd: 'close' });
      return (await exited).code;
    },
    kill() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    },
    stderr: () => errors,
  };

  const ready = nextEvent('ready');
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(
      () => reject(new Error(`no page after ${READY_TIMEOUT_MS} ms`)),
      READY_TIMEOUT_MS,
    );
  });
  try {
    await Promise.race([ready, timeout]);
  } catch (error) {
    host.kill();
    throw new Error(`${error.message}\nstderr:\n${errors}`, { cause: error });
  } finally {
    clearTimeout(timer);
  }
  return host;
}

/**
 * Starts the program on `home` when it is expected to end by itself, as a second start
 * does; resolves to its exit status and what it wrote on stderr. One that has not ended
 * after `timeoutMs` is killed, and its status is null.
 */
export async function startToEnd({ home, display, timeoutMs = 30_000 } = {}) {
  display ??= await defaultDisplay();
  const child = spawn(TEST_HOST, [], {
    env: hostEnvironment(home, display),
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let errors = '';
  child.stderr.on('data', (chunk) => {
    errors += chunk;
  });
  const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
  const code = await new Promise((resolve) => child.once('exit', resolve));
  clearTimeout(timer);
  return { code, stderr: errors };
}

/**
 * Changes keys of the page's store through the page's own store: `entries` maps a key to
 * its new text, or to null to remove it. With `whole`, the store holds exactly `entries`.
 */
export async function changeStore(host, entries, { whole = false } = {}) {
  const done = await host.inPage(
    async (entries, whole) => {
      const { replaceStore, snapshotStore } = await import('/records/whole-store.js');
      const next = whole ? {} : { ...snapshotStore() };
      for (const [key, text] of Object.entries(entries)) {
        if (text === null) delete next[key];
        else next[key] = text;
      }
      return replaceStore(next);
    },
    entries,
    whole,
  );
  if (!done) throw new Error('the store refused the change');
}

/** Replaces the page's whole store with `entries`: key → the text stored under it. */
export function replaceStore(host, entries) {
  return changeStore(host, entries, { whole: true });
}

/**
 * Makes the page's store refuse every write of one key from now on (of every key that
 * holds `key` in its name, with partOf), as a store without room does.
 */
export function refuseKey(host, key, { partOf = false } = {}) {
  return host.inPage(refuseWrites, [key, partOf]);
}

/** What the page's store holds, key → text, as `readStore` of the browser tests reads it. */
export function readStore(host) {
  return host.inPage(readStoredTexts);
}

/** Loads the page again and waits until it has started on what the store holds now. */
export async function reloadPage(host) {
  const ready = host.nextEvent('ready');
  await host.inPage(async () => {
    // Not while the start-up's own call to the host (today's safety copy) is under way: a
    // reload cuts its request off, and the page then says the copy failed.
    const { keepDailySafetyCopy } = await import('/backup/safety-copies.js');
    await keepDailySafetyCopy();
    // Later, so that the eval's answer leaves the page before the page goes.
    setTimeout(() => location.reload());
  });
  await ready;
}

/** Starts the page again on a store of exactly `entries`, as the next run would find it. */
export async function seedStore(host, entries) {
  await replaceStore(host, entries);
  await reloadPage(host);
}
