// A page shown as one half of a lesson page (halvex-corvik.html and the
// like, "?plomatPair=1" in its address, on the manual clock): what the
// user does here, keys, key buttons, the pointer on the canvas, "Start
// again" and a picture of one's own, goes to the other half too, through
// the lesson page; the lesson page's one clock moves both. Runs after
// page.js, whose `instance` is the running program.

const inPair = window.parent !== window &&
  new URLSearchParams(location.search).get("plomatPair") === "1";

// The lesson page hears of each new program (a start, a start again), so
// that it moves the clock only while both halves run one.
let pairStarts = 0;
let pairInstance = null;

function tellPartner(message) {
  window.parent.postMessage({plomatPair: message}, "*");
}

// A pointer event as the canvas's pixels from its top left, as the web
// platform reads it.
function pairPointer(kind, event) {
  if (!event.isTrusted || !event.isPrimary) return;
  const box = canvas.getBoundingClientRect();
  const left = box.left + canvas.clientLeft;
  const top = box.top + canvas.clientTop;
  const sx = canvas.clientWidth ? canvas.width / canvas.clientWidth : 1;
  const sy = canvas.clientHeight ? canvas.height / canvas.clientHeight : 1;
  const button = event.button >= 0 && event.button <= 2 ? event.button : 0;
  tellPartner({type: "pointer", kind, button,
               x: Math.floor((event.clientX - left) * sx), y: Math.floor((event.clientY - top) * sy)});
}

// What the other half's user did, done here.
function fromPartner(message) {
  if (message.type === "advance") {
    if (instance !== null) instance.plomatAdvance(message.ms);
  } else if (message.type === "picture") {
    // Taken only as the picture the program reads, whole.
    const raw = message.raw;
    if (thisPage.picture && raw instanceof Uint8Array && raw.length === rawWidth * rawHeight * 3) {
      ownPicture = raw;
      restartProgram();
    }
  } else if (instance === null) {
    if (message.type === "restart") restartProgram();
  } else if (message.type === "key") {
    // Through the page's own key handling, as a key typed here.
    document.dispatchEvent(new KeyboardEvent("keydown", {key: message.key, bubbles: true, cancelable: true}));
  } else if (message.type === "typeKey") {
    instance.plomatTypeKey(message.key);
  } else if (message.type === "pointer") {
    instance._plomatPointer(message.kind, message.button, message.x, message.y);
  } else if (message.type === "restart") {
    restartProgram();
  }
}

function joinPair() {
  document.addEventListener("keydown", (event) => {
    if (!event.isTrusted || event.ctrlKey || event.metaKey || event.altKey) return;
    const target = event.target;
    if (target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName))) return;
    tellPartner({type: "key", key: event.key});
  });
  document.getElementById("keys").addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (event.isTrusted && button) tellPartner({type: "typeKey", key: button.dataset.key});
  });
  canvas.addEventListener("pointerdown", (event) => pairPointer(1, event));
  canvas.addEventListener("pointermove", (event) => pairPointer(0, event));
  canvas.addEventListener("pointerup", (event) => pairPointer(2, event));
  canvas.addEventListener("pointercancel", (event) => pairPointer(2, event));
  canvas.addEventListener("pointerleave", (event) => {
    if (event.isTrusted && event.isPrimary) tellPartner({type: "pointer", kind: 3, button: 0, x: 0, y: 0});
  });
  restartButton.addEventListener("click", (event) => {
    if (event.isTrusted) tellPartner({type: "restart"});
  });
  document.addEventListener("plomatOwnPicture", (event) => tellPartner({type: "picture", raw: event.detail}));
  window.addEventListener("message", (event) => {
    if (event.source === window.parent && event.data && event.data.plomatPair) {
      fromPartner(event.data.plomatPair);
    }
  });
  // A new program: the lesson page waits for the other half's.
  setInterval(() => {
    if (instance !== null && instance !== pairInstance) {
      pairInstance = instance;
      tellPartner({type: "started", starts: ++pairStarts});
    }
  }, 50);
}

if (inPair && plomatCannotRun === null) {
  joinPair();
}
