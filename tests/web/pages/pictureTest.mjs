// A picture of one's own in the textured demos: the four-quadrant test
// picture, chosen through the page's button as a PNG, stands upright on the
// flat surface, each colour in its quadrant; a file that is not a picture
// gets a message, and the demo goes on with the picture it has.

import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, before, describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

// The quadrants as the picture is seen upright (tests/e2e/testPicture.h).
const topLeft = [0, 0, 255];
const topRight = [255, 255, 0];
const bottomLeft = [255, 0, 0];
const bottomRight = [0, 255, 0];
const black = [0, 0, 0];

// A PNG of the test picture, made by the browser's own encoder.
async function quadrantsPng(page) {
  const url = await page.evaluate(
    (quadrants) => {
      const canvas = document.createElement("canvas");
      canvas.width = 1024;
      canvas.height = 512;
      const context = canvas.getContext("2d");
      for (const [x, y, colour] of quadrants) {
        context.fillStyle = `rgb(${colour.join(",")})`;
        context.fillRect(x, y, 512, 256);
      }
      return canvas.toDataURL("image/png");
    },
    [[0, 0, topLeft], [512, 0, topRight], [0, 256, bottomLeft], [512, 256, bottomRight]],
  );
  return Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
}

async function choosePicture(page, path) {
  await page.chooseFile("#choosePicture", "#pictureFile", path);
}

// Steps the amplitude down with the A button until it prints as zero.
async function flatten(page) {
  for (let press = 0; press < 100; press++) {
    const line = (await kit.buttonLines(page, "A")).at(-1);
    if (line === "The amplitude = 0.000000" || line === "The amplitude = -0.000000") return;
    assert.match(line, /^The amplitude = /);
  }
  assert.fail("the amplitude never printed as zero");
}

// The middle of each quadrant of the flat, unturned surface, which covers
// the middle half of the canvas both ways, and the black beside it.
async function showsQuadrants(page) {
  const pixels = await kit.canvasPixels(page);
  const at = (fx, fy) => pixels.pixel(Math.floor(fx * pixels.width), Math.floor(fy * pixels.height));
  const seen = [at(0.375, 0.375), at(0.625, 0.375), at(0.375, 0.625), at(0.625, 0.625), at(0.125, 0.5)];
  const wanted = [topLeft, topRight, bottomLeft, bottomRight, black];
  return {ok: seen.every((colour, i) => kit.near(colour, wanted[i])), seen};
}

// An opaque picture of an odd size with smooth and sharp changes, as the
// browser's encoder writes it in `type`: stretched both ways, every filter
// tap counts, and no turn or mirror of it looks the same.
async function gradientPicture(page, type) {
  const url = await page.evaluate((type) => {
    const canvas = document.createElement("canvas");
    canvas.width = 333;
    canvas.height = 211;
    const context = canvas.getContext("2d");
    const image = context.createImageData(333, 211);
    for (let y = 0; y < 211; y++) {
      for (let x = 0; x < 333; x++) {
        const i = 4 * (y * 333 + x);
        image.data.set([x % 256, (y * 3) % 256, (x * y) % 7 === 0 ? 255 : 40, 255], i);
      }
    }
    context.putImageData(image, 0, 0);
    return canvas.toDataURL(type, 0.95);
  }, type);
  return Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
}

// EXIF data (a TIFF structure) whose one directory holds the orientation, a
// SHORT, in Intel's byte order or Motorola's.
function exifData(orientation, littleEndian) {
  const tiff = Buffer.alloc(26);
  const u16 = (value, at) => (littleEndian ? tiff.writeUInt16LE(value, at) : tiff.writeUInt16BE(value, at));
  const u32 = (value, at) => (littleEndian ? tiff.writeUInt32LE(value, at) : tiff.writeUInt32BE(value, at));
  tiff.write(littleEndian ? "II" : "MM", 0, "latin1");
  u16(42, 2);
  u32(8, 4);  // the directory
  u16(1, 8);  // one entry
  u16(0x0112, 10);
  u16(3, 12);
  u32(1, 14);
  u16(orientation, 18);
  return tiff;
}

