// What the page tests share, on the web kit (../kit.mjs): the programs'
// facts, their key tables, and ways to drive and read a page (its console
// panel, its key buttons, touch, its canvas's pixels).
//
// Every test file is run as
//   node <file> <folder of the pages> [--engine chromium|firefox|webkit]
// and uses node:test; each starts its own browser and server and stops them
// at the end.

import {existsSync, readFileSync} from "node:fs";
import {join} from "node:path";
import {pathToFileURL} from "node:url";

import {canvasRgba, consoleText, deadlineMs, sourceDir, webPrograms} from "../kit.mjs";

export {canvasPoint, consoleText, deadlineMs, engine, lacking, launchBrowser, skipWithout, testBrowser}
  from "../kit.mjs";

export const pagesDir = process.argv[2];
// --makeraw PATH: the desktop's makeraw, for the tests that hold the pages
// against it.
export const makeraw = process.argv.includes("--makeraw")
  ? process.argv[process.argv.indexOf("--makeraw") + 1]
  : null;
if (!pagesDir) {
  throw new Error("usage: node <test>.mjs <folder of the pages>");
}
if (!existsSync(join(pagesDir, "halvex.html"))) {
  throw new Error(`no pages in ${pagesDir}: build the test build first (cmake --build), which makes them`);
}

// --- The programs ------------------------------------------------------------

// Each program's facts as the build writes them; the window's background
// is its family's.
const backgrounds = {lighting: [255, 255, 255], texture: [0, 0, 0]};
export const programs = webPrograms().map((entry) => ({...entry, background: backgrounds[entry.family]}));

export function program(name) {
  return programs.find((entry) => entry.name === name);
}

// What the program prints at start, byte for byte, as the desktop's tests
// hold it.
export function helpText(entry) {
  return readFileSync(entry.help, "utf8");
}

// The page's key table (web/page/keys-<name>.txt, else keys-<family>.txt):
// the key's name and what it does, as the buttons show them.
export function keyTable(entry) {
  for (const file of [`keys-${entry.name}.txt`, `keys-${entry.family}.txt`]) {
    let text;
    try {
      text = readFileSync(join(sourceDir, "web/page", file), "utf8");
    } catch {
      continue;
    }
    return text
      .split("\n")
      .filter((line) => line.trim() !== "")
      .map((line) => ({name: line.slice(0, line.indexOf("  ")), text: line}));
  }
  throw new Error(`no key table for ${entry.name}`);
}

export function pagePath(entry) {
  return join(pagesDir, `${entry.name}.html`);
}

export function fileUrl(entry) {
  return pathToFileURL(pagePath(entry)).href;
}

// --- A page ------------------------------------------------------------------

// Opens url in a new tab of the given size and waits until the program has
// printed its help text; page errors are collected in page.errors. Options:
// waitForStart false (do not wait), prepare(page) (before the page loads).
export async function openPage(browser, url, viewport = {width: 1280, height: 800}, options = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (options.prepare) await options.prepare(page);
  await page.goto(url);
  if (options.waitForStart !== false) {
    await page.waitForFunction(
      () => document.getElementById("console").textContent.includes("Tamsel Plomat"),
      {timeout: deadlineMs},
    );
  }
  return page;
}

export async function consoleLines(page) {
  return (await consoleText(page)).split("\n").slice(0, -1);
}

// Waits until the console panel holds more than count lines and returns
// the lines after the first count.
export async function linesAfter(page, count) {
  await page.waitForFunction(
    (count) => document.getElementById("console").textContent.split("\n").length - 1 > count,
    {timeout: deadlineMs},
    count,
  );
  return (await consoleLines(page)).slice(count);
}

// A CSS string of text, its quotes, backslashes and control characters escaped.
function cssString(text) {
  return `"${[...text].map((c) => (/["\\]/.test(c) ? `\\${c}` : c < " " ? `\\${c.charCodeAt(0).toString(16)} ` : c)).join("")}"`;
}

// Clicks the key button of key, as a finger or the mouse does.
export async function pressButton(page, key) {
  await page.click(`#keys button[data-key=${cssString(key)}]`);
}

// The canvas's pixels as the page shows them: [width, height, Uint8 RGBA].
export async function canvasPixels(page) {
  const {width, height, rgba} = await canvasRgba(page);
  const pixel = (x, y) => [...rgba.subarray(4 * (y * width + x), 4 * (y * width + x) + 3)];
  return {width, height, pixel};
}

export function near(colour, expected, tolerance = 8) {
  return colour.every((channel, i) => Math.abs(channel - expected[i]) <= tolerance);
}

// A finger on the page: start(point), move(point), end().
export async function touch(page) {
  return page.touch();
}

// The slider toolkit's colours (tarv/tarv.cpp), 8 bits a channel.
const level = (c) => Math.round(c * 255);
export const grooveFace = [0.475, 0.3, 0.3].map(level);

// Where the knob of a horizontal slider is along row y: the first and last
// pixel that is not the groove's face, between the groove's bevelled ends.
export function knobSpan(pixels, y, left, right) {
  const bevel = 4;
  let first = -1;
  let last = -1;
  for (let x = left + bevel; x <= right - bevel; x++) {
    if (!near(pixels.pixel(x, y), grooveFace)) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

// Waits until the program has drawn count more frames of its main window.
export async function framesPass(page, count) {
  const now = await page.evaluate(() => instance.plomatFrame());
  await page.waitForFunction((target) => instance !== null && instance.plomatFrame() >= target,
                             {timeout: deadlineMs}, now + count);
}

// Presses a key button and returns the lines printed in answer (at least one).
export async function buttonLines(page, key) {
  const count = (await consoleLines(page)).length;
  await pressButton(page, key);
  return linesAfter(page, count);
}

// Presses a key as the keyboard does, "Shift+Tab" with Shift held.
export async function pressKey(page, key) {
  const parts = key.split("+");
  const modifiers = parts.slice(0, -1);
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(parts.at(-1));
  for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}
