// The tabs beside the canvas: the program's console, "Inside the frame" (the
// GL calls behind the last picture, as the program made them) and "Source"
// (the licence and the program's files, as the page carries them). Runs after page.js, whose
// `instance` is the running program.
//
// The record of calls costs the program a test of a flag per call while the
// panel is closed; open, the panel reads it a few times a second and draws
// it again only when it has changed, so a stopped animation stands still.

const insideReadMs = 250;

const side = document.createElement("div");
const tabBar = document.createElement("div");
const insidePanel = document.createElement("div");
const insideFrame = document.createElement("span");
const insideCalls = document.createElement("div");
const insideCopy = document.createElement("button");
// The tabs by name: {tab, panel, shown()}.
const tabs = new Map();
// The record's text as last drawn, the program it came from and the timer
// that reads it while the panel is open.
let insideText = "";
let insideInstance = null;
let insideTimer = null;

function addTab(name, label, panel, shown = () => {}) {
  const tab = document.createElement("button");
  tab.type = "button";
  tab.id = `${name}Tab`;
  tab.textContent = label;
  tab.setAttribute("role", "tab");
  tab.addEventListener("click", () => showTab(name));
  // The console keeps its own role, a log a screen reader browses; the
  // other panels are the tabs' own.
  if (!panel.hasAttribute("role")) {
    panel.setAttribute("role", "tabpanel");
    panel.setAttribute("aria-labelledby", tab.id);
  }
  if (panel.id) tab.setAttribute("aria-controls", panel.id);
  tabBar.append(tab);
  side.append(panel);
  tabs.set(name, {tab, panel, shown});
}

function showTab(name) {
  for (const [each, {tab, panel}] of tabs) {
    tab.setAttribute("aria-selected", String(each === name));
    panel.hidden = each !== name;
  }
  tabs.get(name).shown();
  followInside(name === "inside");
}

// --- Inside the frame -----------------------------------------------------------

// The record opens in the running program (again after a restart) while
// the panel shows, and closes when it goes.
function followInside(open) {
  if (open && insideTimer === null) {
    insideTimer = setInterval(readInside, insideReadMs);
    readInside();
  } else if (!open && insideTimer !== null) {
    clearInterval(insideTimer);
    insideTimer = null;
    pickMark.hidden = true;
    insideText = "";
    if (insideInstance !== null && insideInstance === instance) instance.plomatInside(false);
    insideInstance = null;
  }
}

function readInside() {
  if (instance === null) return;
  if (insideInstance !== instance) {
    insideInstance = instance;
    instance.plomatInside(true);
  }
  const text = instance.plomatInsideText(false);
  if (text !== insideText) {
    insideText = text;
    drawInside(parseInside(text));
  }
}

// The record's text: "frame <n>", then "window <id>" and its calls, one a
// line. Here a window's calls become lines and blocks (glBegin to glEnd);
// a block given as "#block <calls> <vertices>" has its calls read when
// they are shown (blockCalls).
function parseInside(text) {
  const lines = text.split("\n").filter((line) => line !== "");
  const record = {frame: Number(lines[0].split(" ")[1]), windows: [], picked: null};
  let window = null;
  let block = null;
  for (const line of lines.slice(1)) {
    if (line.startsWith("picked ")) {
      record.picked = parsePicked(line);
    } else if (line.startsWith("window ")) {
      window = {id: Number(line.split(" ")[1]), items: [], blocks: 0};
      record.windows.push(window);
    } else if (line.startsWith("glBegin(")) {
      block = {begin: line, calls: [], count: 0, vertices: 0, window: window.id, ordinal: window.blocks++};
      window.items.push(block);
    } else if (block !== null) {
      if (line.startsWith("glEnd(")) {
        block = null;
      } else if (line.startsWith("#block ")) {
        [block.count, block.vertices] = line.split(" ").slice(1).map(Number);
        block.calls = null;
      } else {
        block.calls.push(line);
        block.count++;
        if (line.startsWith("glVertex")) block.vertices++;
      }
    } else {
      window.items.push(line);
    }
  }
  return record;
}

// "picked <n> | canvas x y | position x y z | ...": the fields by name.
function parsePicked(line) {
  const [head, ...fields] = line.split(" | ");
  const picked = {index: Number(head.split(" ")[1])};
  for (const field of fields) {
    const [name, ...values] = field.split(" ");
    picked[name] = name === "face" ? values[0] : values.map(Number);
  }
  return picked;
}

function blockCalls(block) {
  if (block.calls === null) {
    block.calls = instance === null
      ? []
      : instance.plomatInsideBlock(block.window, block.ordinal).split("\n").filter((line) => line !== "");
  }
  return block.calls;
}