// The JPEG with an APP1 segment of that EXIF data right after its start.
function withExif(jpeg, orientation, littleEndian = false) {
  const payload = Buffer.concat([Buffer.from("Exif\0\0", "latin1"), exifData(orientation, littleEndian)]);
  const segment = Buffer.alloc(4);
  segment.writeUInt16BE(0xffe1, 0);
  segment.writeUInt16BE(2 + payload.length, 2);
  return Buffer.concat([jpeg.subarray(0, 2), segment, payload, jpeg.subarray(2)]);
}

// The raw image the page made of its last picture taken, as the program
// reads it.
async function pageRaw(page) {
  const base64 = await page.evaluate(() => {
    let text = "";
    for (let i = 0; i < ownPicture.length; i += 0x8000) {
      text += String.fromCharCode(...ownPicture.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

// A folder of the suite's own for the files it writes, made before its
// first test and removed after its last: {path}.
function scratchFolder() {
  const scratch = {path: null};
  before(() => {
    scratch.path = mkdtempSync(join(tmpdir(), "plomat-pages-"));
  });
  after(() => {
    if (scratch.path) rmSync(scratch.path, {recursive: true, force: true});
  });
  return scratch;
}

// makeraw run on the file: {status, reason} (what follows "makeraw: FILE: "),
// and the raw image when it made one.
function makerawOf(path, folder) {
  const output = join(folder, "makeraw-earth.raw");
  rmSync(output, {force: true});
  const made = spawnSync(kit.makeraw, [path, output], {encoding: "utf8"});
  const prefix = `makeraw: ${path}: `;
  const reason = made.stderr.startsWith(prefix) ? made.stderr.slice(prefix.length).replace(/\n$/, "") : made.stderr;
  return {status: made.status, reason, raw: made.status === 0 ? readFileSync(output) : null};
}

// The reason in the page's message.
async function pageRefusal(page) {
  await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
  const said = await page.$eval("#messageText", (p) => p.textContent);
  const [, reason] = said.match(/^\S+ cannot be used: (.*)\. The demo keeps its picture\.$/) ?? [];
  assert.ok(reason !== undefined, said);
  await page.click("#dismiss");
  return reason;
}

describe("the page's earth.raw is makeraw's", {skip: kit.makeraw ? false : "no --makeraw given"}, () => {
  const session = kit.testBrowser();
  const scratch = scratchFolder();

  // Each orientation is turned once, by makeraw's code: the browser, which
  // would turn it too, is given the file with its orientation cleared.
  it("a PNG and JPEGs of each turn become the same 1,572,864 bytes in the page as with makeraw", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("tremlin")));
    const jpeg = await gradientPicture(page, "image/jpeg");
    const files = [
      {name: "gradient.png", bytes: await gradientPicture(page, "image/png")},
      {name: "upright.jpg", bytes: withExif(jpeg, 1)},
      {name: "upside-down.jpg", bytes: withExif(jpeg, 3)},
      {name: "turned-right.jpg", bytes: withExif(jpeg, 6, true)},
      {name: "turned-left.jpg", bytes: withExif(jpeg, 8)},
    ];
    for (const {name, bytes} of files) {
      const path = join(scratch.path, name);
      writeFileSync(path, bytes);
      const made = makerawOf(path, scratch.path);
      assert.equal(made.status, 0, `${name}: ${made.reason}`);
      await page.evaluate(() => { window.testRunning = instance; });
      await choosePicture(page, path);
      await page.waitForFunction(() => instance !== null && instance !== window.testRunning,
                                 {timeout: kit.deadlineMs});
      const raw = await pageRaw(page);
      assert.equal(raw.length, made.raw.length, name);
      // WebKit decodes a JPEG by a transform of its own, not libjpeg-turbo's:
      // within 2 levels of makeraw's there (2 was found), a turn the wrong way
      // being far more.
      const bound = kit.engine === "webkit" && name.endsWith(".jpg") ? 2 : 0;
      let most = 0;
      for (let i = 0; i < raw.length; i++) most = Math.max(most, Math.abs(raw[i] - made.raw[i]));
      assert.ok(most <= bound, `${name}: the page's raw image differs from makeraw's by ${most} levels`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Files said no to before anything is decoded (the size as shown, after
  // the turn; the file's size before it is read): the page gives makeraw's
  // reason, word for word, and keeps its program.
  it("a file makeraw refuses is refused in the page with makeraw's words", async () => {
    const sideways = Buffer.concat([pngHeader(40000, 10), pngChunkHead("eXIf", exifData(6, false))]);
    const files = [
      {name: "square.png", bytes: pngHeader(16384, 16384)},
      {name: "sideways.png", bytes: sideways},
      {name: "arithmetic.jpg", bytes: jpegHeader(64, 32, 0xc9)},
      {name: "arithmetic-progressive.jpg", bytes: jpegHeader(64, 32, 0xca)},
      {name: "text.txt", bytes: Buffer.from("PNG\n")},
      {name: "huge.png", bytes: pngHeader(64, 32), fileSize: 128 * 1024 * 1024 + 1},
    ];
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("tremlin")));
    await page.evaluate(() => { window.testRunning = instance; });
    for (const {name, bytes, fileSize} of files) {
      const path = join(scratch.path, name);
      writeFileSync(path, bytes);
      if (fileSize) truncateSync(path, fileSize);  // sparse: nothing is written
      const made = makerawOf(path, scratch.path);
      assert.equal(made.status, 1, name);
      await choosePicture(page, path);
      assert.equal(await pageRefusal(page), made.reason, name);
    }
    assert.equal(await page.evaluate(() => instance === window.testRunning), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// The first bytes of a PNG (signature and header chunk) claiming a size;
// the rest of the file is missing, so only a size read from the header can
// say anything of it.
function pngHeader(width, height) {
  const bytes = Buffer.alloc(33);
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(bytes, 0);
  bytes.writeUInt32BE(13, 8);
  bytes.write("IHDR", 12, "latin1");
  bytes.writeUInt32BE(width, 16);
  bytes.writeUInt32BE(height, 20);
  bytes.set([8, 2, 0, 0, 0], 24);  // 8 bits, RGB
  return bytes;
}

// A chunk after those: its length, type and data (its check sum left out, as
// the file is cut there).
function pngChunkHead(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  return Buffer.concat([head, data]);
}

// A JPEG's start, an APP0 segment, then a frame header (baseline 0xc0,
// progressive 0xc2) claiming a size.
function jpegHeader(width, height, frame = 0xc0) {
  const app0 = [0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 1, 1, 0, 0, 1, 0, 1, 0, 0];
  const sof = [0xff, frame, 0x00, 0x11, 8, height >> 8, height & 0xff, width >> 8, width & 0xff, 3,
               1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1];
  return Buffer.from([0xff, 0xd8, ...app0, ...sof]);
}

const tooLarge = (width, height) => `picture too large: ${width} × ${height}, the most is 32768 ` +
  "pixels a side and 67108864 pixels in all";

// Refused by the size its header claims, before any decoding, in makeraw's
// words; a size within the bounds, or none, goes on to the decoder (which
// finds the rest missing).
const claims = [
  {name: "square.png", bytes: pngHeader(16384, 16384), refusal: tooLarge(16384, 16384)},
  {name: "wide.png", bytes: pngHeader(32769, 1), refusal: tooLarge(32769, 1)},
  {name: "huge.png", bytes: pngHeader(0xffffffff, 0xffffffff), refusal: tooLarge(4294967295, 4294967295)},
  {name: "photo.jpg", bytes: jpegHeader(8193, 8193), refusal: tooLarge(8193, 8193)},
  {name: "tall.jpg", bytes: jpegHeader(10, 40000, 0xc2), refusal: tooLarge(10, 40000)},
  {name: "noSize.jpg", bytes: jpegHeader(100, 0), refusal: null},
  {name: "fits.png", bytes: pngHeader(16384, 4096), refusal: null},
  {name: "fits.jpg", bytes: jpegHeader(32768, 2048), refusal: null},
];

describe("a picture's size, read first", () => {
  const session = kit.testBrowser();
  const scratch = scratchFolder();

  it("tremlin refuses a picture too large by its header, and keeps its own", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("tremlin")));
    await page.evaluate(() => { window.testRunning = instance; });
    for (const {name, bytes, refusal} of claims) {
      writeFileSync(join(scratch.path, name), bytes);
      await choosePicture(page, join(scratch.path, name));
      await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
      const said = await page.$eval("#messageText", (p) => p.textContent);
      const [, reason] = said.match(/^\S+ cannot be used: (.*)\. The demo keeps its picture\.$/) ?? [];
      assert.ok(reason !== undefined, said);
      if (refusal === null) {
        assert.doesNotMatch(reason, /too large|size cannot be read/, name);
      } else {
        assert.equal(reason, refusal, name);
      }
      await page.click("#dismiss");
    }
    assert.equal(await page.evaluate(() => instance === window.testRunning), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("own picture", () => {
  const session = kit.testBrowser();
  const scratch = scratchFolder();
  before(() => writeFileSync(join(scratch.path, "notes.txt"), "not a picture\n"));

  for (const entry of kit.programs.filter((p) => p.picture)) {
    it(`${entry.name}: the test picture stands upright, a text file changes nothing`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry));
      const png = join(scratch.path, `${entry.name}-quadrants.png`);
      writeFileSync(png, await quadrantsPng(page));

      await page.evaluate(() => { window.testFirst = instance; });
      await choosePicture(page, png);
      // A new program, started on the picture: its console begins anew.
      await page.waitForFunction(() => instance !== null && instance !== testFirst, {timeout: kit.deadlineMs});
      const help = kit.helpText(entry);
      await page.waitForFunction((length) => document.getElementById("console").textContent.length >= length,
                                 {timeout: kit.deadlineMs}, help.length);
      assert.equal((await kit.consoleText(page)).slice(0, help.length), help);
      await flatten(page);
      await kit.framesPass(page, 2);
      let shown = await showsQuadrants(page);
      assert.ok(shown.ok, JSON.stringify(shown.seen));

      const printed = await kit.consoleText(page);
      await page.evaluate(() => { window.testRunning = instance; });
      await choosePicture(page, join(scratch.path, "notes.txt"));
      await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
      assert.match(await page.$eval("#messageText", (p) => p.textContent),
                   /^notes\.txt cannot be used: not a PNG or JPEG file\. The demo keeps its picture\.$/);
      assert.equal(await page.evaluate(() => instance === testRunning), true);
      await kit.framesPass(page, 2);
      shown = await showsQuadrants(page);
      assert.ok(shown.ok, JSON.stringify(shown.seen));
      assert.equal(await kit.consoleText(page), printed);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  // The page's own handling of a drop; the browser's dragging is its own.
  it("tremlin: a picture dropped on the page is taken as one chosen", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("tremlin")));
    const png = (await quadrantsPng(page)).toString("base64");
    await page.evaluate(() => { window.testFirst = instance; });
    await page.evaluate((base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const dropped = new DataTransfer();
      dropped.items.add(new File([bytes], "quadrants.png", {type: "image/png"}));
      document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: dropped, bubbles: true, cancelable: true}));
    }, png);
    await page.waitForFunction(() => instance !== null && instance !== testFirst, {timeout: kit.deadlineMs});
    await flatten(page);
    await kit.framesPass(page, 2);
    const shown = await showsQuadrants(page);
    assert.ok(shown.ok, JSON.stringify(shown.seen));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
