// The page around a demo: it starts the program on the canvas, shows what the
// program prints in the console panel, types keys for the key buttons, keeps
// the canvas a whole number of pixels, and in the textured demos restarts the
// program on a picture of the user's own.
//
// The program is an Emscripten module made by plomatProgram(options); the
// web platform binds the pointer and the keyboard, follows the canvas's size
// and calls plomat.onExit when the program ends.

const canvas = document.getElementById("canvas");
const screenBox = document.getElementById("screen");
const consolePanel = document.getElementById("console");
const messageBox = document.getElementById("message");
const messageText = document.getElementById("messageText");
const restartButton = document.getElementById("restart");
const dismissButton = document.getElementById("dismiss");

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

// Drawing-buffer pixels per CSS pixel. At 1 the sliders keep their size on
// the page (20 CSS pixels, enough for a finger) and the browser enlarges the
// picture on a high-density screen without smoothing (image-rendering in the
// style sheet), so the sliders' lines stay sharp and every pixel whole.
const pixelRatio = 1;

// The console panel keeps every line. It follows the output while it is
// scrolled to its end, and stays put while someone reads further up.
function printLine(text, isError) {
  const following =
    consolePanel.scrollHeight - consolePanel.scrollTop - consolePanel.clientHeight < 2;
  if (isError) {
    const span = document.createElement("span");
    span.className = "error";
    span.textContent = text + "\n";
    consolePanel.append(span);
  } else {
    consolePanel.append(text + "\n");
  }
  if (following) {
    consolePanel.scrollTop = consolePanel.scrollHeight;
  }
}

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

// The canvas takes the space its box is given, rounded down to whole CSS
// pixels so that the drawing buffer maps onto the page pixel for pixel.
function followScreenBox() {
  const fit = () => {
    const box = screenBox.getBoundingClientRect();
    canvas.style.width = Math.max(1, Math.floor(box.width)) + "px";
    canvas.style.height = Math.max(1, Math.floor(box.height)) + "px";
  };
  fit();
  new ResizeObserver(fit).observe(screenBox);
}

function programEnded(status) {
  instance = null;
  running = false;
  if (status === 0) {
    showMessage("The demo has ended (Escape).", true);
  } else {
    showMessage(`The demo has ended with status ${status}: its console says why.`, true);
  }
}

async function startProgram() {
  hideMessage();
  consolePanel.textContent = "";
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
      plomat: {pixelRatio, onExit: (status) => thisStart === starts && programEnded(status)},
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

// --- Your own picture (textured demos) -----------------------------------------

const rawWidth = 1024;
const rawHeight = 512;

// Told by the first bytes, never by the name, as makeraw does.
function isPngOrJpeg(bytes) {
  const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  const jpeg = [0xff, 0xd8, 0xff];
  const startsWith = (signature) =>
    bytes.length >= signature.length && signature.every((byte, i) => bytes[i] === byte);
  return startsWith(png) || startsWith(jpeg);
}

// The browser decodes; the picture's own colour values are kept (no colour
// management) and its alpha is left apart (not multiplied in), so that the
// step below lays it on black as makeraw does.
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

// makeraw's own code, compiled into a module of its own: lays the picture on
// black, stretches it to 1024 x 512 and puts the bottom row first.
async function rawFromPicture({rgba, width, height}) {
  const module = await plomatRawPicture();
  const input = module._malloc(rgba.length);
  const output = module._malloc(rawWidth * rawHeight * 3);
  try {
    module.HEAPU8.set(rgba, input);
    if (!module._rawFromRgba(input, width, height, output)) {
      throw new Error("it is too large (at most 8192 × 8192 pixels) or memory ran out");
    }
    return module.HEAPU8.slice(output, output + rawWidth * rawHeight * 3);
  } finally {
    module._free(input);
    module._free(output);
  }
}

async function useOwnPicture(file) {
  let raw;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!isPngOrJpeg(bytes)) {
      throw new Error("not a PNG or JPEG file");
    }
    raw = await rawFromPicture(await decodePicture(bytes));
  } catch (error) {
    const reason = String(error.message).replace(/\.$/, "");
    showMessage(`${file.name} cannot be used: ${reason}. The demo keeps its picture.`);
    return;
  }
  ownPicture = raw;
  restartProgram();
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
  makeKeyButtons();
  followScreenBox();
  restartButton.addEventListener("click", restartProgram);
  document.getElementById("dismiss").addEventListener("click", hideMessage);
  if (thisPage.picture) {
    offerOwnPicture();
  }
  startProgram();
}
