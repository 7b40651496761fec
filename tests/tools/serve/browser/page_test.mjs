// tavrin serve's page in Debian's chromium, headless: it loads with no
// console error, lists every item the board registers, a value saved
// through the page is what the next tavrin run reads, the board's events
// appear as they happen (its watchdog's, and the page's own Reset), and a sensor plot draws points that move on with
// the board's clock. A screenshot of the
// page is left in the artefact folder.
//
//   node page_test.mjs    with TAVRIN, ITEM_LIBRARY, MODULES (the folder
//                         holding node_modules), ARTEFACTS, and optionally
//                         CHROMIUM (else chromium on PATH)
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { test } from "node:test";
import assert from "node:assert/strict";

const { chromium } = createRequire(join(process.env.MODULES, "node_modules"))("playwright-core");

const START_TIMEOUT_MS = 60000;
const CONDITION_TIMEOUT_MS = 60000;
// As the machine's browsers are known to work: no network of their own, no GPU.
const BROWSER_FLAGS = [
  "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync",
];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

function tavrin(board, ...args) {
  return execFileSync(process.env.TAVRIN, [...args, "--board", board, "--library", process.env.ITEM_LIBRARY], {
    encoding: "utf8",
  });
}

// Starts tavrin serve and resolves with its address once it is printed.
function serve(board) {
  const server = spawn(process.env.TAVRIN, ["serve", "--board", board, "--library", process.env.ITEM_LIBRARY], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const address = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("tavrin serve printed no address")), START_TIMEOUT_MS);
    server.on("exit", (code) => reject(new Error("tavrin serve ended with " + code)));
    createInterface({ input: server.stdout }).once("line", (line) => {
      clearTimeout(timer);
      resolve(line);
    });
  });
  return { server, address };
}

function stopped(server) {
  return new Promise((resolve) => {
    server.on("exit", (code, signal) => resolve({ code, signal }));
    server.kill("SIGINT");
  });
}

test("the page shows the board and changes it", async () => {
  const board = mkdtempSync(join(tmpdir(), "tavrin-serve-page-"));
  mkdirSync(process.env.ARTEFACTS, { recursive: true });
  const names = JSON.parse(tavrin(board, "list", "--json")).map((item) => item.name).filter((name) => name !== null);
  const { server, address } = serve(board);
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: BROWSER_FLAGS });
  try {
    const url = await address;
    const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
    const consoleErrors = [];
    page.on("console", (message) => message.type() === "error" && consoleErrors.push(message.text()));
    page.on("pageerror", (error) => consoleErrors.push(error.message));
    page.setDefaultTimeout(CONDITION_TIMEOUT_MS);

    await page.goto(url);
    await page.waitForSelector("body[data-ready=true]");
    assert.equal(new URL(page.url()).hash, "", "the token stays out of the address bar");

    const listed = await page.$$eval("#groups td.name", (cells) => cells.map((cell) => cell.textContent));
    assert.deepEqual(listed.filter((name) => name !== "-"), names);

    const fastBoot = page.locator("#groups tr", { has: page.locator("td.name", { hasText: /^Fast Boot$/ }) });
    await fastBoot.locator("select").selectOption({ label: "Auto" });
    await fastBoot.locator("button.save").click();
    await page.locator("#groups tr", { has: page.locator("td.value", { hasText: "1 (Auto)" }) })
      .filter({ has: page.locator("td.name", { hasText: /^Fast Boot$/ }) }).waitFor();
    assert.match(tavrin(board, "get", "Fast Boot"), /Fast Boot {2}1 \(Auto\)/);

    // Armed for two seconds and never fed, the watchdog resets the board
    // while the page looks on.
    const watchdog = page.locator("#groups tr", { has: page.locator("td.name", { hasText: /^Watch Dog Timer$/ }) });
    await watchdog.locator("input").fill("2");
    await watchdog.locator("button.set").click();
    await page.locator("#event-list li", { hasText: /^watchdog reset at \d+\.\d{3} s, in the run of: tavrin serve / }).waitFor();
    await page.locator("#power-reset").click();
    await page.locator("#event-list li", { hasText: /^warm reset at \d+\.\d{3} s, in the run of: tavrin serve / }).waitFor();
    const events = execFileSync(process.env.TAVRIN, ["events", "--board", board], { encoding: "utf8" });
    assert.match(events, /^watchdog reset at \d+\.\d{3} s, in the run of: tavrin serve .*\nwarm reset at \d+\.\d{3} s, in the run of: tavrin serve /);

    const plot = "canvas.sensor-plot[data-sensor='CPU']";
    await page.waitForSelector(plot + "[data-last-time]");
    const first = Number(await page.getAttribute(plot, "data-last-time"));
    await page.waitForFunction(
      ([selector, time]) => {
        const canvas = document.querySelector(selector);
        return Number(canvas.dataset.lastTime) > time && Number(canvas.dataset.points) >= 2;
      },
      [plot, first],
    );
    const drawn = await page.$eval(plot, (canvas) => {
      const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      let painted = 0;
      for (let i = 3; i < data.length; i += 4) painted += data[i] > 0 ? 1 : 0;
      return painted;
    });
    assert.ok(drawn > 0, "the plot is drawn");
    const span = Number(await page.getAttribute(plot, "data-span"));
    assert.ok(span >= 10, "a temperature's axis spans at least 10 °C, not one count: " + span);

    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(process.env.ARTEFACTS, "serve.png") });
    assert.deepEqual(consoleErrors, []);
  } finally {
    await browser.close();
    const { code } = await stopped(server);
    rmSync(board, { recursive: true, force: true });
    assert.equal(code, 0, "tavrin serve stops cleanly on Ctrl-C");
  }
});
