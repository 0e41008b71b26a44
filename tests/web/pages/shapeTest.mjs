// The demo at its program's own shape: on a laptop, a large screen, a phone
// held either way and a tablet, every page shows its canvas at the shape of
// the program's desktop window, as large as its box allows, and the
// program's reshape gets the drawing buffer's size; "Fill the space" makes
// the canvas take the whole box and back. On a touch screen every button is
// at least 44 CSS pixels high and can be reached by scrolling the page, and
// every slider is at least 40 CSS pixels thick.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

// Touch and density are set when a page loads: changing them reloads it.
const screens = [
  {touch: false, sizes: [{name: "a laptop", width: 1366, height: 768},
                         {name: "a large screen", width: 1920, height: 1080}]},
  {touch: true, sizes: [{name: "a phone upright", width: 390, height: 844},
                        {name: "a phone turned", width: 844, height: 390},
                        {name: "a tablet", width: 1024, height: 768}]},
];
const phone = {deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const fingerButton = 44;
const fingerSlider = 40;

// The lighting demos and pivmar print each reshape.
const printsReshape = (entry) => entry.family === "lighting" || entry.name === "pivmar";

async function layout(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const box = document.getElementById("screen").getBoundingClientRect();
    const shown = canvas.getBoundingClientRect();
    return {box: {width: Math.floor(box.width), height: Math.floor(box.height)},
            css: {width: canvas.clientWidth, height: canvas.clientHeight},
            window: {top: shown.top, bottom: shown.bottom, height: innerHeight},
            inside: shown.left >= box.left - 0.5 && shown.top >= box.top - 0.5 &&
                    shown.right <= box.right + 0.5 && shown.bottom <= box.bottom + 0.5,
            buffer: {width: canvas.width, height: canvas.height}};
  });
}

// The drawing buffer has settled at the canvas's size (the program has
// taken it in) and, where it prints them, its last reshape says so; both
// read at once, as the layout may still be on its way.
async function settled(page, entry) {
  await page.waitForFunction((printsReshape) => {
    const canvas = document.getElementById("canvas");
    const ratio = canvas.width / canvas.clientWidth;
    if (Math.abs(canvas.height - Math.round(canvas.clientHeight * ratio)) > 1) return false;
    const line = `We got a "reshape(${canvas.width}, ${canvas.height})" event\n`;
    return !printsReshape || document.getElementById("console").textContent.endsWith(line);
  }, {timeout: kit.deadlineMs}, printsReshape(entry));
  await kit.framesPass(page, 2);
  return layout(page);
}

// Off by less than a CSS pixel either way from the program's shape.
function hasShape({width, height}, entry) {
  return Math.abs(width * entry.height - height * entry.width) < entry.width + entry.height;
}

// The buttons that neither show nor come into view as the page scrolls.
async function unreachableButtons(page) {
  return page.evaluate(async () => {
    const buttons = [...document.querySelectorAll("button")].filter((b) => b.offsetParent !== null);
    const seen = new Set();
    const frame = () => new Promise(requestAnimationFrame);
    for (let y = 0; ; y += innerHeight / 2) {
      scrollTo(0, y);
      await frame();
      for (const button of buttons) {
        const r = button.getBoundingClientRect();
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (hit && button.contains(hit)) seen.add(button);
      }
      if (scrollY + innerHeight >= document.documentElement.scrollHeight - 1) break;
    }
    scrollTo(0, 0);
    await frame();
    return buttons.filter((b) => !seen.has(b)).map((b) => b.textContent);
  });
}

// The top slider's thickness in CSS pixels, a quarter of the way across
// (clear of the knob): from the top to its last row that is not the
// background before the scene's background begins (its bevels hold dark
// lines that may be as dark as the textured demos' black).
async function topSliderThickness(page, entry) {
  const pixels = await kit.canvasPixels(page);
  const x = Math.floor(pixels.width / 4);
  const backgroundRun = 3;
  let last = -1;
  for (let y = 0; y < pixels.height && y - last <= backgroundRun; y++) {
    if (!kit.near(pixels.pixel(x, y), entry.background, 2)) last = y;
  }
  const scale = await page.$eval("#canvas", (c) => c.clientHeight / c.height);
  return (last + 1) * scale;
}

// halvex's four sliders: two rows along the top, two columns down the left,
// whole from end to end, the window's background past their far ends.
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
  for (const [x, y] of [[width - 1, 10], [width - 1, 30], [10, height - 1], [30, height - 1]]) {
    if (!kit.near(pixels.pixel(x, y), background, 2)) broken.push(`no background at ${x}, ${y}`);
  }
  return broken;
}

describe("the program's shape", () => {
  const session = kit.testBrowser();

  for (const entry of kit.programs) {
    for (const {touch, sizes} of screens) {
      it(`${entry.name} ${touch ? "on touch screens" : "on desktops"}`, async () => {
        const device = touch ? phone : {};
        const page = await kit.openPage(session.browser, kit.fileUrl(entry), {...device, ...sizes[0]});
        for (const size of sizes) {
          await page.setViewport({...device, width: size.width, height: size.height});
          const shown = await settled(page, entry);
          const where = `${size.name}: ${JSON.stringify(shown)}`;
          assert.ok(hasShape(shown.css, entry), where);
          assert.ok(shown.inside, where);
          // As large as the box allows: as wide or as high as it.
          assert.ok(shown.box.width - shown.css.width <= 1 || shown.box.height - shown.css.height <= 1, where);
          assert.ok(shown.css.width * shown.css.height >= 0.2 * size.width * size.height, where);
          // Seen when the page opens, not below the keys beside it.
          const {top, bottom, height} = shown.window;
          assert.ok(top < height / 2 && Math.min(bottom, height) - top >= 0.75 * (bottom - top), where);

          if (entry.name === "halvex") {
            assert.deepEqual(brokenSliders(await kit.canvasPixels(page), entry.background), [], size.name);
          }
          if (touch) {
            const heights = await page.$$eval("button", (all) => all.filter((b) => b.offsetParent !== null)
              .map((b) => b.getBoundingClientRect().height));
            assert.ok(Math.min(...heights) >= fingerButton, `${size.name}: buttons ${Math.min(...heights)} px high`);
            assert.deepEqual(await unreachableButtons(page), [], size.name);
            const thickness = await topSliderThickness(page, entry);
            assert.ok(thickness >= fingerSlider, `${size.name}: sliders ${thickness} CSS px thick`);
          }
        }

        // Filling the box is the user's choice, and is taken back.
        await page.click("#fill");
        let shown = await settled(page, entry);
        assert.deepEqual(shown.css, shown.box);
        assert.equal(await page.$eval("#fill", (b) => b.getAttribute("aria-pressed")), "true");
        await page.click("#fill");
        shown = await settled(page, entry);
        assert.ok(hasShape(shown.css, entry), JSON.stringify(shown));

        const lines = await kit.buttonLines(page, entry.family === "lighting" ? "e" : "a");
        assert.match(lines[0], entry.family === "lighting" ? /^lightX = 0\.000000,/ : /^The amplitude = /);
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }
});
