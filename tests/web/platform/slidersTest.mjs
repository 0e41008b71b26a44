// The sliders on a page, on the manual clock: a held press pages at 500 ms
// and then every 20 ms to the end of the track, keys typed over a slider
// reach the program, and after the canvas is resized every slider is whole.
// (A dragged knob is held against the desktop's by pixelsTest.mjs.)
import assert from "node:assert/strict";
import {test} from "node:test";

import * as kit from "./kit.mjs";

const {pages, program: name} = kit.options();
const {family, width, height, band} = kit.programs[name];
const lighting = family === "lighting";

const session = kit.testBrowser({serve: pages});

// The top slider's value as the program prints it: the light's x for the
// lighting demos ('e'); the textured ones print no angle, so their top
// slider is read from its knob's pixels.
async function topValue(page) {
  if (lighting) {
    const before = (await kit.consoleText(page)).length;
    await page.evaluate(() => instance.plomatTypeKey("e"));
    // Its line, whole: lines printed before it may reach the panel first.
    await page.waitForFunction((from) => /lightX = [^\n]*\n/.test(document.getElementById("console").textContent.slice(from)),
                               {timeout: kit.deadlineMs}, before);
    const text = (await kit.consoleText(page)).slice(before);
    return text.match(/lightX = (-?[0-9.]+)/)[1];
  }
  const picture = await kit.canvasPicture(page);
  return knobOf(picture, 10, width);
}

// Where a horizontal slider's knob is along row y: the first pixel of the
// row with the knob's raised face (0.575, 0.5, 0.5) or its lit face.
function knobOf(picture, y, length) {
  for (let x = 4; x < length - 4; x++) {
    const i = 3 * (y * picture.width + x);
    const [r, g, b] = picture.rgb.subarray(i, i + 3);
    if ((r === 147 || r === 185) && g === b && g > 120) return x;
  }
  return -1;
}

test(`${name}: a press held in the groove pages at 500 ms, then every 20 ms, to the end`, async () => {
  const page = await kit.openProgram(session.browser, session.server, name);
  const start = await topValue(page);
  // In the groove, right of the knob and away from it.
  await kit.pointAt(page, Math.floor(width * 0.9), 10);
  await page.mouse.down();
  await kit.eventsDelivered(page);
  await kit.advance(page, 0);
  const first = await topValue(page);
  assert.notEqual(first, start, "the press itself pages once");

  await kit.advance(page, 499);
  assert.equal(await topValue(page), first, "no second page before 500 ms");
  await kit.advance(page, 1);
  const second = await topValue(page);
  assert.notEqual(second, first, "the second page at 500 ms");
  await kit.advance(page, 19);
  assert.equal(await topValue(page), second, "no third page before 20 ms more");
  await kit.advance(page, 1);
  assert.notEqual(await topValue(page), second, "the third page 20 ms later");

  await kit.advance(page, 2000);
  const end = await topValue(page);
  if (lighting) assert.equal(end, "3.000000", "the knob at the end of the track");
  await page.mouse.up();
  await kit.eventsDelivered(page);
  await kit.advance(page, 1000);
  assert.equal(await topValue(page), end, "it stays there");
  assert.deepEqual(page.errors, []);
  await page.close();
});

test(`${name}: keys typed over a slider reach the program`, async () => {
  const page = await kit.openProgram(session.browser, session.server, name);
  const key = lighting ? "e" : "a";
  const line = lighting ? "lightX = 0.000000,  lightY = 0.000000,  lightZ = 10.000000" : "The amplitude = ";
  for (const [x, y] of [[Math.floor(width / 2), 5], [5, Math.floor(height / 2)]]) {
    await kit.pointAt(page, x, y);
    const before = (await kit.consoleText(page)).length;
    await page.keyboard.type(key);
    await kit.waitForConsole(page, line, before);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A slider is whole when along its middle, inside the groove's bevels from
// one end of its track to the other, every pixel is the groove's face
// (0.475, 0.3, 0.3) but for one knob, and its far bevel is not the scene's
// (the slider's very last pixel is its window's black).
const grooveFace = [121, 76, 76];
const knobLength = 43;
const bevel = 3;

function assertWhole(picture, label) {
  const background = lighting ? [255, 255, 255] : [0, 0, 0];
  const colour = (x, y) => [...picture.rgb.subarray(3 * (y * picture.width + x), 3 * (y * picture.width + x) + 3)];
  const same = (a, b) => a.every((c, k) => Math.abs(c - b[k]) <= kit.sliderStep);
  // {along: the track's pixels, from the first to the last}
  const tracks = [];
  const last = (size) => size - 2;  // a slider ends one pixel short of the far edge
  for (const y of lighting ? [10, 30] : [10]) {
    tracks.push({name: `row ${y}`, pixels: (i) => colour(i, y), first: 1, last: last(picture.width)});
  }
  for (const x of lighting ? [10, 30] : [10]) {
    tracks.push({name: `column ${x}`, pixels: (i) => colour(x, i), first: band, last: last(picture.height)});
  }
  for (const track of tracks) {
    let other = 0;
    for (let i = track.first + bevel; i <= track.last - bevel; i++) {
      if (!same(track.pixels(i), grooveFace)) other++;
    }
    assert.ok(other <= knobLength, `${label}: ${other} pixels along ${track.name} are not the groove's`);
    for (let i = track.last - bevel + 1; i < track.last; i++) {
      assert.ok(!same(track.pixels(i), background), `${label}: the scene at the end of ${track.name}`);
    }
  }
}

test(`${name}: after the canvas is resized every slider is whole`, async () => {
  const page = await kit.openProgram(session.browser, session.server, name);
  for (const [w, h] of [[width + 180, height + 100], [width - 200, height - 150], [width, height]]) {
    await page.$eval("#canvas", (canvas, w, h) => {
      canvas.style.width = `${w}px`;
      canvas.style.height = `${h}px`;
    }, w, h);
    await page.waitForFunction((w, h) => {
      const canvas = document.getElementById("canvas");
      return canvas.width === w && canvas.height === h;
    }, {timeout: kit.deadlineMs}, w, h);
    await kit.advance(page, kit.tickMs);
    const picture = await kit.canvasPicture(page);
    assertWhole(picture, `${w}x${h}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
