// The Windows installer under wine, as a user meets it: installed silently, found where
// Windows shows it (the programs folder, the Start menu, the list of installed programs),
// removed again by the uninstaller that list names, with the records left in place.
// scripts/test-windows runs it in its wine prefix once scripts/package-windows has built
// the installer.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { waitFor } from '../support/host.js';

const run = promisify(execFile);
const REPO = new URL('../..', import.meta.url).pathname;
const WINDOWS_BUILD = process.env.VENDRILO_WINDOWS_BUILD ?? join(REPO, 'build-windows/build');
const { version } = JSON.parse(readFileSync(join(REPO, 'package.json'), 'utf8'));
const INSTALLER = join(WINDOWS_BUILD, `vendrilo-serwis-setup-${version}.exe`);
const WINEPREFIX = process.env.WINEPREFIX ?? join(REPO, 'build-windows/wine');
const UNINSTALL_KEY =
  'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\plselvork.vendrilo';
// Under load wine takes its time to start a program.
const WINE_TIMEOUT_MS = 120_000;

let env;
let folders; // where Windows keeps what the installer touches, as paths on this machine
let ownRecords; // whether the records folder is this file's own, made for the test
let ownServer; // whether this file started the prefix's wine server

/** Runs a Windows program under wine and resolves with its output once it has ended. */
async function wine(program, ...args) {
  return run('wine', [program, ...args], { env, timeout: WINE_TIMEOUT_MS, encoding: 'utf8' });
}

const unixPath = async (windowsPath) =>
  (await run('winepath', ['-u', windowsPath], { env })).stdout.trim();

/** The values of a registry key (name → data), or null when there is no such key. */
async function registryValues(key) {
  const output = await wine('reg', 'query', key).then(
    ({ stdout }) => stdout,
    () => null,
  );
  if (output === null) return null;
  const values = {};
  for (const line of output.split(/\r?\n/)) {
    const match = /^\s+(\S+)\s+REG_\w+\s+(.*)$/.exec(line);
    if (match) values[match[1]] = match[2];
  }
  return values;
}

/** Runs wineserver; a server it leaves running must not hold this process's pipes. */
function wineserver(...args) {
  const server = spawn('wineserver', args, { env, stdio: 'ignore' });
  return new Promise((resolve) => server.once('exit', resolve));
}

const deleteKey = (key) => wine('reg', 'delete', key, '/f').catch(() => {});

// Decided when the file loads: what this machine lacks for the test, if anything.
function missing() {
  try {
    execFileSync('wine', ['--version'], { stdio: 'ignore' });
  } catch {
    return 'wine is not installed (scripts/test-windows installs it)';
  }
  return !existsSync(INSTALLER) && `${INSTALLER} is not built (scripts/package-windows)`;
}
const skip = missing();

before(async () => {
  if (skip) return;
  env = { ...process.env, WINEPREFIX, WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=' };
  delete env.DISPLAY; // a silent install shows no window
  // One wine server for every program the tests start, unless scripts/test-windows keeps
  // one already (then wineserver ends with 2).
  ownServer = (await wineserver('--persistent')) === 0;
  // The prefix's first program starts wine's own services, which inherit its output and
  // would hold a pipe of ours open for as long as they run: they start here with none.
  const first = spawn('wine', ['cmd', '/c', 'exit'], { env, stdio: 'ignore' });
  await new Promise((resolve) => first.once('exit', resolve));
  const { stdout } = await wine('cmd', '/c', 'echo %LOCALAPPDATA%;%APPDATA%');
  const [localAppData, appData] = stdout.trim().split(';');
  folders = {
    program: await unixPath(`${localAppData}\\Programs\\vendrilo-serwis`),
    startMenu: await unixPath(`${appData}\\Microsoft\\Windows\\Start Menu\\Programs`),
    records: await unixPath(`${localAppData}\\plselvork.vendrilo`),
  };
  ownRecords = !existsSync(folders.records);
});

after(async () => {
  if (skip) return;
  await deleteKey(UNINSTALL_KEY);
  for (const folder of [folders?.program, ownRecords && folders.records]) {
    if (folder) rmSync(folder, { recursive: true, force: true });
  }
  if (ownServer) await wineserver('--kill');
});

test(
  'a silent install puts the program in place; the listed uninstaller removes it and keeps the records',
  { skip },
  async () => {
    // Records and safety copies from earlier use, which nothing of the installer may touch.
    const records = [
      join(
        folders.records,
        'WebView2',
        'EBWebView',
        'Default',
        'Local Storage',
        'leveldb',
        'CURRENT',
      ),
      join(folders.records, 'kopie-automatyczne', 'kopia_2026-12-01_0800.json'),
    ];
    for (const file of records) {
      mkdirSync(join(file, '..'), { recursive: true });
      writeFileSync(file, 'zapisane dane');
    }

    await wine(INSTALLER, '/S');
    const shortcut = join(folders.startMenu, 'vendrilo-serwis.lnk');
    for (const file of ['vendrilo-serwis.exe', 'WebView2Loader.dll', 'odinstaluj.exe']) {
      assert.ok(existsSync(join(folders.program, file)), `${file} is installed`);
    }
    assert.ok(existsSync(shortcut), 'the Start menu entry is there');
    const listed = await registryValues(UNINSTALL_KEY);
    const programDir = listed.InstallLocation;
    assert.equal(await unixPath(programDir), folders.program);
    assert.deepEqual(
      {
        DisplayName: listed.DisplayName,
        DisplayVersion: listed.DisplayVersion,
        Publisher: listed.Publisher,
        DisplayIcon: listed.DisplayIcon,
        UninstallString: listed.UninstallString,
      },
      {
        DisplayName: 'vendrilo-serwis',
        DisplayVersion: version,
        Publisher: 'vendrilo',
        DisplayIcon: `${programDir}\\vendrilo-serwis.exe,0`,
        UninstallString: `"${programDir}\\odinstaluj.exe"`,
      },
    );
    assert.ok(Number(listed.EstimatedSize) > 0, 'the size is listed');

    // The installed program starts, and without a WebView2 runtime says so and ends.
    const started = await wine(join(folders.program, 'vendrilo-serwis.exe')).then(
      () => assert.fail('the program ran without a WebView2 runtime'),
      (error) => error,
    );
    assert.equal(started.code, 101);
    assert.match(started.stderr, /WebView2/);

    // As the list of installed programs runs it, silently. The uninstaller hands over to a
    // copy of itself and returns at once; the copy removes the entry last.
    const [, uninstaller] = /^"(.+)"$/.exec(listed.UninstallString);
    await wine(uninstaller, '/S');
    await waitFor(
      async () => (await registryValues(UNINSTALL_KEY)) === null,
      'the uninstaller to finish',
      WINE_TIMEOUT_MS,
    );
    assert.ok(!existsSync(folders.program), 'the program folder is gone');
    assert.ok(!existsSync(shortcut), 'the Start menu entry is gone');
    for (const file of records) {
      assert.equal(readFileSync(file, 'utf8'), 'zapisane dane', `${file} is kept`);
    }
  },
);
