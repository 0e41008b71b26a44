// What the web platform's tests share: the engine's browser (../kit.mjs),
// a static server of the pages, a program's page on the
// manual clock at its desktop window's size, input at pinned frames as the
// shot tool gives it on the desktop, the canvas's pixels, the desktop's
// pictures (PNG) and the comparison of the two.
//
// Every test file runs as
//   node <file> --pages <folder of the pages> [--shot <shot tool>] --program <name>
//        [--engine chromium|firefox|webkit]
// and uses node:test; testBrowser starts its browser and server and stops
// them at the end.

import {execFile} from "node:child_process";
import {existsSync, mkdtempSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {inflateSync} from "node:zlib";

import {canvasPoint, canvasRgba, deadlineMs, engine, webPrograms} from "../kit.mjs";

export {consoleText, deadlineMs, engine, launchBrowser, serveFolder, testBrowser} from "../kit.mjs";

// --- The command line ----------------------------------------------------------

export function options() {
  const result = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i + 1 < argv.length; i += 2) {
    result[argv[i].replace(/^--/, "")] = argv[i + 1];
  }
  if (!result.pages || !result.program) {
    throw new Error("usage: node <test>.mjs --pages <folder> [--shot <tool>] --program <name>");
  }
  const page = join(result.pages, `${result.program}.html`);
  if (!existsSync(page)) {
    throw new Error(`${page} is missing: build the test build first (cmake --build), which makes the pages`);
  }
  return result;
}

// --- The programs, as their desktop windows are -----------------------------------

// Each program's facts as the build writes them (its sliders' bands too).
export const programs = Object.fromEntries(webPrograms().map((entry) => [entry.name, entry]));

// --- A program's page -----------------------------------------------------------------

// Opens the program's page on the manual clock, its canvas at the desktop
// window's size, and waits for the program's reshape to that size. Page
// errors gather in page.errors.
export async function openProgram(browser, server, name, {manualClock = true} = {}) {
  const {width, height} = programs[name];
  const page = await browser.newPage();
  await page.setViewport({width: width + 600, height: height + 300});
  await page.goto(server.url(`${name}.html${manualClock ? "?plomatClock=manual" : ""}`));
  await page.waitForFunction(() => typeof instance !== "undefined" && instance !== null,
                             {timeout: deadlineMs});
  // The page fits its canvas to its box again whenever the box changes, as
  // its notices and controls come in after the start: the size is set again
  // until the canvas has it.
  await page.waitForFunction(
    (width, height) => {
      const canvas = document.getElementById("canvas");
      if (canvas.style.width !== `${width}px` || canvas.style.height !== `${height}px`) {
        Object.assign(canvas.style, {width: `${width}px`, height: `${height}px`, flex: "none",
                                     maxWidth: "none", maxHeight: "none", minWidth: "0", minHeight: "0"});
      }
      return canvas.width === width && canvas.height === height;
    },
    {timeout: deadlineMs}, width, height);
  if (manualClock) await advance(page, 0);  // the reshape to that size
  return page;
}

// Waits until the console holds text after its first `from` characters.
export async function waitForConsole(page, text, from = 0) {
  await page.waitForFunction(
    (text, from) => document.getElementById("console").textContent.slice(from).includes(text),
    {timeout: deadlineMs}, text, from);
}

export async function advance(page, ms) {
  await page.evaluate((ms) => instance.plomatAdvance(ms), ms);
}

