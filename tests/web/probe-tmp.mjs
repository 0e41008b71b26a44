import * as kit from "./kit.mjs";
const b = await kit.launchBrowser({touch: process.argv.includes("t")});
try {
  const page = await b.newPage();
  await page.goto("file:///work/wt/engines/build/web/halvex.html");
  console.log(await page.evaluate(() => [typeof TouchEvent, navigator.maxTouchPoints, "ontouchstart" in window]));
  await page.evaluate(() => { window.seen = []; document.addEventListener("pointerdown", (e) => seen.push(e.pointerType + e.clientX)); });
  const ctx = page.native.mainFrame().browsingContext;
  for (const props of [{}, {width: 1, height: 1}, {pressure: 0.5}]) {
    try {
      await ctx.performActions([{type: "pointer", id: "f", parameters: {pointerType: "touch"}, actions: [
        {type: "pointerMove", x: 300, y: 300}, {...props, type: "pointerDown", button: 0}, {type: "pointerUp", button: 0}]}]);
      console.log("ok", props);
    } catch (e) { console.log("fail", props, e.message.slice(0, 100)); }
  }
  console.log(await page.evaluate(() => seen));
} finally { await b.close(); }
