// The console panel as it fills: a printed line costs about the same with
// 20,000 lines above it as on an empty panel, and the panel follows the
// output while it is at its end and stays put while someone reads higher up.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

const batch = 500;     // lines a measurement prints
const filled = 20000;  // lines the panel holds at the end
const factor = 3;      // how much dearer a line may grow
const slackMs = 50;    // the frames waited for in each measurement
// One batch may meet a pause of the machine's (a collection, another
// process): the early stop takes only a console far dearer, and the end is
// judged by the cheapest of the last batches.
const farDearer = 20;
const pauseMs = 500;
const lastBatches = 5;

// Prints `lines` lines through the key button's path ('e' prints one) and
// waits until they show: the time it took, in milliseconds.
async function printMs(page, lines) {
  return page.evaluate(async (lines) => {
    const panel = document.getElementById("console");
    const before = panel.childNodes.length;
    const start = performance.now();
    for (let i = 0; i < lines; i++) instance.plomatTypeKey("e");
    while (panel.childNodes.length < before + lines) await new Promise(requestAnimationFrame);
    void panel.scrollHeight;  // laid out
    return performance.now() - start;
  }, lines);
}

async function scrollState(page) {
  return page.$eval("#console", (p) => ({top: p.scrollTop, end: p.scrollHeight - p.clientHeight}));
}

describe("the console panel", () => {
  const session = kit.testBrowser();

  it(`a line costs the same at ${filled} lines as at none`, async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("halvex")));
    await kit.pressButton(page, "s");  // the animation stopped: only the console works
    const times = [];
    const first = [];
    while (times.length * batch < filled) {
      const ms = await printMs(page, batch);
      times.push(ms);
      if (times.length <= 3) first.push(ms);
      const cheapest = Math.min(...first);
      // A console that grows dearer fails long before it is full.
      assert.ok(ms <= farDearer * cheapest + pauseMs,
                `${times.length * batch} lines: ${ms.toFixed(0)} ms a batch, at first ${cheapest.toFixed(0)}`);
    }
    const atStart = Math.min(...first);
    const atEnd = Math.min(...times.slice(-lastBatches));
    assert.ok(atEnd <= factor * atStart + slackMs, `${batch} lines: ${atStart.toFixed(0)} ms at first, ${atEnd.toFixed(0)} ms at the end`);
    const lines = await kit.consoleLines(page);
    assert.ok(lines.length >= filled, `${lines.length} lines`);
    assert.match(lines.at(-1), /^lightX = /);

    // At its end, it follows; scrolled up, it stays.
    let state = await scrollState(page);
    assert.ok(state.end - state.top < 2, JSON.stringify(state));
    await page.$eval("#console", (p) => { p.scrollTop = 1000; });
    await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
    await printMs(page, 10);
    state = await scrollState(page);
    assert.equal(state.top, 1000);
    await page.$eval("#console", (p) => { p.scrollTop = p.scrollHeight; });
    await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
    await printMs(page, 10);
    state = await scrollState(page);
    assert.ok(state.end - state.top < 2, JSON.stringify(state));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
