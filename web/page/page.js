// The page around a demo: it starts the program on the canvas, shows what the
// program prints in the console panel, types keys for the key buttons, keeps
// the canvas a whole number of pixels, and in the textured demos restarts the
// program on a picture of the user's own.
//
// The program is an Emscripten module made by plomatProgram(options); the
// web platform binds the pointer and the keyboard, follows the canvas's size
// and calls plomat.onExit when the program ends.

let canvas = document.getElementById("canvas");
const screenBox = document.getElementById("screen");
const consolePanel = document.getElementById("console");
const messageBox = document.getElementById("message");
const messageText = document.getElementById("messageText");
const restartButton = document.getElementById("restart");
const dismissButton = document.getElementById("dismiss");
const fillButton = document.getElementById("fill");

// The program running on the canvas, or null once it has ended; running is
// true from a start until the program ends.
let instance = null;
let running = false;
// Counts the starts, so that a start overtaken by a later one (two pictures
// chosen in quick succession) ends its program at once.
let starts = 0;
// The picture the page's program reads (thisPage.picture): null for the one built
// into the page, else 1024 x 512 x 3 bytes, bottom row first.
let ownPicture = null;
// True once the browser has taken the canvas's WebGL context back: the next
// start needs a canvas of its own.
let contextLost = false;

// Drawing-buffer pixels per CSS pixel. At 1 the browser enlarges the picture
// on a high-density screen without smoothing (image-rendering in the style
// sheet), so the sliders' lines stay sharp and every pixel whole. On a touch
// screen the textured demos, whose sliders are 20 pixels thick, are drawn at
// half the resolution and enlarged twice, so that a slider is 40 CSS pixels
// thick, wide enough for a finger; the lighting demos' are 40 already.
const touchPixelRatio = {lighting: 1, texture: 0.5};
const pixelRatio = matchMedia("(pointer: coarse)").matches ? touchPixelRatio[thisPage.family] : 1;

// The shape of the program's own window (its glutInitWindowSize), which the
// canvas keeps unless the user chose to fill the space; until the program
// has said it, the box's.
let programShape = null;
let filling = false;

// --- The console -------------------------------------------------------------

// The console panel keeps every line, one block each, and takes in what was
// printed once a frame: a line costs the same however many came before it.
// It follows the output while it is scrolled to its end, and stays put while
// someone reads further up (known from its scroll events, not from measuring
// it at every line).
let pendingLines = null;
let followingOutput = true;

function printLine(text, isError) {
  const line = document.createElement("div");
  line.textContent = text + "\n";
  if (isError) {
    line.className = "error";
  }
  if (pendingLines === null) {
    pendingLines = document.createDocumentFragment();
    requestAnimationFrame(flushConsole);
  }
  pendingLines.append(line);
}

function flushConsole() {
  if (pendingLines === null) {
    return;
  }
  consolePanel.append(pendingLines);
  pendingLines = null;
  if (followingOutput) {
    consolePanel.scrollTop = consolePanel.scrollHeight;
  }
}

function clearConsole() {
  pendingLines = null;
  consolePanel.textContent = "";
  followingOutput = true;
}

consolePanel.addEventListener("scroll", () => {
  followingOutput =
    consolePanel.scrollHeight - consolePanel.scrollTop - consolePanel.clientHeight < 2;
}, {passive: true});

// A message over the canvas: the program's end, with a button to start it
// again, or a note that can be put away.
function showMessage(text, offerRestart) {
  messageText.textContent = text;
  restartButton.hidden = !offerRestart;
  dismissButton.hidden = offerRestart;
  messageBox.hidden = false;
}

function hideMessage() {
  messageBox.hidden = true;
}

// The key table: one line per key, the key's name, two spaces and what it
// does; the line is the button's text.
function readKeyTable() {
  const escapeName = "Esc";
  return document
    .getElementById("keyTable")
    .textContent.split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => {
      const name = line.slice(0, line.indexOf("  "));
      return {key: name === escapeName ? "\x1b" : name, text: line};
    });
}

function makeKeyButtons() {
  const row = document.getElementById("keys");
  for (const entry of readKeyTable()) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = entry.text;
    button.dataset.key = entry.key;
    // A button that took the focus would also act on Enter and Space, which
    // are keys of the page; this one leaves the focus where it was.
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      if (instance !== null) {
        instance.plomatTypeKey(entry.key);
      }
    });
    row.append(button);
  }
}

