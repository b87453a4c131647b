// The browser page's processor time while the view turns: the page's renderer process and
// Chromium's GPU process (which composites the page, and runs WebGL in software when there is
// no graphics hardware), from /proc/PID/stat over a timed span, in headless Chromium as the
// browser tests start it.
//
// usage: node bench/page_measure.mjs [--rounds N] [--seconds S] [--size WxH] [--threads] [--still]
//        [--render-scale auto|N] PAGE_DIR [PAGE_DIR...]
//
// Each round opens every page folder in turn (a fresh browser each time), plays a flight that
// turns all the way (every frame a new picture, the map hidden; with --still, one that holds the
// view still, every frame the same picture), waits a second, then measures
// for S seconds (default 5). Prints each run, then per folder the medians over the rounds and
// their ratio to the first folder. Pages that take ?stats=1 also report their own figures.
// --render-scale stores that setting for the page folders named after it (a page without the
// setting, which draws the exact frame, is measured only at 1), so that one run can measure a page
// at two scales in turns: --render-scale 1 BEFORE AFTER --render-scale auto AFTER. The browser
// process's share is printed too (it polls the gamepads for a page that asks for them); --threads
// adds each run's busiest threads of the three processes (from /proc/PID/task), to see whose
// work a share is: the page's main thread, its compositor, the GPU process's display compositor.
// Needs playwright-core (tests/e2e/browser: npm ci) and the system's Chromium.
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { StartServer } from "../tools/web/static_server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/e2e/browser/package.json"));
const { chromium } = require("playwright-core");

// Seed 4660; the map hidden, then the pointer held right of the centre: the view turns on
// every frame for longer than any measurement.
const kTurning = "# seed 4660\n1 320 100 - m\n100000 420 100 - none\n";
// The same with the pointer at the centre: the view stays where it is.
const kStill = "# seed 4660\n1 320 100 - m\n100000 320 100 - none\n";
const kTicks = 100;  // USER_HZ on Linux

function Usage(text) {
  console.error(`page_measure: ${text}\nusage: node bench/page_measure.mjs [--rounds N] [--seconds S] [--size WxH] ` +
                "[--threads] [--still] [--render-scale auto|N] PAGE_DIR...");
  process.exit(2);
}

function ParseArguments(argv) {
  const out = { rounds: 3, seconds: 5, width: 1280, height: 720, threads: false, still: false, pages: [] };
  let render_scale = null;
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--rounds" || a === "--seconds") {
      const v = Number(argv[++i]);
      if (!Number.isInteger(v) || v < 1 || v > 100) Usage(`${a} takes a whole number 1..100`);
      out[a.slice(2)] = v;
    } else if (a === "--size") {
      const m = /^(\d{3,4})x(\d{3,4})$/.exec(argv[++i] ?? "");
      if (m === null) Usage("--size takes WxH, as 1280x720");
      out.width = Number(m[1]);
      out.height = Number(m[2]);
    } else if (a === "--threads") {
      out.threads = true;
    } else if (a === "--still") {
      out.still = true;
    } else if (a === "--render-scale") {
      const v = argv[++i] ?? "";
      if (!/^(auto|\d{1,2})$/.test(v)) Usage("--render-scale takes auto or a whole number");
      render_scale = v;
    } else if (a.startsWith("--")) {
      Usage(`unknown option ${a}`);
    } else {
      out.pages.push({ dir: path.resolve(a), render_scale });
    }
  }
  if (out.pages.length === 0) Usage("no page folder given");
  return out;
}

// pid -> { ppid, ticks } of every process, from /proc/PID/stat (utime + stime).
function Processes() {
  const out = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, "latin1");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      out.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

function Kind(pid) {
  try {
    // Zygote children rewrite their command line into one string, spaces and all.
    const type = /--type=([^\s\0]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, "latin1"));
    return type === null ? "browser" : type[1];
  } catch {
    return "gone";
  }
}

// A process and all its descendants, with their kinds.
function Family(root) {
  const all = Processes();
  const family = new Map([[root, Kind(root)]]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, p] of all) {
      if (!family.has(pid) && family.has(p.ppid)) {
        family.set(pid, Kind(pid));
        grew = true;
      }
    }
  }
  return family;
}

function Ticks(pids) {
  const all = Processes();
  return new Map(pids.map((pid) => [pid, all.get(pid)?.ticks ?? 0]));
}

// "pid/tid" -> { pid, name, ticks } of every thread of `pids`.
function ThreadTicks(pids) {
  const out = new Map();
  for (const pid of pids) {
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;  // gone meanwhile
    }
    for (const tid of tids) {
      try {
        const text = readFileSync(`/proc/${pid}/task/${tid}/stat`, "latin1");
        const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
        out.set(`${pid}/${tid}`, { pid, name: text.slice(text.indexOf("(") + 1, text.lastIndexOf(")")),
                                   ticks: Number(fields[11]) + Number(fields[12]) });
      } catch {
        // gone meanwhile
      }
    }
  }
  return out;
}

