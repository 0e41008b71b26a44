// A picture to keep: "Save picture" downloads a PNG whose pixels are the
// canvas's, sliders and all; "Record" downloads an animated GIF of 100
// frames, every second frame the program draws, each the canvas as it was
// in the GIF's colours.

import assert from "node:assert/strict";
import {existsSync, mkdtempSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, describe, it} from "node:test";

import * as kit from "./pageKit.mjs";
import {canvasRgba} from "../kit.mjs";

const tickMs = 20;
const downloads = mkdtempSync(join(tmpdir(), "plomat-keep-"));
after(() => rmSync(downloads, {recursive: true, force: true}));

// The page at `frame` on the manual clock, its downloads going to the folder.
async function pageAt(session, name, frame) {
  const page = await kit.openPage(session.browser, kit.fileUrl(kit.program(name)) + "?plomatClock=manual");
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});
  await page.evaluate((ms) => instance.plomatAdvance(ms), (frame - 1) * tickMs);
  return page;
}

async function downloaded(name) {
  const path = join(downloads, name);
  const deadline = Date.now() + kit.deadlineMs;
  while (!existsSync(path)) {
    assert.ok(Date.now() < deadline, `${name} was not downloaded`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return readFileSync(path);
}

// A picture's frames as the browser decodes them: {width, height, frames:
// [{rgba, duration}]}, the colours as stored.
// The frames' pixels come back only for the frames named in `wanted` (all
// when it is null): a hundred whole frames are more than a page hands back.
async function decode(page, bytes, type, wanted = null) {
  const result = await page.evaluate(async (base64, type, wanted) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({data, type, colorSpaceConversion: "none", premultiplyAlpha: "none"});
    await decoder.tracks.ready;
    await decoder.completed;
    const count = decoder.tracks.selectedTrack.frameCount;
    const frames = [];
    for (let i = 0; i < count; i++) {
      const {image} = await decoder.decode({frameIndex: i});
      if (wanted !== null && !wanted.includes(i)) {
        frames.push({rgba: "", duration: image.duration, width: image.displayWidth, height: image.displayHeight});
        image.close();
        continue;
      }
      const copy = new OffscreenCanvas(image.displayWidth, image.displayHeight);
      const context = copy.getContext("2d");
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, copy.width, copy.height).data;
      let binary = "";
      for (let j = 0; j < rgba.length; j += 4096) binary += String.fromCharCode(...rgba.subarray(j, j + 4096));
      frames.push({rgba: btoa(binary), duration: image.duration, width: copy.width, height: copy.height});
      image.close();
    }
    return frames;
  }, bytes.toString("base64"), type, wanted);
  return result.map((frame) => ({...frame, rgba: Buffer.from(frame.rgba, "base64")}));
}

// The largest difference of a channel between two pictures of one size.
function largestDifference(a, b) {
  let largest = 0;
  for (let i = 0; i < a.length; i++) {
    if (i % 4 !== 3) largest = Math.max(largest, Math.abs(a[i] - b[i]));
  }
  return largest;
}

describe("a picture to keep", () => {
  const session = kit.testBrowser();

  for (const name of ["halvex", "tremlin"]) {
    it(`${name}: Save picture writes the canvas's pixels as a PNG`, async () => {
      const page = await pageAt(session, name, 10);
      const canvas = await canvasRgba(page);
      await page.click("#savePicture");
      const png = await downloaded(`${name}-frame10.png`);
      assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
      const [picture] = await decode(page, png, "image/png");
      assert.deepEqual([picture.width, picture.height], [canvas.width, canvas.height]);
      assert.ok(picture.rgba.equals(canvas.rgba), "the PNG's pixels are not the canvas's");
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
    const frames = await decode(page, gif, "image/gif", [...shots.keys(), 25]);
    assert.equal(frames.length, 100);
    for (const [index, shot] of shots) {
      const frame = frames[index];
      assert.deepEqual([frame.width, frame.height], [shot.width, shot.height]);
      assert.equal(frame.duration, 40000, "each frame shows 40 ms");
      // Six levels of red and blue, seven of green: half a step at most.
      assert.ok(largestDifference(frame.rgba, shot.rgba) <= 26, `frame ${index}`);
    }
    // The wave moves: frame 25 is 50 ticks on.
    assert.ok(largestDifference(frames[0].rgba, frames[25].rgba) > 26);
    await page.waitForFunction(() => document.getElementById("record").textContent === "Record",
                               {timeout: kit.deadlineMs});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
