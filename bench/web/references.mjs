// The browser benchmark's two references, as pages of their own:
//
// - the floor: a bare WebGL 1 canvas with the pages' context settings that
//   clears on the same 20 ms timer, its clear colour alternating so that the
//   browser presents every frame (it does not present an unchanged one);
// - the limit: hand-written WebGL 1 drawing the picture of a page's scene,
//   the same mesh or textured grid or strip with GL 1.1's per-vertex
//   lighting in its vertex shader, from one vertex buffer rewritten once a
//   frame, in one draw (two with the lighting demos' marker sphere). The
//   sliders are left out: a page draws them once, not every frame.
//
// A limit page is described by `surfaces`: what each family draws, with the
// few things a demo of the family does its own way. A demo the table does
// not name is measured against its family's surface.

// Written to fifteen digits as the demos write it: the waves' phase uses it.
const pi = 3.14159265358979;

export const surfaces = {
  lighting: {
    // The 20 x 40 mesh of 0.1 squares over x in [-2, 2], y in [-1, 1].
    kind: "mesh", rows: 20, columns: 40, step: 0.1, amp: 0.4, wl: 1, dt: 0.02, wrap: 0,
    normals: "surface", band: 40, clear: [1, 1, 1, 1],
    frustum: [-1, 1, -1, 1, 2, 6], eyeZ: 4,
  },
  texture: {
    // pivmar's grid of 20 x 40 squares, the earth over it.
    kind: "grid", rows: 20, columns: 40, step: 0.1, amp: 0.2, wl: 1, dt: 0.1, wrap: 0,
    mode: "modulate", band: 20, clear: [0, 0, 0, 0],
    frustum: [-2, 2, -1, 1, 1, 10], eyeZ: 2,
  },
};

export const demoSurfaces = {
  corvik: {normals: "flat"},
  tremlin: {kind: "strip", amp: 0.4, phase: "plane", wrap: 6.28318530717958},
  fandor: {kind: "strip", amp: 0.4, phase: "circle", wrap: 6.28318530717958, mode: "decal"},
};

export function surfaceOf(program) {
  return {...surfaces[program.family], ...(demoSurfaces[program.name] || {})};
}

const contextSettings =
  "{alpha: false, depth: true, stencil: true, antialias: false, premultipliedAlpha: false, preserveDrawingBuffer: true}";

export function floorPage(width, height) {
  return `<!doctype html>
<body style="margin: 0">
<canvas id="canvas" width="${width}" height="${height}" style="width:${width}px;height:${height}px"></canvas>
<script>
const gl = document.getElementById("canvas").getContext("webgl", ${contextSettings});
let frames = 0;
function tick() {
  setTimeout(tick, 20);
  const shade = frames % 2 ? 1 : 0.96;
  gl.clearColor(shade, shade, shade, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  frames++;
}
setTimeout(tick, 20);
window.frameCount = () => frames;
</script>`;
}