async function MeasureOnce({ dir: page_dir, render_scale }, options) {
  const server = await StartServer(page_dir, 0, "127.0.0.1");
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run"],
  });
  try {
    const context = await browser.newContext({ viewport: { width: options.width, height: options.height } });
    const page = await context.newPage();
    if (render_scale !== null) {
      await page.addInitScript((scale) => {
        window.localStorage.setItem("voxflight.settings", JSON.stringify({ "render-scale": scale }));
      }, render_scale);
    }
    await page.goto(`http://127.0.0.1:${server.address().port}/?seed=4660&stats=1`);
    await page.waitForFunction(() => window.voxflight !== undefined && window.voxflight.frames > 0);
    if (render_scale !== null) {
      // A page without the setting draws the exact frame, which is render-scale 1.
      const taken = String(await page.evaluate(() => window.voxflight.settings()["render-scale"] ?? 1));
      if (taken !== render_scale) throw new Error(`the page runs at render-scale ${taken}, not ${render_scale}`);
    }
    const flight = options.still ? kStill : kTurning;
    const played = await page.evaluate((text) => window.voxflight.playRecording(text, "measured"), flight);
    if (played === false) throw new Error("the page refused the flight");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    // Chromium's processes are this script's descendants.
    const family = Family(process.pid);
    family.delete(process.pid);
    const pids = [...family.keys()];
    const frames0 = await page.evaluate(() => window.voxflight.frames);
    const threads_before = options.threads ? ThreadTicks(pids) : null;
    const before = Ticks(pids);
    const t0 = performance.now();
    await new Promise((resolve) => setTimeout(resolve, options.seconds * 1000));
    const after = Ticks(pids);
    const t1 = performance.now();
    const threads_after = options.threads ? ThreadTicks(pids) : null;
    const frames1 = await page.evaluate(() => window.voxflight.frames);
    const own = await page.evaluate(() => document.getElementById("stats")?.textContent ?? "");
    const seconds = (t1 - t0) / 1000;
    const share = (pid) => (after.get(pid) - before.get(pid)) / kTicks / seconds;
    // The page's renderer is the busiest one (Chromium may keep a spare).
    const renderers = pids.filter((pid) => family.get(pid) === "renderer").map(share);
    const gpu = pids.filter((pid) => family.get(pid) === "gpu-process").map(share);
    const browser_process = pids.filter((pid) => family.get(pid) === "browser").map(share);
    // The threads by process kind and name, the busiest first.
    const busiest = [];
    if (threads_after !== null) {
      const by_name = new Map();
      for (const [key, t] of threads_after) {
        const kind = family.get(t.pid);
        if (kind !== "renderer" && kind !== "gpu-process" && kind !== "browser") continue;
        const ticks = t.ticks - (threads_before.get(key)?.ticks ?? 0);
        const name = `${kind} ${t.name}`;
        by_name.set(name, (by_name.get(name) ?? 0) + ticks / kTicks / seconds);
      }
      busiest.push(...[...by_name].filter(([, x]) => x >= 0.005).sort((a, b) => b[1] - a[1]).slice(0, 6));
    }
    return {
      renderer: renderers.length > 0 ? Math.max(...renderers) : NaN,
      gpu: gpu.length > 0 ? Math.max(...gpu) : NaN,
      browser: browser_process.length > 0 ? Math.max(...browser_process) : NaN,
      busiest,
      all: pids.map(share).reduce((a, b) => a + b, 0),
      fps: (frames1 - frames0) / seconds,
      own,
    };
  } finally {
    await browser.close();
    await new Promise((resolve) => server.close(resolve));
  }
}

function Median(values) {
  const v = [...values].sort((a, b) => a - b);
  const m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

const Percent = (x) => `${(100 * x).toFixed(1)}%`;

async function Main() {
  const options = ParseArguments(process.argv.slice(2));
  console.log(`${os.cpus().length} processors, ${options.width}x${options.height}, ${options.seconds} s a run, ` +
              `${options.rounds} rounds, ${options.still ? "held still" : "turning"}`);
  const Name = (p) => (p.render_scale !== null ? `${p.dir} (render-scale ${p.render_scale})` : p.dir);
  const results = new Map(options.pages.map((p) => [p, []]));
  for (let round = 1; round <= options.rounds; ++round) {
    for (const page of options.pages) {
      const r = await MeasureOnce(page, options);
      results.get(page).push(r);
      console.log(`  round ${round} ${Name(page)}: renderer ${Percent(r.renderer)} gpu ${Percent(r.gpu)} ` +
                  `browser ${Percent(r.browser)} all ${Percent(r.all)} passes/s ${r.fps.toFixed(1)}` +
                  `${r.own ? ` [${r.own}]` : ""}`);
      if (r.busiest.length > 0) console.log(`    threads: ${r.busiest.map(([n, x]) => `${n} ${Percent(x)}`).join(", ")}`);
    }
  }
  const first = results.get(options.pages[0]);
  for (const [page, rs] of results) {
    const median = (key) => Median(rs.map((r) => r[key]));
    const ratio = (key) => (median(key) / Median(first.map((r) => r[key]))).toFixed(2);
    console.log(`${Name(page)}: renderer ${Percent(median("renderer"))} (${rs.map((r) => Percent(r.renderer)).join(" ")}), ` +
                `gpu ${Percent(median("gpu"))} (${rs.map((r) => Percent(r.gpu)).join(" ")}), ` +
                `browser ${Percent(median("browser"))}, all ${Percent(median("all"))}, ` +
                `passes/s ${median("fps").toFixed(1)}; against the first: renderer ×${ratio("renderer")}, gpu ×${ratio("gpu")}`);
  }
}

await Main();
