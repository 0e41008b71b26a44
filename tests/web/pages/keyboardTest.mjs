// A keyboard alone: Tab and Shift+Tab walk the page, the demo's canvas
// and each of its sliders among the stops, and on out of it; a focused key
// button is pressed by Enter and by Space, each once; focus shows; keys
// typed with the canvas focused are the program's. Every slider is named by
// what it moves, moves by the arrows, Page Up and Down, Home and End as the
// program sees it move, and says where it stands, also after a drag by the
// pointer. The console reads as a log that is not spoken line by line.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

// What has the focus: the element's id, else its key, else its tag.
async function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return "body";
    if (e.getAttribute("role") === "slider") return `slider ${e.getAttribute("aria-label")}`;
    return e.id || (e.dataset.key !== undefined ? `key ${e.dataset.key}` : e.tagName.toLowerCase());
  });
}

// The stops Tab makes until the focus leaves the page (back on the body,
// as when it goes to the browser's own controls) or comes round again.
async function tabStops(page, key = "Tab") {
  const stops = [];
  for (let i = 0; i < 60; i++) {
    await kit.pressKey(page, key);
    const now = await focused(page);
    if (now === "body" || stops.includes(now)) {
      stops.push(now);
      break;
    }
    stops.push(now);
  }
  return stops;
}

// The sliders' controls as a screen reader is told of them.
async function sliderControls(page) {
  const all = await page.$$("[role=slider]");
  const seen = [];
  for (const control of all) {
    const node = await page.accessibility.snapshot({root: control});
    const [now, value] = await control.evaluate((c) => [c.getAttribute("aria-valuenow"),
                                                        c.getAttribute("aria-valuetext")]);
    seen.push({name: node.name, role: node.role, orientation: node.orientation ?? "horizontal",
               now: Number(now), value});
    await control.dispose();
  }
  return seen;
}

// The light's place as 'e' prints it.
async function light(page) {
  const [line] = await kit.buttonLines(page, "e");
  const match = line.match(/^lightX = (-?\d+\.\d+), {2}lightY = (-?\d+\.\d+),/);
  assert.ok(match, line);
  return {x: Number(match[1]), y: Number(match[2])};
}

// Presses keys on the slider control named so, and waits until its value
// shows the program's slider where it went.
async function onSlider(page, name, keys) {
  await page.focus(`[role=slider][aria-label="${name}"]`);
  for (const key of keys) await kit.pressKey(page, key);
  await kit.framesPass(page, 1);
  await page.waitForFunction((name) => {
    const control = document.querySelector(`[role=slider][aria-label="${name}"]`);
    const index = [...document.querySelectorAll("[role=slider]")].indexOf(control);
    const fraction = instance.plomatSliders()[index].fraction;
    return control.getAttribute("aria-valuenow") === String(Math.round(fraction * 100));
  }, {timeout: kit.deadlineMs}, name);
  return (await sliderControls(page)).find((control) => control.name === name);
}

const printsOn = {lighting: {key: "e", line: /^lightX = /}, texture: {key: "a", line: /^The amplitude = /}};