// The limit's page for a surface; ?manual: no timer, window.drawAt(ticks)
// draws the frame after that many ticks.
export function limitPage(width, height, surface) {
  return `<!doctype html>
<body style="margin: 0">
<canvas id="canvas" width="${width}" height="${height}" style="width:${width}px;height:${height}px"></canvas>
<script>
const surface = ${JSON.stringify(surface)};
const pi = ${pi};
const canvas = document.getElementById("canvas");
const gl = canvas.getContext("webgl", ${contextSettings});

const vertexSource = \`
precision highp float;
attribute vec3 position;
attribute vec3 normal;
attribute vec2 textureCoordinate;
uniform mat4 projection;
uniform mat4 modelview;
uniform bool lit;
uniform vec4 colour;
varying vec4 frontColour;
varying vec4 backColour;
varying vec2 vertexTexture;
const vec3 toLight = vec3(0.0, 0.0, 1.0);
const vec3 lightColour = vec3(0.5);
const vec3 modelAmbient = vec3(0.1);
vec4 light(vec3 eye, vec3 n, vec3 a, vec4 d, vec3 s, float shine)
{
  vec3 c = a * modelAmbient;
  float facing = dot(n, toLight);
  if (facing > 0.0) {
    vec3 halfway = normalize(toLight + normalize(-eye));
    float h = dot(n, halfway);
    c += facing * lightColour * d.rgb + (h > 0.0 ? pow(h, shine) : 0.0) * lightColour * s;
  }
  return clamp(vec4(c, d.a), 0.0, 1.0);
}
void main()
{
  vec4 eye = modelview * vec4(position, 1.0);
  gl_Position = projection * eye;
  vertexTexture = textureCoordinate;
  frontColour = colour;
  backColour = colour;
  if (lit) {
    frontColour = light(eye.xyz, normal, vec3(0.24725, 0.2245, 0.0645), vec4(0.34615, 0.3143, 0.0903, 1.0),
                        vec3(0.797357, 0.723991, 0.208006), 83.2);
    backColour = light(eye.xyz, -normal, vec3(0.135, 0.2225, 0.1575), vec4(0.54, 0.89, 0.63, 0.95),
                       vec3(0.316228), 12.8);
  }
}\`;
const fragmentSource = \`
precision highp float;
uniform sampler2D picture;
uniform int textureMode;
varying vec4 frontColour;
varying vec4 backColour;
varying vec2 vertexTexture;
void main()
{
  vec4 c = gl_FrontFacing ? frontColour : backColour;
  if (textureMode == 1) c *= texture2D(picture, vertexTexture);
  if (textureMode == 2) c = vec4(texture2D(picture, vertexTexture).rgb, c.a);
  gl_FragColor = c;
}\`;
function shader(type, source) {
  const s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
  return s;
}
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, vertexSource));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fragmentSource));
gl.bindAttribLocation(program, 0, "position");
gl.bindAttribLocation(program, 1, "normal");
gl.bindAttribLocation(program, 2, "textureCoordinate");
gl.linkProgram(program);
gl.useProgram(program);
const at = (name) => gl.getUniformLocation(program, name);

// The surface's vertices: a grid of (columns + 1) x (rows + 1), rows from
// the top; the strip: 5 x 3 vertices over the same 4 x 2 units.
const strip = surface.kind === "strip";
const rows = strip ? 2 : surface.rows, columns = strip ? 4 : surface.columns;
const step = strip ? 1 : surface.step;
const textured = surface.kind !== "mesh";
const floats = textured ? 5 : 6;
const count = (rows + 1) * (columns + 1);
// The marker sphere of the lighting demos (glutWireSphere(0.05, 8, 8)).
const sphere = [], sphereLines = [];
if (!textured) {
  const slices = 8, stacks = 8, r = 0.05;
  const around = Math.fround(2 * Math.PI / -slices), down = Math.fround(Math.PI / stacks);
  const point = (i, j) => {
    const s1 = j ? Math.fround(Math.sin(around * j)) : 0, c1 = j ? Math.fround(Math.cos(around * j)) : 1;
    const s2 = i === stacks ? 0 : Math.fround(Math.sin(down * i)), c2 = i === stacks ? -1 : Math.fround(Math.cos(down * i));
    return [c1 * s2 * r, s1 * s2 * r, c2 * r];
  };
  const index = (p) => { sphere.push(...p, 0, 0, 1); return count + sphere.length / 6 - 1; };
  const top = index([0, 0, r]), bottom = index([0, 0, -r]);
  const ring = [];
  for (let i = 1; i < stacks; i++) { ring.push([]); for (let j = 0; j < slices; j++) ring[i - 1].push(index(point(i, j))); }
  for (let j = 0; j < slices; j++) {
    let last = top;
    for (let i = 1; i < stacks; i++) { sphereLines.push(last, ring[i - 1][j]); last = ring[i - 1][j]; }
    sphereLines.push(last, bottom);
  }
  for (const loop of ring) for (let j = 0; j < slices; j++) sphereLines.push(loop[j], loop[(j + 1) % slices]);
}
const data = new Float32Array(count * floats + sphere.length);
data.set(sphere, count * floats);
// Each quad split as GL 1.1's quad strips are: (v2, v0, v3) and (v0, v1, v3)
// of the strip's v0 = upper left, v1 = lower left, v2 = upper right, v3 = lower right.
const triangles = [];
const v = (i, j) => i * (columns + 1) + j;
for (let i = 0; i < rows; i++)
  for (let j = 0; j < columns; j++)
    triangles.push(v(i, j + 1), v(i, j), v(i + 1, j + 1), v(i, j), v(i + 1, j), v(i + 1, j + 1));
const indices = new Uint16Array([...triangles, ...sphereLines]);
const vertexBuffer = gl.createBuffer(), indexBuffer = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indexBuffer);
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, indices, gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 3, gl.FLOAT, false, floats * 4, 0);
if (textured) {
  gl.enableVertexAttribArray(2);
  gl.vertexAttribPointer(2, 2, gl.FLOAT, false, floats * 4, 12);
} else {
  gl.enableVertexAttribArray(1);
  gl.vertexAttribPointer(1, 3, gl.FLOAT, false, floats * 4, 12);
}

// The camera: a frustum, the eye on the z axis.
const [l, r, b, t, n, f] = surface.frustum;
gl.uniformMatrix4fv(at("projection"), false, [2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0,
  (r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0]);
gl.uniformMatrix4fv(at("modelview"), false, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -surface.eyeZ, 1]);
gl.uniform1i(at("lit"), textured ? 0 : 1);
gl.uniform4f(at("colour"), 1, 1, 1, 1);
gl.uniform1i(at("textureMode"), textured ? (surface.mode === "decal" ? 2 : 1) : 0);
gl.enable(gl.DEPTH_TEST);
// The scene's pixels: all but the slider bands along the top and left edges.
const band = surface.band;
gl.viewport(textured ? 0 : band, 0, canvas.width - (textured ? 0 : band), canvas.height - (textured ? 0 : band));
gl.enable(gl.SCISSOR_TEST);
gl.scissor(band, 0, canvas.width - band, canvas.height - band);
gl.clearColor(...surface.clear);
let ready = textured ? fetch("earth.raw").then((r) => r.arrayBuffer()).then((bytes) => {
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, p, gl.REPEAT);
  for (const p of [gl.TEXTURE_MAG_FILTER, gl.TEXTURE_MIN_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, 1024, 512, 0, gl.RGB, gl.UNSIGNED_BYTE, new Uint8Array(bytes));
}) : Promise.resolve();

function height(x, y, time) {
  if (surface.phase === "plane") return surface.amp * Math.sin(time + x * pi / 2);
  const radius = Math.sqrt(x * x + y * y);
  if (surface.phase === "circle") return surface.amp * Math.sin(time - radius);
  return surface.amp * Math.sin((time - radius) * (surface.wl * pi));
}

function fill(time) {
  let k = 0;
  for (let i = 0; i <= rows; i++) {
    const y = 1 - step * i;
    for (let j = 0; j <= columns; j++) {
      const x = step * j - 2;
      data[k++] = x; data[k++] = y; data[k++] = height(x, y, time);
      if (textured) {
        data[k++] = strip ? (x + 2) / 4 : j * 0.025;
        data[k++] = strip ? (y + 1) / 2 : 1 - i * 0.05;
        continue;
      }
      const radius = Math.sqrt(x * x + y * y);
      if (surface.normals === "flat" || radius < 1e-9) { data[k++] = 0; data[k++] = 0; data[k++] = 1; continue; }
      const p = (time - radius) * (surface.wl * pi);
      const nx = (Math.cos(p) * -surface.amp * surface.wl * pi * x) / radius;
      const ny = (Math.cos(p) * -surface.amp * surface.wl * pi * y) / radius;
      const length = Math.sqrt(nx * nx + ny * ny + 1);
      data[k++] = -nx / length; data[k++] = -ny / length; data[k++] = 1 / length;
    }
  }
}

function draw(time) {
  fill(time);
  gl.bufferData(gl.ARRAY_BUFFER, data, gl.STREAM_DRAW);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.drawElements(gl.TRIANGLES, triangles.length, gl.UNSIGNED_SHORT, 0);
  if (sphereLines.length) {
    gl.uniform1i(at("lit"), 0);
    gl.uniform4f(at("colour"), 0, 0, 1, 1);
    gl.drawElements(gl.LINES, sphereLines.length, gl.UNSIGNED_SHORT, triangles.length * 2);
    gl.uniform1i(at("lit"), 1);
  }
}

let time = 0, frames = 0;
const advance = () => { time += surface.dt; if (surface.wrap && time > surface.wrap) time = 0; };
window.frameCount = () => frames;
window.drawAt = async (ticks) => {
  await ready;
  time = 0;
  for (let i = 0; i < ticks; i++) advance();
  draw(time);
};
if (!location.search.includes("manual")) {
  ready.then(() => {
    function tick() { setTimeout(tick, 20); advance(); draw(time); frames++; }
    setTimeout(tick, 20);
  });
}
</script>`;
}
