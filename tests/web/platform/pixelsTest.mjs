// Each page's canvas against the desktop program's window on Xvfb, the same
// frame of the same run: the sliders pixel for pixel, the scene within a
// bound of differing pixels (WebGL's rasteriser and Mesa's round a few edge
// pixels and texels differently).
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

// bound: differing pixels allowed in the scene.
const cases = {
  lighting: [
    {name: "lit", bound: 60},
    {name: "flat", keys: "A".repeat(40), bound: 60},
    {name: "jade back", drags: [toTheBack], bound: 60},
    {name: "wireframe lit", keys: "P", bound: 900},
    {name: "wireframe unlit", keys: "Pl", bound: 900},
  ],
  texture: [
    {name: "textured", bound: 4000},
    {name: "wire frame", keys: "t", bound: 600},
    {name: "turned", drags: [turned], bound: 4000},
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
      kit.differences(web, reference, {x: 0, y: 0, width, height: band}),
      kit.differences(web, reference, {x: 0, y: band, width: band, height: height - band}),
    ];
    const scene = kit.differences(web, reference, {x: band, y: band, width: width - band, height: height - band}, 1);
    console.log(`${name} ${c.name}: sliders ${sliders[0].count} + ${sliders[1].count}, scene ${scene.count} differing pixels`);
    for (const s of sliders) assert.equal(s.count, 0, `sliders differ, first: ${JSON.stringify(s.first)}`);
    assert.ok(scene.count <= c.bound,
              `${scene.count} scene pixels differ (bound ${c.bound}), first: ${JSON.stringify(scene.first)}`);
  });
}
