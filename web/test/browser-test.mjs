// The web build played in a real headless browser at a phone's size (412 × 915 CSS
// pixels at a device pixel ratio of 2.625, touch on): the first frame is drawn, a
// self-played run clears the tutorial and two levels, a reload keeps the progress, a
// stroke of real touch events clears the tutorial, a hidden page advances no game time,
// a storage sync the browser cuts off fails through its callback, and nothing is logged
// as an error on the console.
//   node web/test/browser-test.mjs SITE-FOLDER [--shots FOLDER]
// Prints one line per case, the figures, and "N passed, N failed"; exits 1 on a failure.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openPage, sleep } from './cdp.mjs';
import { decodePng } from './png.mjs';
import { serve } from '../serve.mjs';

const args = process.argv.slice(2);
const site = args[0];
const shots = args.includes('--shots') ? args[args.indexOf('--shots') + 1] : null;
if (!site) {
  console.error('usage: node browser-test.mjs SITE-FOLDER [--shots FOLDER]');
  process.exit(2);
}
if (shots) mkdirSync(shots, { recursive: true });

const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, mobile: true };
const server = await serve(site, { port: 0 });
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launch({ args: [`--window-size=${phone.width},${phone.height}`] });
const page = await openPage(browser);

// Everything the page reports as an error, with where it came from.
const errors = [];
browser.on((m) => {
  if (m.sessionId !== page.sessionId) return;
  const p = m.params;
  if (m.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
    errors.push('console.error: ' + p.args.map((a) => a.value ?? a.description).join(' '));
  else if (m.method === 'Runtime.exceptionThrown')
    errors.push('uncaught: ' + (p.exceptionDetails.exception?.description ?? p.exceptionDetails.text));
  else if (m.method === 'Log.entryAdded' && (p.entry.level === 'error' || /WebGL/.test(p.entry.text)))
    errors.push(`${p.entry.source} ${p.entry.level}: ${p.entry.text}`);
});
await page.send('Runtime.enable');
await page.send('Log.enable');
await page.send('Page.enable');
await page.send('Emulation.setDeviceMetricsOverride', phone);
await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

const figures = {};
let passed = 0, failed = 0;
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    passed++;
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

async function forgetStorage() {
  await page.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb,local_storage' });
}
async function open(query, state = 'running') {
  await page.send('Page.navigate', { url: `${origin}/${query}` });
  await page.waitFor(`document.readyState === 'complete' && document.body.dataset.state !== 'loading'`, 60000, 'the game to start');
  const now = await page.evaluate('document.body.dataset.state');
  if (state !== 'running' || now !== 'running') return now;
  return now;
}
async function screenshot(name) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  const bytes = Buffer.from(data, 'base64');
  if (shots) writeFileSync(join(shots, name), bytes);
  return decodePng(bytes);
}
const frames = () => page.evaluate('Module._inkblade_frame_count()');
const gameTime = () => page.evaluate('Module._inkblade_game_time()');
const scene = async () => JSON.parse(await page.evaluate('UTF8ToString(Module._inkblade_scene_points())'));
async function report() {
  await page.waitFor(`document.body.dataset.state === 'finished'`, 240000, 'the run to finish');
  const text = await page.evaluate(`document.getElementById('report').textContent`);
  return { code: await page.evaluate('document.body.dataset.exitCode'), report: JSON.parse(text) };
}

