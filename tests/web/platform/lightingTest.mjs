// The vertex shader lights as the CPU's rule does: lightingProbe.cpp draws
// lit points and triangles, each case a light, a material, a vertex and a
// normal (directional and positional lights, attenuation, local viewer,
// emission and ambient, two lights with one off between them, a turned and
// a scaled modelview, both sides of a two-sided light and the back of a
// one-sided one), and prints the colour web::litColour gives for it; each
// case's pixel on the canvas must be that colour to within rounding.
//
//     node lightingTest.mjs --probe <folder of lightingProbe.js and .wasm>

import assert from "node:assert/strict";
import {copyFileSync, existsSync, mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, test} from "node:test";

import {canvasRgba, deadlineMs, testBrowser} from "../kit.mjs";

const probeAt = process.argv[process.argv.indexOf("--probe") + 1];
if (!probeAt || !existsSync(join(probeAt, "lightingProbe.js"))) {
  throw new Error(`${probeAt}/lightingProbe.js is missing: make it with scripts/webPackage.sh`);
}

// The probe's module on a page of its own, served from a folder of the test's.
const folder = mkdtempSync(join(tmpdir(), "plomat-lighting-"));
for (const file of ["lightingProbe.js", "lightingProbe.wasm"]) copyFileSync(join(probeAt, file), join(folder, file));
writeFileSync(join(folder, "probe.html"), `<!doctype html>
<canvas id="canvas" style="width: 240px; height: 40px"></canvas>
<script src="lightingProbe.js"></script>
<script>
window.lines = [];
lightingProbe = plomatProgram({canvas: document.getElementById("canvas"),
                               print: (line) => lines.push(line), printErr: (line) => lines.push(line)});
</script>`);
after(() => rmSync(folder, {recursive: true, force: true}));

const session = testBrowser({serve: folder});

// One step of an 8-bit channel, and the rounding either side of it.
const tolerance = 1.5;

test("the shader's lit colours are the CPU rule's", async () => {
  const page = await session.browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(session.server.url("probe.html"));
  await page.waitForFunction(() => window.lines.includes("probe done"), {timeout: deadlineMs});
  const lines = await page.evaluate(() => window.lines);
  const cases = [];
  for (const line of lines) {
    const match = /^probe (.+) (\d+) (\d+) ([\d.]+) ([\d.]+) ([\d.]+)$/.exec(line);
    if (match && !cases.some((c) => c.name === match[1])) {
      cases.push({name: match[1], x: Number(match[2]), y: Number(match[3]),
                  expected: match.slice(4, 7).map((v) => Number(v) * 255)});
    }
  }
  assert.equal(cases.length, 11, `the probe printed: ${lines.join(" | ")}`);
  // The canvas may yet take its size from the page after the first
  // picture, which loses it until the probe draws again: read until it
  // shows the probe's picture, or the deadline has passed.
  const deadline = Date.now() + deadlineMs;
  let mismatches;
  for (;;) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
    const {width, height, rgba} = await canvasRgba(page);
    mismatches = width === 240 && height === 40 ? [] : [`the canvas is ${width} x ${height}, not 240 x 40`];
    for (const c of mismatches.length > 0 ? [] : cases) {
      const at = ((height - 1 - c.y) * width + c.x) * 4;
      const seen = [rgba[at], rgba[at + 1], rgba[at + 2]];
      if (seen.some((v, k) => Math.abs(v - c.expected[k]) > tolerance)) {
        mismatches.push(`${c.name}: drawn ${seen.join(", ")}, CPU ${c.expected.map((v) => v.toFixed(1)).join(", ")}`);
      }
    }
    if (mismatches.length === 0 || Date.now() > deadline) break;
  }
  assert.deepEqual(mismatches, []);
  assert.deepEqual(errors, []);
  await page.close();
});
