// Gives a row element another row's content by changing only what differs: its
// attributes, the text of its text nodes, and whatever child differs in kind. An engine
// lays out again only the text that changed, where a new row costs it every box anew.

/** No attributes to keep: an element inside a row has only those of its markup. */
const NONE = new Set();

/**
 * Whether `target` has the attributes of `source`, in the same order, but those named in
 * `own`, which a row's markup never holds.
 * @param {Element} target
 * @param {Element} source
 * @param {ReadonlySet<string>} own
 */
function sameAttributes(target, source, own) {
  const theirs = source.attributes;
  let matched = 0;
  for (const { name, value } of target.attributes) {
    if (own.has(name)) continue;
    const other = theirs[matched++];
    if (!other || other.name !== name || other.value !== value) return false;
  }
  return matched === theirs.length;
}

/**
 * Makes the attributes of `target` those of `source`, in the same order, keeping those
 * named in `own` (set on the row by its list, not by its markup) where they are.
 * @param {Element} target
 * @param {Element} source
 * @param {ReadonlySet<string>} own
 */
function copyAttributes(target, source, own) {
  if (sameAttributes(target, source, own)) return;
  const kept = [...target.attributes].filter(({ name }) => own.has(name));
  for (const { name } of [...target.attributes]) target.removeAttribute(name);
  for (const { name, value } of source.attributes) target.setAttribute(name, value);
  for (const { name, value } of kept) target.setAttribute(name, value);
}

/**
 * Makes `target` read as `source` does. Their tags must be equal; `source` may lose
 * children to `target`.
 * @param {Element} target
 * @param {Element} source
 * @param {ReadonlySet<string>} [own] attributes of the top element to keep
 */
export function morphInto(target, source, own = NONE) {
  copyAttributes(target, source, own);
  const targets = target.childNodes;
  const sources = [...source.childNodes];
  if (targets.length !== sources.length) {
    target.replaceChildren(...sources);
    return;
  }
  for (let i = 0; i < sources.length; i++) {
    const from = sources[i];
    const to = targets[i];
    if (to.nodeType === Node.TEXT_NODE && from.nodeType === Node.TEXT_NODE) {
      const text = /** @type {Text} */ (from).data;
      if (/** @type {Text} */ (to).data !== text) /** @type {Text} */ (to).data = text;
    } else if (
      to instanceof Element &&
      from instanceof Element &&
      to.tagName === from.tagName &&
      to.namespaceURI === from.namespaceURI
    ) {
      morphInto(to, from);
    } else {
      to.replaceWith(from);
    }
  }
}
