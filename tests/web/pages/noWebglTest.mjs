// A browser without WebGL, or without WebAssembly: every page says in plain
// words why the demo cannot run, instead of staying blank, and starts nothing.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

// The browser is launched with WebGL turned off; a browser without
// WebAssembly is one with it taken away before the page's scripts run.
const browsers = [
  {without: "WebGL", options: {webgl: false}, programs: kit.programs},
  {without: "WebAssembly", options: {}, programs: [kit.program("tremlin")], skip: kit.lacking("preload"),
   prepare: (page) => page.native.evaluateOnNewDocument(() => delete globalThis.WebAssembly)},
];

for (const {without, options, programs, prepare, skip} of browsers) describe(`without ${without}`, {skip}, () => {
  const session = kit.testBrowser(options);

  for (const entry of programs) {
    it(`${entry.name} says it needs ${without}`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry), undefined, {waitForStart: false, prepare});
      await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
      const text = await page.$eval("#messageText", (p) => p.textContent);
      assert.match(text, new RegExp(`cannot run in this browser: it needs ${without}[ ,]`));
      assert.equal(await page.$eval("#canvas", (canvas) => canvas.hidden), true);
      assert.equal(await kit.consoleText(page), "");
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
