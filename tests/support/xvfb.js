// One virtual X display for a test file.
import { spawn } from 'node:child_process';

/**
 * Starts Xvfb on a free display number (it picks one and reports it on a pipe).
 * With `frameBufferDir`, the screen's pixels are readable there as the file Xvfb_screen0
 * (see tests/support/screen.js).
 * @returns {Promise<{ display: string, stop: () => Promise<void> }>}
 */
export async function startXvfb({ width = 1280, height = 1024, frameBufferDir } = {}) {
  const args = ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`];
  if (frameBufferDir) args.push('-fbdir', frameBufferDir);
  const server = spawn('Xvfb', [...args, '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  server.stderr.on('data', (chunk) => (errors += chunk));
  const exited = new Promise((resolve) => server.once('exit', resolve));

  const number = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    exited.then((code) => reject(new Error(`Xvfb ended (${code}) before it was ready: ${errors}`)));
    server.once('error', reject);
  });

  return {
    display: `:${number}`,
    async stop() {
      if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
      await exited;
    },
    /** Lets the test process end while the server still runs (then kill it on 'exit'). */
    unref() {
      server.unref();
      for (const stream of server.stdio) stream?.unref?.();
    },
    /** Kills the server at once; safe in a process 'exit' handler. */
    kill() {
      if (server.exitCode === null && server.signalCode === null) server.kill('SIGKILL');
    },
  };
}
