// A key button is the key: pressing every button of a page in the table's
// order, Escape last, prints exactly what typing the same keys prints, and
// both end the program with the page saying so.

import assert from "node:assert/strict";
import {describe, it} from "node:test";

import * as kit from "./pageKit.mjs";

const reshapeLine = /^We got a "reshape\(\d+, \d+\)" event$/;

// What the keys made the program print after its help text, reshape lines
// aside: not nothing, so that two empty consoles cannot agree.
function printedByKeys(console, help) {
  return console.slice(help.length).split("\n").filter((line) => line !== "" && !reshapeLine.test(line));
}

// The puppeteer name of a key of the table.
const keyName = (name) => (name === "Esc" ? "Escape" : name);

async function ended(page) {
  await page.waitForSelector("#message:not([hidden])", {timeout: kit.deadlineMs});
  assert.match(await page.$eval("#messageText", (p) => p.textContent), /has ended \(Escape\)/);
  assert.equal(await page.$eval("#restart", (button) => button.hidden), false);
}

describe("key buttons", () => {
  const session = kit.testBrowser();

  for (const entry of kit.programs) {
    it(`${entry.name}: every button prints what its key prints`, async () => {
      const keys = kit.keyTable(entry).map((row) => row.name);
      assert.equal(keys.at(-1), "Esc");

      const pressed = await kit.openPage(session.browser, kit.fileUrl(entry));
      for (const key of keys) {
        await kit.pressButton(pressed, key === "Esc" ? "\x1b" : key);
      }
      await ended(pressed);
      const byButtons = await kit.consoleText(pressed);

      // Started again, the program begins anew.
      await pressed.click("#restart");
      const help = kit.helpText(entry);
      await pressed.waitForFunction((length) => document.getElementById("console").textContent.length >= length,
                                    {timeout: kit.deadlineMs}, help.length);
      assert.equal((await kit.consoleText(pressed)).slice(0, help.length), help);
      assert.equal(await pressed.$eval("#message", (box) => box.hidden), true);
      assert.deepEqual(pressed.errors, []);
      await pressed.close();

      const typed = await kit.openPage(session.browser, kit.fileUrl(entry));
      for (const key of keys) {
        await typed.keyboard.press(keyName(key));
      }
      await ended(typed);
      const byKeys = await kit.consoleText(typed);

      assert.notDeepEqual(printedByKeys(byKeys, help), [], byKeys);
      assert.equal(byButtons, byKeys);
      assert.deepEqual(typed.errors, []);
      await typed.close();
    });
  }
});
