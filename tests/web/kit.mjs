// What both web kits (platform/kit.mjs, pages/pageKit.mjs) build on:
// Debian's Chromium driven by puppeteer-core, a static server of one
// folder, the programs' facts as the build writes them, and ways to read a
// page (its console panel, its canvas's pixels).

import {readFileSync} from "node:fs";
import {createServer} from "node:http";
import {extname, join, normalize, sep} from "node:path";
import {fileURLToPath} from "node:url";
import {after, before} from "node:test";

import puppeteer from "puppeteer-core";

export const sourceDir = fileURLToPath(new URL("../..", import.meta.url));
export const deadlineMs = 15000;

// --- The programs ------------------------------------------------------------

// What the tests expect of each program (its desktop window's size, its
// family, its help text's file), as the build writes it from
// tests/expected/programs.cmake.
export function webPrograms() {
  const file = process.env.PLOMAT_WEB_PROGRAMS;
  if (!file) {
    throw new Error("PLOMAT_WEB_PROGRAMS must name the build's webPrograms.json: run the test through ctest");
  }
  return JSON.parse(readFileSync(file, "utf8"));
}

// --- Browser and server --------------------------------------------------------

// Debian's chromium, headless, WebGL on SwiftShader (no GPU is needed).
export async function launchBrowser(extraArgs = []) {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", ...extraArgs],
  });
}

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".png": "image/png",
  ".zip": "application/zip",
};

// A plain static server of one folder on 127.0.0.1, on a free port.
export async function serveFolder(folder) {
  const root = normalize(folder + sep);
  const server = createServer((request, response) => {
    const path = normalize(join(root, decodeURIComponent(new URL(request.url, "http://x").pathname)));
    if (!path.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(path);
      response.writeHead(200, {"Content-Type": contentTypes[extname(path)] || "application/octet-stream"});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const {port} = server.address();
  return {
    url: (file) => `http://127.0.0.1:${port}/${file}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A browser (launched with `flags`) and, given `serve`, a server of that
// folder, for the tests of a file or of the suite it is called in: started
// before the first, stopped after the last. The returned object holds them.
export function testBrowser({serve = null, flags = []} = {}) {
  const session = {browser: null, server: null};
  before(async () => {
    session.browser = await launchBrowser(flags);
    if (serve) session.server = await serveFolder(serve);
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

// --- Reading a page ------------------------------------------------------------

export async function consoleText(page) {
  return page.$eval("#console", (panel) => panel.textContent);
}

// {width, height, rgba}: the canvas as the page shows it, 8 bits a channel,
// rows from the top.
export async function canvasRgba(page) {
  const {width, height, data} = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext("2d");
    context.drawImage(canvas, 0, 0);
    const rgba = context.getImageData(0, 0, copy.width, copy.height).data;
    let binary = "";
    for (let i = 0; i < rgba.length; i++) binary += String.fromCharCode(rgba[i]);
    return {width: copy.width, height: copy.height, data: btoa(binary)};
  });
  return {width, height, rgba: Buffer.from(data, "base64")};
}

// The CSS pixel over the canvas's pixel (x, y), from its top left, for the
// pointer and touch: inside its border, as far as the drawing buffer is
// scaled to the canvas's box.
export async function canvasPoint(page, x, y) {
  const box = await page.$eval("#canvas", (canvas) => {
    const r = canvas.getBoundingClientRect();
    return {left: r.left + canvas.clientLeft, top: r.top + canvas.clientTop,
            scaleX: canvas.clientWidth / canvas.width, scaleY: canvas.clientHeight / canvas.height};
  });
  return {x: box.left + (x + 0.5) * box.scaleX, y: box.top + (y + 0.5) * box.scaleY};
}
