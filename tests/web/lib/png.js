// Reads the PNGs the browser's screenshots and the game's own screenshots are: 8 bits a
// channel, grey, RGB or RGBA, not interlaced. Enough for pixel probes; anything else is refused.
'use strict';

const zlib = require('zlib');

const CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4};

function decode(buffer) {
  const signature = '89504e470d0a1a0a';
  if (buffer.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      channels = CHANNELS[body[9]];
      if (depth !== 8 || !channels || body[12] !== 0)
        throw new Error(`PNG of bit depth ${depth}, colour type ${body[9]}, interlace ${body[12]}: not read here`);
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG row ${y}: filter ${filter}`);
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const from = x * channels;
      const to = (y * width + x) * 4;
      if (channels <= 2) {
        pixels.fill(line[from], to, to + 3);
        pixels[to + 3] = channels === 2 ? line[from + 1] : 255;
      } else {
        pixels[to] = line[from];
        pixels[to + 1] = line[from + 1];
        pixels[to + 2] = line[from + 2];
        pixels[to + 3] = channels === 4 ? line[from + 3] : 255;
      }
    }
    previous = line;
  }
  return new Image(width, height, pixels);
}

class Image {
  constructor(width, height, pixels) {
    this.width = width;
    this.height = height;
    this.pixels = pixels;
  }

  // The median colour of the square of side 2r+1 around (x, y) (image pixels): a probe that
  // a stray edge or glyph pixel does not move.
  median(x, y, r = 2) {
    const channels = [[], [], []];
    for (let dy = -r; dy <= r; ++dy) {
      for (let dx = -r; dx <= r; ++dx) {
        const px = Math.min(this.width - 1, Math.max(0, Math.round(x) + dx));
        const py = Math.min(this.height - 1, Math.max(0, Math.round(y) + dy));
        const at = (py * this.width + px) * 4;
        for (let c = 0; c < 3; ++c) channels[c].push(this.pixels[at + c]);
      }
    }
    return channels.map((v) => v.sort((a, b) => a - b)[v.length >> 1]);
  }
}

// The largest difference of one channel between two colours.
function distance(a, b) {
  return Math.max(...a.map((v, i) => Math.abs(v - b[i])));
}

module.exports = {decode, distance};
