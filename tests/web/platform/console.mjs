// The browser's half of the console test (consoleTest.cpp): opens a
// program's page, types keys with the pointer over the scene as a user does,
// waits for the line of the last key (--last-line), then Escape, and writes what the page's console shows to --out; exits 0
// when the program ended with status 0 and the page raised no error, 1
// otherwise, saying why.
//   node console.mjs --pages <folder> --program <name> --keys <keys> --last-line <text> --out <file>
//        [--engine chromium|firefox|webkit]
import {writeFileSync} from "node:fs";

import * as kit from "./kit.mjs";

const {pages, program: name, keys = "", out, "last-line": lastLine = ""} = kit.options();
const browser = await kit.launchBrowser();
const server = await kit.serveFolder(pages);
let failure = "";
try {
  const page = await kit.openProgram(browser, server, name, {manualClock: false});
  await page.evaluate(() => { window.started = instance; });
  const {width, height} = kit.programs[name];
  await kit.pointAt(page, Math.floor(width * 3 / 4), Math.floor(height * 3 / 4));
  // The window's title, on the page's tab, as the build expects it of the
  // page (where the desktop shows a path, the page shows the program's name).
  const {title} = kit.programs[name];
  const shown = await page.title();
  if (shown !== title) failure += `the title is "${shown}", not "${title}"\n`;
  const before = (await kit.consoleText(page)).length;
  for (const key of keys) await page.keyboard.type(key);
  // Each line shows as it is printed, while the program runs: the last
  // key's line is there before Escape.
  if (lastLine) await kit.waitForConsole(page, lastLine, before);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => started.plomatEnded === true, {timeout: kit.deadlineMs});
  const status = await page.evaluate(() => started.plomatExitStatus);
  // The program's timers stop with it: no frame after its end.
  const frames = await page.evaluate(() => started.plomatFrame());
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
  const later = await page.evaluate(() => started.plomatFrame());
  writeFileSync(out, await kit.consoleText(page));
  if (status !== 0) failure += `exit status ${status}\n`;
  if (later !== frames) failure += `${later - frames} frames drawn after the end\n`;
  if (page.errors.length) failure += `page errors: ${page.errors.join("; ")}\n`;
} catch (error) {
  failure += `${error.message}\n`;
} finally {
  await browser.close();
  await server.close();
}
process.stderr.write(failure);
process.exit(failure ? 1 : 0);
