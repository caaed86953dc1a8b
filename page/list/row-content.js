// A row's content as data: the element it is, its attributes and its children. The row's
// markup and the changes that turn one row element into another both come from it. A row
// element given other content changes only the texts and attributes that differ, found by
// comparing the two descriptions instead of reading the text and attributes of rows in the
// page: the engine then lays out again only the text that changed, where new markup costs
// it every box anew.
import { escapeText } from '../escape-html.js';

/**
 * An element: its tag, its attributes in the order of its markup, and its children, no
 * two texts side by side and none empty (the markup parses to one text node for each).
 * @typedef {{ tag: string, attributes: [string, string][], children: Content[] }} ElementContent
 */

/** @typedef {string | ElementContent} Content a text, or an element */

/** No attributes to keep: an element inside a row has only those of its content. */
const NONE = new Set();

/**
 * Text as the HTML parser leaves it (line breaks as "\n", no NUL), so that an element made
 * from the markup holds the same text as one changed in place.
 * @param {string} text
 */
const asParsed = (text) =>
  text.indexOf('\r') === -1 && text.indexOf('\0') === -1
    ? text
    : text.replace(/\r\n?/g, '\n').replace(/\0/g, '');

/**
 * An element's content. Attributes whose value is undefined are left out; children that
 * are empty texts, null, undefined or false are left out, and texts side by side join.
 * @param {string} tag
 * @param {Record<string, string | undefined>} attributes
 * @param {...(Content | null | undefined | false)} children
 * @returns {ElementContent}
 */
export function element(tag, attributes, ...children) {
  /** @type {[string, string][]} */
  const pairs = [];
  for (const name in attributes) {
    const value = attributes[name];
    if (value !== undefined) pairs.push([name, asParsed(value)]);
  }
  /** @type {Content[]} */
  const kept = [];
  for (const child of children) {
    if (!child) continue;
    if (typeof child !== 'string') kept.push(child);
    else if (typeof kept.at(-1) === 'string') kept[kept.length - 1] += asParsed(child);
    else kept.push(asParsed(child));
  }
  return { tag, attributes: pairs, children: kept };
}

/**
 * Adds the markup of some content to `html`, piece by piece: joined once at the end, the
 * markup of 5,000 rows is made about twice as fast as by adding string to string.
 * @param {Content} content
 * @param {string[]} html
 */
function addHtml(content, html) {
  if (typeof content === 'string') {
    html.push(escapeText(content));
    return;
  }
  const { tag, attributes, children } = content;
  html.push('<', tag);
  for (const [name, value] of attributes) html.push(' ', name, '="', escapeText(value), '"');
  html.push('>');
  for (const child of children) addHtml(child, html);
  html.push('</', tag, '>');
}

/**
 * The markup of these contents, one after another.
 * @param {Content[]} contents
 */
export function contentsHtml(contents) {
  /** @type {string[]} */
  const html = [];
  for (const content of contents) addHtml(content, html);
  return html.join('');
}

/**
 * Whether two attribute lists name the same attributes in the same order.
 * @param {[string, string][]} now
 * @param {[string, string][]} was
 */
function sameNames(now, was) {
  if (now.length !== was.length) return false;
  for (let i = 0; i < now.length; i++) if (now[i][0] !== was[i][0]) return false;
  return true;
}

/**
 * Gives `target` the attributes of `now` where it has those of `was`, in the order of the
 * markup, keeping those named in `own` (set on the row by its list, not by its content)
 * after them.
 * @param {Element} target
 * @param {[string, string][]} now
 * @param {[string, string][]} was
 * @param {ReadonlySet<string>} own
 */
function changeAttributes(target, now, was, own) {
  if (sameNames(now, was)) {
    // Only the values that differ change: each change may restyle the element.
    for (let i = 0; i < now.length; i++)
      if (now[i][1] !== was[i][1]) target.setAttribute(now[i][0], now[i][1]);
    return;
  }
  const kept = [...own].filter((name) => target.hasAttribute(name));
  const keptValues = kept.map((name) => /** @type {string} */ (target.getAttribute(name)));
  for (const [name] of was) target.removeAttribute(name);
  for (const name of kept) target.removeAttribute(name);
  for (const [name, value] of now) target.setAttribute(name, value);
  kept.forEach((name, i) => target.setAttribute(name, keptValues[i]));
}

/**
 * Whether a child of the content can become another in place: two texts, or two elements
 * of the same tag.
 * @param {Content} now
 * @param {Content} was
 */
const sameKind = (now, was) =>
  typeof now === 'string'
    ? typeof was === 'string'
    : typeof was !== 'string' && now.tag === was.tag;

/**
 * Makes `target`, which shows `was`, show `now` instead. Their tags must be equal. The
 * children alike in kind change in place; from the first that is not, the rest is made
 * from markup.
 * @param {Element} target
 * @param {ElementContent} now
 * @param {ElementContent} was
 * @param {ReadonlySet<string>} [own] attributes of the top element to keep
 */
export function changeContent(target, now, was, own = NONE) {
  if (now === was) return;
  changeAttributes(target, now.attributes, was.attributes, own);
  const children = now.children;
  const before = was.children;
  let node = target.firstChild;
  let i = 0;
  for (; i < children.length && i < before.length && sameKind(children[i], before[i]); i++) {
    const child = children[i];
    const old = before[i];
    const next = /** @type {ChildNode} */ (node).nextSibling;
    if (typeof child !== 'string') {
      changeContent(/** @type {Element} */ (node), child, /** @type {ElementContent} */ (old));
    } else if (child !== old) {
      /** @type {Text} */ (node).data = child;
    }
    node = next;
  }
  while (node) {
    const next = node.nextSibling;
    node.remove();
    node = next;
  }
  if (i < children.length) {
    target.insertAdjacentHTML('beforeend', contentsHtml(children.slice(i)));
  }
}
