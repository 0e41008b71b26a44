// Every page starts from disk (file://) and from a web server, and its
// console panel shows the program's help text byte for byte; the key
// buttons come from a table that names exactly the keys the help text names.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

const reshapeLine = /^We got a "reshape\(\d+, \d+\)" event$/;

describe("key tables", () => {
  for (const entry of kit.programs) {
    it(`${entry.name}: a button for each key the help text names, and Escape`, () => {
      const named = new Set([...kit.helpText(entry).matchAll(/'(.)'/g)].map((match) => match[1]));
      const table = kit.keyTable(entry).map((row) => row.name);
      assert.equal(new Set(table).size, table.length, "a key twice in the table");
      assert.deepEqual(new Set(table), new Set([...named, "Esc"]));
    });
  }
});

describe("pages start", () => {
  const session = kit.testBrowser({serve: kit.pagesDir});

  const ways = [
    {how: "from disk", url: (entry) => kit.fileUrl(entry)},
    {how: "from a server", url: (entry) => session.server.url(`${entry.name}.html`)},
  ];
  for (const entry of kit.programs) {
    for (const way of ways) {
      it(`${entry.name} ${way.how}: the help text, then nothing but reshape lines`, async () => {
        const page = await kit.openPage(session.browser, way.url(entry));
        const help = kit.helpText(entry);
        // The reshape lines of the lighting demos and pivmar follow the help text.
        await page.waitForFunction(
          (length) => document.getElementById("console").textContent.length >= length,
          {timeout: kit.deadlineMs},
          help.length,
        );
        const text = await kit.consoleText(page);
        assert.equal(text.slice(0, help.length), help);
        for (const line of text.slice(help.length).split("\n").slice(0, -1)) {
          assert.match(line, reshapeLine);
        }
        const buttons = await page.$$eval("#keys button", (all) => all.map((b) => b.textContent));
        assert.deepEqual(buttons, kit.keyTable(entry).map((row) => row.text));
        assert.equal(await page.$eval("#message", (box) => box.hidden), true);
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }
});
