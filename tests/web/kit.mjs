// What both web kits (platform/kit.mjs, pages/pageKit.mjs) build on: one
// way to drive a page in each of three browser engines, a static server of
// one folder, the programs' facts as the build writes them, and ways to read
// a page (its console panel, its canvas's pixels).
//
// The engine is named on the test's command line, --engine chromium (the
// default), firefox or webkit:
//   chromium  Debian's chromium, headless, WebGL on SwiftShader, driven by
//             puppeteer-core over the DevTools protocol;
//   firefox   Debian's firefox-esr, headless, driven by puppeteer-core over
//             WebDriver BiDi; it needs an X display for WebGL, so it runs on
//             an Xvfb of its own;
//   webkit    WebKitGTK's MiniBrowser, driven by selenium-webdriver through
//             WebKitWebDriver (webkit2gtk-driver), on an Xvfb of its own.
// Each launched browser owns its Xvfb and its driver; closing the browser,
// or the test process ending, stops them.
//
// A page (browser.newPage()) offers the same calls in every engine; they
// are named and behave as puppeteer's, so that a test reads the same for
// all three:
//   page.goto(url)                       loads it, resolving once loaded
//   page.setViewport({width, height, deviceScaleFactor, isMobile, hasTouch})
//                                        the page's size in CSS pixels; the others
//                                        as the engine can (features.phone)
//   page.evaluate(fn, ...args)           fn's (awaited) value, run in the page;
//                                        args and value pass as JSON does
//   page.waitForFunction(fn, {timeout}, ...args)   until fn's value is truthy
//   page.$eval(selector, fn, ...args), page.$$eval(selector, fn, ...args)
//   page.waitForSelector(selector, {timeout}), page.click(selector)
//   page.keyboard.type(text), page.keyboard.press(key)   keys as puppeteer names them
//   page.mouse.move(x, y, {steps}), page.mouse.down(), page.mouse.up(), page.mouse.click(x, y)
//   page.touch()                         a finger: start({x, y}), move({x, y}), end()
//                                        (the pointer and the finger go to the CSS
//                                        pixel that holds the point: engines round
//                                        a fraction differently)
//   page.chooseFile(button, input, path) path given to the file input, in chromium
//                                        through the file chooser the button opens
//   page.readClipboard()                 the clipboard's text (in webkit, as Ctrl+V pastes it
//                                        into a field the kit puts over the page)
//   page.frame(id)                       the iframe #id's document, of the page's origin:
//                                        evaluate, waitForFunction, $eval, $$eval,
//                                        waitForSelector as the page's, and click(selector)
//                                        by the pointer through the page
//   page.title(), page.close()
//   page.errors                          the page's uncaught errors (messages); in
//                                        webkit, as of the last call, from the first
//                                        call after the page loaded
//   page.engine, page.native             the engine's name, its own page object
// A case needs what one engine lacks: skipWithout(feature) ends the whole
// test file as skipped (ctest's SKIP_RETURN_CODE), lacking(feature) gives
// the reason for node:test's {skip}; features lists what each lacks.

import {spawn} from "node:child_process";
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {createServer} from "node:http";
import {createServer as createNetServer} from "node:net";
import {constants, tmpdir} from "node:os";
import {extname, join, normalize, sep} from "node:path";
import {fileURLToPath} from "node:url";
import {after, before} from "node:test";

import puppeteer from "puppeteer-core";
import {Builder, Button, Key, Origin} from "selenium-webdriver";

export const sourceDir = fileURLToPath(new URL("../..", import.meta.url));
export const deadlineMs = 15000;

// --- The engine ----------------------------------------------------------------

export const engines = ["chromium", "firefox", "webkit"];

function engineOption() {
  const argv = process.argv;
  const at = argv.indexOf("--engine");
  const name = at >= 0 ? argv[at + 1] : "chromium";
  if (!engines.includes(name)) {
    throw new Error(`--engine ${name}: one of ${engines.join(", ")}`);
  }
  return name;
}

export const engine = engineOption();

// What a test may need that not every engine's driver gives, and why.
export const features = {
  touch: {webkit: "WebKitWebDriver hands a touch pointer's actions to the page as mouse events"},
  // A phone's size and density (setViewport's deviceScaleFactor); Firefox
  // takes the density but not isMobile or hasTouch.
  phone: {webkit: "WebKitWebDriver sets no device pixel ratio but the screen's"},
  preload: {webkit: "WebKitWebDriver runs no script before the page's own"},
};

