// The pictures a page writes, read back in node: PNG (8 bits a channel,
// not interlaced, as browsers' canvas.toBlob writes it) and GIF89a (every
// frame, composed as a player shows them). Both give pixels as RGBA, 8
// bits a channel, rows from the top, the colours as stored.

import {inflateSync} from "node:zlib";

const pngSignature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Channels a pixel of each PNG colour type: grey, RGB, palette, grey and
// alpha, RGBA.
const pngChannels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

// The predictor of a byte from its left (a), upper (b) and upper-left (c)
// neighbours that lies nearest a + b - c; ties go to a, then b.
function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// {width, height, rgba, filters}: filters is the set of the filter types
// the rows used.
export function decodePng(bytes) {
  if (!pngSignature.every((byte, i) => bytes[i] === byte)) throw new Error("not a PNG");
  let header = null;
  let palette = null;
  let alphas = null;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    at += 12 + length;  // length, type, body, CRC
    if (type === "IHDR") {
      header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9],
                interlace: body[12]};
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "tRNS") {
      alphas = body;
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
  }
  if (header === null) throw new Error("a PNG without IHDR");
  const {width, height, depth, colour, interlace} = header;
  const channels = pngChannels[colour];
  if (depth !== 8 || channels === undefined || interlace !== 0) {
    throw new Error(`a PNG of ${depth} bits, colour type ${colour}, interlace ${interlace}: not read here`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length !== height * (stride + 1)) throw new Error("a PNG whose data is not its size");
  // Filters work on bytes, against the byte of the pixel before (0 at the
  // left edge) and the row above (0 above the first row).
  const rows = Buffer.alloc(height * stride);
  const filters = new Set();
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    filters.add(filter);
    const row = y * stride;
    for (let i = 0; i < stride; i++) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? rows[row + i - channels] : 0;
      const b = y > 0 ? rows[row - stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[row - stride + i - channels] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predicted === undefined) throw new Error(`a PNG row of filter type ${filter}`);
      rows[row + i] = (x + predicted) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; p++) {
    const s = rows.subarray(p * channels, (p + 1) * channels);
    let pixel;
    if (colour === 0) pixel = [s[0], s[0], s[0], 255];
    else if (colour === 2) pixel = [s[0], s[1], s[2], 255];
    else if (colour === 3) pixel = [...palette.subarray(3 * s[0], 3 * s[0] + 3), alphas?.[s[0]] ?? 255];
    else if (colour === 4) pixel = [s[0], s[0], s[0], s[1]];
    else pixel = s;
    rgba.set(pixel, 4 * p);
  }
  return {width, height, rgba, filters};
}

// --- GIF ---------------------------------------------------------------------

