// Each page's canvas against the desktop program's window on Xvfb, the same
// frame of the same run: the sliders pixel for pixel (WebKit's within a
// colour step), the scene within a bound of differing pixels (a WebGL's
// rasteriser and the desktop's Mesa may round a few edge pixels and texels
// differently).
import assert from "node:assert/strict";
import {test} from "node:test";

import * as kit from "./kit.mjs";

const {pages, shot, program: name} = kit.options();
const {family, width, height, band} = kit.programs[name];

// The light's slider of the second row, dragged from its knob (the middle)
// to the right end: the mesh turned half a turn, its jade back to the eye.
const toTheBack = {from: 2, to: 12, x0: 308, y0: 30, x1: 612, y1: 30};
// The textured demos' top slider, dragged from its knob (the left end) half
// way: the surface turned about y.
const turned = {from: 2, to: 12, x0: 24, y0: 10, x1: 524, y1: 10};

// bound: differing pixels allowed in the scene, by the WebGL under the
// engine: Chromium's ANGLE on SwiftShader rounds edges and texels its own
// way; Firefox and WebKit draw with Mesa, as the desktop does, and differ by
// 0 or 1 pixels on the lit meshes and 0 to 13 on the textured ones.
const renderer = kit.engine === "chromium" ? "swiftshader" : "mesa";
const cases = {
  lighting: [
    {name: "lit", bound: {swiftshader: 60, mesa: 4}},
    {name: "flat", keys: "A".repeat(40), bound: {swiftshader: 60, mesa: 4}},
    {name: "jade back", drags: [toTheBack], bound: {swiftshader: 60, mesa: 4}},
    {name: "wireframe lit", keys: "P", bound: {swiftshader: 900, mesa: 4}},
    {name: "wireframe unlit", keys: "Pl", bound: {swiftshader: 900, mesa: 4}},
  ],
  texture: [
    {name: "textured", bound: {swiftshader: 4000, mesa: 40}},
    {name: "wire frame", keys: "t", bound: {swiftshader: 600, mesa: 4}},
    {name: "turned", drags: [turned], bound: {swiftshader: 4000, mesa: 40}},
  ],
}[family];

const frame = 50;
const session = kit.testBrowser({serve: pages});

for (const c of cases) {
  test(`${name} ${c.name} at frame ${frame}`, async () => {
    const desktop = kit.desktopPicture(shot, name, frame, c);
    const page = await kit.openProgram(session.browser, session.server, name);
    await kit.runToFrame(page, name, frame, c);
    const web = await kit.canvasPicture(page);
    assert.deepEqual(page.errors, []);
    await page.close();
    const reference = await desktop;

    const sliders = [
      kit.differences(web, reference, {x: 0, y: 0, width, height: band}, kit.sliderStep),
      kit.differences(web, reference, {x: 0, y: band, width: band, height: height - band}, kit.sliderStep),
    ];
    const scene = kit.differences(web, reference, {x: band, y: band, width: width - band, height: height - band}, 1);
    console.log(`${name} ${c.name}: sliders ${sliders[0].count} + ${sliders[1].count}, scene ${scene.count} differing pixels`);
    for (const s of sliders) assert.equal(s.count, 0, `sliders differ, first: ${JSON.stringify(s.first)}`);
    const bound = c.bound[renderer];
    assert.ok(scene.count <= bound,
              `${scene.count} scene pixels differ (bound ${bound} in ${kit.engine}), first: ${JSON.stringify(scene.first)}`);
  });
}