function blockSummary(block) {
  const count = block.vertices === 1 ? "1 vertex" : `${block.vertices} vertices`;
  return `${block.begin} … glEnd(): ${count}`;
}

// The record as text to copy: every call, the blocks' own indented.
function insideAsText(record) {
  const out = [`Inside the frame: frame ${record.frame}`];
  for (const window of record.windows) {
    out.push(window.id === 1 ? "// the main window" : `// sub-window ${window.id}`);
    for (const item of window.items) {
      if (typeof item === "string") {
        out.push(item);
      } else {
        out.push(item.begin, ...item.calls.map((call) => "  " + call), "glEnd()");
      }
    }
  }
  return out.join("\n") + "\n";
}

function callLine(text) {
  const line = document.createElement("div");
  line.className = "call";
  line.textContent = text;
  return line;
}

function setText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}

// A fold whose lines are made when it is first opened: a frame holds
// thousands of vertex calls, and most folds stay shut.
function fold(summaryText, className, open, lines) {
  const details = document.createElement("details");
  details.className = className;
  const summary = document.createElement("summary");
  summary.textContent = summaryText;
  details.append(summary);
  let filled = false;
  const fill = () => {
    if (filled || !details.open) return;
    filled = true;
    for (const node of lines()) details.append(node);
  };
  details.addEventListener("toggle", fill);
  details.open = open;
  fill();
  return {details, summary};
}

// The record drawn, its shape (its windows and their lines and folds) and
// what sets each node's text from it. A record of the same shape as the
// last only changes texts, so that a fold being clicked stays where it is.
let insideRecord = null;
let insideShape = "";
let insideUpdates = [];

function recordShape(record) {
  return record.windows.map((window) =>
    `${window.id}:` + window.items.map((item) => (typeof item === "string" ? "c" : `b${item.count}`)).join(",")
  ).join("|");
}

function drawInside(record) {
  insideRecord = record;
  insideFrame.textContent = `frame ${record.frame}`;
  drawPicked(record.picked);
  const shape = recordShape(record);
  if (shape === insideShape) {
    for (const update of insideUpdates) update();
    return;
  }
  insideShape = shape;
  insideUpdates = [];
  const wasOpen = new Set(
    [...insideCalls.querySelectorAll("details[open]")].map((details) => details.dataset.key));
  const itemOf = (w, i) => insideRecord.windows[w].items[i];
  const line = (text, current) => {
    const node = callLine(text);
    insideUpdates.push(() => setText(node, current()));
    return node;
  };
  const nodes = [];
  record.windows.forEach((window, w) => {
    const items = () =>
      window.items.map((item, i) => {
        if (typeof item === "string") return line(item, () => itemOf(w, i));
        const key = `${window.id}:${i}`;
        const {details, summary} = fold(blockSummary(item), "block", wasOpen.has(key), () =>
          blockCalls(itemOf(w, i)).map((call, c) => line(call, () => blockCalls(itemOf(w, i))[c])));
        insideUpdates.push(() => setText(summary, blockSummary(itemOf(w, i))));
        details.dataset.key = key;
        return details;
      });
    if (window.id === 1) {
      const heading = document.createElement("div");
      heading.className = "windowName";
      heading.textContent = "The main window";
      nodes.push(heading, ...items());
    } else {
      const {details} = fold(`Sub-window ${window.id}: ${window.items.length} calls`, "window",
                             wasOpen.has(`${window.id}`), items);
      details.dataset.key = `${window.id}`;
      nodes.push(details);
    }
  });
  insideCalls.replaceChildren(...nodes);
}

// --- A vertex, picked ------------------------------------------------------------

const pickHint = "Click or tap the surface to pick a vertex: its values and its lighting show here.";
const insidePicked = document.createElement("div");
const pickMark = document.createElement("div");

// Three decimals, and no "-0.000" for a rounding residue below zero.
const fixed = (values) => values.map((value) => (Math.abs(value) < 0.0005 ? 0 : value).toFixed(3)).join(", ");
const levels255 = (values) => values.slice(0, 3).map((value) => Math.round(value * 255)).join(", ");

