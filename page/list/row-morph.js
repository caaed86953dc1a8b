// Gives a row element another row's content by changing only what differs: its
// attributes, the text of its text nodes, and whatever child differs in kind. An engine
// lays out again only the text that changed, where a new row costs it every box anew.

/** No attributes to keep: an element inside a row has only those of its markup. */
const NONE = new Set();

/**
 * Whether `target` has the attributes named in `names`, in that order, besides those
 * named in `own`, which a row's markup never holds.
 * @param {Element} target
 * @param {string[]} names
 * @param {ReadonlySet<string>} own
 */
function sameNames(target, names, own) {
  let matched = 0;
  for (const name of target.getAttributeNames()) {
    if (own.has(name)) continue;
    if (names[matched++] !== name) return false;
  }
  return matched === names.length;
}

/**
 * Makes the attributes of `target` those of `source`, in the same order, keeping those
 * named in `own` (set on the row by its list, not by its markup) where they are. Names
 * and values are read as strings: an engine may make a node for each attribute listed.
 * @param {Element} target
 * @param {Element} source
 * @param {ReadonlySet<string>} own
 */
function copyAttributes(target, source, own) {
  const names = source.getAttributeNames();
  if (sameNames(target, names, own)) {
    // Only the values that differ change: each change may restyle the element.
    for (const name of names) {
      const value = /** @type {string} */ (source.getAttribute(name));
      if (target.getAttribute(name) !== value) target.setAttribute(name, value);
    }
    return;
  }
  const kept = target.getAttributeNames().filter((name) => own.has(name));
  const keptValues = kept.map((name) => /** @type {string} */ (target.getAttribute(name)));
  for (const name of target.getAttributeNames()) target.removeAttribute(name);
  for (const name of names)
    target.setAttribute(name, /** @type {string} */ (source.getAttribute(name)));
  kept.forEach((name, i) => target.setAttribute(name, keptValues[i]));
}

/**
 * Makes `target` read as `source` does. Their tags must be equal. A `source` out of the
 * document may lose children to `target`; one in it keeps them, and what differs is copied.
 * @param {Element} target
 * @param {Element} source
 * @param {ReadonlySet<string>} [own] attributes of the top element to keep
 */
export function morphInto(target, source, own = NONE) {
  copyAttributes(target, source, own);
  const take = !source.isConnected;
  let to = target.firstChild;
  // Both walked side by side: counting children would make a list of them on some engines.
  for (let from = source.firstChild; from;) {
    const next = from.nextSibling;
    if (!to) {
      target.append(take ? from : from.cloneNode(true));
    } else if (to.nodeType === Node.TEXT_NODE && from.nodeType === Node.TEXT_NODE) {
      const text = /** @type {Text} */ (from).data;
      if (/** @type {Text} */ (to).data !== text) /** @type {Text} */ (to).data = text;
      to = to.nextSibling;
    } else if (
      to.nodeType === Node.ELEMENT_NODE &&
      from.nodeType === Node.ELEMENT_NODE &&
      /** @type {Element} */ (to).localName === /** @type {Element} */ (from).localName &&
      /** @type {Element} */ (to).namespaceURI === /** @type {Element} */ (from).namespaceURI
    ) {
      morphInto(/** @type {Element} */ (to), /** @type {Element} */ (from));
      to = to.nextSibling;
    } else {
      const after = to.nextSibling;
      to.replaceWith(take ? from : from.cloneNode(true));
      to = after;
    }
    from = next;
  }
  while (to) {
    const after = to.nextSibling;
    to.remove();
    to = after;
  }
}
