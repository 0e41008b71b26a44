// A picture to keep: "Save picture" writes the canvas, the whole window
// with its sliders at the program's own pixels, as a PNG; "Record" writes
// the next few seconds as an animated GIF, which browsers and slide
// programs alike play. Runs after inside.js, whose tab bar holds the buttons.

const recordFrames = 100;       // four seconds
const recordEvery = 2;          // of the program's frames (50 a second): 25 a second
const recordDelayCs = 4;        // hundredths of a second a frame shows
const recordSlice = 4;          // frames encoded between two breaths of the page

const saveButton = document.createElement("button");
const recordButton = document.createElement("button");
// While recording: {frames: [Uint8Array of palette indices], width, height, next}.
let recording = null;

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function frameName() {
  return instance === null ? thisPage.name : `${thisPage.name}-frame${instance.plomatFrame()}`;
}

function savePicture() {
  const name = frameName();
  canvas.toBlob((blob) => download(blob, `${name}.png`), "image/png");
}

// --- The GIF --------------------------------------------------------------------

// One palette for every frame: 6 levels of red, 7 of green, 6 of blue.
const levels = [6, 7, 6];

function paletteIndex(r, g, b) {
  const red = Math.round((r * 5) / 255);
  const green = Math.round((g * 6) / 255);
  const blue = Math.round((b * 5) / 255);
  return (red * 7 + green) * 6 + blue;
}

function palette() {
  const table = new Uint8Array(256 * 3);
  let i = 0;
  for (let red = 0; red < levels[0]; red++) {
    for (let green = 0; green < levels[1]; green++) {
      for (let blue = 0; blue < levels[2]; blue++) {
        table.set([Math.round((red * 255) / 5), Math.round((green * 255) / 6), Math.round((blue * 255) / 5)],
                  3 * i++);
      }
    }
  }
  return table;
}

// The canvas's pixels now, as palette indices, rows from the top.
function capture() {
  const copy = document.createElement("canvas");
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext("2d", {willReadFrequently: true});
  context.drawImage(canvas, 0, 0);
  const rgba = context.getImageData(0, 0, copy.width, copy.height).data;
  const indices = new Uint8Array(copy.width * copy.height);
  for (let p = 0; p < indices.length; p++) {
    indices[p] = paletteIndex(rgba[4 * p], rgba[4 * p + 1], rgba[4 * p + 2]);
  }
  return {indices, width: copy.width, height: copy.height};
}

// GIF's variable-length LZW of 8-bit indices, in 255-byte sub-blocks.
const lzwCodes = 4096;
const lzwTable = new Int16Array(lzwCodes * 256);

function lzw(indices, out) {
  const clear = 256;
  const end = 257;
  let size = 9;
  let next = end + 1;
  let bits = 0;
  let count = 0;
  const bytes = [];
  const emit = (code) => {
    bits |= code << count;
    count += size;
    while (count >= 8) {
      bytes.push(bits & 255);
      bits >>>= 8;
      count -= 8;
    }
  };
  lzwTable.fill(0);
  emit(clear);
  let prefix = indices[0];
  for (let i = 1; i < indices.length; i++) {
    const k = indices[i];
    const key = prefix * 256 + k;
    const found = lzwTable[key];
    if (found !== 0) {
      prefix = found - 1;
      continue;
    }
    emit(prefix);
    if (next === lzwCodes) {
      emit(clear);
      lzwTable.fill(0);
      size = 9;
      next = end + 1;
    } else {
      if (next >= 1 << size) size++;
      lzwTable[key] = next + 1;
      next++;
    }
    prefix = k;
  }
  emit(prefix);
  emit(end);
  if (count > 0) bytes.push(bits & 255);
  out.push(8);  // the smallest code size
  for (let i = 0; i < bytes.length; i += 255) {
    const block = bytes.slice(i, i + 255);
    out.push(block.length, ...block);
  }
  out.push(0);
}

function word(value) {
  return [value & 255, (value >> 8) & 255];
}

function gifStart(width, height) {
  const ascii = (text) => [...text].map((c) => c.charCodeAt(0));
  return [
    ...ascii("GIF89a"), ...word(width), ...word(height),
    0xf7, 0, 0,  // a global palette of 256 colours
    ...palette(),
    // Played again and again.
    0x21, 0xff, 11, ...ascii("NETSCAPE2.0"), 3, 1, 0, 0, 0,
  ];
}

function gifFrame(frame, out) {
  out.push(0x21, 0xf9, 4, 0x04, ...word(recordDelayCs), 0, 0);
  out.push(0x2c, 0, 0, 0, 0, ...word(frame.width), ...word(frame.height), 0);
  lzw(frame.indices, out);
}

// Encodes a few frames at a time, so that the page goes on answering.
function writeGif(frames, name) {
  const parts = [new Uint8Array(gifStart(frames[0].width, frames[0].height))];
  let index = 0;
  const step = () => {
    for (let n = 0; n < recordSlice && index < frames.length; n++, index++) {
      const out = [];
      gifFrame(frames[index], out);
      parts.push(new Uint8Array(out));
    }
    recordButton.textContent = `Writing the GIF… ${Math.round((100 * index) / frames.length)}%`;
    if (index < frames.length) {
      setTimeout(step, 0);
      return;
    }
    parts.push(new Uint8Array([0x3b]));
    download(new Blob(parts, {type: "image/gif"}), `${name}.gif`);
    recordButton.textContent = "Record";
    recordButton.disabled = false;
  };
  step();
}

// Every recordEvery-th frame the program draws, until there are enough;
// the canvas keeps one size while recording.
function recordStep() {
  if (recording === null) return;
  if (instance !== null) {
    const frame = instance.plomatFrame();
    const sameSize = recording.frames.length === 0 ||
      (canvas.width === recording.frames[0].width && canvas.height === recording.frames[0].height);
    if (frame >= recording.next && sameSize) {
      recording.frames.push(capture());
      recording.next = frame + recordEvery;
      recordButton.textContent = `Recording… ${recordFrames - recording.frames.length}`;
    }
  }
  if (recording.frames.length < recordFrames) {
    requestAnimationFrame(recordStep);
    return;
  }
  const {frames, name} = recording;
  recording = null;
  writeGif(frames, name);
}

function startRecording() {
  if (recording !== null || instance === null) return;
  recording = {frames: [], next: instance.plomatFrame(), name: frameName()};
  recordButton.disabled = true;
  recordStep();
}

// --------------------------------------------------------------------------------

function makeKeepButtons() {
  const box = document.createElement("span");
  box.className = "keep";
  saveButton.type = recordButton.type = "button";
  saveButton.id = "savePicture";
  saveButton.textContent = "Save picture";
  saveButton.title = "the window as it is now, as a PNG";
  saveButton.addEventListener("click", savePicture);
  recordButton.id = "record";
  recordButton.textContent = "Record";
  recordButton.title = `the next ${(recordFrames * recordEvery) / 50} seconds as an animated GIF`;
  recordButton.addEventListener("click", startRecording);
  box.append(saveButton, recordButton);
  tabBar.append(box);
}

if (plomatCannotRun === null) {
  makeKeepButtons();
}
