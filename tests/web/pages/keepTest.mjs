// A picture to keep: "Save picture" downloads a PNG whose pixels are the
// canvas's, sliders and all; "Record" downloads an animated GIF of 100
// frames, every second frame the program draws, each the canvas as it was
// in the GIF's colours. The downloads land in a folder of the test's own;
// the pictures are read in node (pictureFiles.mjs), whose readers are held
// first against pictures the engine itself writes and reads.

import assert from "node:assert/strict";
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, describe, it} from "node:test";

import * as kit from "./pageKit.mjs";
import {canvasRgba} from "../kit.mjs";
import {decodeGif, decodePng, gifFrameAlone} from "./pictureFiles.mjs";

const tickMs = 20;
const downloads = mkdtempSync(join(tmpdir(), "plomat-keep-"));
after(() => rmSync(downloads, {recursive: true, force: true}));

// The page at `frame` on the manual clock.
async function pageAt(session, name, frame) {
  const page = await kit.openPage(session.browser, kit.fileUrl(kit.program(name)) + "?plomatClock=manual");
  await page.evaluate((ms) => instance.plomatAdvance(ms), (frame - 1) * tickMs);
  return page;
}

// The downloaded file, once whole: an engine writes a download under a name
// of its own first, so the folder holds nothing but the files asked for.
const asked = new Set();
async function downloaded(name) {
  asked.add(name);
  const path = join(downloads, name);
  const deadline = Date.now() + kit.deadlineMs;
  while (!(existsSync(path) && statSync(path).size > 0 && readdirSync(downloads).every((file) => asked.has(file)))) {
    assert.ok(Date.now() < deadline, `${name} was not downloaded (the folder holds ${readdirSync(downloads)})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return readFileSync(path);
}

// The engine's decoding of a picture: {width, height, rgba}, read from an
// image of the bytes put in the page.
async function engineDecoded(page, bytes, type) {
  await page.evaluate(async (base64, type) => {
    const image = new Image();
    image.id = "testDecoded";
    image.src = URL.createObjectURL(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], {type}));
    await image.decode();
    URL.revokeObjectURL(image.src);
    document.body.append(image);
  }, bytes.toString("base64"), type);
  const decoded = await canvasRgba(page, "testDecoded");
  await page.evaluate(() => document.getElementById("testDecoded").remove());
  return decoded;
}

// The largest difference of a channel between two pictures of one size.
function largestDifference(a, b) {
  let largest = 0;
  for (let i = 0; i < a.length; i++) {
    if (i % 4 !== 3) largest = Math.max(largest, Math.abs(a[i] - b[i]));
  }
  return largest;
}

// A pattern of smooth runs and noise, which the engines' PNG writers filter
// in their several ways: the pixel (x, y), opaque.
function patternPixel(x, y) {
  if (y < 24) return [(x * 3 + y) & 255, (x * y) & 255, (255 - 2 * x) & 255, 255];
  const noise = (x * 7919 + y * 104729 + ((x * y) ^ (x << 3))) >>> 0;
  return [noise & 255, (noise >> 8) & 255, y % 5 === 0 ? 128 : (noise >> 16) & 255, 255];
}

describe("a picture to keep", () => {
  const session = kit.testBrowser({downloads});

  it("the PNG reader reads the engine's own PNG of a known pattern", async (t) => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("halvex")) + "?plomatClock=manual");
    const [width, height] = [97, 61];
    const pattern = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) pattern.set(patternPixel(x, y), 4 * (y * width + x));
    }
    const base64 = await page.evaluate(async (width, height, pattern) => {
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext("2d");
      const image = context.createImageData(width, height);
      image.data.set(Uint8Array.from(atob(pattern), (c) => c.charCodeAt(0)));
      context.putImageData(image, 0, 0);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let binary = "";
      for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(binary);
    }, width, height, pattern.toString("base64"));
    const picture = decodePng(Buffer.from(base64, "base64"));
    assert.deepEqual([picture.width, picture.height], [width, height]);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const at = 4 * (y * width + x);
        assert.deepEqual([...picture.rgba.subarray(at, at + 4)], patternPixel(x, y), `pixel ${x}, ${y}`);
      }
    }
    t.diagnostic(`the ${kit.engine} PNG's rows used filter types ${[...picture.filters].sort()}`);
    await page.close();
  });

  for (const name of ["halvex", "tremlin"]) {
    it(`${name}: Save picture writes the canvas's pixels as a PNG`, async () => {
      const page = await pageAt(session, name, 10);
      const canvas = await canvasRgba(page);
      await page.click("#savePicture");
      const png = await downloaded(`${name}-frame10.png`);
      const picture = decodePng(png);
      assert.deepEqual([picture.width, picture.height], [canvas.width, canvas.height]);
      assert.ok(picture.rgba.equals(canvas.rgba), "the PNG's pixels are not the canvas's");
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  it("halvex: Record writes 100 frames, every second one, as an animated GIF", async () => {
    const page = await pageAt(session, "halvex", 5);
    await page.click("#record");
    const shots = new Map();  // the canvas at some of the recorded frames
    for (let left = 99; left >= 0; left--) {
      // After the last frame the button goes on to writing the GIF.
      await page.waitForFunction((text, last) => {
        const now = document.getElementById("record").textContent;
        return now === text || (last && /^(Writing|Record$)/.test(now));
      }, {timeout: kit.deadlineMs}, `Recording… ${left}`, left === 0);
      if ([99, 49, 0].includes(left)) shots.set(99 - left, await canvasRgba(page));
      if (left > 0) await page.evaluate((ms) => instance.plomatAdvance(ms), 2 * tickMs);
    }
    const gif = await downloaded("halvex-frame5.gif");
    assert.equal(gif.subarray(0, 6).toString("latin1"), "GIF89a");
    const picture = decodeGif(gif, [...shots.keys(), 25]);
    const {frames} = picture;
    assert.equal(frames.length, 100);
    assert.equal(picture.loops, 0, "played again and again");
    assert.deepEqual(frames.filter((frame) => frame.delayMs !== 40).map((frame) => frames.indexOf(frame)), [],
                     "each frame shows 40 ms");
    // The reader against the engine's own: the first frame alone as a still.
    const first = await engineDecoded(page, gifFrameAlone(gif, 0), "image/gif");
    assert.deepEqual([first.width, first.height], [picture.width, picture.height]);
    assert.ok(first.rgba.equals(frames[0].rgba), "the GIF reader differs from the engine's on the first frame");
    for (const [index, shot] of shots) {
      assert.deepEqual([picture.width, picture.height], [shot.width, shot.height]);
      // Six levels of red and blue, seven of green: half a step at most.
      assert.ok(largestDifference(frames[index].rgba, shot.rgba) <= 26, `frame ${index}`);
    }
    // The wave moves: frame 25 is 50 ticks on.
    assert.ok(largestDifference(frames[0].rgba, frames[25].rgba) > 26);
    await page.waitForFunction(() => document.getElementById("record").textContent === "Record",
                               {timeout: kit.deadlineMs});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