// The canvas in its box in whole CSS pixels, so that the drawing buffer maps
// onto the page pixel for pixel: at the program's shape, as large as the box
// allows and in its middle, or filling the box when the user chose that.
function fitCanvas() {
  const box = screenBox.getBoundingClientRect();
  let width = Math.max(1, Math.floor(box.width));
  let height = Math.max(1, Math.floor(box.height));
  if (programShape !== null && !filling) {
    const scale = Math.min(width / programShape.width, height / programShape.height);
    width = Math.max(1, Math.round(programShape.width * scale));
    height = Math.max(1, Math.round(programShape.height * scale));
  }
  // Drawn at half the resolution, the canvas is a whole number of drawn
  // pixels each way, so that every drawn pixel is 2 x 2 CSS pixels.
  const step = Math.round(1 / pixelRatio);
  width = Math.max(step, width - (width % step));
  height = Math.max(step, height - (height % step));
  canvas.style.width = width + "px";
  canvas.style.height = height + "px";
  canvas.style.left = Math.floor((box.width - width) / 2) + "px";
  canvas.style.top = Math.floor((box.height - height) / 2) + "px";
}

function followScreenBox() {
  fitCanvas();
  new ResizeObserver(fitCanvas).observe(screenBox);
}

// Called by the program as it opens its window, before it reads the
// canvas's size: from then on the canvas has the window's shape.
function takeProgramShape(width, height) {
  programShape = {width, height};
  document.body.style.setProperty("--programShape", `${width} / ${height}`);
  fillButton.hidden = false;
  fitCanvas();
}

function toggleFill() {
  filling = !filling;
  fillButton.setAttribute("aria-pressed", String(filling));
  document.body.classList.toggle("fill", filling);
  fitCanvas();
}

function programEnded(status) {
  flushConsole();
  instance = null;
  running = false;
  if (status === 0) {
    showMessage("The demo has ended (Escape).", true);
  } else {
    showMessage(`The demo has ended with status ${status}: its console says why.`, true);
  }
}

// The browser took the WebGL context back (a graphics driver's reset or
// update, a laptop's sleep): the program has stopped with it, and a start
// again gets a new canvas.
function contextWasLost() {
  flushConsole();
  contextLost = true;
  instance = null;
  running = false;
  showMessage("The demo stopped: the browser took its drawing away (a reset of the graphics " +
              "driver, or the computer's sleep, can do that). Start it again to go on.", true);
}

// A new canvas in the old one's place, with its attributes.
function freshCanvas() {
  const fresh = canvas.cloneNode(false);
  canvas.replaceWith(fresh);
  canvas = fresh;
  contextLost = false;
  fitCanvas();
}

async function startProgram() {
  hideMessage();
  clearConsole();
  if (contextLost) {
    freshCanvas();
  }
  const preRun = [];
  if (ownPicture !== null) {
    const picture = ownPicture;
    preRun.push((module) => module.FS.writeFile(thisPage.picture, picture));
  }
  const thisStart = ++starts;
  let started = null;
  running = true;
  try {
    started = await plomatProgram({
      canvas,
      print: (line) => printLine(line, false),
      printErr: (line) => printLine(line, true),
      preRun,
      plomat: {
        pixelRatio,
        onExit: (status) => thisStart === starts && programEnded(status),
        onWindowSize: takeProgramShape,
        onContextLost: () => thisStart === starts && contextWasLost(),
      },
    });
  } catch (error) {
    if (thisStart === starts) {
      running = false;
      showMessage(`The demo could not start: ${error}`, true);
    }
    return;
  }
  if (thisStart !== starts) {
    started.plomatStop();
    return;
  }
  // The program may have ended already, inside its own start-up.
  if (running) {
    instance = started;
  }
}

function restartProgram() {
  if (instance !== null) {
    instance.plomatStop();
    instance = null;
  }
  startProgram();
}

// A page on the tests' manual clock moves only when a test advances it:
// opened so by a user (a copied link), it says why it stands still.
function noteManualClock() {
  if (new URLSearchParams(location.search).get("plomatClock") !== "manual") {
    return;
  }
  const notice = document.getElementById("clockNotice");
  notice.textContent = "This page runs on a test's clock (plomatClock=manual in its address): " +
    "the demo moves only when a test tells it to. Open the page without it to see the demo run.";
  notice.hidden = false;
}

// --- The sliders for keyboards and screen readers -------------------------------

// One control over each of the program's sliders: in the tab order, named by
// what it moves, saying where it stands. Its keys move the program's slider
// as the pointer does, by pressing, dragging and releasing on it, so that
// the program hears what a pointer would have told it.
const sliderBox = document.getElementById("sliders");
let sliderControls = [];

