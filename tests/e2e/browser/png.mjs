// Reads the replay tool's pictures (the 8-bit RGB PNGs that libpng writes) and the page's
// screenshots (8-bit RGBA, as the browser encodes a canvas), not interlaced.
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

function Paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Returns { width, height, rgb, opaque } with rgb row-major, 3 bytes a pixel; opaque says
// whether every pixel had full alpha (always, for RGB).
export function ReadRgbPng(path) {
  const data = readFileSync(path);
  if (data.readUInt32BE(0) !== 0x89504e47) throw new Error(`${path}: not a PNG`);
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString("latin1", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) throw new Error(`${path}: not 8-bit RGB or RGBA`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const up_left = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      const predict = [0, left, up, (left + up) >> 1, Paeth(left, up, up_left)][filter];
      if (predict === undefined) throw new Error(`${path}: bad filter ${filter}`);
      pixels[y * stride + i] = (line[i] + predict) & 0xff;
    }
  }
  if (channels === 3) return { width, height, rgb: pixels, opaque: true };
  const rgb = new Uint8Array(width * height * 3);
  let opaque = true;
  for (let p = 0; p < width * height; ++p) {
    rgb.set(pixels.subarray(4 * p, 4 * p + 3), 3 * p);
    if (pixels[4 * p + 3] !== 255) opaque = false;
  }
  return { width, height, rgb, opaque };
}
