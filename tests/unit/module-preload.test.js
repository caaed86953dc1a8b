// The page's head names every module of its import graph for preloading; a module
// added, renamed or dropped without its hint would bring back loading in waves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, posix } from 'node:path';

const PAGE = new URL('../../page/', import.meta.url);
const html = readFileSync(new URL('index.html', PAGE), 'utf8');

const attributes = (pattern) => [...html.matchAll(pattern)].map((match) => match[1]);

/** Every static import and re-export of a module, as paths relative to page/. */
function importsOf(path) {
  const text = readFileSync(new URL(path, PAGE), 'utf8');
  const specifiers = [
    ...text.matchAll(/^(?:import|export)\s[^;]*?\sfrom\s+'([^']+)'/gms),
    ...text.matchAll(/^import\s+'([^']+)'/gm),
  ].map((match) => match[1]);
  return specifiers.map((specifier) => posix.normalize(posix.join(dirname(path), specifier)));
}

test('the preload hints name exactly the modules the page loads', () => {
  const entries = attributes(/<script type="module" src="([^"]+)"/g);
  const graph = new Set();
  const pending = [...entries];
  while (pending.length > 0) {
    const path = pending.pop();
    if (graph.has(path)) continue;
    graph.add(path);
    pending.push(...importsOf(path));
  }
  const preloaded = attributes(/<link rel="modulepreload" href="([^"]+)"/g);
  assert.deepEqual(preloaded, [...graph].sort(), 'one hint per module, sorted by path');
});

test('no module loads another at run time', () => {
  // Every module is in the graph above only when every import is static.
  for (const path of [...html.matchAll(/<link rel="modulepreload" href="([^"]+)"/g)]) {
    const text = readFileSync(new URL(path[1], PAGE), 'utf8');
    assert.equal(/\bimport\(/.test(text), false, `${path[1]} imports at run time`);
  }
});
