// The pages in a browser: each demo's page in headless Chromium with WebGL on
// SwiftShader (the CPU), beside its two references (references.mjs): the
// floor, a bare canvas that clears and presents on the same 20 ms timer, and
// the limit, hand-written WebGL drawing the same picture in one or two draws.
// Not a test: it prints tables of figures.
//
//     node bench/web/run.mjs [FOLDER] [--programs FILE] [--seconds N] [--rounds N]
//                            [--sizes default,1920x1080,3840x2160] [--cores all,2] [--json FILE]
//
// FOLDER holds the pages (default build/web, made by scripts/webPackage.sh);
// FILE lists the demos, their families and window sizes (default the test
// build's build/test/tests/webPrograms.json), so every demo of the
// catalogue is measured. For every size and core count, in every round,
// each demo's page, floor and limit are measured one after the other, their
// order turning from round to round: frames a second (wall time), the
// renderer's main-thread CPU a frame (its thread's own, from
// /proc/<pid>/task/<tid>/stat), the whole browser's CPU a frame (every
// Chromium process from /proc, the GPU process, where SwiftShader draws,
// among them), and, counted afterwards with WebGL's calls wrapped, the draws,
// the WebGL calls and the bytes uploaded a frame. At the default size the
// page is measured a second time with its "Inside the frame" panel open,
// beside the page as it opens. "2 cores" runs the browser under taskset on
// CPUs 0 and 1. Before that, each demo's limit is held against its page at
// a pinned frame (frame 50), so that the limit is known to draw the same
// picture.

import {execFileSync} from "node:child_process";
import {readFileSync, readdirSync, writeFileSync} from "node:fs";
import {createServer} from "node:http";
import {join, resolve} from "node:path";

import puppeteer from "puppeteer-core";

import {canvasRgba} from "../../tests/web/kit.mjs";
import {floorPage, limitPage, surfaceOf} from "./references.mjs";

const top = resolve(new URL("../..", import.meta.url).pathname);
const args = process.argv.slice(2);
const settings = {
  folder: "build/web", programs: "build/test/tests/webPrograms.json", seconds: 5, rounds: 1,
  sizes: "default,1920x1080,3840x2160", cores: "all,2", json: null,
};
for (let i = 0; i < args.length; i++) {
  const name = args[i].replace(/^--/, "");
  if (args[i].startsWith("--") && name in settings) settings[name] = args[++i];
  else settings.folder = args[i];
}
const seconds = Number(settings.seconds), rounds = Number(settings.rounds);
const warmUpMs = 2500;  // past the WebAssembly compiler's second tier
const countMs = 1000;   // the pass that counts WebGL's calls
const pinnedFrame = 50;
const tickMs = 20;

const programs = JSON.parse(readFileSync(settings.programs, "utf8"));
const sizes = settings.sizes.split(",");
const coreCounts = settings.cores.split(",");

// --- The pages, served from one folder of its own making ----------------------

const server = createServer((request, response) => {
  const url = new URL(request.url, "http://x");
  const width = Number(url.searchParams.get("width")), height = Number(url.searchParams.get("height"));
  try {
    if (url.pathname === "/floor.html") {
      response.writeHead(200, {"Content-Type": "text/html"}).end(floorPage(width, height));
    } else if (url.pathname === "/limit.html") {
      const program = programs.find((p) => p.name === url.searchParams.get("program"));
      response.writeHead(200, {"Content-Type": "text/html"}).end(limitPage(width, height, surfaceOf(program)));
    } else if (url.pathname === "/earth.raw") {
      response.writeHead(200).end(readFileSync(join(top, "data/earth.raw")));
    } else {
      const file = url.pathname.replace(/^\/pages\//, "");
      if (file.includes("/") || file.includes("..")) throw new Error("not a page");
      response.writeHead(200, {"Content-Type": file.endsWith(".html") ? "text/html" : "application/octet-stream"})
        .end(readFileSync(join(settings.folder, file)));
    }
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const base = `http://127.0.0.1:${server.address().port}`;

function sizeOf(program, size) {
  if (size === "default") return {width: program.width, height: program.height};
  const [width, height] = size.split("x").map(Number);
  return {width, height};
}

function urlOf(kind, program, {width, height}, manual = false) {
  if (kind === "page" || kind === "inside") return `${base}/pages/${program.name}.html${manual ? "?plomatClock=manual" : ""}`;
  return `${base}/${kind}.html?program=${program.name}&width=${width}&height=${height}${manual ? "&manual" : ""}`;
}

const pageFrames = "typeof instance === 'undefined' || instance === null ? 0 : instance.plomatFrame()";
const frameCounter = {page: pageFrames, inside: pageFrames, floor: "frameCount()", limit: "frameCount()"};

// --- CPU from /proc -------------------------------------------------------------

const ticksPerSecond = 100;

function threadSeconds(pid, tid) {
  try {
    const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;  // utime, stime
  } catch {
    return 0;
  }
}

function processTree(rootPid) {
  const all = [];
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    all.push(pid);
    try {
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const children = readFileSync(`/proc/${pid}/task/${tid}/children`, "utf8");
        pending.push(...children.split(" ").filter(Boolean).map(Number));
      }
    } catch {
      continue;
    }
  }
  return all;
}

function processSeconds(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
  } catch {
    return 0;
  }
}

function isRenderer(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer");
  } catch {
    return false;
  }
}

