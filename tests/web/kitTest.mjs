// The web kit's driver in the engine named by --engine, on a page of its
// own: what the page tests rely on arrives as a user's input would, and the
// page's errors reach page.errors (else every test's "no page errors" would
// hold in an engine whatever the page did).
//   node kitTest.mjs [--engine chromium|firefox|webkit]
import assert from "node:assert/strict";
import {mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {pathToFileURL} from "node:url";
import {after, before, describe, it} from "node:test";

import * as kit from "./kit.mjs";

// A page that notes every key and pointer event it is given.
const fixture = `<!doctype html>
<html><head><meta charset="utf-8"><title>kit fixture</title>
<style>body { margin: 0 } #pad { position: absolute; left: 10.5px; top: 20px; width: 200px; height: 100px; touch-action: none }</style>
</head><body><div id="pad"></div><button id="button" style="position: absolute; top: 200px">press</button>
<script>
  window.seen = [];
  document.addEventListener("keydown", (e) => seen.push("key " + e.key));
  for (const type of ["pointerdown", "pointermove", "pointerup"]) {
    document.getElementById("pad").addEventListener(type, (e) => seen.push(type + " " + e.pointerType + " " +
      Math.floor(e.clientX - 10.5) + "," + Math.floor(e.clientY - 20)));
  }
  document.getElementById("button").addEventListener("click", () => seen.push("click"));
  // A fault of the page's own script, after the call that asks for it.
  window.failLater = () => setTimeout(() => { throw new Error("late fault"); }, 0);
</script></body></html>
`;

// A page with another of its origin in an iframe, bordered and away from
// the top left; the inner page's button is below the iframe's fold. Both
// let inline scripts run and no script eval text, as the demos' pages do.
const policy = `<meta http-equiv="Content-Security-Policy" content="default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'">`;
const outer = `<!doctype html>
<html><head><meta charset="utf-8">${policy}<title>outer</title>
<style>body { margin: 0 } iframe { position: absolute; left: 50px; top: 70px; width: 300px; height: 200px; border: 3px solid }</style>
</head><body><iframe id="inner" src="inner.html"></iframe>
<button id="copy" style="position: absolute; top: 400px">copy</button>
<script>
  const seen = [];
  document.getElementById("copy").addEventListener("click", () =>
    navigator.clipboard.writeText("copied\\ntwo lines").then(() => seen.push("copied"), (e) => seen.push(String(e))));
</script></body></html>
`;
const inner = `<!doctype html>
<html><head><meta charset="utf-8">${policy}<title>inner</title></head>
<body style="margin: 0"><button id="far" style="position: absolute; left: 20px; top: 600px">far</button>
<script>
  // Named as the page's own names are, out of reach of window's properties.
  const clicks = [];
  document.getElementById("far").addEventListener("click", (e) => clicks.push(e.isTrusted ? "trusted" : "synthetic"));
</script></body></html>
`;

describe(`the kit in ${kit.engine}`, () => {
  const session = kit.testBrowser();
  let folder;
  let server;
  before(async () => {
    folder = mkdtempSync(join(tmpdir(), "plomat-kit-"));
    writeFileSync(join(folder, "fixture.html"), fixture);
    writeFileSync(join(folder, "outer.html"), outer);
    writeFileSync(join(folder, "inner.html"), inner);
    server = await kit.serveFolder(folder);
  });
  after(async () => {
    await server.close();
    rmSync(folder, {recursive: true, force: true});
  });

  async function open(url = server.url("fixture.html")) {
    const page = await session.browser.newPage();
    await page.setViewport({width: 800, height: 600});
    await page.goto(url);
    return page;
  }

  it("gives the page's size, its title, and the values of scripts", async () => {
    const page = await open();
    assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [800, 600]);
    assert.equal(await page.title(), "kit fixture");
    assert.deepEqual(await page.evaluate((a, b) => Promise.resolve({sum: a + b, none: undefined}), 2, 3),
                     {sum: 5});
    assert.equal(await page.$eval("#button", (button, suffix) => button.textContent + suffix, "!"), "press!");
    assert.deepEqual(await page.$$eval("div, button", (all) => all.map((e) => e.id)), ["pad", "button"]);
    await assert.rejects(page.evaluate(() => { throw new Error("thrown here"); }), /thrown here/);
    await assert.rejects(page.waitForFunction(() => false, {timeout: 200}), /waited 200 ms/);
    await page.close();
  });

  it("types and presses keys, clicks, and moves and presses the pointer on whole pixels", async () => {
    const page = await open();
    await page.mouse.move(10.5 + 30.5, 20 + 40.5);
    await page.mouse.down();
    await page.mouse.move(10.5 + 60.5, 20 + 40.5);
    await page.mouse.up();
    await page.keyboard.type("aZ");
    await page.keyboard.press("Escape");
    await page.click("#button");
    const seen = await page.waitForFunction(() => seen.includes("click") && seen, {timeout: kit.deadlineMs});
    assert.deepEqual(seen.filter((e) => !e.startsWith("pointermove")),
                     ["pointerdown mouse 30,40", "pointerup mouse 60,40", "key a", "key Z", "key Escape", "click"]);
    assert.ok(seen.includes("pointermove mouse 60,40"), seen.join("; "));
    await page.close();
  });

  it("moves the pointer in even steps", async () => {
    const page = await open();
    await page.mouse.move(10.5 + 10.5, 20 + 50.5);
    await page.mouse.move(10.5 + 90.5, 20 + 10.5, {steps: 4});
    const seen = await page.waitForFunction(() => seen.includes("pointermove mouse 90,10") && seen,
                                            {timeout: kit.deadlineMs});
    for (const point of ["30,40", "50,30", "70,20"]) assert.ok(seen.includes(`pointermove mouse ${point}`), seen.join("; "));
    await page.close();
  });

  it("runs script in an iframe's window and clicks in it as the pointer does", async () => {
    const page = await open(server.url("outer.html"));
    const frame = page.frame("inner");
    await frame.waitForFunction(() => document.readyState === "complete", {timeout: kit.deadlineMs});
    assert.deepEqual(await frame.evaluate((more) => [location.pathname, clicks.length + more], 1), ["/inner.html", 1]);
    assert.equal(await frame.$eval("#far", (button) => button.textContent), "far");
    await assert.rejects(frame.evaluate(() => { throw new Error("thrown inside"); }), /thrown inside/);
    await frame.click("#far");
    assert.deepEqual(await frame.waitForFunction(() => clicks.length > 0 && clicks, {timeout: kit.deadlineMs}),
                     ["trusted"]);
    await page.close();
  });

  it("reads back what the page put on the clipboard", async () => {
    const page = await open(server.url("outer.html"));
    await page.click("#copy");
    assert.deepEqual(await page.waitForFunction(() => seen.length > 0 && seen, {timeout: kit.deadlineMs}), ["copied"]);
    assert.equal(await page.readClipboard(), "copied\ntwo lines");
    await page.close();
  });

  // WebKit tells a page opened from the disk of no more than "Script error.".
  const ways = [
    {how: "from a server", url: () => server.url("fixture.html"), message: "late fault"},
    {how: "from the disk", url: () => pathToFileURL(join(folder, "fixture.html")).href,
     message: kit.engine === "webkit" ? "Script error." : "late fault"},
  ];
  for (const way of ways) {
    it(`hands the page's uncaught errors to page.errors, ${way.how}`, async () => {
      const page = await open(way.url());
      await page.evaluate(() => failLater());
      // Each call to the page gathers what it has thrown since.
      const deadline = Date.now() + kit.deadlineMs;
      while (!page.errors.some((message) => message.includes(way.message))) {
        assert.ok(Date.now() < deadline, JSON.stringify(page.errors));
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
      }
      await page.close();
    });
  }

  it("touches as a finger does", {skip: kit.lacking("touch")}, async () => {
    const page = await open();
    const finger = await page.touch();
    await finger.start({x: 10.5 + 5.5, y: 20 + 6.5});
    await finger.move({x: 10.5 + 25.5, y: 20 + 6.5});
    await finger.end();
    const seen = await page.waitForFunction(() => seen.some((e) => e.startsWith("pointerup")) && seen,
                                            {timeout: kit.deadlineMs});
    assert.equal(seen[0], "pointerdown touch 5,6");
    assert.ok(seen.includes("pointermove touch 25,6"), seen.join("; "));
    await page.close();
  });
});
