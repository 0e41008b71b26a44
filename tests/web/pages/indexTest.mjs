// The folder a teacher hands out: index.html lists every page with its
// description and still, and needs nothing outside the folder; the zip
// holds the same folder, file for file.

import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {mkdtempSync, readdirSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join, resolve} from "node:path";
import {pathToFileURL} from "node:url";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

describe("the folder", () => {
  const session = kit.testBrowser();

  it("index.html lists every page, with a still of each, from inside the file", async () => {
    const index = readFileSync(join(kit.pagesDir, "index.html"), "utf8");
    assert.doesNotMatch(index, /(src|href)="(https?:|\/\/)/);
    const page = await kit.openPage(session.browser, pathToFileURL(join(kit.pagesDir, "index.html")).href,
                                    undefined, {waitForStart: false});
    const items = await page.$$eval(".demos li", (all) => all.map((li) => ({
      links: [...li.querySelectorAll("a")].map((a) => a.getAttribute("href")),
      name: li.querySelector("a").textContent,
      text: li.querySelector("p").textContent,
      still: {src: li.querySelector("img").src.slice(0, 22), loaded: li.querySelector("img").naturalWidth > 0},
    })));
    assert.deepEqual(items.map((item) => item.name), kit.programs.map((p) => p.name));
    const descriptions = readFileSync(new URL("../../../web/page/descriptions.txt", import.meta.url), "utf8");
    for (const item of items) {
      assert.deepEqual(new Set(item.links), new Set([`${item.name}.html`]));
      assert.ok(descriptions.includes(`${item.name}  ${item.text}\n`), item.text);
      assert.deepEqual(item.still, {src: "data:image/png;base64,", loaded: true});
    }
    assert.match(await page.$eval("body", (body) => body.textContent), /MIT/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("plomat-web.zip holds the folder as plomat-web/", () => {
    const zip = resolve(kit.pagesDir, "plomat-web.zip");
    const unpacked = mkdtempSync(join(tmpdir(), "plomat-zip-"));
    try {
      const run = spawnSync("cmake", ["-E", "tar", "xf", zip], {cwd: unpacked, encoding: "utf8"});
      assert.equal(run.status, 0, run.stderr);
      assert.deepEqual(readdirSync(unpacked), ["plomat-web"]);
      const files = readdirSync(kit.pagesDir).filter((name) => name.endsWith(".html")).sort();
      assert.deepEqual(readdirSync(join(unpacked, "plomat-web")).sort(), files);
      for (const name of files) {
        const inside = readFileSync(join(unpacked, "plomat-web", name));
        assert.ok(inside.equals(readFileSync(join(kit.pagesDir, name))), name);
      }
    } finally {
      rmSync(unpacked, {recursive: true, force: true});
    }
  });
});