// The toolkit's geometry (tarv/tarv.cpp), along a track as it counts (from
// the left, from the bottom): a press this near the knob grabs it, and a
// drag moves the knob only while the pointer is within these margins.
const knobReach = 20;
const dragMargins = {low: 4, high: 7};
const knobTravelLoss = 49;
// An arrow key moves the knob by this share of its travel, at least a pixel.
const arrowShare = 0.01;

function sliderNames() {
  return document.getElementById("sliderNames").textContent.split("\n").filter((line) => line.trim() !== "");
}

// The canvas pixel at a place along a slider's track, through its middle.
function sliderPoint(slider, along) {
  return slider.vertical
    ? [slider.left + Math.floor(slider.width / 2), slider.top + slider.height - along]
    : [slider.left + along, slider.top + Math.floor(slider.height / 2)];
}

// Moves a slider as a pointer would: toward its higher end (right, top) for
// direction 1, the lower for -1; step "arrow", "page" or "end".
function moveSlider(index, direction, step) {
  const slider = instance === null ? undefined : instance.plomatSliders()[index];
  if (slider === undefined) {
    return;
  }
  const length = slider.vertical ? slider.height : slider.width;
  const press = (along) => instance.plomatPointerAt(1, ...sliderPoint(slider, along));
  const release = (along) => instance.plomatPointerAt(2, ...sliderPoint(slider, along));
  if (step === "page") {
    // A press in the groove beside the knob pages once; released at once.
    const along = Math.max(1, Math.min(length - 1, slider.knob + direction * (knobReach + 1)));
    press(along);
    release(along);
    return;
  }
  let target;
  if (step === "end") {
    target = direction > 0 ? length - dragMargins.high : dragMargins.low;
  } else {
    const pixels = Math.max(1, Math.round((length - knobTravelLoss) * arrowShare));
    target = Math.max(dragMargins.low, Math.min(length - dragMargins.high, slider.knob + direction * pixels));
  }
  press(slider.knob);
  instance.plomatPointerAt(0, ...sliderPoint(slider, target));
  release(target);
}

const sliderKeys = {
  ArrowRight: [1, "arrow"], ArrowUp: [1, "arrow"], ArrowLeft: [-1, "arrow"], ArrowDown: [-1, "arrow"],
  PageUp: [1, "page"], PageDown: [-1, "page"], End: [1, "end"], Home: [-1, "end"],
};

function makeSliderControl(index, name, vertical) {
  const control = document.createElement("div");
  control.className = "slider";
  control.tabIndex = 0;
  control.setAttribute("role", "slider");
  control.setAttribute("aria-label", name);
  control.setAttribute("aria-orientation", vertical ? "vertical" : "horizontal");
  control.setAttribute("aria-valuemin", "0");
  control.setAttribute("aria-valuemax", "100");
  control.addEventListener("keydown", (event) => {
    const move = sliderKeys[event.key];
    if (move === undefined || event.ctrlKey || event.metaKey || event.altKey) {
      return;
    }
    event.preventDefault();
    moveSlider(index, ...move);
    syncSliders();
  });
  sliderBox.append(control);
  return control;
}

// The controls follow the sliders' places and values, writing to the page
// only what changed.
function syncSliders() {
  const sliders = instance === null ? [] : instance.plomatSliders();
  if (sliders.length !== sliderControls.length) {
    sliderBox.textContent = "";
    const names = sliderNames();
    sliderControls = sliders.map((slider, i) =>
      makeSliderControl(i, names[i] ?? `slider ${i + 1}`, slider.vertical));
  }
  const scaleX = canvas.clientWidth / canvas.width;
  const scaleY = canvas.clientHeight / canvas.height;
  sliders.forEach((slider, i) => {
    const control = sliderControls[i];
    const place = {
      left: `${canvas.offsetLeft + slider.left * scaleX}px`,
      top: `${canvas.offsetTop + slider.top * scaleY}px`,
      width: `${slider.width * scaleX}px`,
      height: `${slider.height * scaleY}px`,
    };
    for (const [property, value] of Object.entries(place)) {
      if (control.style[property] !== value) {
        control.style[property] = value;
      }
    }
    const percent = String(Math.round(slider.fraction * 100));
    if (control.getAttribute("aria-valuenow") !== percent) {
      control.setAttribute("aria-valuenow", percent);
      control.setAttribute("aria-valuetext", `${percent} %`);
    }
  });
}

// Ten times a second, and at once after a key moved a slider: a screen
// reader reads the values at its own pace, and a loop at every frame of the
// browser's would keep the whole page busy drawing.
const sliderFollowMs = 100;