function drawPicked(picked) {
  if (!picked) {
    pickMark.hidden = true;
    insidePicked.textContent = pickHint;
    return;
  }
  const rows = [
    ["vertex", `glVertex3f call ${picked.index + 1} of the main window`],
    ["position", fixed(picked.position)],
    ["normal", fixed(picked.normal)],
    ["texture", fixed(picked.texture)],
  ];
  if (picked.ambient) {
    rows.push(
      ["lit colour", `${fixed(picked.colour.slice(0, 3))} (${levels255(picked.colour)} of 255), ${picked.face} face`],
      ["  ambient", fixed(picked.ambient)],
      ["  diffuse", fixed(picked.diffuse)],
      ["  specular", fixed(picked.specular)]);
  } else {
    rows.push(["colour", `${fixed(picked.colour.slice(0, 3))}, unlit`]);
  }
  const table = document.createElement("table");
  for (const [name, value] of rows) {
    const row = table.insertRow();
    row.insertCell().textContent = name;
    row.insertCell().textContent = value;
    row.dataset.name = name.trim();
  }
  insidePicked.replaceChildren(table);
  // The mark over the canvas, at the vertex.
  pickMark.style.left = `${(picked.canvas[0] / canvas.width) * canvas.clientWidth}px`;
  pickMark.style.top = `${((canvas.height - picked.canvas[1]) / canvas.height) * canvas.clientHeight}px`;
  pickMark.hidden = false;
}

// A press on the canvas with the panel open picks; the program has the
// press as well (a slider under it moves; the demos take no clicks on the scene).
function pickAt(event) {
  if (insideTimer === null || instance === null || !event.isPrimary) return;
  const box = canvas.getBoundingClientRect();
  const sx = canvas.clientWidth ? canvas.width / canvas.clientWidth : 1;
  const sy = canvas.clientHeight ? canvas.height / canvas.clientHeight : 1;
  const x = (event.clientX - box.left - canvas.clientLeft) * sx;
  const y = (event.clientY - box.top - canvas.clientTop) * sy;
  if (instance.plomatInsidePick(x, canvas.height - y)) {
    insideText = "";
    readInside();
  }
}

async function copyInside() {
  const text = instance === null || insideTimer === null ? "" : insideAsText(parseInside(instance.plomatInsideText(true)));
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Without the clipboard's interface: the old way, through a selection.
    const area = document.createElement("textarea");
    area.value = text;
    document.body.append(area);
    area.select();
    document.execCommand("copy");
    area.remove();
  }
  insideCopy.textContent = "Copied";
  setTimeout(() => (insideCopy.textContent = "Copy as text"), 1500);
}

function makeInsidePanel() {
  insidePanel.id = "inside";
  insidePanel.className = "inside";
  const bar = document.createElement("div");
  bar.className = "insideBar";
  insideFrame.id = "insideFrame";
  insideCopy.type = "button";
  insideCopy.id = "insideCopy";
  insideCopy.textContent = "Copy as text";
  insideCopy.addEventListener("click", copyInside);
  bar.append(insideFrame, insideCopy);
  insideCalls.id = "insideCalls";
  insideCalls.className = "insideCalls";
  insidePicked.id = "insidePicked";
  insidePicked.className = "insidePicked";
  insidePicked.textContent = pickHint;
  pickMark.className = "pickMark";
  pickMark.id = "pickMark";
  pickMark.hidden = true;
  screenBox.append(pickMark);
  canvas.addEventListener("pointerdown", pickAt);
  insidePanel.append(bar, insidePicked, insideCalls);
}

// --- Source ---------------------------------------------------------------------

// The program's files as the page carries them (makeShell.cmake): a list
// of their names, and the chosen one with its lines numbered.
function makeSourcePanel() {
  const files = [...document.querySelectorAll("div.source")].map((element) => ({
    name: element.dataset.name,
    text: element.textContent,
  }));
  if (files.length === 0) return null;
  const panel = document.createElement("div");
  panel.id = "source";
  panel.className = "sourcePanel";
  const list = document.createElement("div");
  list.className = "sourceFiles";
  const shown = document.createElement("div");
  shown.className = "sourceLines";
  shown.id = "sourceLines";
  const show = (file, button) => {
    for (const other of list.children) other.setAttribute("aria-pressed", String(other === button));
    const lines = file.text.replace(/\n$/, "").split("\n");
    shown.replaceChildren(...lines.map((text) => {
      const line = document.createElement("div");
      line.textContent = text;
      return line;
    }));
    shown.dataset.name = file.name;
    shown.scrollTop = 0;
  };
  for (const file of files) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = file.name;
    button.addEventListener("click", () => show(file, button));
    list.append(button);
  }
  panel.append(list, shown);
  show(files[0], list.firstChild);
  return panel;
}

// --------------------------------------------------------------------------------

function makeTabs() {
  side.className = "side";
  tabBar.className = "tabs";
  tabBar.setAttribute("role", "tablist");
  consolePanel.parentNode.insertBefore(side, consolePanel);
  side.append(tabBar);
  addTab("console", "Console", consolePanel);
  makeInsidePanel();
  addTab("inside", "Inside the frame", insidePanel);
  const sourcePanel = makeSourcePanel();
  if (sourcePanel !== null) addTab("source", "Source", sourcePanel);
  showTab("console");
}

if (plomatCannotRun === null) {
  makeTabs();
}