// A browser hands moves to the page with its next animation frame: after
// one, the page has had every event sent before it.
export async function eventsDelivered(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

export async function pointAt(page, x, y) {
  const point = await canvasPoint(page, x, y);
  await page.mouse.move(point.x, point.y);
  await eventsDelivered(page);
}

// --- Frames as the shot tool makes them ---------------------------------------------------

// A run: keys typed at frame 1 with the pointer on the scene, drags
// {from, to, x0, y0, x1, y1} pressed at frame `from` and released at `to`,
// one step a frame; frame N shows the state after N - 1 ticks of 20 ms.
export const tickMs = 20;

export async function inputAt(page, name, frame, {keys = "", drags = []}) {
  let dragging = false;
  for (const drag of drags) {
    if (frame < drag.from || frame > drag.to) continue;
    dragging = true;
    const along = (frame - drag.from) / (drag.to - drag.from);
    await pointAt(page, Math.floor(drag.x0 + along * (drag.x1 - drag.x0) + 0.5),
                  Math.floor(drag.y0 + along * (drag.y1 - drag.y0) + 0.5));
    if (frame === drag.from) await page.mouse.down();
    if (frame === drag.to) await page.mouse.up();
    await eventsDelivered(page);
  }
  if (frame === 1 && keys) {
    const {width, height} = programs[name];
    if (!dragging) await pointAt(page, Math.floor(width * 3 / 4), Math.floor(height * 3 / 4));
    for (const key of keys) await page.keyboard.type(key);
  }
}

export async function runToFrame(page, name, frame, input = {}) {
  for (let f = 1; f < frame; f++) {
    await inputAt(page, name, f, input);
    await advance(page, tickMs);
  }
}

// The shot tool's arguments for the same run.
export function shotArguments(name, frame, {keys = "", drags = []}) {
  const args = ["--program", name, "--frame", String(frame)];
  if (keys) args.push("--keys", keys);
  for (const d of drags) args.push("--drag", `${d.from}:${d.to}:${d.x0},${d.y0}:${d.x1},${d.y1}`);
  return args;
}

// --- Pictures ----------------------------------------------------------------------------

// {width, height, rgb}: the canvas as the page shows it.
export async function canvasPicture(page) {
  const {width, height, rgba} = await canvasRgba(page);
  return {width, height, rgb: rgbOf(rgba, width * height)};
}

// The red, green and blue of `count` RGBA pixels.
function rgbOf(rgba, count) {
  const rgb = Buffer.alloc(count * 3);
  for (let p = 0; p < count; p++) rgba.copy(rgb, p * 3, p * 4, p * 4 + 3);
  return rgb;
}

// An 8-bit RGB or RGBA PNG, not interlaced (what the shot tool writes).
export function readPng(path) {
  const file = readFileSync(path);
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const chunks = [];
  while (offset < file.length) {
    const length = file.readUInt32BE(offset);
    const type = file.toString("latin1", offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) {
        throw new Error(`${path}: not an 8-bit RGB or RGBA picture without interlacing`);
      }
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === "IDAT") {
      chunks.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  return {width, height, rgb: channels === 3 ? out : rgbOf(out, width * height)};
}

// The colour step a slider may be off the desktop's in the engine: WebKit
// draws the groove's face (0.475, 0.3, 0.3) one step greener and bluer
// (121, 77, 77 against 121, 76, 76).
export const sliderStep = engine === "webkit" ? 1 : 0;

// The pixels of a region {x, y, width, height} (from the top left) whose
// colour differs between two pictures of one size by more than `step` in a
// channel; and the first of them. A step of 1 lets pass the last bit of a
// lit colour, which single-precision lighting rounds either way.
export function differences(a, b, region, step = 0) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`pictures of ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let count = 0;
  let first = null;
  for (let y = region.y; y < region.y + region.height; y++) {
    for (let x = region.x; x < region.x + region.width; x++) {
      const i = 3 * (y * a.width + x);
      if (Math.abs(a.rgb[i] - b.rgb[i]) > step || Math.abs(a.rgb[i + 1] - b.rgb[i + 1]) > step ||
          Math.abs(a.rgb[i + 2] - b.rgb[i + 2]) > step) {
        if (!first) first = {x, y, page: [...a.rgb.subarray(i, i + 3)], desktop: [...b.rgb.subarray(i, i + 3)]};
        count++;
      }
    }
  }
  return {count, first};
}

// The desktop's picture of the same run, by the shot tool on Xvfb.
export async function desktopPicture(shot, name, frame, input) {
  const folder = mkdtempSync(join(tmpdir(), "plomatWeb"));
  const file = join(folder, "frame.png");
  try {
    await new Promise((resolve, reject) => {
      execFile(shot, [...shotArguments(name, frame, input), "--picture", file], {timeout: 120000},
               (error, stdout, stderr) => (error ? reject(new Error(`shot failed: ${stderr}`)) : resolve()));
    });
    return readPng(file);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}
