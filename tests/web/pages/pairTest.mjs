// The lesson pages: two demos side by side on one clock. At frame 50 each
// half shows what its own page shows at frame 50 at the same size, and a
// key, a key button, a slider drag and a picture of one's own used in one
// half reach both.

import assert from "node:assert/strict";
import {join} from "node:path";
import {pathToFileURL} from "node:url";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";
import {canvasRgba} from "../kit.mjs";

const tickMs = 20;  // frame N is drawn after N - 1 ticks
const pairs = [["halvex", "corvik"], ["tremlin", "fandor"]];

// The pair page from the kit's server, with both programs started; its
// halves' frames. Served, the halves are of the lesson page's origin, so
// that the tests read them in every engine.
async function openPair(session, left, right) {
  const url = session.server.url(`${left}-${right}.html`) + "?plomatClock=manual";
  const page = await kit.openPage(session.browser, url, undefined, {waitForStart: false});
  await page.waitForFunction(() => bothRunning(), {timeout: kit.deadlineMs});
  return {page, halves: ["left", "right"].map((id) => page.frame(id))};
}

// Both halves at `frame`, moved there by the pair page's clock.
async function advanceTo(pair, frame) {
  const now = await pair.halves[0].evaluate(() => instance.plomatFrame());
  assert.ok(await pair.page.evaluate((ms) => plomatAdvance(ms), (frame - now) * tickMs));
  for (const half of pair.halves) {
    await half.waitForFunction((frame) => instance.plomatFrame() === frame, {timeout: kit.deadlineMs}, frame);
  }
}

async function consoleOf(frame) {
  return frame.$eval("#console", (panel) => panel.textContent);
}

