// The page on a phone, upright and turned: the canvas takes the space it is
// given, the demo's reshape runs with the canvas's size, every slider is
// whole, and the key buttons are there to press.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

kit.skipWithout("phone");

const phone = {deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const sizes = [
  {name: "phone upright", width: 390, height: 844},
  {name: "phone turned", width: 844, height: 390},
  {name: "a tablet", width: 1024, height: 768},
];

// halvex's four sliders: two rows along the top, two columns down the left.
function brokenSliders(pixels, background) {
  const {width, height} = pixels;
  const broken = [];
  const along = (name, points) => {
    const gaps = points.filter(([x, y]) => kit.near(pixels.pixel(x, y), background, 2));
    if (gaps.length > 0) broken.push(`${name}: background at ${JSON.stringify(gaps.slice(0, 3))}`);
  };
  const range = (from, to) => Array.from({length: to - from + 1}, (_, i) => from + i);
  for (const y of [10, 30]) along(`row ${y}`, range(1, width - 2).map((x) => [x, y]));
  for (const x of [10, 30]) along(`column ${x}`, range(40, height - 2).map((y) => [x, y]));
  // Past their far ends, the window's background again.
  for (const [x, y] of [[width - 1, 10], [width - 1, 30], [10, height - 1], [30, height - 1]]) {
    if (!kit.near(pixels.pixel(x, y), background, 2)) broken.push(`no background at ${x}, ${y}`);
  }
  return broken;
}

describe("resizing", () => {
  const session = kit.testBrowser();

  it("halvex follows a phone's sizes with its reshape, its sliders whole", async () => {
    const entry = kit.program("halvex");
    // Touch and density are set from the start: changing them reloads a page.
    const page = await kit.openPage(session.browser, kit.fileUrl(entry), {...phone, width: 1280, height: 800});
    for (const size of sizes) {
      const printed = (await kit.consoleLines(page)).length;
      await page.setViewport({...phone, width: size.width, height: size.height});
      // The canvas fills its box in whole pixels, and the reshape reports it.
      const box = await page.$eval("#screen", (box) => {
        const r = box.getBoundingClientRect();
        return {width: Math.floor(r.width), height: Math.floor(r.height)};
      });
      const reshape = `We got a "reshape(${box.width}, ${box.height})" event`;
      await page.waitForFunction((line) => document.getElementById("console").textContent.includes(line + "\n"),
                                 {timeout: kit.deadlineMs}, reshape);
      const newLines = (await kit.consoleLines(page)).slice(printed);
      assert.ok(newLines.includes(reshape), `${size.name}: ${reshape} not in ${JSON.stringify(newLines)}`);
      assert.deepEqual(await page.$eval("#canvas", (c) => [c.width, c.height]), [box.width, box.height]);
      assert.ok(box.height >= 150, `${size.name}: a canvas of ${box.width} x ${box.height}`);

      await kit.framesPass(page, 2);
      assert.deepEqual(brokenSliders(await kit.canvasPixels(page), entry.background), [], size.name);

      // Every button can be reached and pressed, and is big enough for a finger.
      const heights = await page.$$eval("#keys button", (all) => all.map((b) => b.getBoundingClientRect().height));
      assert.ok(Math.min(...heights) >= 24, `${size.name}: buttons ${Math.min(...heights)} px high`);
      const lines = await kit.buttonLines(page, "e");
      assert.match(lines[0], /^lightX = 0\.000000, {2}lightY = 0\.000000, {2}lightZ = 10\.000000$/);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