// The reason the engine lacks feature, or false.
export function lacking(feature) {
  return features[feature]?.[engine] ?? false;
}

// The return code ctest counts as a skip (SKIP_RETURN_CODE in tests/web.cmake).
export const skipCode = 77;

// Ends the test file as skipped, saying why, when the engine lacks feature.
export function skipWithout(feature) {
  const reason = lacking(feature);
  if (!reason) return;
  process.stdout.write(`${process.argv[1]}: Skipped\nin ${engine}: ${reason}\n\n`);
  process.exit(skipCode);
}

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

// --- Waiting ---------------------------------------------------------------------

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Calls probe until it gives a truthy value, which it returns; fails after
// timeout ms, saying what it waited for.
async function poll(probe, timeout, what) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${what}`);
    await pause(20);
  }
}

// --- Processes the tests start ----------------------------------------------------

// Every process started here is stopped when the test process ends, however
// it ends short of SIGKILL.
const children = new Set();
function started(child) {
  children.add(child);
  child.once("exit", () => children.delete(child));
  return child;
}
process.once("exit", () => {
  for (const child of children) child.kill("SIGKILL");
});
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.once(signal, () => process.exit(128 + constants.signals[signal]));
}

function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once("exit", resolve);
    child.kill("SIGTERM");
  });
}

// An Xvfb of its own, on the first free display: {display, stop()}.
async function startXvfb() {
  const xvfb = started(spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             {stdio: ["ignore", "ignore", "pipe", "pipe"]}));
  let errors = "";
  xvfb.stderr.on("data", (data) => { errors += data; });
  const display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`Xvfb gave no display in ${deadlineMs} ms: ${errors}`)),
                             deadlineMs);
    let number = "";
    xvfb.stdio[3].on("data", (data) => {
      number += data;
      if (number.includes("\n")) {
        clearTimeout(timer);
        resolve(`:${number.trim()}`);
      }
    });
    xvfb.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended (${code}): ${errors}`));
    });
  });
  return {display, stop: () => stop(xvfb)};
}

