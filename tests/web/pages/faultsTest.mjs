// What a class would hit: a lost WebGL context is said and "Start again"
// brings the demo back; a page on the tests' manual clock says why it stands
// still; without JavaScript the page's words stand at the top; a window
// smaller than the sliders' margins draws without a WebGL error; the pages
// carry their Content-Security-Policy and break none of it.

import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {pathToFileURL} from "node:url";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";
import {serveFolder} from "../kit.mjs";

const policy = "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; " +
  "style-src 'unsafe-inline'; img-src data: blob:; connect-src data:; base-uri 'none'; form-action 'none'";

// Whether the element shows: laid out, with a size, inside the viewport's width.
async function shows(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return e.offsetParent !== null && r.width > 0 && r.height > 0 ? {top: r.top, bottom: r.bottom} : null;
  });
}

describe("faults", () => {
  const session = kit.testBrowser();

  for (const entry of [kit.program("halvex"), kit.program("pivmar")]) {
    it(`${entry.name}: a lost WebGL context is said, can come back, and Start again goes on`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry));
      await kit.framesPass(page, 2);
      await page.evaluate(() => {
        const gl = document.getElementById("canvas").getContext("webgl");
        window.loser = gl.getExtension("WEBGL_lose_context");
        window.restored = new Promise((resolve) =>
          document.getElementById("canvas").addEventListener("webglcontextrestored", resolve));
        window.loser.loseContext();
      });
      await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
      assert.match(await page.$eval("#messageText", (p) => p.textContent),
                   /^The demo stopped: the browser took its drawing away .* Start it again to go on\.$/);
      assert.equal(await page.$eval("#restart", (b) => b.hidden), false);
      assert.equal(await page.evaluate(() => instance), null);
      // The browser gives a context back only to a page that asked to keep it.
      await page.evaluate(() => {
        window.loser.restoreContext();
        return Promise.race([window.restored, new Promise((_, no) => setTimeout(() => no(new Error("never restored")), 5000))]);
      });

      await page.click("#restart");
      const help = kit.helpText(entry);
      await page.waitForFunction((length) => document.getElementById("console").textContent.length >= length,
                                 {timeout: kit.deadlineMs}, help.length);
      assert.equal((await kit.consoleText(page)).slice(0, help.length), help);
      await page.waitForFunction(() => instance !== null, {timeout: kit.deadlineMs});
      await kit.framesPass(page, 3);
      // Drawn again: the top slider's groove across the top.
      const pixels = await kit.canvasPixels(page);
      assert.ok(kit.near(pixels.pixel(Math.floor(pixels.width / 4), 10), kit.grooveFace, 3),
                JSON.stringify(pixels.pixel(Math.floor(pixels.width / 4), 10)));
      assert.equal(await page.$eval("#message", (box) => box.hidden), true);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  const clocks = [
    {address: "?plomatClock=manual", notice: true},
    {address: "", notice: false},
  ];
  for (const {address, notice} of clocks) {
    it(`tremlin${address}: ${notice ? "a notice says the clock is a test's" : "no notice"}`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("tremlin")) + address);
      const shown = await shows(page, "#clockNotice");
      if (notice) {
        assert.ok(shown && shown.bottom <= 200, JSON.stringify(shown));
        assert.match(await page.$eval("#clockNotice", (p) => p.textContent),
                     /runs on a test's clock .* Open the page without it to see the demo run\.$/);
      } else {
        assert.equal(shown, null);
      }
      await page.close();
    });
  }

  it("without JavaScript every page says so at its top, with no empty panel", async () => {
    for (const entry of kit.programs) {
      const page = await session.browser.newPage();
      await page.setJavaScriptEnabled(false);
      await page.setViewport({width: 1366, height: 768});
      await page.goto(kit.fileUrl(entry));
      const words = await shows(page, ".noscript");
      assert.ok(words && words.top < 100, `${entry.name}: ${JSON.stringify(words)}`);
      assert.match(await page.$eval(".noscript", (p) => p.textContent), /please allow JavaScript/);
      for (const panel of ["#console", "#screen"]) assert.equal(await shows(page, panel), null, panel);
      await page.close();
    }
  });

  for (const entry of [kit.program("halvex"), kit.program("tremlin")]) {
    it(`${entry.name}: a canvas smaller than the sliders draws without a WebGL error`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry));
      const warnings = [];
      page.on("console", (message) => {
        if (/WebGL|GL_INVALID/.test(message.text())) warnings.push(message.text());
      });
      for (const side of [12, 3, 1]) {
        await page.evaluate((side) => Object.assign(document.getElementById("canvas").style,
                                                    {width: `${side}px`, height: `${side}px`}), side);
        await page.waitForFunction((side) => document.getElementById("canvas").width === side,
                                   {timeout: kit.deadlineMs}, side);
        await kit.framesPass(page, 3);
      }
      const lines = await kit.buttonLines(page, entry.family === "lighting" ? "e" : "a");
      assert.equal(lines.length, 1);
      assert.deepEqual(warnings, []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  it("every page carries the policy, and starting a page and a picture breaks none of it", async () => {
    for (const entry of kit.programs) {
      const html = readFileSync(kit.pagePath(entry), "utf8");
      const meta = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
      assert.equal(meta?.[1], policy, entry.name);
    }
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("fandor")), undefined, {
      prepare: (page) => page.evaluateOnNewDocument(() => {
        window.violations = [];
        document.addEventListener("securitypolicyviolation", (e) => window.violations.push(e.violatedDirective));
      }),
    });
    // A picture of one's own starts the picture module and a new program.
    await page.evaluate(() => { window.testFirst = instance; });
    await page.evaluate(async () => {
      const canvas = document.createElement("canvas");
      canvas.width = 64;
      canvas.height = 32;
      canvas.getContext("2d").fillRect(0, 0, 32, 32);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      const dropped = new DataTransfer();
      dropped.items.add(new File([blob], "square.png", {type: "image/png"}));
      document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: dropped, bubbles: true, cancelable: true}));
    });
    await page.waitForFunction(() => instance !== null && instance !== window.testFirst, {timeout: kit.deadlineMs});
    await kit.framesPass(page, 2);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // A lesson page runs no code of the WebAssembly kind and frames only the
  // pages beside it, opened from the disk as from a server.
  it("the lesson pages carry a policy of their own, which lets in their two halves", async () => {
    const lessonPolicy = "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; " +
      "frame-src 'self'; img-src data:; base-uri 'none'; form-action 'none'";
    const server = await serveFolder(kit.pagesDir);
    try {
      for (const pair of ["halvex-corvik", "tremlin-fandor"]) {
        const file = join(kit.pagesDir, `${pair}.html`);
        const meta = readFileSync(file, "utf8").match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
        assert.equal(meta?.[1], lessonPolicy, pair);
        for (const url of [pathToFileURL(file).href, server.url(`${pair}.html`)]) {
          const page = await kit.openPage(session.browser, url, undefined, {
            waitForStart: false,
            prepare: (page) => page.evaluateOnNewDocument(() => {
              window.violations = [];
              document.addEventListener("securitypolicyviolation", (e) => window.violations.push(e.violatedDirective));
            }),
          });
          await page.waitForFunction(() => bothRunning(), {timeout: kit.deadlineMs});
          assert.deepEqual(await page.evaluate(() => window.violations), [], url);
          assert.deepEqual(page.errors, []);
          await page.close();
        }
      }
    } finally {
      await server.close();
    }
  });
});