describe("lesson pages", () => {
  const session = kit.testBrowser({serve: kit.pagesDir});

  it("the index links both, and each link opens its pair", async () => {
    const index = await kit.openPage(session.browser, pathToFileURL(join(kit.pagesDir, "index.html")).href,
                                     undefined, {waitForStart: false});
    const links = await index.$$eval(".lessons a", (all) => all.map((a) => a.getAttribute("href")));
    assert.deepEqual(links, pairs.map((pair) => `${pair.join("-")}.html`));
    await index.click(".lessons a");
    assert.deepEqual(await loaded(index, `${pairs[0].join("-")}.html`,
                                  () => [...document.querySelectorAll("iframe")].map((frame) => frame.title)),
                     pairs[0]);
    await index.close();
  });

  for (const [left, right] of pairs) {
    it(`${left}-${right}: at frame 50 each half is its own page at frame 50`, async () => {
      const pair = await openPair(session, left, right);
      await advanceTo(pair, 50);
      const sizes = await pair.page.$$eval("iframe", (frames) =>
        frames.map((frame) => ({width: frame.clientWidth, height: frame.clientHeight})));
      for (const [index, name] of [left, right].entries()) {
        const half = await canvasRgba(pair.halves[index]);
        const single = await kit.openPage(session.browser, session.server.url(`${name}.html`) + "?plomatClock=manual",
                                          sizes[index]);
        await single.evaluate((ms) => instance.plomatAdvance(ms), 49 * tickMs);
        assert.equal(await single.evaluate(() => instance.plomatFrame()), 50);
        const alone = await canvasRgba(single);
        assert.deepEqual([half.width, half.height], [alone.width, alone.height], name);
        assert.ok(half.rgba.equals(alone.rgba), `${name}: the half's picture is not its page's`);
        await single.close();
      }
      assert.deepEqual(pair.page.errors, []);
      await pair.page.close();
    });
  }

  it("halvex-corvik: a key, a key button and a drag in one half reach both", async () => {
    const pair = await openPair(session, "halvex", "corvik");
    await advanceTo(pair, 2);
    const [leftHalf, rightHalf] = pair.halves;

    // A key typed with the left half in focus.
    await leftHalf.click("header h1");
    await pair.page.keyboard.press("e");
    const light = "lightX = 0.000000,  lightY = 0.000000,  lightZ = 10.000000\n";
    for (const half of pair.halves) {
      await half.waitForFunction((line) => document.getElementById("console").textContent.endsWith(line),
                                 {timeout: kit.deadlineMs}, light);
    }

    // A key typed on the pair page itself, outside both halves.
    const typed = await consoleOf(rightHalf);
    await pair.page.click("header h1");
    await pair.page.keyboard.press("E");
    for (const half of pair.halves) {
      await half.waitForFunction((length, line) => document.getElementById("console").textContent.slice(length) === line,
                                 {timeout: kit.deadlineMs}, typed.length, light);
    }

    // A key button of the right half: the marker one step along x.
    const before = await consoleOf(leftHalf);
    await kit.pressButton(rightHalf, "x");
    await kit.pressButton(rightHalf, "c");
    for (const half of pair.halves) {
      await half.waitForFunction((length) => document.getElementById("console").textContent.length > length,
                                 {timeout: kit.deadlineMs}, before.length);
    }
    assert.equal(await consoleOf(leftHalf), await consoleOf(rightHalf));
    assert.match((await consoleOf(leftHalf)).slice(before.length), /0\.05/);

    // The top slider's knob dragged 60 pixels right in the left half.
    const knob = async (half) => kit.knobSpan(await canvasPixelsOf(half), 10, 1,
                                              await half.$eval("#canvas", (c) => c.width - 2));
    const start = await knob(leftHalf);
    const from = await kit.canvasPoint(leftHalf, start.first + 24, 10);
    const to = await kit.canvasPoint(leftHalf, start.first + 24 + 60, 10);
    const offset = await pair.page.$eval("#left", (frame) => {
      const box = frame.getBoundingClientRect();
      return {x: box.left, y: box.top};
    });
    await pair.page.mouse.move(offset.x + from.x, offset.y + from.y);
    await pair.page.mouse.down();
    await pair.page.mouse.move(offset.x + to.x, offset.y + to.y, {steps: 4});
    await pair.page.mouse.up();
    // The right half hears of the drag through the pair page: a tick or
    // so later at most, the knob has moved in both.
    const wanted = [start.first + 60, start.last + 60];
    const knobs = async () => Promise.all(pair.halves.map(async (half) => {
      const span = await knob(half);
      return [span.first, span.last];
    }));
    const deadline = Date.now() + kit.deadlineMs;
    let seen = await knobs();
    for (let frame = 3; !seen.every((span) => span.join() === wanted.join()) && Date.now() < deadline; frame++) {
      await advanceTo(pair, frame);
      seen = await knobs();
    }
    assert.deepEqual(seen, [wanted, wanted]);
    assert.deepEqual(pair.page.errors, []);
    await pair.page.close();
  });

  // A picture of one's own dropped on one half: both programs start again
  // with it, on the one clock. All red, it turns the middle of both
  // surfaces red, modulated in tremlin and as a decal in fandor.
  it("tremlin-fandor: a picture of one's own taken in one half is drawn in both", async () => {
    const pair = await openPair(session, "tremlin", "fandor");
    await advanceTo(pair, 2);
    const middle = async (half) => {
      const pixels = await canvasPixelsOf(half);
      return pixels.pixel(pixels.width >> 1, pixels.height >> 1);
    };
    for (const half of pair.halves) {
      assert.ok(!kit.near(await middle(half), [255, 0, 0]), "the earth is red already");
      await half.evaluate(() => { window.testFirst = instance; });
    }
    await pair.halves[0].evaluate(async () => {
      const canvas = document.createElement("canvas");
      canvas.width = 64;
      canvas.height = 32;
      const context = canvas.getContext("2d");
      context.fillStyle = "#f00";
      context.fillRect(0, 0, 64, 32);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      const dropped = new DataTransfer();
      dropped.items.add(new File([blob], "red.png", {type: "image/png"}));
      document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: dropped, bubbles: true, cancelable: true}));
    });
    for (const half of pair.halves) {
      await half.waitForFunction(() => instance !== null && instance !== window.testFirst, {timeout: kit.deadlineMs});
    }
    await pair.page.waitForFunction(() => bothRunning(), {timeout: kit.deadlineMs});
    await advanceTo(pair, 5);
    for (const half of pair.halves) assert.deepEqual(await middle(half), [255, 0, 0]);
    assert.deepEqual(pair.page.errors, []);
    await pair.page.close();
  });
});

// fn's value in the page once it has loaded the file `file`: the script
// that asks may meet the page in the middle of leaving the last one.
async function loaded(page, file, fn) {
  const deadline = Date.now() + kit.deadlineMs;
  for (;;) {
    try {
      const ready = await page.evaluate((file) =>
        location.pathname.endsWith(`/${file}`) && document.readyState === "complete", file);
      if (ready) return await page.evaluate(fn);
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
    if (Date.now() > deadline) throw new Error(`waited ${kit.deadlineMs} ms for ${file}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function canvasPixelsOf(frame) {
  const {width, height, rgba} = await canvasRgba(frame);
  return {width, height, pixel: (x, y) => [...rgba.subarray(4 * (y * width + x), 4 * (y * width + x) + 3)]};
}