// The whole browser's CPU seconds, and each renderer's main thread's.
function cpuNow(rootPid) {
  const tree = processTree(rootPid);
  const renderers = {};
  for (const pid of tree) if (isRenderer(pid)) renderers[pid] = threadSeconds(pid, pid);
  return {all: tree.reduce((sum, pid) => sum + processSeconds(pid), 0), renderers};
}

// --- One browser, all cores or two ---------------------------------------------------

async function launch(cores) {
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader"],
  });
  if (cores !== "all") pinCores(browser, cores);
  return browser;
}

// Every process and thread of the browser on the first `cores` CPUs; the
// processes it starts later inherit it.
function pinCores(browser, cores) {
  const list = Array.from({length: Number(cores)}, (_, i) => i).join(",");
  for (const pid of processTree(browser.process().pid)) {
    try {
      execFileSync("taskset", ["-a", "-p", "-c", list, String(pid)], {stdio: "ignore"});
    } catch {
      // a process that has just ended
    }
  }
}

async function openAt(browser, url, {width, height}) {
  const page = await browser.newPage();
  await page.setViewport({width: width + 700, height: height + 300});
  await page.goto(url);
  // A rule of the page's own style sheet outweighs the sizes the page's fit
  // writes on the canvas whenever its box changes.
  await page.evaluate(({width, height}) => {
    const rule = document.createElement("style");
    rule.textContent = `#canvas { width: ${width}px !important; height: ${height}px !important; flex: none !important;
      max-width: none !important; max-height: none !important; min-width: 0 !important; min-height: 0 !important; }`;
    document.head.append(rule);
  }, {width, height});
  await page.waitForFunction(({width, height}) => {
    const canvas = document.getElementById("canvas");
    return canvas.width === width && canvas.height === height;
  }, {timeout: 30000}, {width, height});
  return page;
}

// Counts every WebGL call, the draws and the bytes of buffers and textures
// sent, from the moment it is installed.
function countCalls() {
  const counts = window.glCounts = {calls: 0, draws: 0, bytes: 0};
  const proto = WebGLRenderingContext.prototype;
  const size = (data) => (typeof data === "number" ? data : data && data.byteLength ? data.byteLength : 0);
  for (const name of Object.getOwnPropertyNames(proto)) {
    const descriptor = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof descriptor.value !== "function" || name === "constructor") continue;
    const original = descriptor.value;
    proto[name] = function(...a) {
      counts.calls++;
      if (name === "drawArrays" || name === "drawElements") counts.draws++;
      else if (name === "bufferData") counts.bytes += size(a[1]);
      else if (name === "bufferSubData") counts.bytes += size(a[2]);
      else if (name === "texImage2D" || name === "texSubImage2D") counts.bytes += size(a[a.length - 1]);
      return original.apply(this, a);
    };
  }
}