async function freePort() {
  const server = createNetServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const {port} = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// --- Running script in a page ---------------------------------------------------

// The text of a script that runs expression (its value awaited) and hands
// `done` {value} or {error}, with the page's uncaught errors since the last
// such script when they are gathered in the page (gatherErrors). The
// ResizeObserver loop notice is an error event with nothing thrown, which
// the other engines' drivers do not report as an error either: a resize
// seen late is seen in the next frame.
function wrapped(expression, gatherErrors) {
  const errors = gatherErrors
    ? `(() => {
         if (!window.plomatTestErrors) {
           window.plomatTestErrors = [];
           addEventListener("error", (e) => {
             if (!(e.error == null && /^ResizeObserver loop/.test(e.message))) plomatTestErrors.push(e.message);
           });
           addEventListener("unhandledrejection", (e) => plomatTestErrors.push(String(e.reason && e.reason.message || e.reason)));
         }
         return plomatTestErrors.splice(0);
       })()`
    : "[]";
  return `Promise.resolve().then(() => (${expression})).then(
    (value) => ({value: JSON.stringify(value === undefined ? null : value), errors: ${errors}}),
    (error) => ({error: String(error) + (error && error.stack ? "\\n" + error.stack : ""), errors: ${errors}}))`;
}

const call = (fn, args) => `(${fn.toString()})(...${JSON.stringify(args)})`;

// The clipboard's text as the page reads it, or an error after timeout ms:
// an engine asks the user first for text not of the page's origin, and
// nobody answers here.
function readText(timeout) {
  return Promise.race([navigator.clipboard.readText(), new Promise((resolve, reject) => setTimeout(
    () => reject(new Error(`no text in ${timeout} ms: the clipboard held none of this origin's`)), timeout))]);
}

// --- The page every engine offers ---------------------------------------------

// The calls that run script, on top of run(expression): the page's and a
// frame's.
class Scripted {
  evaluate(fn, ...args) {
    return this.run(call(fn, args));
  }

  waitForFunction(fn, {timeout = deadlineMs} = {}, ...args) {
    return poll(() => this.evaluate(fn, ...args), timeout, `${fn} on ${JSON.stringify(args)}`);
  }

  $eval(selector, fn, ...args) {
    return this.run(`((element) => {
      if (!element) throw new Error("no element " + ${JSON.stringify(JSON.stringify(selector))});
      return (${fn.toString()})(element, ...${JSON.stringify(args)});
    })(document.querySelector(${JSON.stringify(selector)}))`);
  }

  $$eval(selector, fn, ...args) {
    return this.run(`(${fn.toString()})([...document.querySelectorAll(${JSON.stringify(selector)})],
                                        ...${JSON.stringify(args)})`);
  }

  waitForSelector(selector, {timeout = deadlineMs} = {}) {
    return poll(() => this.run(`document.querySelector(${JSON.stringify(selector)}) !== null`), timeout, selector);
  }
}

class Page extends Scripted {
  // back: the engine's own calls, run(expression) giving wrapped()'s result
  // and the input and navigation below.
  constructor(back) {
    super();
    this.back = back;
    this.engine = back.engine;
    this.native = back.native;
    this.errors = [];
    this.keyboard = {
      type: (text) => back.type(text),
      press: (key) => back.press(key),
    };
    // Where the pointer is, for a move in steps: puppeteer's starts at 0, 0.
    let at = {x: 0, y: 0};
    const moveTo = (x, y) => {
      at = {x, y};
      return back.pointerMove(Math.floor(x), Math.floor(y));
    };
    this.mouse = {
      // steps: the way there in that many even moves, as puppeteer's.
      move: async (x, y, {steps = 1} = {}) => {
        const from = at;
        for (let step = 1; step <= steps; step++) {
          await moveTo(from.x + ((x - from.x) * step) / steps, from.y + ((y - from.y) * step) / steps);
        }
      },
      down: () => back.pointerDown(),
      up: () => back.pointerUp(),
      click: async (x, y) => {
        await moveTo(x, y);
        await back.pointerDown();
        await back.pointerUp();
      },
    };
    back.onError?.((message) => this.errors.push(message));
  }

  async run(expression) {
    const result = await this.back.run(wrapped(expression, this.back.gathersErrors));
    this.errors.push(...result.errors);
    if ("error" in result) throw new Error(`in the page: ${result.error}`);
    return JSON.parse(result.value);
  }

  goto(url) { return this.back.goto(url); }
  setViewport(size) { return this.back.setViewport(size); }
  title() { return this.back.title(); }
  close() { return this.back.close(); }
  async touch() {
    const finger = await this.back.touch();
    const whole = (point) => ({x: Math.floor(point.x), y: Math.floor(point.y)});
    return {start: (point) => finger.start(whole(point)), move: (point) => finger.move(whole(point)),
            end: () => finger.end()};
  }
  chooseFile(button, input, path) { return this.back.chooseFile(button, input, path); }
  click(selector) { return this.back.click(selector); }
  async readClipboard() {
    if (this.back.readClipboard) return this.back.readClipboard();
    // WebKit lets a script read it only in answer to a click, and then
    // asks the user first for text no page of its origin wrote, which
    // nobody answers here: the text Ctrl+V pastes into a field of the kit's
    // over the page instead.
    const id = "plomatPasted";
    await this.evaluate((id) => {
      const field = document.createElement("textarea");
      field.id = id;
      field.style.cssText = "position: fixed; left: 0; top: 0; z-index: 2147483647";
      field.addEventListener("paste", (event) => {
        event.preventDefault();
        event.stopPropagation();
        field.dataset.text = event.clipboardData.getData("text/plain");
      });
      document.body.append(field);
    }, id);
    await this.click(`#${id}`);
    await this.back.paste();
    const text = await this.waitForFunction((id) => {
      const field = document.getElementById(id);
      return "text" in field.dataset ? [field.dataset.text] : null;
    }, {timeout: deadlineMs}, id);
    await this.evaluate((id) => document.getElementById(id).remove(), id);
    return text[0];
  }

  frame(id) { return new Frame(this, id); }
}

// The document of the page's iframe #id, of the page's origin: script runs
// in its window, as a script element of its document (the pages' policy
// lets inline scripts run, where it lets no script eval text), and a click
// is the pointer's, at the element's middle through the page's coordinates.
class Frame extends Scripted {
  constructor(page, id) {
    super();
    this.page = page;
    this.id = id;
  }

  run(expression) {
    const source = `window.plomatFrameValue = Promise.resolve().then(() => (${expression}));`;
    return this.page.run(`(() => {
      const frame = document.getElementById(${JSON.stringify(this.id)});
      if (!frame) throw new Error("no iframe #" + ${JSON.stringify(this.id)});
      const inside = frame.contentWindow;
      inside.plomatFrameValue = undefined;
      const script = inside.document.createElement("script");
      script.textContent = ${JSON.stringify(source)};
      inside.document.documentElement.append(script);
      script.remove();
      if (!inside.plomatFrameValue) throw new Error("the iframe #" + ${JSON.stringify(this.id)} + " ran no script");
      return inside.plomatFrameValue;
    })()`);
  }

  async click(selector) {
    const inFrame = await this.$eval(selector, (element) => {
      element.scrollIntoView({block: "nearest"});
      const box = element.getBoundingClientRect();
      return {x: box.left + box.width / 2, y: box.top + box.height / 2};
    });
    const frame = await this.page.$eval(`#${this.id}`, (element) => {
      const box = element.getBoundingClientRect();
      return {x: box.left + element.clientLeft, y: box.top + element.clientTop};
    });
    await this.page.mouse.click(frame.x + inFrame.x, frame.y + inFrame.y);
  }
}

// --- Chromium and Firefox: puppeteer-core ----------------------------------------

function puppeteerPage(page, name) {
  return {
    engine: name,
    native: page,
    gathersErrors: false,
    onError: (report) => page.on("pageerror", (error) => report(error.message)),
    run: (script) => page.evaluate(script),
    goto: (url) => page.goto(url),
    setViewport: (size) => page.setViewport(size),
    title: () => page.title(),
    close: () => page.close(),
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key),
    pointerMove: (x, y) => page.mouse.move(x, y),
    pointerDown: () => page.mouse.down(),
    pointerUp: () => page.mouse.up(),
    click: (selector) => page.click(selector),
    // Chromium reads it once its driver grants the page's origin the
    // permission; Firefox lets a page read what a page of its origin wrote.
    readClipboard: async () => {
      if (name === "chromium") {
        await page.browserContext().overridePermissions(new URL(page.url()).origin,
                                                        ["clipboard-read", "clipboard-sanitized-write"]);
      }
      return page.evaluate(readText, deadlineMs);
    },
    touch: async () => {
      if (name === "chromium") {
        // Through the DevTools protocol, as a finger does: a pointer of
        // type "touch" on the page.
        const session = await page.createCDPSession();
        await session.send("Emulation.setTouchEmulationEnabled", {enabled: true, maxTouchPoints: 1});
        const send = (type, points) => session.send("Input.dispatchTouchEvent", {type, touchPoints: points});
        return {
          start: (point) => send("touchStart", [point]),
          move: (point) => send("touchMove", [point]),
          end: () => send("touchEnd", []),
        };
      }
      // WebDriver BiDi's touch pointer, with no pressure, size or angle:
      // Firefox refuses puppeteer's touchscreen's angle.
      const context = page.mainFrame().browsingContext;
      const act = (...actions) => context.performActions(
        [{type: "pointer", id: "finger", parameters: {pointerType: "touch"}, actions}]);
      return {
        start: ({x, y}) => act({type: "pointerMove", x, y}, {type: "pointerDown", button: 0}),
        move: ({x, y}) => act({type: "pointerMove", x, y}),
        end: () => act({type: "pointerUp", button: 0}),
      };
    },
    chooseFile: async (button, input, path) => {
      if (name === "chromium") {
        const [chooser] = await Promise.all([page.waitForFileChooser({timeout: deadlineMs}), page.click(button)]);
        await chooser.accept([path]);
        return;
      }
      // Firefox tells WebDriver BiDi of no file dialog.
      const field = await page.$(input);
      await field.uploadFile(path);
      await field.dispose();
    },
  };
}

