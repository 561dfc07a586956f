// The page as a phone shows it, in headless Chromium with a touch screen: it loads, the loading
// bar reaches the start screen, a tap starts the race, a drag steers the rider, the race is drawn,
// and a reload keeps the coins a race earned.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../../web/tools/serve.mjs";

const SITE = process.env.FLIPRIDE_SITE;
const SHOTS = process.env.FLIPRIDE_SHOTS || "";
// A table bundle the content server offers on channel "test" (the desktop build packs it).
const BUNDLE = process.env.FLIPRIDE_BUNDLE;
const BROWSER = process.env.FLIPRIDE_CHROMIUM || "/usr/bin/chromium";
const PHONE = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

let server, browser, address;

before(async () => {
  assert.ok(SITE, "FLIPRIDE_SITE names the built site folder");
  assert.ok(BUNDLE, "FLIPRIDE_BUNDLE names a table bundle file");
  server = await startServer(SITE, { files: { "/new/test/tablebundle": BUNDLE } });
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: BROWSER,
    headless: true,
    // WebGL 2 on the CPU: the machines that run these tests have no GPU.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           "--no-sandbox", "--autoplay-policy=user-gesture-required"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Each step's time since the test began, so a slow run shows where the time went.
let stepClock = Date.now();
const step = (what) => console.log(`${((Date.now() - stepClock) / 1000).toFixed(1)} s: ${what}`);

const probe = (page) => page.evaluate(() => window.flipride.probe());

// Polls the game's state until `ready` holds for it; fails with the last state seen.
async function waitFor(page, what, ready, seconds = 60) {
  let last = null;
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const started = await page.evaluate(() => window.flipride.started && !window.flipride.error);
    const failed = await page.evaluate(() => window.flipride.error);
    assert.equal(failed, "", `the page failed while waiting for ${what}`);
    if (started) {
      last = await probe(page);
      if (ready(last)) return last;
    }
    await page.waitForTimeout(50);
  }
  assert.fail(`${what}: not reached in ${seconds} s; last state ${JSON.stringify(last)}`);
}

// A real touch sequence through the browser's input pipeline (touchstart, touchmove, touchend).
async function touch(page, points, stepMs = 16) {
  const cdp = await page.context().newCDPSession(page);
  const at = ([x, y]) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(points[0]) });
  for (const p of points.slice(1)) {
    await page.waitForTimeout(stepMs);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(p) });
  }
  await page.waitForTimeout(stepMs);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// How many different colours the canvas shows (sampled on a grid).
const canvasColours = (page) =>
  page.evaluate(() => {
    const source = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = 90;
    copy.height = 160;
    const g = copy.getContext("2d");
    g.drawImage(source, 0, 0, copy.width, copy.height);
    const pixels = g.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  });

test("a tap starts the race, a drag steers the rider, and the race is drawn", async () => {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  const opened = (stepClock = Date.now());
  await page.goto(address);
  step("page opened");

  const loading = await waitFor(page, "the loading page", (s) => s.phase === "loading" || s.phase === "playing");
  const menu = await waitFor(page, "the start screen", (s) => s.phase === "playing" && s.menuShown && s.startButton);
  // Both bars ran full: the files' download, then the game's own loading page.
  assert.equal(await page.evaluate(() => window.flipride.loadedFraction), 1);
  assert.ok(loading.loadingBar >= 0 && menu.loadingBar === 1, `loading bar ended at ${menu.loadingBar}`);
  // The canvas holds the screen's pixels, not a stretched smaller picture.
  assert.deepEqual(menu.canvas, [540, 960]);
  assert.equal(menu.gameState, 0, "no race runs before the tap");
  console.log(`first loading frame ${menu.firstLoadingFrameMs.toFixed(0)} ms, first game frame ` +
              `${menu.firstGameFrameMs.toFixed(0)} ms, game built in ${menu.buildGameMs.toFixed(0)} ms ` +
              `(page opened ${Date.now() - opened} ms ago)`);

  step("start screen shown");
  await page.waitForTimeout(1500);  // the menu slides in
  const [bx, by] = (await probe(page)).startButton;
  await touch(page, [[bx, by]]);
  const racing = await waitFor(page, "the race after the tap", (s) => s.gameState === 1, 20);

  step("race started");
  // Hold and drag across the lower screen: the rider follows the finger across the lanes.
  await page.waitForTimeout(1500);
  const before = (await probe(page)).riderX;
  const drag = [];
  for (let i = 0; i <= 30; i++) drag.push([270 + i * 6, 850]);
  for (let i = 0; i < 30; i++) drag.push([450, 850]);
  await touch(page, drag, 33);
  const afterRight = (await probe(page)).riderX;
  assert.ok(Math.abs(afterRight - before) > 0.5,
            `the rider's lane position moved with the drag (from ${before} to ${afterRight})`);

  step("rider steered");
  // The frame rate while racing, over two seconds.
  const frames0 = (await probe(page)).gameFrames;
  const t0 = Date.now();
  await page.waitForTimeout(2000);
  const fps = (((await probe(page)).gameFrames - frames0) * 1000) / (Date.now() - t0);
  console.log(`racing at ${fps.toFixed(1)} frames a second at 540x960`);

  step("frame rate measured");
  assert.ok((await canvasColours(page)) > 16, "the race picture is not one flat colour");
  const shot = await page.screenshot();
  if (SHOTS) writeFileSync(join(SHOTS, "race-in-browser.png"), shot);
  step("screenshot taken");
  assert.ok(racing.riderX !== undefined);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a reload keeps the coins a race earned", async () => {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  // A demo run: the bot rides the tutorial race to its end and answers the pages after it.
  stepClock = Date.now();
  await page.goto(address + "?autoplay=1&seed=3");
  const start = await waitFor(page, "the start screen", (s) => s.phase === "playing" && s.coins !== undefined);
  // The tutorial's way ends with the shop's guide; a profile left before that starts over.
  const earned = await waitFor(page, "coins from a finished tutorial", (s) => s.coins > start.coins && !s.tutorial, 240);
  step(`tutorial finished with ${earned.coins} coins`);
  // The profile is saved when the page goes to the background, and at every frame's commit.
  await page.evaluate(() => Module._fr_visibility(0));
  await page.goto(address);
  const reloaded = await waitFor(page, "the start screen after the reload", (s) => s.phase === "playing" && s.coins !== undefined);
  assert.ok(reloaded.coins >= earned.coins, `coins after the reload ${reloaded.coins}, earned ${earned.coins}`);
  assert.ok(reloaded.coins > start.coins);
  await context.close();
});

test("the table bundle downloads from the page's own origin", async () => {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const asked = [];
  page.on("request", (r) => asked.push(new URL(r.url()).pathname));
  await page.goto(address + "?channel=test");
  const started = await waitFor(page, "the start screen", (s) => s.phase === "playing" && s.menuShown);
  assert.ok(asked.includes("/new/test/tablebundle"), `asked for ${asked.join(", ")}`);
  assert.equal(started.bundleAccepted, true, "the downloaded bundle is taken");
  await context.close();
});