function followSliders() {
  syncSliders();
  setInterval(syncSliders, sliderFollowMs);
}

// --- Your own picture (textured demos) -----------------------------------------

const rawWidth = 1024;
const rawHeight = 512;

// makeraw's own code (tools/rawPicture.cpp) compiled into a module of its
// own, so that the page holds a file to makeraw's bounds, says no in its
// words and turns and stretches the picture as it does.

// The message at `at` in the module's memory, up to its 0 byte.
function moduleText(module, at) {
  const end = module.HEAPU8.indexOf(0, at);
  return new TextDecoder().decode(module.HEAPU8.subarray(at, end));
}

// Throws makeraw's reason when the file's first `size` bytes, at `at`, and
// its whole size already say no.
function refuseAsMakeraw(module, at, size, fileSize) {
  const refusal = moduleText(module, module._pictureRefusalOf(at, size, fileSize));
  if (refusal !== "") {
    throw new Error(refusal);
  }
}

// The browser decodes the picture as the file stores it: its EXIF
// orientation is cleared before, so no engine turns it, whatever its
// default. The picture's own colour values are kept (no colour management)
// and its alpha is left apart (not multiplied in), so that makeraw's step
// lays it on black.
async function decodePicture(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes]), {
    colorSpaceConversion: "none",
    premultiplyAlpha: "none",
  });
  const scratch = document.createElement("canvas");
  scratch.width = bitmap.width;
  scratch.height = bitmap.height;
  const context = scratch.getContext("2d", {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const image = context.getImageData(0, 0, scratch.width, scratch.height);
  return {rgba: image.data, width: image.width, height: image.height};
}

// malloc's block of `size` bytes, or the reason it cannot be had.
function moduleBlock(module, size) {
  const at = module._malloc(Math.max(size, 1));
  if (at === 0) {
    throw new Error("memory ran out");
  }
  return at;
}

// The file's earth.raw: refused before anything is read when the file is
// too large, and before anything is decoded when its headers say no; then
// decoded as stored, turned as its orientation says, laid on black,
// stretched to 1024 x 512 and put bottom row first.
async function rawFromFile(file) {
  const module = await plomatRawPicture();
  refuseAsMakeraw(module, 0, 0, file.size);
  const bytes = new Uint8Array(await file.arrayBuffer());
  const fileAt = moduleBlock(module, bytes.length);
  let told;
  let stored;
  try {
    module.HEAPU8.set(bytes, fileAt);
    refuseAsMakeraw(module, fileAt, bytes.length, file.size);
    told = module._takeOrientation(fileAt, bytes.length);
    stored = module.HEAPU8.slice(fileAt, fileAt + bytes.length);
  } finally {
    module._free(fileAt);
  }
  const {rgba, width, height} = await decodePicture(stored);
  const rawSize = rawWidth * rawHeight * 3;
  const input = moduleBlock(module, rgba.length);
  try {
    const output = moduleBlock(module, rawSize);
    try {
      module.HEAPU8.set(rgba, input);
      if (!module._rawFromRgbaTurned(input, width, height, told, output)) {
        throw new Error("memory ran out");
      }
      return module.HEAPU8.slice(output, output + rawSize);
    } finally {
      module._free(output);
    }
  } finally {
    module._free(input);
  }
}

async function useOwnPicture(file) {
  let raw;
  try {
    raw = await rawFromFile(file);
  } catch (error) {
    const reason = String(error.message).replace(/\.$/, "");
    showMessage(`${file.name} cannot be used: ${reason}. The demo keeps its picture.`);
    return;
  }
  ownPicture = raw;
  restartProgram();
  // A lesson page hands it to its other half (pair.js).
  document.dispatchEvent(new CustomEvent("plomatOwnPicture", {detail: raw}));
}

function offerOwnPicture() {
  const chooser = document.getElementById("pictureFile");
  document.getElementById("picture").hidden = false;
  document.getElementById("choosePicture").addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => {
    if (chooser.files.length > 0) {
      useOwnPicture(chooser.files[0]);
    }
    chooser.value = "";
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) {
      useOwnPicture(event.dataTransfer.files[0]);
    }
  });
}

// --------------------------------------------------------------------------------

if (plomatCannotRun === null) {
  noteManualClock();
  makeKeyButtons();
  followScreenBox();
  fillButton.addEventListener("click", toggleFill);
  restartButton.addEventListener("click", restartProgram);
  document.getElementById("dismiss").addEventListener("click", hideMessage);
  if (thisPage.picture) {
    offerOwnPicture();
  }
  startProgram();
  followSliders();
}