// A screen point (pixels from the bottom-left) as a point of the page (CSS pixels from the top-left).
async function toPage([x, y], [width, height]) {
  const r = await page.evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()`);
  return { x: r[0] + (x / width) * r[2], y: r[1] + ((height - y) / height) * r[3] };
}
async function touch(type, point) {
  await page.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

try {
  await check('the first frame is drawn: the canvas is not the clear colour', async () => {
    await forgetStorage();
    await open('');
    await page.waitFor('Module._inkblade_frame_count() >= 3', 60000, 'three frames');
    figures.firstFrameMs = Math.round(await page.evaluate('Module.inkblade.firstFrameMs'));
    const image = await screenshot('web-tutorial.png');
    // The clear colour is black, as is the page around the canvas.
    let drawn = 0, total = 0;
    for (let y = 0; y < image.height; y += 7)
      for (let x = 0; x < image.width; x += 7) {
        const [r, g, b] = image.pixel(x, y);
        total++;
        if (r + g + b > 30) drawn++;
      }
    expect(image.width === Math.round(phone.width * phone.deviceScaleFactor), `screenshot ${image.width} px wide`);
    expect(drawn / total > 0.8, `only ${((100 * drawn) / total).toFixed(1)} % of the canvas is drawn`);
    // Below the ground the floor fills the picture: the scene camera's clear colour shows
    // nowhere there (it shows through a floor whose triangles are missing).
    let gaps = 0, band = 0;
    for (let y = Math.round(image.height * 0.8); y < image.height * 0.98; y += 5)
      for (let x = 0; x < image.width; x += 5) {
        const [r, g, b] = image.pixel(x, y);
        band++;
        if (Math.abs(r - 41) < 12 && Math.abs(g - 46) < 12 && Math.abs(b - 61) < 12) gaps++;
      }
    expect(gaps / band < 0.01, `${((100 * gaps) / band).toFixed(1)} % of the floor below the ground shows the clear colour: triangles are missing`);
    const size = await page.evaluate(`[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
    expect(Math.abs(size[0] - phone.width * phone.deviceScaleFactor) <= 2, `canvas ${size} is not at the device's pixel ratio`);
  });

  await check("a stroke of touch events from the hero through the tutorial's enemy clears the tutorial", async () => {
    await page.waitFor(`JSON.parse(UTF8ToString(Module._inkblade_scene_points())).waiting === true`, 60000, 'the hero to wait for a stroke');
    const points = await scene();
    expect(points.enemies.length >= 1, 'the tutorial has no enemy');
    const [hx, hy] = points.hero, [ex, ey] = points.enemies[0];
    const path = [];
    for (let i = 0; i <= 16; i++) {
      const t = (i / 16) * 1.3;  // on past the enemy
      path.push(await toPage([hx + (ex - hx) * t, hy + (ey - hy) * t], points.screen));
    }
    await touch('touchStart', path[0]);
    for (let i = 1; i < path.length; i++) {
      await sleep(60);
      await touch('touchMove', path[i]);
      if (i === 8) await screenshot('web-stroke.png');
    }
    await sleep(60);
    await touch('touchEnd', path.at(-1));
    await page.waitFor('Module._inkblade_level_index() >= 1', 90000, 'the tutorial to be cleared');
    await screenshot('web-tutorial-cleared.png');
  });

  await check('a hidden page advances no game time, a shown one goes on', async () => {
    const other = await browser.send('Target.createTarget', { url: 'about:blank' });
    await browser.send('Target.activateTarget', { targetId: other.targetId });
    await sleep(300);
    if (await page.evaluate('document.hidden')) {
      figures.hiddenBy = 'a tab in front';
    } else {
      // Headless, a background tab may stay visible: tell the page as the browser would.
      figures.hiddenBy = 'the page told it is hidden';
      await page.evaluate(`Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange')); true`);
    }
    // Measured once the page is hidden: the frames before it count as visible.
    const before = await gameTime(), framesBefore = await frames();
    await sleep(2000);
    const during = await gameTime(), framesDuring = await frames();
    await browser.send('Target.activateTarget', { targetId: page.targetId });
    await browser.send('Target.closeTarget', { targetId: other.targetId });
    await page.evaluate(`delete document.hidden; delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange')); true`);
    expect(during - before < 0.05, `${(during - before).toFixed(3)} game seconds passed while hidden`);
    expect(framesDuring - framesBefore <= 1, `${framesDuring - framesBefore} frames ran while hidden`);
    await page.waitFor(`Module._inkblade_frame_count() > ${framesDuring + 3}`, 30000, 'frames after the page is shown');
    expect((await gameTime()) > during, 'no game time after the page was shown again');
  });

  await check('?autoplay&levels=3 clears the tutorial and two levels of the bundle', async () => {
    await forgetStorage();
    const wallStart = Date.now();
    await open('?autoplay&levels=3&seed=1');
    const { code, report: r } = await report();
    const wall = (Date.now() - wallStart) / 1000;
    expect(code === '0', `exit code ${code}`);
    expect(r.levels.length === 3, `${r.levels.length} levels in the report`);
    expect(r.levels.every((l) => l.cleared === true), 'a level was not cleared');
    expect(r.levels[0].template === 'Levels/1-tutorial', `first level ${r.levels[0].template}`);
    expect(r.levels[1].levelIndex === 1 && r.levels[2].levelIndex === 2, 'levels out of order');
    const played = r.levels.reduce((n, l) => n + l.frames, 0);
    figures.autoplayFps = +(played / r.wallSeconds).toFixed(1);
    figures.autoplayWallSeconds = +wall.toFixed(1);
    await screenshot('web-autoplay-end.png');
  });

  await check('a reload keeps levelIndex', async () => {
    await open('?autoplay&levels=1&seed=2');
    const { code, report: r } = await report();
    expect(code === '0', `exit code ${code}`);
    expect(r.levels.length === 1 && r.levels[0].levelIndex === 3, `went on at ${r.levels[0]?.levelIndex}, not 3`);
  });

  await check('a storage sync the browser cuts off fails through its callback, uncaught nowhere', async () => {
    const said = await page.evaluate(`new Promise((resolve) => {
      const original = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (...args) {
        IDBDatabase.prototype.transaction = original;
        const t = original.apply(this, args);
        // Cut off: the error event comes, but the transaction carries no error.
        Object.defineProperty(t, 'onerror', { configurable: true, set(handler) {
          queueMicrotask(() => handler.call(t, { preventDefault() {} }));
        } });
        return t;
      };
      FS.syncfs(false, (error) => resolve(error ? String(error.message || error) : 'no error'));
    })`);
    expect(said.includes('cut off'), `the sync said: ${said}`);
  });

  await check('nothing is logged as an error on the console', async () => {
    expect(errors.length === 0, errors.slice(0, 5).join(' | '));
  });
} finally {
  console.log('figures ' + JSON.stringify(figures));
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
