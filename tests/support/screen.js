// The pixels of an Xvfb screen, read from the frame buffer file that Xvfb keeps with
// `-fbdir` (tests/support/xvfb.js). The file is an XWD image: a big-endian header, a
// colour map, then rows of 32-bit pixels in the server's byte order.
import { readFileSync } from 'node:fs';

const HEADER = {
  size: 0,
  width: 4,
  height: 5,
  byteOrder: 7,
  bitsPerPixel: 11,
  bytesPerLine: 12,
  colourMapEntries: 19,
};
const COLOUR_MAP_ENTRY_BYTES = 12;
const LSB_FIRST = 0;

/**
 * How many pixels of each colour a rectangle of the screen holds.
 * @param {string} file the screen's frame buffer file, e.g. `${dir}/Xvfb_screen0`
 * @param {{ x: number, y: number, width: number, height: number }} area
 * @returns {Map<string, number>} colour as 'rrggbb' → pixels
 */
export function screenColours(file, { x, y, width, height }) {
  const image = readFileSync(file);
  const header = (field) => image.readUInt32BE(HEADER[field] * 4);
  if (header('bitsPerPixel') !== 32) throw new Error('expected a 32-bit screen');
  const pixels = header('size') + header('colourMapEntries') * COLOUR_MAP_ENTRY_BYTES;
  const read = header('byteOrder') === LSB_FIRST ? 'readUInt32LE' : 'readUInt32BE';
  const right = Math.min(x + width, header('width'));
  const bottom = Math.min(y + height, header('height'));
  const counts = new Map();
  for (let row = Math.max(y, 0); row < bottom; row++) {
    for (let column = Math.max(x, 0); column < right; column++) {
      const value = image[read](pixels + row * header('bytesPerLine') + column * 4) & 0xffffff;
      const colour = value.toString(16).padStart(6, '0');
      counts.set(colour, (counts.get(colour) ?? 0) + 1);
    }
  }
  return counts;
}