// Options: webgl false turns WebGL off; downloads, a folder, saves the
// pages' downloads there without asking.
async function launchPuppeteer(name, {webgl = true, downloads = null} = {}) {
  if (name === "chromium") {
    const browser = await puppeteer.launch({
      executablePath: "/usr/bin/chromium",
      headless: "new",
      args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
             ...(webgl ? [] : ["--disable-webgl"])],
      ...(downloads ? {downloadBehavior: {policy: "allow", downloadPath: downloads}} : {}),
    });
    return {browser, close: () => browser.close()};
  }
  const xvfb = await startXvfb();
  try {
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: "/usr/bin/firefox-esr",
      headless: true,
      env: {...process.env, DISPLAY: xvfb.display},
      extraPrefsFirefox: {
        ...(webgl ? {} : {"webgl.disabled": true}),
        // A folder of one's own (folderList 2), with no dialog and no
        // downloads panel.
        ...(downloads ? {"browser.download.dir": downloads, "browser.download.folderList": 2,
                         "browser.download.useDownloadDir": true, "browser.download.alwaysOpenPanel": false,
                         "browser.helperApps.neverAsk.saveToDisk": "image/png,image/gif"} : {}),
      },
    });
    return {browser, close: async () => { await browser.close(); await xvfb.stop(); }};
  } catch (error) {
    await xvfb.stop();
    throw error;
  }
}

