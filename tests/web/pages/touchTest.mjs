// Sliders by touch: a finger dragging the top knob of halvex drags it and
// moves the light; a finger held in the groove pages the knob to the end of
// its track, as a held mouse button does. The page stays put meanwhile.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

kit.skipWithout("touch");

const row = 10;  // the middle of the top slider, the light's x
// A touch screen from the start, as a tablet is: the page lays itself out
// for fingers when it loads.
const tablet = {width: 1280, height: 800, hasTouch: true};
const trackLessTravel = 49;

function lightX(lines) {
  const match = lines.map((line) => line.match(/^lightX = (-?\d+\.\d+),/)).find(Boolean);
  assert.ok(match, lines.join("\n"));
  return Number(match[1]);
}

describe("touch", () => {
  const session = kit.testBrowser();

  it("a finger drags the top knob of halvex, and the light follows", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("halvex")), tablet);
    assert.equal(await page.$eval("#canvas", (c) => getComputedStyle(c).touchAction), "none");
    await kit.framesPass(page, 2);
    let pixels = await kit.canvasPixels(page);
    const right = pixels.width - 2;
    const before = kit.knobSpan(pixels, row, 1, right);
    assert.ok(before.first > 0 && before.last - before.first > 20, JSON.stringify(before));

    const finger = await kit.touch(page);
    const distance = 120;
    const start = (before.first + before.last) / 2;
    await finger.start(await kit.canvasPoint(page, start, row));
    for (let moved = 10; moved <= distance; moved += 10) {
      await finger.move(await kit.canvasPoint(page, start + moved, row));
    }
    await finger.end();
    await kit.framesPass(page, 2);

    pixels = await kit.canvasPixels(page);
    const after = kit.knobSpan(pixels, row, 1, right);
    assert.deepEqual([after.first, after.last], [before.first + distance, before.last + distance]);
    // The knob started in the middle of its travel (the track, x 1 to right,
    // less 49 pixels), where the light's x is 0, within half a pixel.
    const travel = right - trackLessTravel;
    const expected = (distance / travel) * 6.0;
    const tolerance = (1 / travel) * 6.0;
    assert.ok(Math.abs(lightX(await kit.buttonLines(page, "e")) - expected) < tolerance);
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("a finger held in the groove pages the knob to the end of the track", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("halvex")), tablet);
    await kit.framesPass(page, 2);
    const width = await page.$eval("#canvas", (c) => c.width);
    const right = width - 2;
    const finger = await kit.touch(page);
    await finger.start(await kit.canvasPoint(page, right - 6, row));
    const deadline = Date.now() + kit.deadlineMs;
    let span;
    do {
      await kit.framesPass(page, 1);
      span = kit.knobSpan(await kit.canvasPixels(page), row, 1, right);
    } while (span.last < right - 4 && Date.now() < deadline);
    await finger.end();
    assert.ok(span.last >= right - 4, JSON.stringify(span));
    assert.equal(lightX(await kit.buttonLines(page, "e")), 3.0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
