// A textured demo started on a page without its picture ends as on the
// desktop: it says so, ends with status 1 and the page is told, with no
// page error. (Escape's end is held by consoleTest.cpp.)
import assert from "node:assert/strict";
import {test} from "node:test";

import * as kit from "./kit.mjs";

const {pages, program: name} = kit.options();

const session = kit.testBrowser({serve: pages});

test(`${name} without earth.raw ends with status 1 and tells the page`, async () => {
  const page = await kit.openProgram(session.browser, session.server, name, {manualClock: false});
  // A new instance on the same canvas, its picture taken away before main.
  const ended = await page.evaluate((deadlineMs) => {
    instance.plomatStop();
    const lines = [];
    return new Promise((resolve, reject) => {
      setTimeout(() => reject(new Error(`no end told in ${deadlineMs} ms: ${lines.join(" | ")}`)), deadlineMs);
      plomatProgram({
        canvas: document.getElementById("canvas"),
        print: (line) => lines.push(line),
        printErr: (line) => lines.push(line),
        preRun: [(module) => module.FS.unlink("/earth.raw")],
        plomat: {onExit: (status) => resolve({status, lines})},
      });
    });
  }, kit.deadlineMs);
  assert.equal(ended.status, 1);
  assert.ok(ended.lines.some((line) => line.includes("earth.raw")), ended.lines.join("\n"));
  assert.deepEqual(page.errors, []);
  await page.close();
});
