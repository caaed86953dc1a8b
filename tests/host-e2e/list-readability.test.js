// The list as a technician reads it in the program's own window, at the window sizes
// people use: the same rules as in a browser, drawn by the program's engine and fonts.
import { after, before, test } from 'node:test';
import { seedStore, startHost, waitFor } from '../support/host.js';
import { assertReadable, listGeometry } from '../support/list-geometry.js';
import { READABLE_REGISTER, addToolbarButtons } from '../support/readable-register.js';
import { startXvfb } from '../support/xvfb.js';

let xvfb;
let host;
before(async () => {
  xvfb = await startXvfb({ width: 1920, height: 1080 });
  host = await startHost({ display: xvfb.display });
  await seedStore(host, READABLE_REGISTER);
  await host.inPage(addToolbarButtons);
});
after(async () => {
  host?.kill();
  await xvfb?.stop();
});

for (const [width, height] of [
  [800, 600],
  [1280, 800],
  [1920, 1080],
]) {
  test(`the list in a window of ${width} × ${height}`, async () => {
    await host.command({ cmd: 'resize', width, height });
    await waitFor(
      () => host.inPage((w, h) => innerWidth === w && innerHeight === h, width, height),
      `the page at ${width} × ${height}`,
    );
    // Measured once the window has drawn at its new size.
    const look = await host.eval(
      `await new Promise((resolve) => requestAnimationFrame(resolve));
      return (${listGeometry})();`,
    );
    assertReadable(look, width);
  });
}