// The indices of a frame's LZW data: codes of minSize + 1 bits and more,
// least significant bit first, up to 12; a clear code starts the table anew.
function lzwDecode(data, minSize, count) {
  const clear = 1 << minSize;
  const end = clear + 1;
  const prefix = new Int16Array(4096);
  const suffix = new Uint8Array(4096);
  const first = new Uint8Array(4096);  // each string's first index
  const lengths = new Uint16Array(4096);
  for (let code = 0; code < clear; code++) {
    prefix[code] = -1;
    suffix[code] = first[code] = code;
    lengths[code] = 1;
  }
  const out = new Uint8Array(count);
  let written = 0;
  let size = minSize + 1;
  let next = end + 1;
  let previous = -1;
  let bits = 0;
  let held = 0;
  for (let at = 0; ;) {
    while (held < size) {
      if (at >= data.length) throw new Error("GIF data ends without its end code");
      bits |= data[at++] << held;
      held += 8;
    }
    const code = bits & ((1 << size) - 1);
    bits >>>= size;
    held -= size;
    if (code === clear) {
      size = minSize + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    if (code === end) break;
    if (code > next || (code === next && previous < 0)) throw new Error(`GIF code ${code} before its time`);
    if (previous >= 0 && next < 4096) {
      // The new string: the previous one and the first index of this one,
      // which, when this code is the new one itself, is the previous's first.
      prefix[next] = previous;
      first[next] = first[previous];
      suffix[next] = code === next ? first[previous] : first[code];
      lengths[next] = lengths[previous] + 1;
      next++;
      if (next === 1 << size && size < 12) size++;
    }
    const length = lengths[code];
    if (written + length > count) throw new Error("GIF data longer than its frame");
    for (let c = code, i = written + length - 1; c >= 0; c = prefix[c], i--) out[i] = suffix[c];
    written += length;
    previous = code;
  }
  if (written !== count) throw new Error(`GIF frame of ${written} pixels where it has ${count}`);
  return out;
}

// The sub-blocks from `at` joined: {data, at} with at past the empty block.
function subBlocks(bytes, at) {
  const parts = [];
  while (bytes[at] !== 0) {
    parts.push(bytes.subarray(at + 1, at + 1 + bytes[at]));
    at += 1 + bytes[at];
  }
  return {data: Buffer.concat(parts), at: at + 1};
}

// The rows of an interlaced frame in the order they are stored.
function interlacedRows(height) {
  const rows = [];
  for (const [start, step] of [[0, 8], [4, 8], [2, 4], [1, 2]]) {
    for (let y = start; y < height; y += step) rows.push(y);
  }
  return rows;
}

// {width, height, loops, frames: [{delayMs, disposal, rgba, blocks}]}: each
// frame the whole screen as it shows after that frame's image, from a clear
// screen (transparent black); loops the NETSCAPE2.0 extension's count (0:
// for ever), or null; blocks where the frame's own blocks (its graphic
// control and its image) begin and end in bytes. Only the frames whose index
// is in `keep` (all when it is null) hold their rgba; the others hold null.
export function decodeGif(bytes, keep = null) {
  const signature = bytes.toString("latin1", 0, 6);
  if (signature !== "GIF89a" && signature !== "GIF87a") throw new Error("not a GIF");
  const width = bytes.readUInt16LE(6);
  const height = bytes.readUInt16LE(8);
  const flags = bytes[10];
  let at = 13;
  let globalTable = null;
  if (flags & 0x80) {
    const size = 3 * (2 << (flags & 7));
    globalTable = bytes.subarray(at, at + size);
    at += size;
  }
  let screen = Buffer.alloc(width * height * 4);
  let control = {delayMs: 0, disposal: 0, transparent: -1};
  let loops = null;
  const frames = [];
  for (;;) {
    const introducer = bytes[at++];
    if (introducer === 0x3b) break;  // the trailer
    if (introducer === 0x21) {
      const extensionAt = at - 1;
      const label = bytes[at++];
      const block = subBlocks(bytes, at);
      at = block.at;
      if (label === 0xf9) {
        // Graphic control: disposal, transparency, delay in hundredths.
        const [packed] = block.data;
        control = {delayMs: 10 * block.data.readUInt16LE(1), disposal: (packed >> 2) & 7,
                   transparent: packed & 1 ? block.data[3] : -1, at: extensionAt};
      } else if (label === 0xff && block.data.toString("latin1", 0, 11) === "NETSCAPE2.0" && block.data[11] === 1) {
        // The application's name, then its sub-block 1: the count of loops.
        loops = block.data.readUInt16LE(12);
      }
      continue;
    }
    if (introducer !== 0x2c) throw new Error(`GIF block 0x${introducer?.toString(16)} at ${at - 1}`);
    const imageAt = at - 1;
    const left = bytes.readUInt16LE(at);
    const top = bytes.readUInt16LE(at + 2);
    const frameWidth = bytes.readUInt16LE(at + 4);
    const frameHeight = bytes.readUInt16LE(at + 6);
    const frameFlags = bytes[at + 8];
    at += 9;
    let table = globalTable;
    if (frameFlags & 0x80) {
      const size = 3 * (2 << (frameFlags & 7));
      table = bytes.subarray(at, at + size);
      at += size;
    }
    if (table === null) throw new Error("a GIF frame without colours");
    const minSize = bytes[at++];
    const block = subBlocks(bytes, at);
    at = block.at;
    const indices = lzwDecode(block.data, minSize, frameWidth * frameHeight);
    const before = control.disposal === 3 ? Buffer.from(screen) : null;
    const rows = frameFlags & 0x40 ? interlacedRows(frameHeight) : [...Array(frameHeight).keys()];
    rows.forEach((y, stored) => {
      for (let x = 0; x < frameWidth; x++) {
        const index = indices[stored * frameWidth + x];
        const sx = left + x;
        const sy = top + y;
        if (index === control.transparent || sx >= width || sy >= height) continue;
        screen.set([...table.subarray(3 * index, 3 * index + 3), 255], 4 * (sy * width + sx));
      }
    });
    const index = frames.length;
    frames.push({delayMs: control.delayMs, disposal: control.disposal,
                 rgba: keep === null || keep.includes(index) ? Buffer.from(screen) : null,
                 blocks: [control.at ?? imageAt, at]});
    // What the next frame starts from: 2 clears the frame's rectangle, 3
    // puts back the screen as it was before it.
    if (control.disposal === 2) {
      for (let y = top; y < Math.min(top + frameHeight, height); y++) {
        screen.fill(0, 4 * (y * width + left), 4 * (y * width + Math.min(left + frameWidth, width)));
      }
    } else if (control.disposal === 3) {
      screen = before;
    }
    control = {delayMs: 0, disposal: 0, transparent: -1};
  }
  return {width, height, loops, frames};
}

// Frame `index` of a GIF alone, as a still picture of the GIF's screen and
// colours: what an engine decodes of it checks decodeGif's frame when
// that frame covers the screen.
export function gifFrameAlone(bytes, index) {
  const {frames} = decodeGif(bytes, []);
  const [start, end] = frames[index].blocks;
  return Buffer.concat([bytes.subarray(0, frames[0].blocks[0]), bytes.subarray(start, end), Buffer.from([0x3b])]);
}
