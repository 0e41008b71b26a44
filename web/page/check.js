// Runs before the program is loaded and is written for old browsers too (no
// arrow functions, no let), so that a browser which cannot run the demo says
// why in plain words instead of showing an empty page.
var plomatCannotRun = (function () {
  var needs = [];
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    needs.push("WebAssembly");
  }
  if (!window.Promise || !window.ResizeObserver || !window.PointerEvent) {
    needs.push("a recent browser (Promise, ResizeObserver, pointer events)");
  }
  var probe = document.createElement("canvas");
  var gl = null;
  try {
    gl = probe.getContext("webgl");
  } catch (e) {
    gl = null;
  }
  if (!gl) {
    needs.push("WebGL");
  } else {
    // Give the probe's context back at once: browsers allow only a few.
    var lose = gl.getExtension("WEBGL_lose_context");
    if (lose) {
      lose.loseContext();
    }
  }
  if (needs.length === 0) {
    return null;
  }
  // What to try depends on what is missing. A recent browser can lack
  // WebAssembly too: a setting or a school's policy that turns its
  // JavaScript compiler off (a "JIT" or "enhanced security" setting) takes
  // WebAssembly with it.
  var advice = [];
  if (needs[0] === "WebAssembly") {
    advice.push("If a setting or a policy turns off the browser's JavaScript compiler " +
      "(\"JIT\", \"enhanced security\", a lockdown mode), allow it for this page or ask " +
      "whoever looks after the computer; else try a recent Firefox, Chrome, Edge or Safari.");
  } else if (needs.length > 1 || needs[0] !== "WebGL") {
    advice.push("Try a recent Firefox, Chrome, Edge or Safari.");
  }
  if (needs[needs.length - 1] === "WebGL") {
    advice.push("For WebGL, turn on \"hardware acceleration\" in the browser's settings, " +
      "or try another browser or computer.");
  }
  var text = "This demo cannot run in this browser: it needs " + needs.join(" and ") + ", " +
    "which this browser does not have or has turned off. " + advice.join(" ");
  document.body.className += " cannotRun";
  document.getElementById("messageText").textContent = text;
  document.getElementById("message").hidden = false;
  document.getElementById("canvas").hidden = true;
  document.getElementById("dismiss").hidden = true;
  return text;
})();
