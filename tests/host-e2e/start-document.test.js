// How the window's first document arrives: straight from the page files with the app's
// address, and with the interface face named for the engine. Neither may change what the
// user has or sees.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { reloadPage, startHost } from '../support/host.js';

let host;
before(async () => {
  host = await startHost();
});
after(() => host?.close());

test('the first document and a reload through the scheme share one origin and one store', async () => {
  const where = `return {
    href: location.href,
    loads: performance.getEntriesByType('navigation').map((entry) => entry.type),
    kept: localStorage.getItem('start-document-probe'),
  };`;
  await host.eval(`localStorage.setItem('start-document-probe', 'Łódź'); return true;`);
  const first = await host.eval(where);
  await reloadPage(host);
  const reloaded = await host.eval(where);

  assert.equal(first.href, 'vendrilo://app/index.html');
  assert.deepEqual(first.loads, [], 'the first document is not fetched');
  assert.deepEqual(reloaded, {
    href: 'vendrilo://app/index.html',
    loads: ['reload'],
    kept: 'Łódź',
  });
});

test('the interface face the host names is the face the page stack comes to', async () => {
  // Every size and weight of text on the page, each measured in the stack the style sheet
  // gives and in the face the host names instead.
  const seen = await host.eval(`
    const rule = [...document.styleSheets[0].cssRules].find((r) => r.selectorText === '*');
    const declared = rule.style.getPropertyValue('font-family');
    const stack = declared.slice(declared.indexOf(',') + 1, declared.lastIndexOf(')')).trim();
    const named = getComputedStyle(document.body).fontFamily;
    const fonts = new Set();
    for (const element of document.body.querySelectorAll('*')) {
      const style = getComputedStyle(element);
      fonts.add(style.fontWeight + ' ' + style.fontSize);
    }
    const probe = document.createElement('span');
    probe.textContent = 'Przegląd klimatyzacji – Zażółć gęślą jaźń 0123456789';
    document.body.append(probe);
    const widthIn = (font, family) => {
      probe.style.font = font + ' ' + family;
      return probe.getBoundingClientRect().width;
    };
    const differing = [...fonts].filter((font) => widthIn(font, stack) !== widthIn(font, named));
    probe.remove();
    return { stack, named, sizes: fonts.size, differing };
  `);
  assert.match(seen.stack, /^system-ui,/);
  assert.equal(seen.named, 'sans-serif');
  assert.ok(seen.sizes >= 5, `only ${seen.sizes} sizes on the page`);
  assert.deepEqual(seen.differing, []);
});
