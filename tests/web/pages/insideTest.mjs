// "Inside the frame": the panel beside the console lists the GL calls of
// the last picture as the program made them. At pinned frames (the manual
// clock) the values it lists are those the wave, the sliders and the
// texture mode give, worked out by hand; it follows the running demo; its
// text can be copied. The Source tab beside it shows the program's files.

import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";
import {sourceDir} from "../kit.mjs";

const manual = "?plomatClock=manual";
const tickMs = 20;  // the demos' animation tick: frame N is drawn after N - 1 of them

// Opens a program's page on the manual clock with the panel open, at `frame`.
async function insideAt(session, name, frame, url = kit.fileUrl(kit.program(name))) {
  const page = await kit.openPage(session.browser, url + manual);
  await page.click("#insideTab");
  await page.evaluate((ms) => instance.plomatAdvance(ms), (frame - 1) * tickMs);
  await shown(page, frame);
  return page;
}

// Waits until the panel shows the picture of `frame`.
async function shown(page, frame) {
  await page.waitForFunction((text) => document.getElementById("insideFrame").textContent === text,
                             {timeout: kit.deadlineMs}, `frame ${frame}`);
}

// The main window's calls as the panel lists them, every fold opened by a
// click on its line, one after the other as a reader would.
async function mainWindowCalls(page) {
  const count = await page.$$eval("#insideCalls > details.block", (folds) => folds.length);
  for (let index = 0; index < count; index++) {
    const centre = await page.evaluate((index) => {
      const summary = document.querySelectorAll("#insideCalls > details.block > summary")[index];
      if (summary.parentNode.open) return null;
      summary.scrollIntoView({block: "center"});
      const box = summary.getBoundingClientRect();
      return {x: box.left + Math.min(40, box.width / 2), y: box.top + box.height / 2};
    }, index);
    if (centre === null) continue;
    await page.mouse.click(centre.x, centre.y);
    await page.waitForFunction((index) => {
      const fold = document.querySelectorAll("#insideCalls > details.block")[index];
      return fold.open && fold.querySelector(":scope > .call") !== null;
    }, {timeout: kit.deadlineMs}, index);
  }
  return page.$$eval("#insideCalls > .call, #insideCalls > details.block", (nodes) =>
    nodes.map((node) => node.classList.contains("call")
      ? {call: node.textContent}
      : {fold: node.querySelector("summary").textContent,
         calls: [...node.querySelectorAll(":scope > .call")].map((line) => line.textContent)}));
}

// The numbers of a call "name(a, b, c)".
function numbers(call) {
  return call.slice(call.indexOf("(") + 1, -1).split(", ").map(Number);
}

// Every vertex of the mesh's strips with the normal given before it.
function vertices(items) {
  const found = [];
  for (const item of items.filter((item) => item.fold?.startsWith("glBegin(GL_QUAD_STRIP)"))) {
    let normal = null;
    for (const call of item.calls) {
      if (call.startsWith("glNormal3f(")) normal = numbers(call);
      if (call.startsWith("glVertex3f(")) found.push({position: numbers(call), normal});
    }
  }
  return found;
}

function closeTo(actual, expected, tolerance) {
  return actual.length === expected.length &&
    actual.every((value, i) => Math.abs(value - expected[i]) <= tolerance);
}

// A vertex of the grid at (x, y), whichever strip sent it.
function at(list, x, y) {
  return list.filter((v) => Math.abs(v.position[0] - x) < 1e-6 && Math.abs(v.position[1] - y) < 1e-6);
}