async function measure(browser, kind, program, size, attempt = 1) {
  const page = await openAt(browser, urlOf(kind, program, size), size);
  const frames = () => page.evaluate(frameCounter[kind]);
  await page.waitForFunction(`${frameCounter[kind]} > 0`, {timeout: 30000});
  if (kind === "inside") await page.click("#insideTab");
  await new Promise((done) => setTimeout(done, warmUpMs));
  const pid = browser.process().pid;
  const start = {frames: await frames(), cpu: cpuNow(pid), time: performance.now()};
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const end = {frames: await frames(), cpu: cpuNow(pid), time: performance.now()};
  // The page's renderer: the one whose main thread worked the most.
  let main = 0;
  for (const [renderer, was] of Object.entries(start.cpu.renderers)) {
    main = Math.max(main, (end.cpu.renderers[renderer] ?? was) - was);
  }
  await page.evaluate(countCalls);
  const counted = {frames: await frames()};
  await new Promise((done) => setTimeout(done, countMs));
  const counts = await page.evaluate(() => window.glCounts);
  const countedFrames = (await frames()) - counted.frames;
  // A context lost (a browser that has only just started its GPU process
  // can hand one out) draws nothing and costs nothing: measured again.
  const lost = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const context = canvas.getContext("webgl") || canvas.getContext("experimental-webgl");
    return context === null || context.isContextLost();
  });
  await page.close();
  if (lost) {
    if (attempt === 3) throw new Error(`${program.name} ${kind}: its WebGL context was lost three times`);
    console.error(`${program.name} ${kind}: its WebGL context was lost; measured again`);
    return measure(browser, kind, program, size, attempt + 1);
  }

  const n = end.frames - start.frames;
  return {
    fps: n / ((end.time - start.time) / 1000),
    mainMs: (main * 1000) / n,
    allMs: ((end.cpu.all - start.cpu.all) * 1000) / n,
    draws: counts.draws / countedFrames,
    calls: counts.calls / countedFrames,
    kb: counts.bytes / countedFrames / 1024,
  };
}

// --- The limit draws the page's picture -------------------------------------------------

// The share of the scene's pixels (the canvas less the slider bands) where
// page and limit differ by more than a few steps of a channel at frame 50.
async function samePicture(browser, program) {
  const size = sizeOf(program, "default");
  const page = await openAt(browser, urlOf("page", program, size, true), size);
  for (let frame = 0; frame < pinnedFrame; frame++) {
    await page.evaluate((ms) => instance.plomatAdvance(ms), frame === 0 ? 0 : tickMs);
  }
  const limit = await openAt(browser, urlOf("limit", program, size, true), size);
  await limit.evaluate((ticks) => window.drawAt(ticks), pinnedFrame - 1);
  const [a, b] = [(await canvasRgba(page)).rgba, (await canvasRgba(limit)).rgba];
  await page.close();
  await limit.close();
  const band = surfaceOf(program).band;
  let differing = 0, total = 0;
  for (let y = band; y < size.height; y++) {
    for (let x = band; x < size.width; x++) {
      const i = (y * size.width + x) * 4;
      total++;
      if ([0, 1, 2].some((k) => Math.abs(a[i + k] - b[i + k]) > 8)) differing++;
    }
  }
  return differing / total;
}

// --- The run ---------------------------------------------------------------------------

const kinds = ["page", "floor", "limit"];
const results = [];
const pictures = {};
for (const cores of coreCounts) {
  const browser = await launch(cores);
  try {
    if (cores === coreCounts[0]) {
      for (const program of programs) {
        pictures[program.name] = await samePicture(browser, program);
        console.error(`${program.name}: the limit's picture differs from the page's in ` +
                      `${(pictures[program.name] * 100).toFixed(2)} % of the scene at frame ${pinnedFrame}`);
      }
    }
    for (const size of sizes) {
      for (let round = 0; round < rounds; round++) {
        for (const [p, program] of programs.entries()) {
          const measured = size === "default" ? [...kinds, "inside"] : kinds;
          const order = measured.map((_, k) => measured[(k + round + p) % measured.length]);
          for (const kind of order) {
            if (cores !== "all") pinCores(browser, cores);
            const figures = await measure(browser, kind, program, sizeOf(program, size));
            results.push({cores, size, round, program: program.name, kind, ...figures});
            console.error(`${cores} cores, ${size}, round ${round + 1}, ${program.name} ${kind}: ` +
                          `${figures.fps.toFixed(1)} frames a second, ${figures.allMs.toFixed(2)} ms of CPU a frame`);
          }
        }
      }
    }
  } finally {
    await browser.close();
  }
}
server.close();
if (settings.json) writeFileSync(settings.json, JSON.stringify({pictures, results}, null, 1));

