// A browser without WebGL, or without WebAssembly: every page says in plain
// words why the demo cannot run, at the top where it is seen, with the way
// out that fits (WebAssembly is missing in a recent browser too, when a
// setting or a policy turns its compiler off), and starts nothing.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

// The browser is launched with WebGL turned off; a browser without
// WebAssembly is one with it taken away before the page's scripts run.
const browsers = [
  {without: "WebGL", options: {webgl: false}, programs: kit.programs, advice: /hardware acceleration/},
  {without: "WebAssembly", options: {}, programs: [kit.program("tremlin")], advice: /a setting or a policy/,
   skip: kit.lacking("preload"),
   prepare: (page) => page.native.evaluateOnNewDocument(() => delete globalThis.WebAssembly)},
];

for (const {without, options, programs, prepare, skip, advice} of browsers) describe(`without ${without}`, {skip}, () => {
  const session = kit.testBrowser(options);

  for (const entry of programs) {
    it(`${entry.name} says it needs ${without}`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry), undefined, {waitForStart: false, prepare});
      await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
      const text = await page.$eval("#messageText", (p) => p.textContent);
      assert.match(text, new RegExp(`cannot run in this browser: it needs ${without}[ ,]`));
      assert.match(text, advice);
      // At the top, with no empty panel below or beside it.
      const top = await page.$eval("#message", (box) => box.getBoundingClientRect().top);
      assert.ok(top < 150, `the words stand ${top} px down`);
      for (const panel of ["#console", "#keys"]) {
        assert.equal(await page.$eval(panel, (e) => e.offsetParent), null, `${panel} shows`);
      }
      assert.equal(await page.$eval("#canvas", (canvas) => canvas.hidden), true);
      assert.equal(await kit.consoleText(page), "");
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