// --- WebKitGTK: selenium-webdriver --------------------------------------------------

// The MiniBrowser of libwebkit2gtk-4.1-0, in the architecture's library folder.
function miniBrowser() {
  for (const folder of readdirSync("/usr/lib")) {
    const path = join("/usr/lib", folder, "webkit2gtk-4.1", "MiniBrowser");
    if (existsSync(path)) return path;
  }
  throw new Error("no MiniBrowser under /usr/lib/*/webkit2gtk-4.1: install libwebkit2gtk-4.1-0");
}

// Puppeteer's names of the keys that are not characters, as WebDriver sends them.
const webdriverKeys = {
  Escape: Key.ESCAPE, Enter: Key.ENTER, Tab: Key.TAB, Backspace: Key.BACK_SPACE, Delete: Key.DELETE,
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
  Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Space: " ",
};

// Options as launchPuppeteer's. The MiniBrowser saves a download without
// asking, in GLib's download folder, which XDG_CONFIG_HOME's user-dirs.dirs
// names: a folder of settings of its own names `downloads` there.
async function launchWebkit({webgl = true, downloads = null} = {}) {
  const xvfb = await startXvfb();
  const port = await freePort();
  const env = {...process.env, DISPLAY: xvfb.display};
  if (downloads) {
    env.XDG_CONFIG_HOME = mkdtempSync(join(tmpdir(), "plomat-webkit-config-"));
    writeFileSync(join(env.XDG_CONFIG_HOME, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  }
  const driverProcess = started(spawn("WebKitWebDriver", [`--port=${port}`], {env, stdio: "ignore"}));
  const close = async () => {
    await stop(driverProcess);
    await xvfb.stop();
    if (downloads) rmSync(env.XDG_CONFIG_HOME, {recursive: true, force: true});
  };
  let driver;
  try {
    const server = `http://127.0.0.1:${port}`;
    await poll(() => fetch(`${server}/status`).then(() => true, () => false), deadlineMs, "WebKitWebDriver");
    driver = await new Builder().usingServer(server).withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": {binary: miniBrowser(),
                                   args: ["--automation", ...(webgl ? [] : ["--enable-webgl=false"])]},
    }).build();
    await driver.manage().setTimeouts({script: 120000, pageLoad: 60000});
  } catch (error) {
    await close();
    throw error;
  }
  // The session's first window stays open, empty, as long as the browser:
  // a session ends with its last window.
  const holder = await driver.getWindowHandle();
  let current = holder;
  // Calls in one page's window; one at a time, since the session has one
  // current window.
  let queue = Promise.resolve();
  const inWindow = (handle, action) => {
    const next = queue.then(async () => {
      if (current !== handle) {
        await driver.switchTo().window(handle);
        current = handle;
      }
      return action();
    });
    queue = next.catch(() => {});
    return next;
  };

  const newPage = async () => {
    const handle = await inWindow(holder, async () => {
      await driver.switchTo().newWindow("window");
      current = await driver.getWindowHandle();
      return current;
    });
    const act = (action) => inWindow(handle, action);
    const keys = (text) => act(() => driver.actions().sendKeys(text).perform());
    return new Page({
      engine: "webkit",
      native: driver,
      gathersErrors: true,
      run: (script) => act(() => driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1]; ${script}.then(done);`)),
      goto: (url) => act(() => driver.get(url)),
      // The window's size less its toolbar's is the page's; the window
      // takes a new size in its own time.
      setViewport: ({width, height, deviceScaleFactor = 1}) => act(() => {
        if (deviceScaleFactor !== 1) throw new Error(`in webkit: ${features.phone.webkit}`);
        let asked = null;
        return poll(async () => {
          const [innerWidth, innerHeight, outerWidth, outerHeight] =
            await driver.executeScript("return [innerWidth, innerHeight, outerWidth, outerHeight]");
          // The size holds over two frames: a new window may yet give its
          // toolbar room after its first frames.
          if (innerWidth === width && innerHeight === height) {
            return driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
              requestAnimationFrame(() => requestAnimationFrame(
                () => done(innerWidth === ${width} && innerHeight === ${height})));`);
          }
          const wanted = {x: 0, y: 0, width: outerWidth + width - innerWidth, height: outerHeight + height - innerHeight};
          if (!asked || asked.width !== wanted.width || asked.height !== wanted.height) {
            asked = wanted;
            await driver.manage().window().setRect(wanted);
          }
          return false;
        }, deadlineMs, `a page of ${width} x ${height}`);
      }),
      title: () => act(() => driver.getTitle()),
      close: () => act(async () => {
        await driver.close();
        await driver.switchTo().window(holder);
        current = holder;
      }),
      type: (text) => keys(text),
      press: (key) => keys(webdriverKeys[key] ?? key),
      paste: () => act(() => driver.actions().keyDown(Key.CONTROL).sendKeys("v").keyUp(Key.CONTROL).perform()),
      pointerMove: (x, y) => act(() => driver.actions().move({origin: Origin.VIEWPORT, x, y}).perform()),
      pointerDown: () => act(() => driver.actions().press(Button.LEFT).perform()),
      pointerUp: () => act(() => driver.actions().release(Button.LEFT).perform()),
      click: (selector) => act(async () => (await driver.findElement({css: selector})).click()),
      touch: () => { throw new Error(`in webkit: ${features.touch.webkit}`); },
      // WebDriver hands a file to the file input itself; the button is the
      // page's way to it, which WebDriver cannot answer.
      chooseFile: (button, input, path) => act(async () => (await driver.findElement({css: input})).sendKeys(path)),
    });
  };

  return {
    newPage,
    close: async () => {
      try {
        await driver.quit();
      } finally {
        await close();
      }
    },
  };
}