// --- The tables ------------------------------------------------------------------------

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figure = (cores, size, program, kind, key) =>
  median(results.filter((r) => r.cores === cores && r.size === size && r.program === program && r.kind === kind)
    .map((r) => r[key]));
// Each round's page beside that round's limit: the range of the ratios.
const ratios = (cores, size, program, key) => {
  const pick = (kind) => results.filter((r) => r.cores === cores && r.size === size && r.program === program && r.kind === kind);
  const page = pick("page"), limit = pick("limit");
  return page.map((r, i) => r[key] / limit[i][key]);
};
const range = (values, digits = 2) => {
  const low = Math.min(...values), high = Math.max(...values);
  return low === high ? low.toFixed(digits) : `${low.toFixed(digits)}–${high.toFixed(digits)}`;
};

const version = execFileSync("/usr/bin/chromium", ["--version"], {stdio: ["ignore", "pipe", "ignore"]});
console.log(`${version.toString().trim()}, SwiftShader, ${seconds} s a page, ` +
            `${rounds === 1 ? "one round" : `medians of ${rounds} rounds`}; each cell is page / floor / limit.\n`);
console.log("| cores | size | program | frames a second | main thread, ms of CPU a frame | whole browser, ms of CPU a frame | draws / WebGL calls / KB uploaded a frame (page — limit) |");
console.log("|---|---|---|---|---|---|---|");
const three = (cores, size, program, key, digits) =>
  kinds.map((kind) => figure(cores, size, program, kind, key).toFixed(digits)).join(" / ");
for (const cores of coreCounts) {
  for (const size of sizes) {
    for (const {name} of programs) {
      const counts = (kind) => ["draws", "calls", "kb"].map((key, k) => figure(cores, size, name, kind, key).toFixed(k < 2 ? 0 : 1)).join(" / ");
      console.log(`| ${cores} | ${size} | ${name} | ${three(cores, size, name, "fps", 1)} | ` +
                  `${three(cores, size, name, "mainMs", 2)} | ${three(cores, size, name, "allMs", 2)} | ` +
                  `${counts("page")} — ${counts("limit")} |`);
    }
  }
}
console.log("\nTimes the limit (each round's page over that round's limit; the range over the rounds):\n");
console.log("| cores | size | program | whole-browser CPU a frame (≤ 1.2 at the default size and 1920x1080) | frames a second (≥ 0.95 at 3840x2160) | draws a frame (≤ 2) | KB uploaded a frame | limit's picture: scene pixels differing at frame 50 |");
console.log("|---|---|---|---|---|---|---|---|");
for (const cores of coreCounts) {
  for (const size of sizes) {
    for (const {name} of programs) {
      console.log(`| ${cores} | ${size} | ${name} | ${range(ratios(cores, size, name, "allMs"))} | ` +
                  `${range(ratios(cores, size, name, "fps"))} | ${range(ratios(cores, size, name, "draws"), 1)} | ` +
                  `${range(ratios(cores, size, name, "kb"), 1)} | ${(pictures[name] * 100).toFixed(2)} % |`);
    }
  }
}
if (sizes.includes("default")) {
  console.log("\nWith the Inside panel open, at the default size (the page as it opens / with Inside open):\n");
  console.log("| cores | program | frames a second | whole browser, ms of CPU a frame | main thread, ms of CPU a frame |");
  console.log("|---|---|---|---|---|");
  const pair = (cores, name, key, digits) =>
    ["page", "inside"].map((kind) => figure(cores, "default", name, kind, key).toFixed(digits)).join(" / ");
  for (const cores of coreCounts) {
    for (const {name} of programs) {
      console.log(`| ${cores} | ${name} | ${pair(cores, name, "fps", 1)} | ${pair(cores, name, "allMs", 2)} | ` +
                  `${pair(cores, name, "mainMs", 2)} |`);
    }
  }
}
