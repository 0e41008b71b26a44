// A picture of one's own in the textured demos: the four-quadrant test
// picture, chosen through the page's button as a PNG, stands upright on the
// flat surface, each colour in its quadrant; a file that is not a picture
// gets a message, and the demo goes on with the picture it has.

import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, before, describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

// The quadrants as the picture is seen upright (tests/e2e/testPicture.h).
const topLeft = [0, 0, 255];
const topRight = [255, 255, 0];
const bottomLeft = [255, 0, 0];
const bottomRight = [0, 255, 0];
const black = [0, 0, 0];

// A PNG of the test picture, made by the browser's own encoder.
async function quadrantsPng(page) {
  const url = await page.evaluate(
    (quadrants) => {
      const canvas = document.createElement("canvas");
      canvas.width = 1024;
      canvas.height = 512;
      const context = canvas.getContext("2d");
      for (const [x, y, colour] of quadrants) {
        context.fillStyle = `rgb(${colour.join(",")})`;
        context.fillRect(x, y, 512, 256);
      }
      return canvas.toDataURL("image/png");
    },
    [[0, 0, topLeft], [512, 0, topRight], [0, 256, bottomLeft], [512, 256, bottomRight]],
  );
  return Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
}

async function choosePicture(page, path) {
  await page.chooseFile("#choosePicture", "#pictureFile", path);
}

// Steps the amplitude down with the A button until it prints as zero.
async function flatten(page) {
  for (let press = 0; press < 100; press++) {
    const line = (await kit.buttonLines(page, "A")).at(-1);
    if (line === "The amplitude = 0.000000" || line === "The amplitude = -0.000000") return;
    assert.match(line, /^The amplitude = /);
  }
  assert.fail("the amplitude never printed as zero");
}

// The middle of each quadrant of the flat, unturned surface, which covers
// the middle half of the canvas both ways, and the black beside it.
async function showsQuadrants(page) {
  const pixels = await kit.canvasPixels(page);
  const at = (fx, fy) => pixels.pixel(Math.floor(fx * pixels.width), Math.floor(fy * pixels.height));
  const seen = [at(0.375, 0.375), at(0.625, 0.375), at(0.375, 0.625), at(0.625, 0.625), at(0.125, 0.5)];
  const wanted = [topLeft, topRight, bottomLeft, bottomRight, black];
  return {ok: seen.every((colour, i) => kit.near(colour, wanted[i])), seen};
}

// An opaque picture of an odd size with smooth and sharp changes: stretched
// both ways, every filter tap counts.
async function gradientPng(page) {
  const url = await page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = 333;
    canvas.height = 211;
    const context = canvas.getContext("2d");
    const image = context.createImageData(333, 211);
    for (let y = 0; y < 211; y++) {
      for (let x = 0; x < 333; x++) {
        const i = 4 * (y * 333 + x);
        image.data.set([x % 256, (y * 3) % 256, (x * y) % 7 === 0 ? 255 : 40, 255], i);
      }
    }
    context.putImageData(image, 0, 0);
    return canvas.toDataURL("image/png");
  });
  return Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
}

describe("the page's earth.raw is makeraw's", {skip: kit.makeraw ? false : "no --makeraw given"}, () => {
  it("a PNG becomes the same 1,572,864 bytes in the page as with makeraw", async () => {
    const browser = await kit.launchBrowser();
    const folder = mkdtempSync(join(tmpdir(), "plomat-pages-"));
    try {
      const page = await kit.openPage(browser, kit.fileUrl(kit.program("tremlin")));
      const png = await gradientPng(page);
      writeFileSync(join(folder, "picture.png"), png);
      const made = spawnSync(kit.makeraw, [join(folder, "picture.png"), join(folder, "earth.raw")],
                             {encoding: "utf8"});
      assert.equal(made.status, 0, made.stderr);
      const inPage = await page.evaluate(async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const raw = await rawFromPicture(await decodePicture(bytes));
        let text = "";
        for (let i = 0; i < raw.length; i += 0x8000) text += String.fromCharCode(...raw.subarray(i, i + 0x8000));
        return btoa(text);
      }, png.toString("base64"));
      const expected = readFileSync(join(folder, "earth.raw"));
      const actual = Buffer.from(inPage, "base64");
      assert.equal(actual.length, expected.length);
      assert.ok(actual.equals(expected), "the page's raw image differs from makeraw's");
      await page.close();
    } finally {
      await browser.close();
      rmSync(folder, {recursive: true, force: true});
    }
  });
});

describe("own picture", () => {
  const session = kit.testBrowser();
  let folder;
  before(() => {
    folder = mkdtempSync(join(tmpdir(), "plomat-pages-"));
    writeFileSync(join(folder, "notes.txt"), "not a picture\n");
  });
  after(() => {
    rmSync(folder, {recursive: true, force: true});
  });

  for (const entry of kit.programs.filter((p) => p.family === "texture")) {
    it(`${entry.name}: the test picture stands upright, a text file changes nothing`, async () => {
      const page = await kit.openPage(session.browser, kit.fileUrl(entry));
      const png = join(folder, `${entry.name}-quadrants.png`);
      writeFileSync(png, await quadrantsPng(page));

      await page.evaluate(() => { window.testFirst = instance; });
      await choosePicture(page, png);
      // A new program, started on the picture: its console begins anew.
      await page.waitForFunction(() => instance !== null && instance !== testFirst, {timeout: kit.deadlineMs});
      const help = kit.helpText(entry);
      await page.waitForFunction((length) => document.getElementById("console").textContent.length >= length,
                                 {timeout: kit.deadlineMs}, help.length);
      assert.equal((await kit.consoleText(page)).slice(0, help.length), help);
      await flatten(page);
      await kit.framesPass(page, 2);
      let shown = await showsQuadrants(page);
      assert.ok(shown.ok, JSON.stringify(shown.seen));

      const printed = await kit.consoleText(page);
      await page.evaluate(() => { window.testRunning = instance; });
      await choosePicture(page, join(folder, "notes.txt"));
      await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
      assert.match(await page.$eval("#messageText", (p) => p.textContent),
                   /^notes\.txt cannot be used: not a PNG or JPEG file\. The demo keeps its picture\.$/);
      assert.equal(await page.evaluate(() => instance === testRunning), true);
      await kit.framesPass(page, 2);
      shown = await showsQuadrants(page);
      assert.ok(shown.ok, JSON.stringify(shown.seen));
      assert.equal(await kit.consoleText(page), printed);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  // The page's own handling of a drop; the browser's dragging is its own.
  it("tremlin: a picture dropped on the page is taken as one chosen", async () => {
    const page = await kit.openPage(session.browser, kit.fileUrl(kit.program("tremlin")));
    const png = (await quadrantsPng(page)).toString("base64");
    await page.evaluate(() => { window.testFirst = instance; });
    await page.evaluate((base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const dropped = new DataTransfer();
      dropped.items.add(new File([bytes], "quadrants.png", {type: "image/png"}));
      document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: dropped, bubbles: true, cancelable: true}));
    }, png);
    await page.waitForFunction(() => instance !== null && instance !== testFirst, {timeout: kit.deadlineMs});
    await flatten(page);
    await kit.framesPass(page, 2);
    const shown = await showsQuadrants(page);
    assert.ok(shown.ok, JSON.stringify(shown.seen));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
