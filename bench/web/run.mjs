// The pages in a browser: each demo's page in headless Chromium with WebGL on
// SwiftShader (the CPU), beside the floor, a bare WebGL page with a canvas of
// the same size that only clears it on the same 20 ms timer. Not a test: it
// prints a table of figures.
//
//     node bench/web/run.mjs [FOLDER] [--seconds N] [--rounds N] [--inside]
//
// --inside: each page is measured a second time with its "Inside the frame"
// tab open (the record of every GL call on, the panel reading it four times
// a second), in a column of its own beside the page with its tabs closed.
//
// FOLDER holds the pages (default build/web, made by scripts/webPackage.sh; a test
// build makes its own in its folder web/).
// Each page's canvas is held at the program's window size at start. Per page:
// frames per second (display callbacks of the main window, counted by the
// page's program; for the floor, its clears), the renderer's main-thread CPU
// per frame (Chrome's TaskDuration, which holds the program and the WebGL
// calls), and the whole browser's CPU per frame (every Chromium process from
// /proc, the GPU process's SwiftShader rendering included). With several
// rounds, each figure is the median of the rounds, a page and its floor
// measured one after the other in every round.

import {execFileSync} from "node:child_process";
import {readFileSync} from "node:fs";
import {join, resolve} from "node:path";
import {pathToFileURL} from "node:url";

import puppeteer from "puppeteer-core";

const args = process.argv.slice(2);
let folder = "build/web";
let seconds = 10;
let rounds = 1;
let inside = false;
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--inside") inside = true;
  else if (args[i] === "--seconds") seconds = Number(args[++i]);
  else if (args[i] === "--rounds") rounds = Number(args[++i]);
  else folder = args[i];
}
const warmUpMs = 3000;  // past the WebAssembly compiler's second tier

// Every program with its window's size at start, as the tests expect them
// (tests/expected/programs.cmake, a line a program).
const expected = readFileSync(new URL("../../tests/expected/programs.cmake", import.meta.url), "utf8");
const programs = [...expected.matchAll(/^plomat_expect\((\S+)\s.*\sSIZE\s+(\d+)\s+(\d+)\s/gm)].map(
  ([, name, width, height]) => ({name, width: Number(width), height: Number(height)}));
if (programs.length === 0) throw new Error("no programs in tests/expected/programs.cmake");

// The floor: the same canvas and context settings, the same timer, a clear.
const floorPage = (width, height) => `data:text/html,<!doctype html>
<canvas id="canvas" width="${width}" height="${height}" style="width:${width}px;height:${height}px"></canvas>
<script>
const gl = document.getElementById("canvas").getContext("webgl",
  {alpha: false, depth: true, stencil: true, antialias: false, preserveDrawingBuffer: true});
let frames = 0;
function tick() {
  setTimeout(tick, 20);
  gl.clearColor(1, 1, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  frames++;
}
setTimeout(tick, 20);
window.frameCount = () => frames;
</script>`;

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(rootPid) {
  const ticksPerSecond = 100;
  const children = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8").split(" ").filter(Boolean).map(Number);
    } catch {
      return [];
    }
  };
  let total = 0;
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;  // utime, stime
    } catch {
      continue;
    }
    pending.push(...children(pid));
  }
  return total;
}

async function measure(browser, url, size, frameCount, openInside = false) {
  const page = await browser.newPage();
  await page.setViewport({width: Math.max(1280, size.width + 600), height: Math.max(800, size.height + 200)});
  await page.goto(url);
  await page.waitForFunction(frameCount + " > 0", {timeout: 30000});
  await page.evaluate(({width, height}) => {
    const canvas = document.getElementById("canvas");
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
  }, size);
  if (openInside) await page.click("#insideTab");
  await new Promise((done) => setTimeout(done, warmUpMs));
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const taskSeconds = async () =>
    (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const browserPid = browser.process().pid;

  const start = {frames: await page.evaluate(frameCount), task: await taskSeconds(),
                 cpu: treeCpuSeconds(browserPid), time: performance.now()};
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const end = {frames: await page.evaluate(frameCount), task: await taskSeconds(),
               cpu: treeCpuSeconds(browserPid), time: performance.now()};
  const canvas = await page.$eval("#canvas", (c) => [c.width, c.height]);
  await page.close();

  const frames = end.frames - start.frames;
  return {
    canvas: canvas.join("x"),
    fps: frames / ((end.time - start.time) / 1000),
    mainMs: ((end.task - start.task) * 1000) / frames,
    allMs: ((end.cpu - start.cpu) * 1000) / frames,
  };
}

const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium",
  headless: "new",
  args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader"],
});
const runs = programs.map(() => ({demo: [], floor: [], inside: []}));
try {
  for (let round = 1; round <= rounds; round++) {
    for (const [i, program] of programs.entries()) {
      const url = pathToFileURL(resolve(join(folder, `${program.name}.html`))).href;
      const demo = await measure(browser, url, program, "instance === null ? 0 : instance.plomatFrame()");
      const floor = await measure(browser, floorPage(program.width, program.height), program, "frameCount()");
      runs[i].demo.push(demo);
      runs[i].floor.push(floor);
      if (inside) {
        runs[i].inside.push(await measure(browser, url, program, "instance === null ? 0 : instance.plomatFrame()", true));
      }
      console.error(`round ${round}, ${program.name}: ${demo.fps.toFixed(1)} frames per second (floor ${floor.fps.toFixed(1)})`);
    }
  }
} finally {
  await browser.close();
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const medians = (results) => ({
  canvas: results[0].canvas,
  fps: median(results.map((r) => r.fps)),
  mainMs: median(results.map((r) => r.mainMs)),
  allMs: median(results.map((r) => r.allMs)),
});
const rows = programs.map((program, i) => ({program: program.name, demo: medians(runs[i].demo),
                                            floor: medians(runs[i].floor),
                                            inside: inside ? medians(runs[i].inside) : null}));

const pair = (a, b, digits) => `${a.toFixed(digits)} / ${b.toFixed(digits)}`;
const version = execFileSync("/usr/bin/chromium", ["--version"], {stdio: ["ignore", "pipe", "ignore"]});
console.log(`${version.toString().trim()}, SwiftShader, ${seconds} s a page, ` +
            `${rounds === 1 ? "one round" : `medians of ${rounds} rounds`}; each cell is page / floor:\n`);
console.log("| program | canvas | frames per second | main thread CPU ms per frame | browser CPU ms per frame (all processes) |");
console.log("|---|---|---|---|---|");
for (const {program, demo, floor} of rows) {
  console.log(`| ${program} | ${demo.canvas} | ${pair(demo.fps, floor.fps, 1)} | ${pair(demo.mainMs, floor.mainMs, 3)} | ${pair(demo.allMs, floor.allMs, 3)} |`);
}
if (inside) {
  console.log("\nThe same pages with \"Inside the frame\" open; each cell is open / closed:\n");
  console.log("| program | frames per second | main thread CPU ms per frame | browser CPU ms per frame (all processes) |");
  console.log("|---|---|---|---|");
  for (const {program, demo, inside: open} of rows) {
    console.log(`| ${program} | ${pair(open.fps, demo.fps, 1)} | ${pair(open.mainMs, demo.mainMs, 3)} | ${pair(open.allMs, demo.allMs, 3)} |`);
  }
}