describe("keyboard", () => {
  const session = kit.testBrowser();

  for (const entry of [kit.program("halvex"), kit.program("tremlin")]) {
    it(`${entry.name}: Tab reaches every control, the canvas too, and leaves the page`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry));
      const stops = await tabStops(page);
      const keys = kit.keyTable(entry).map((row) => `key ${row.name === "Esc" ? "\x1b" : row.name}`);
      const sliders = (await sliderControls(page)).map((control) => `slider ${control.name}`);
      assert.equal(sliders.length, entry.family === "lighting" ? 4 : 2);
      const wanted = ["fill", "canvas", ...sliders, ...(entry.family === "texture" ? ["choosePicture"] : []),
                      ...keys, "consoleTab", "insideTab", "sourceTab", "savePicture", "record",
                      "console"];
      const walked = (stops, order) => {
        assert.deepEqual(stops.slice(0, -1), order);
        assert.ok(["body", order[0]].includes(stops.at(-1)), `then ${stops.at(-1)}`);
      };
      walked(stops, wanted);
      // Shift+Tab walks back the same way from the end.
      walked(await tabStops(page, "Shift+Tab"), [...wanted].reverse());

      const canvas = await page.$("#canvas");
      const named = await page.accessibility.snapshot({root: canvas});
      assert.equal(named.role, "application");
      assert.match(named.name, new RegExp(`^${entry.name}, the demo: its keys act here`));
      await canvas.dispose();
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  it("halvex: Enter and Space press a focused key button once each; keys typed on the canvas act", async () => {
    const entry = kit.program("halvex");
    const {key, line} = printsOn.lighting;
    const page = await kit.openPage(session.browser, kit.fileUrl(entry));
    for (const press of ["Enter", "Space"]) {
      await page.focus(`#keys button[data-key="${key}"]`);
      const count = (await kit.consoleLines(page)).length;
      await kit.pressKey(page, press);
      const lines = await kit.linesAfter(page, count);
      assert.equal(lines.length, 1, `${press}: ${JSON.stringify(lines)}`);
      assert.match(lines[0], line, press);
      // Shown as the keyboard's focus.
      const outline = await page.$eval(":focus", (b) => [getComputedStyle(b).outlineStyle,
                                                         parseFloat(getComputedStyle(b).outlineWidth)]);
      assert.ok(outline[0] !== "none" && outline[1] >= 2, `${press}: outline ${outline}`);
    }

    await page.focus("#fill");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "canvas");
    const outline = await page.$eval("#canvas", (c) => getComputedStyle(c).outlineStyle);
    assert.notEqual(outline, "none");
    const count = (await kit.consoleLines(page)).length;
    await page.keyboard.type(key);
    assert.match((await kit.linesAfter(page, count))[0], line);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("halvex: each slider moves from the keyboard as the program sees it, and says where it stands", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("halvex")));
    const controls = await sliderControls(page);
    assert.deepEqual(controls.map((c) => [c.role, c.orientation, c.now, c.value]),
                     [["slider", "horizontal", 50, "50 %"], ["slider", "horizontal", 50, "50 %"],
                      ["slider", "vertical", 50, "50 %"], ["slider", "vertical", 50, "50 %"]]);
    assert.equal(new Set(controls.map((c) => c.name)).size, 4);
    const across = "the light, left to right";
    const upAndDown = "the light, down and up";
    assert.deepEqual(controls.map((c) => c.name).filter((n) => n === across || n === upAndDown), [across, upAndDown]);

    // The light's whole range, from the keyboard, as the program has it.
    const ends = [
      {name: across, key: "End", now: 100, light: {x: 3, y: 0}},
      {name: across, key: "Home", now: 0, light: {x: -3, y: 0}},
      {name: upAndDown, key: "End", now: 100, light: {x: -3, y: 3}},
      {name: upAndDown, key: "Home", now: 0, light: {x: -3, y: -3}},
    ];
    for (const {name, key, now, light: expected} of ends) {
      const control = await onSlider(page, name, [key]);
      assert.equal(control.now, now, `${name} ${key}`);
      assert.equal(control.value, `${now} %`);
      assert.deepEqual(await light(page), expected, `${name} ${key}`);
    }
    // A page is a step of some per cent, an arrow a smaller one; down and
    // left come back alike.
    const paged = await onSlider(page, across, ["PageUp"]);
    assert.ok(paged.now >= 2 && paged.now <= 10, JSON.stringify(paged));
    const arrowed = await onSlider(page, across, ["ArrowRight", "ArrowRight"]);
    assert.ok(arrowed.now > paged.now && arrowed.now <= paged.now + 4, JSON.stringify(arrowed));
    assert.ok((await light(page)).x > -3 + 6 * paged.now / 100 - 0.1);
    assert.equal((await onSlider(page, across, ["ArrowLeft", "ArrowLeft", "PageDown"])).now, 0);
    assert.equal((await light(page)).x, -3);
    const up = await onSlider(page, upAndDown, ["ArrowUp", "PageUp"]);
    assert.ok(up.now > 2 && up.now < 12, JSON.stringify(up));
    assert.equal((await onSlider(page, upAndDown, ["ArrowDown", "PageDown"])).now, 0);

    // Dragged by the pointer, the control says where it went.
    await kit.framesPass(page, 2);
    const pixels = await kit.canvasPixels(page);
    const {first, last} = kit.knobSpan(pixels, 10, 1, pixels.width - 2);
    const start = await kit.canvasPoint(page, (first + last) / 2, 10);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x + 200, start.y, {steps: 10});
    await page.mouse.up();
    const x = (await light(page)).x;
    await page.waitForFunction((name, percent) =>
      document.querySelector(`[role=slider][aria-label="${name}"]`).getAttribute("aria-valuenow") === percent,
    {timeout: kit.deadlineMs}, across, String(Math.round((x + 3) / 6 * 100)));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("tremlin: its two sliders turn the surface from the keyboard", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("tremlin")));
    const controls = await sliderControls(page);
    assert.deepEqual(controls.map((c) => [c.orientation, c.now]), [["horizontal", 0], ["vertical", 0]]);
    for (const control of controls) {
      assert.equal((await onSlider(page, control.name, ["End"])).now, 100);
      assert.ok((await onSlider(page, control.name, ["Home", "PageUp"])).now > 0);
      // A key typed on a slider's control is the program's, as over a slider.
      const count = (await kit.consoleLines(page)).length;
      await page.keyboard.type("a");
      assert.match((await kit.linesAfter(page, count))[0], /^The amplitude = /);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("the console is a log, read when asked, not spoken line by line", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("corvik")));
    const panel = await page.$("#console");
    const seen = await page.accessibility.snapshot({root: panel});
    assert.equal(seen.role, "log");
    assert.match(seen.name, /console/);
    assert.equal(await page.$eval("#console", (p) => p.getAttribute("aria-live")), "off");
    await panel.dispose();
    await page.close();
  });
});