describe("inside the frame", () => {
  const session = kit.testBrowser();

  it("corvik: twenty strips of 82 vertices, every normal 0, 0, 1", async () => {
    const page = await insideAt(session, "corvik", 26);
    const items = await mainWindowCalls(page);
    const strips = items.filter((item) => item.fold?.startsWith("glBegin(GL_QUAD_STRIP)"));
    assert.equal(strips.length, 20);
    for (const strip of strips) {
      assert.equal(strip.fold, "glBegin(GL_QUAD_STRIP) … glEnd(): 82 vertices");
    }
    const list = vertices(items);
    assert.equal(list.length, 1640);
    assert.deepEqual(list.filter((v) => !closeTo(v.normal, [0, 0, 1], 0)).slice(0, 3), []);
    // The heights are the wave's all the same: at t = 0.5, r = 1 is a trough.
    for (const v of at(list, 1, 0)) assert.ok(Math.abs(v.position[2] + 0.4) < 1e-6, JSON.stringify(v));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // z = amp sin(pi wl (t - r)), amp 0.4, wl 1; the normal is (-dz/dx, -dz/dy, 1)
  // made unit length. At frame 26, t = 25 ticks of 0.02 = 0.5:
  //   (0.5, 0): r = 0.5, the phase 0: z = 0, dz/dx = -0.4 pi cos 0 = -1.256637,
  //     length sqrt(1 + 1.579137) = 1.605969: (0.782479, 0, 0.622677);
  //   (-0.5, 0) mirrors it, and (0, 0.5) turns it by a right angle;
  //   (1, 0): the phase -pi/2, a trough: z = -0.4, its slope 0: (0, 0, 1).
  //   the corner (2, 1): r = sqrt 5 = 2.236068, the phase (0.5 - r) pi =
  //     -5.454018, whose sine is 0.737369 and cosine 0.675490: z = 0.294948,
  //     dz/dx = -0.4 pi 0.675490 2/sqrt 5 = -0.759231, dz/dy = -0.379616,
  //     length 1.311693: (0.578817, 0.289409, 0.762373).
  // At frame 51, t = 1.0: (0.5, 0) is on a crest, and (1, 0) has the slope
  //   that (0.5, 0) had at t = 0.5.
  const halvexCases = [
    {frame: 26, x: 0.5, y: 0, z: 0, normal: [0.782479, 0, 0.622677]},
    {frame: 26, x: -0.5, y: 0, z: 0, normal: [-0.782479, 0, 0.622677]},
    {frame: 26, x: 0, y: 0.5, z: 0, normal: [0, 0.782479, 0.622677]},
    {frame: 26, x: 1, y: 0, z: -0.4, normal: [0, 0, 1]},
    {frame: 26, x: 2, y: 1, z: 0.294948, normal: [0.578817, 0.289409, 0.762373]},
    {frame: 51, x: 0.5, y: 0, z: 0.4, normal: [0, 0, 1]},
    {frame: 51, x: 1, y: 0, z: 0, normal: [0.782479, 0, 0.622677]},
  ];
  for (const frame of [...new Set(halvexCases.map((c) => c.frame))]) {
    it(`halvex at frame ${frame}: the normals the wave's slope gives`, async () => {
      const page = await insideAt(session, "halvex", frame);
      const list = vertices(await mainWindowCalls(page));
      assert.equal(list.length, 1640);
      for (const c of halvexCases.filter((c) => c.frame === frame)) {
        const found = at(list, c.x, c.y);
        assert.ok(found.length > 0, `no vertex at ${c.x}, ${c.y}`);
        for (const v of found) {
          assert.ok(Math.abs(v.position[2] - c.z) < 1e-4, `${c.x}, ${c.y}: z ${v.position[2]}`);
          assert.ok(closeTo(v.normal, c.normal, 1e-4), `${c.x}, ${c.y}: normal ${v.normal}`);
        }
      }
      await page.close();
    });
  }

  // The listed position is the one the program holds: what its `e` prints,
  // after the knob is dragged to the right of the middle.
  it("halvex: a drag of the top slider moves the listed GL_POSITION", async () => {
    const page = await insideAt(session, "halvex", 3);
    const position = async () => {
      const calls = (await mainWindowCalls(page)).filter((item) =>
        item.call?.startsWith("glLightfv(GL_LIGHT0, GL_POSITION,"));
      assert.equal(calls.length, 1);
      return numbers(calls[0].call).slice(2);
    };
    assert.deepEqual(await position(), [0, 0, 10, 0]);

    const width = await page.$eval("#canvas", (canvas) => canvas.width);
    const by = 60;
    // Opening the folds scrolled the page to the panel: back to the demo.
    await page.$eval("#canvas", (canvas) => canvas.scrollIntoView({block: "nearest"}));
    const from = await kit.canvasPoint(page, Math.floor(width / 2), 10);
    const to = await kit.canvasPoint(page, Math.floor(width / 2) + by, 10);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, {steps: 4});
    await page.mouse.up();
    await framesDelivered(page);
    await page.evaluate((ms) => instance.plomatAdvance(ms), tickMs);
    await shown(page, 4);
    const [x, y, z, w] = await position();
    const count = (await kit.consoleLines(page)).length;
    await kit.pressKey(page, "e");
    await page.evaluate((ms) => instance.plomatAdvance(ms), tickMs);
    const printed = Number((await kit.linesAfter(page, count))[0].match(/^lightX = (\S+),/)[1]);
    assert.ok(x > 0, `lightX ${x}: the light moved right`);
    assert.ok(Math.abs(x - printed) < 1e-5, `listed lightX ${x}, printed ${printed}`);
    assert.deepEqual([y, z, w], [0, 10, 0]);
    await page.close();
  });

  for (const [name, mode] of [["tremlin", "GL_MODULATE"], ["fandor", "GL_DECAL"]]) {
    it(`${name} lists the texture mode ${mode}`, async () => {
      const page = await insideAt(session, name, 2);
      const calls = (await mainWindowCalls(page)).filter((item) => item.call?.startsWith("glTexEnv"));
      assert.deepEqual(calls.map((item) => item.call.replace(/^glTexEnv[fi]/, "glTexEnv")),
                       [`glTexEnv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, ${mode})`]);
      await page.close();
    });
  }

  // The picked vertex's rows in the panel, by name.
  async function pickedRows(page) {
    return page.$$eval("#insidePicked tr", (rows) =>
      Object.fromEntries(rows.map((row) => [row.dataset.name, row.cells[1].textContent])));
  }

  // Where a point of the scene lands on the canvas while the mesh faces the
  // camera: the camera 4 from the origin, the frustum's sides at +-1 at
  // distance 2, so x goes to 2x / (4 - z) in the viewport, which leaves the
  // sliders' 40 pixels at the left and the top.
  async function scenePixel(page, x, y, z) {
    const [width, height] = await page.$eval("#canvas", (canvas) => [canvas.width, canvas.height]);
    const across = (ndc, size) => ((ndc + 1) / 2) * size;
    return {x: 40 + across((2 * x) / (4 - z), width - 40), y: height - across((2 * y) / (4 - z), height - 40)};
  }

  async function clickCanvas(page, point) {
    const at = await kit.canvasPoint(page, Math.floor(point.x), Math.floor(point.y));
    await page.mouse.click(at.x, at.y);
  }

  // The mark's place over the canvas as canvas pixels from the top left.
  async function markPixel(page) {
    return page.$eval("#pickMark", (mark) => {
      const canvas = document.getElementById("canvas");
      return {x: (parseFloat(mark.style.left) / canvas.clientWidth) * canvas.width,
              y: (parseFloat(mark.style.top) / canvas.clientHeight) * canvas.height};
    });
  }

  // Lit, the front's ambient share is the gold's ambient times the light
  // model's 0.1 (the light adds none): 0.024725, 0.02245, 0.00645.
  it("halvex: a picked vertex, its lighting's parts and its pixel, followed as the wave moves", async () => {
    const page = await insideAt(session, "halvex", 26);
    await clickCanvas(page, await scenePixel(page, 0.5, 0, 0));
    await page.waitForSelector("#insidePicked table", {timeout: kit.deadlineMs});
    let rows = await pickedRows(page);
    assert.equal(rows.position, "0.500, 0.000, 0.000");
    assert.equal(rows.normal, "0.782, 0.000, 0.623");
    assert.equal(rows.ambient, "0.025, 0.022, 0.006");
    const [r, g, b] = rows["lit colour"].match(/\((\d+), (\d+), (\d+) of 255\)/).slice(1).map(Number);
    assert.match(rows["lit colour"], /front face$/);
    // The page drew that colour where the vertex is, within a step.
    const mark = await markPixel(page);
    const pixels = await kit.canvasPixels(page);
    const drawn = pixels.pixel(Math.floor(mark.x), Math.floor(mark.y));
    assert.ok(kit.near(drawn, [r, g, b], 2), `drawn ${drawn}, lit ${[r, g, b]}`);

    // 25 ticks on, t = 1: the same vertex on a crest, facing straight up.
    await page.evaluate((ms) => instance.plomatAdvance(ms), 25 * tickMs);
    await shown(page, 51);
    rows = await pickedRows(page);
    assert.equal(rows.position, "0.500, 0.000, 0.400");
    assert.equal(rows.normal, "0.000, 0.000, 1.000");
    const moved = await markPixel(page);
    const expected = await scenePixel(page, 0.5, 0, 0.4);
    assert.ok(Math.abs(moved.x - expected.x) < 1 && Math.abs(moved.y - expected.y) < 1,
              `mark at ${JSON.stringify(moved)}, vertex at ${JSON.stringify(expected)}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // corvik: every normal is the plane's, so the diffuse share is the same
  // everywhere: the light straight on, 0.5 of the gold's diffuse
  // 0.34615, 0.3143, 0.0903.
  it("corvik: two picked vertices, one normal and one diffuse share", async () => {
    const page = await insideAt(session, "corvik", 26);
    const positions = [];
    for (const [x, y] of [[-1.5, 0.5], [1, -0.5]]) {
      await clickCanvas(page, await scenePixel(page, x, y, 0));
      await page.waitForFunction((before) => {
        const cell = document.querySelector("#insidePicked tr[data-name=position]")?.cells[1];
        return cell !== undefined && cell.textContent !== before;
      }, {timeout: kit.deadlineMs}, positions.at(-1) ?? "");
      const rows = await pickedRows(page);
      positions.push(rows.position);
      assert.equal(rows.normal, "0.000, 0.000, 1.000");
      assert.equal(rows.diffuse, "0.173, 0.157, 0.045");
    }
    assert.notEqual(positions[0], positions[1]);
    await page.close();
  });

  it("follows the running demo, and the sliders' windows are there folded", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("halvex")));
    await page.click("#insideTab");
    const frameShown = () =>
      page.$eval("#insideFrame", (label) => Number(label.textContent.replace("frame ", "")));
    await page.waitForFunction(() => /^frame [1-9]/.test(document.getElementById("insideFrame").textContent),
                               {timeout: kit.deadlineMs});
    const first = await frameShown();
    await page.waitForFunction((first) => Number(document.getElementById("insideFrame").textContent
                                                   .replace("frame ", "")) > first,
                               {timeout: kit.deadlineMs}, first);
    const windows = await page.$$eval("#insideCalls > details.window > summary", (s) => s.map((e) => e.textContent));
    assert.equal(windows.length, 4, JSON.stringify(windows));
    for (const line of windows) assert.match(line, /^Sub-window [2-5]: \d+ calls$/);
    // Closed again, the console is back and the record stops.
    await page.click("#consoleTab");
    assert.equal(await page.$eval("#inside", (panel) => panel.hidden), true);
    assert.equal(await page.$eval("#console", (panel) => panel.hidden), false);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("inside the frame, copied", () => {
  const session = kit.testBrowser({serve: kit.pagesDir});

  it("Copy as text puts every call on the clipboard, the folds' indented", async () => {
    const page = await insideAt(session, "halvex", 5, session.server.url("halvex.html"));
    await page.click("#insideCopy");
    await page.waitForFunction(() => document.getElementById("insideCopy").textContent === "Copied",
                               {timeout: kit.deadlineMs});
    const text = await page.readClipboard();
    const lines = text.split("\n");
    assert.equal(lines[0], "Inside the frame: frame 5");
    assert.equal(lines[1], "// the main window");
    assert.ok(lines.includes("glMaterialfv(GL_FRONT, GL_SHININESS, 83.2)"));
    assert.ok(lines.includes("glLightfv(GL_LIGHT0, GL_POSITION, 0.0, 0.0, 10.0, 0.0)"));
    assert.ok(lines.includes("glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)"));
    const begin = lines.indexOf("glBegin(GL_QUAD_STRIP)");
    const end = lines.indexOf("glEnd()", begin);
    assert.equal(end - begin - 1, 2 * 82);
    assert.ok(lines.slice(begin + 1, end).every((line) => /^  gl(Normal3f|Vertex3f)\(/.test(line)));
    assert.equal(lines.filter((line) => /^\/\/ sub-window \d$/.test(line)).length, 4);
    await page.close();
  });
});

// Chromium hands input to the page with its next animation frame.
async function framesDelivered(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

describe("the source tab", () => {
  const session = kit.testBrowser();

  // The licence first, then the program's own files: its family's and the
  // slider toolkit's, never its sibling's.
  const cases = [
    {name: "halvex", has: ["lighting/halvex.cpp", "lighting/mesh.cpp", "lighting/lighting.h", "tarv/tarv.cpp"],
     hasNot: "lighting/corvik.cpp"},
    {name: "fandor", has: ["texture/fandor.cpp", "texture/app.cpp", "texture/texture.h", "tarv/tarv.h"],
     hasNot: "texture/tremlin.cpp"},
  ];
  for (const c of cases) {
    it(`${c.name}: every file as it is in the repository`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(kit.program(c.name)));
      await page.click("#sourceTab");
      const names = await page.$$eval("#source .sourceFiles button", (all) => all.map((b) => b.textContent));
      assert.equal(names[0], "LICENSE");
      for (const name of c.has) assert.ok(names.includes(name), `${name} not in ${names}`);
      assert.ok(!names.includes(c.hasNot), names.join());
      for (const [index, name] of names.entries()) {
        await page.click(`#source .sourceFiles button:nth-child(${index + 1})`);
        await page.waitForFunction((name) => document.getElementById("sourceLines").dataset.name === name,
                                   {timeout: kit.deadlineMs}, name);
        const lines = await page.$$eval("#sourceLines > div", (all) => all.map((line) => line.textContent));
        const file = readFileSync(join(sourceDir, name), "utf8");
        assert.equal(lines.join("\n") + "\n", file, name);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
