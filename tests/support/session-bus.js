// A private D-Bus session bus for one test file, for what only speaks over such a bus (the
// desktop's accessibility bus is found through it).
import { spawn } from 'node:child_process';

/**
 * Starts a session bus; services it knows are started on demand, as on a desktop.
 * @returns {Promise<{ address: string, stop: () => Promise<void> }>}
 */
export async function startSessionBus() {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const exited = new Promise((resolve) => daemon.once('exit', resolve));
  const address = await new Promise((resolve, reject) => {
    let text = '';
    daemon.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    exited.then((code) => reject(new Error(`dbus-daemon ended (${code}) before it was ready`)));
    daemon.once('error', reject);
  });
  return {
    address,
    async stop() {
      if (daemon.exitCode === null && daemon.signalCode === null) daemon.kill('SIGTERM');
      await exited;
    },
  };
}
