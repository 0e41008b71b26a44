// A browser without WebGL: every page says in plain words why the demo
// cannot run, instead of staying blank, and starts nothing.

import assert from "node:assert/strict";
import {after, before, describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

describe("without WebGL", () => {
  let browser;
  before(async () => {
    browser = await kit.launchBrowser(["--disable-webgl"]);
  });
  after(async () => {
    await browser?.close();
  });

  for (const entry of kit.programs) {
    it(`${entry.name} says it needs WebGL`, async () => {
      const page = await kit.openPage(browser, kit.fileUrl(entry), undefined, {waitForStart: false});
      await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
      const text = await page.$eval("#messageText", (p) => p.textContent);
      assert.match(text, /cannot run in this browser: it needs WebGL/);
      assert.equal(await page.$eval("#canvas", (canvas) => canvas.hidden), true);
      assert.equal(await kit.consoleText(page), "");
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
