// A keyboard alone: Tab and Shift+Tab walk the page, the demo's canvas
// among its stops with a name that says what it is, and on out of it; a
// focused key button is pressed by Enter and by Space, each once; focus
// shows; keys typed with the canvas focused are the program's. The console
// reads as a log that is not spoken line by line.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

// What has the focus: the element's id, else its key, else its tag.
async function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return "body";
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

const printsOn = {lighting: {key: "e", line: /^lightX = /}, texture: {key: "a", line: /^The amplitude = /}};

describe("keyboard", () => {
  const session = kit.testBrowser();

  for (const entry of [kit.program("halvex"), kit.program("tremlin")]) {
    it(`${entry.name}: Tab reaches every control, the canvas too, and leaves the page`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry));
      const stops = await tabStops(page);
      const keys = kit.keyTable(entry).map((row) => `key ${row.name === "Esc" ? "\x1b" : row.name}`);
      const wanted = ["fill", "canvas", ...(entry.family === "texture" ? ["choosePicture"] : []), ...keys, "console"];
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