// --- Browser and server --------------------------------------------------------

// The engine's browser: {engine, newPage(), close()}. Options: webgl false
// launches it with WebGL turned off; downloads, a folder, has the pages'
// downloads saved there without a question.
function fromNative(native, name) {
  const value = native[name];
  return typeof value === "function" ? value.bind(native) : value;
}

// The shared calls of `own`, and the rest from the engine's `native` object.
function withOwn(own, native) {
  return new Proxy(own, {get: (target, name) => (name in target ? target[name] : fromNative(native, name))});
}

// A call the shared page does not offer goes to the engine's own page
// object: the tests that only Chromium runs (tests/web.cmake) use
// puppeteer's calls that have no counterpart in the other drivers.
function withNative(page) {
  return new Proxy(page, {
    get(target, name) {
      if ((name === "keyboard" || name === "mouse") && name in target) return withOwn(target[name], target.native[name]);
      if (name in target) return target[name];
      return fromNative(target.native, name);
    },
  });
}

export async function launchBrowser(options = {}) {
  if (engine === "webkit") {
    const browser = await launchWebkit(options);
    return {engine, newPage: browser.newPage, close: browser.close};
  }
  const {browser, close} = await launchPuppeteer(engine, options);
  return withOwn({
    engine,
    newPage: async () => withNative(new Page(puppeteerPage(await browser.newPage(), engine))),
    close,
  }, browser);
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

// A browser (launched with `options`, as launchBrowser's) and, given
// `serve`, a server of that folder, for the tests of a file or of the suite
// it is called in: started before the first, stopped after the last. The
// returned object holds them.
export function testBrowser({serve = null, ...options} = {}) {
  const session = {browser: null, server: null};
  before(async () => {
    session.browser = await launchBrowser(options);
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

// {width, height, rgba}: the canvas as the page shows it, or another of the
// page's pictures (an image, by its id) at its own size, 8 bits a channel,
// rows from the top.
export async function canvasRgba(page, id = "canvas") {
  const {width, height, data} = await page.evaluate((id) => {
    const picture = document.getElementById(id);
    const copy = document.createElement("canvas");
    copy.width = picture.naturalWidth ?? picture.width;
    copy.height = picture.naturalHeight ?? picture.height;
    const context = copy.getContext("2d");
    context.drawImage(picture, 0, 0);
    const rgba = context.getImageData(0, 0, copy.width, copy.height).data;
    let binary = "";
    for (let i = 0; i < rgba.length; i += 0x8000) binary += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    return {width: copy.width, height: copy.height, data: btoa(binary)};
  }, id);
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
