// The list as a technician reads it all day: realistic names, addresses and models at
// the window sizes people use. Rules, not counts: nothing overflows or scrolls sideways,
// however many buttons the toolbar holds; in a wide window no word breaks inside and no
// cell takes more lines than the model cell's three.
import { after, before, test } from 'node:test';
import { openBrowser } from '../support/browser.js';
import { assertReadable, listGeometry } from '../support/list-geometry.js';
import { READABLE_REGISTER, addToolbarButtons } from '../support/readable-register.js';

let browser;
before(async () => {
  browser = await openBrowser();
});
after(() => browser?.close());

for (const [width, height] of [
  [800, 600],
  [1280, 800],
  [1920, 1080],
]) {
  test(`the list at ${width} × ${height}`, async () => {
    const page = await browser.newPage({
      store: READABLE_REGISTER,
      now: '2024-06-10T10:00:00+02:00',
      viewport: { width, height },
    });
    await page.evaluate(addToolbarButtons);
    const look = await page.evaluate(listGeometry);
    assertReadable(look, width);
  });
}
