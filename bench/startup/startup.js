// Start-up benchmark: time from process start until the page's start-up has finished
// (its load event), and memory as the summed PSS of the host and every process it
// started (network, web, sandbox), for the real host against a bare WebKitGTK window
// showing a trivial page, run alternately on the same display.
// Not a test; run with `bench/startup/run [runs]`.
// Targets: time ≤ 1.2× and memory ≤ 1.1× the bare window's.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { hostEnvironment } from '../../tests/support/host.js';
import { startXvfb } from '../../tests/support/xvfb.js';

const REPO = fileURLToPath(new URL('../../', import.meta.url));
const BUILD_DIR = process.env.VENDRILO_BUILD_DIR ?? join(REPO, 'build');
const PROGRAMS = {
  host: join(BUILD_DIR, 'tests/harness/vendrilo-serwis-test-host'),
  bare: join(BUILD_DIR, 'bench/startup/startup_bare_window'),
};
const RUNS = Number(process.argv[2]) || 5;
const SETTLE_MS = 2000; // after the page is ready, before memory is read
const TARGET = { time: 1.2, memory: 1.1 };

/** Every process below `root`, `root` included, from /proc. */
function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) tree.push(...(children.get(tree[i]) ?? []));
  return tree;
}

/** Summed proportional set size of the processes, in kB. */
function pssKb(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      total += Number(rollup.match(/^Pss:\s+(\d+) kB/m)[1]);
    } catch {
      // gone meanwhile, or a kernel thread
    }
  }
  return total;
}

/**
 * Starts `program`, waits for its ready line, reads its memory, closes it. Both speak
 * newline-delimited JSON on stdout; the host also answers commands (tests/README.md).
 */
async function measure(program, home, display) {
  const env = hostEnvironment(home, display);
  const started = performance.now();
  const child = spawn(program, [], { env, stdio: ['pipe', 'pipe', 'ignore'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const lines = [];
  let waiting = null;
  let text = '';
  child.stdout.on('data', (chunk) => {
    text += chunk;
    let newline;
    while ((newline = text.indexOf('\n')) >= 0) {
      lines.push(JSON.parse(text.slice(0, newline)));
      text = text.slice(newline + 1);
      waiting?.();
    }
  });
  const nextLine = (test) =>
    new Promise((resolve, reject) => {
      const look = () => {
        const found = lines.find(test);
        if (found) resolve(found);
      };
      waiting = look;
      look();
      exited.then((code) => reject(new Error(`${program} ended (${code}) too early`)));
    });

  await nextLine((line) => line.event === 'ready');
  const timeMs = performance.now() - started;
  let pageMs = null;
  if (program === PROGRAMS.host) {
    // The page's own share: from its navigation to its load event. The first document is
    // handed over, not fetched, so it has no navigation entry; the older timing has both.
    const script = 'const t = performance.timing; return t.loadEventEnd - t.navigationStart;';
    child.stdin.write(JSON.stringify({ id: 1, cmd: 'eval', script }) + '\n');
    pageMs = (await nextLine((line) => line.id === 1)).value;
  }
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  const memoryKb = pssKb(processTree(child.pid));
  child.stdin.end('{"id":2,"cmd":"close"}\n');
  await exited;
  return { timeMs, memoryKb, pageMs };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function report(what, host, bare, unit, target) {
  const ratio = host / bare;
  const verdict = ratio <= target ? 'met' : 'MISSED';
  console.log(
    `${what}: host ${host.toFixed(unit === 'ms' ? 0 : 1)} ${unit}, bare WebKitGTK window ` +
      `${bare.toFixed(unit === 'ms' ? 0 : 1)} ${unit}, ratio ${ratio.toFixed(2)}× ` +
      `(target ≤ ${target}×: ${verdict})`,
  );
}

const xvfb = await startXvfb();
try {
  const homes = {
    host: mkdtempSync(join(tmpdir(), 'vendrilo-bench-host-')),
    bare: mkdtempSync(join(tmpdir(), 'vendrilo-bench-bare-')),
  };
  // One start each that is not counted: it creates the data folders and warms the caches.
  for (const name of ['host', 'bare']) await measure(PROGRAMS[name], homes[name], xvfb.display);

  const results = { host: [], bare: [] };
  for (let run = 0; run < RUNS; run++) {
    for (const name of run % 2 ? ['bare', 'host'] : ['host', 'bare']) {
      results[name].push(await measure(PROGRAMS[name], homes[name], xvfb.display));
    }
  }
  const time = (name) => median(results[name].map((r) => r.timeMs));
  const memory = (name) => median(results[name].map((r) => r.memoryKb)) / 1024;
  console.log(`${RUNS} runs each, medians; load average ${loadavg()[0].toFixed(2)}`);
  report("start-up time (to the page's load event)", time('host'), time('bare'), 'ms', TARGET.time);
  report('memory (PSS of all processes)', memory('host'), memory('bare'), 'MB', TARGET.memory);
  const page = median(results.host.map((r) => r.pageMs));
  console.log(
    `of the host's start-up time, the page's own (navigation to load event): ${page.toFixed(0)} ms`,
  );
} finally {
  await xvfb.stop();
}
