// The Debian package as a user gets it: unpacked into a temporary root (the machine stays
// as it was), its menu entry and desktop metadata validated, the installed program started.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { BUILD_DIR, hostEnvironment, makeHome, waitFor } from '../support/host.js';
import { screenColours } from '../support/screen.js';
import { startXvfb } from '../support/xvfb.js';

const run = promisify(execFile);
const { version } = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url)));
const DEB = join(BUILD_DIR, `vendrilo-serwis_${version}_amd64.deb`);
const ID = 'plselvork.vendrilo';
const PROGRAM = 'usr/bin/vendrilo-serwis';
const DESKTOP_ENTRY = `usr/share/applications/${ID}.desktop`;
const METAINFO = `usr/share/metainfo/${ID}.metainfo.xml`;
const PAGE_BACKGROUND = 'f3f4f6'; // the page's own background (style.css)
const START_TIMEOUT_MS = 60_000;

let root;
const folders = []; // removed at the end

before(async () => {
  root = mkdtempSync(join(tmpdir(), 'vendrilo-root-'));
  await run('dpkg-deb', ['-x', DEB, root]);
});
after(() => {
  for (const folder of [root, ...folders]) rmSync(folder, { recursive: true, force: true });
});

function home() {
  folders.push(makeHome());
  return folders.at(-1);
}

test('the package installs the stripped program, its menu entry, icons and metadata', async () => {
  const icons = [16, 32, 128, 256].map((size) => `${size}x${size}/apps/${ID}.png`);
  for (const path of [
    PROGRAM,
    DESKTOP_ENTRY,
    METAINFO,
    ...[...icons, `scalable/apps/${ID}.svg`].map((icon) => `usr/share/icons/hicolor/${icon}`),
  ]) {
    assert.ok(existsSync(join(root, path)), `${path} is in the package`);
  }
  const { stdout: sections } = await run('readelf', ['--section-headers', join(root, PROGRAM)]);
  assert.doesNotMatch(sections, /\.symtab|\.debug_/, 'no symbols or debug information');

  const { stdout: control } = await run('dpkg-deb', ['--field', DEB]);
  assert.match(control, new RegExp(`^Version: ${version.replaceAll('.', '\\.')}$`, 'm'));
  // Found by the shared-library scan: the package installs with what the program links.
  assert.match(control, /^Depends: .*\blibwebkit2gtk-4\.1-0\b/m);
  assert.match(control, /^Depends: .*\blibbrotli1\b/m);
  assert.match(control, /^Maintainer: .+ <.+@.+>$/m);
  assert.match(control, /^Section: \S+$/m);
  assert.match(control, /^Description: .+\n .+/m, 'a short and a long description');
});

test('the menu entry and the desktop metadata validate', async () => {
  await run('desktop-file-validate', [join(root, DESKTOP_ENTRY)]);
  // The identifier is the program's fixed name towards the system, and names its data
  // folder, so it stays two words although AppStream asks for a reverse domain name.
  await run('appstreamcli', [
    'validate',
    '--no-net',
    '--override=cid-desktopapp-is-not-rdns=info',
    join(root, METAINFO),
  ]);
  assert.match(
    readFileSync(join(root, METAINFO), 'utf8'),
    new RegExp(`<release version="${version}"`),
  );
});

test('without a display the installed program ends with 101', async () => {
  const env = hostEnvironment(home());
  delete env.DISPLAY;
  const failure = await run(join(root, PROGRAM), [], { env }).then(
    () => assert.fail('the program started'),
    (error) => error,
  );
  assert.equal(failure.code, 101);
});

test('under Xvfb the installed program opens its window with the page', async (t) => {
  const frameBuffer = mkdtempSync(join(tmpdir(), 'vendrilo-screen-'));
  folders.push(frameBuffer);
  const xvfb = await startXvfb({ frameBufferDir: frameBuffer });
  const env = hostEnvironment(home(), xvfb.display);
  const program = spawn(join(root, PROGRAM), [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  program.stderr.on('data', (chunk) => (errors += chunk));
  const exited = new Promise((resolve) => {
    program.once('exit', (code, signal) => resolve(code ?? signal));
    program.once('error', (error) => resolve(error.message));
  });
  t.after(async () => {
    if (program.exitCode === null && program.signalCode === null) program.kill('SIGTERM');
    await exited;
    await xvfb.stop();
  });
  const gone = exited.then((status) => {
    throw new Error(`the program ended (${status}); stderr:\n${errors}`);
  });
  const shown = (check, what) => Promise.race([gone, waitFor(check, what, START_TIMEOUT_MS)]);
  const xdotool = async (...args) =>
    (await run('xdotool', args, { env }).catch(() => ({ stdout: '' }))).stdout.trim();

  // The window carries the identifier as its class, which the menu entry names.
  const window = await shown(
    async () => (await xdotool('search', '--onlyvisible', '--class', `^${ID}$`)).split('\n')[0],
    'the program window',
  );
  assert.equal(await xdotool('getwindowname', window), 'vendrilo-serwis');
  const area = Object.fromEntries(
    (await xdotool('getwindowgeometry', '--shell', window))
      .split('\n')
      .map((line) => line.split('='))
      .map(([name, value]) => [name.toLowerCase(), Number(value)]),
  );
  // The window is one colour until the page is drawn with its background and text.
  await shown(() => {
    const colours = screenColours(join(frameBuffer, 'Xvfb_screen0'), area);
    return colours.has(PAGE_BACKGROUND) && colours.size > 50;
  }, 'the page in the window');
  assert.ok(existsSync(join(env.XDG_DATA_HOME, ID)), 'the web storage lives in the data folder');
});
