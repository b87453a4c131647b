// The page's recordings, pause, crosshair, message line, touch controls and gamepad, in Chromium.
// A flight recorded on the page replays in the replay tool to the same state at every pass and the
// same last picture; a recording plays on the page from the file picker, a drop and ?play=.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { StartServer } from "../../../tools/web/static_server.mjs";
import { Differences, OpenPage, Picture, RunPasses, RunUntil, WaitForFrames, artifacts, page_dir, replay } from "./harness.mjs";
import { ReadRgbPng } from "./png.mjs";

let dir;
before(() => {
  dir = mkdtempSync(path.join(tmpdir(), "voxflight-play-"));
});
after(() => rmSync(dir, { recursive: true, force: true }));

// A flight found with the replay tool: from seed 777, 35 turns left, the horizon 40 rows up and 200
// steps forward, a pass each, put a target under the crosshair just as the shot comes.
const kHitSeed = 777;
const kHitTurns = 35;
const kHitRaises = 40;
const kHitSteps = 200;
const kHitFlight =
  `# seed ${kHitSeed}\n${kHitTurns} 320 100 - 4\n${kHitRaises} 320 100 - +\n${kHitSteps} 320 100 - 8\n` +
  "1 320 100 - space\n40 320 100 - none\n";
const kHitPasses = kHitTurns + kHitRaises + kHitSteps + 1 + 40;

// Runs the replay tool on a script file: its state log (lines) and last picture. The script
// names its own seed.
function Replay(script, name) {
  const state = path.join(dir, `${name}.state.jsonl`);
  const png = path.join(dir, `${name}.png`);
  execFileSync(replay, ["--script", script, "--state", state, "--png", png]);
  return { states: readFileSync(state, "utf8").split("\n").filter((l) => l !== ""), picture: ReadRgbPng(png) };
}

// The rules every host reads a script by (in "text", \xNN is the raw byte NN).
const kScriptRules = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../data/script_rules.json");
function RuleBytes(text) {
  const parts = [];
  for (let i = 0; i < text.length; ) {
    if (text.startsWith("\\x", i)) {
      parts.push(Uint8Array.of(parseInt(text.slice(i + 2, i + 4), 16)));
      i += 4;
      continue;
    }
    const next = text.indexOf("\\x", i);
    const end = next < 0 ? text.length : next;
    parts.push(new TextEncoder().encode(text.slice(i, end)));
    i = end;
  }
  return Uint8Array.from(parts.flatMap((p) => Array.from(p)));
}

// A script's input frame by frame (its runs may be split differently), without its comments.
function FrameByFrame(text) {
  return text.split("\n").filter((l) => /^\d/.test(l)).flatMap((l) => {
    const [count, ...input] = l.split(" ");
    return Array(Number(count)).fill(input.join(" "));
  });
}

// A recording without its check lines.
function WithoutChecks(text) {
  return text.replace(/^# check .*\n/gm, "");
}

// The states the page logged (?log=state), one line a pass.
async function PageStates(page) {
  return (await page.evaluate(() => window.voxflight.stateLog())).split("\n").filter((l) => l !== "");
}

// The first line where two state logs part, or "".
function FirstDifference(actual, expected) {
  for (let i = 0; i < Math.max(actual.length, expected.length); ++i) {
    if (actual[i] !== expected[i]) return `line ${i + 1}:\n  page:   ${actual[i]}\n  replay: ${expected[i]}`;
  }
  return "";
}

// Clicks `selector` and saves the download it starts; returns the file.
async function Download(page, selector) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(selector)]);
  const file = path.join(dir, download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

async function State(page) {
  return page.evaluate(() => JSON.parse(window.voxflight.stateLog().trim().split("\n").pop() || "null"));
}

// Presses `key` `count` times, never more at once than the page's queue of 15 holds.
async function Type(page, key, count) {
  for (let done = 0; done < count; done += 10) {
    for (let i = done; i < Math.min(count, done + 10); ++i) await page.keyboard.press(key);
    await page.waitForFunction(() => window.voxflight.queued() === 0);
  }
}

// The recordings a test can name: hit.txt, as found with the replay tool.
function WriteHitFlight() {
  const file = path.join(dir, "hit.txt");
  writeFileSync(file, kHitFlight);
  return file;
}

describe("recordings", () => {
  it("records a flight that the replay tool plays to the same state at every pass and the same picture", async () => {
    const { page, Check, Close } = await OpenPage("?seed=4242&log=state");
    await WaitForFrames(page, 3);
    const box = await page.locator("#screen").boundingBox();
    let at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await page.mouse.click(at.x, at.y);
    await page.waitForFunction(() => document.pointerLockElement !== null);
    const Move = async (dx, dy) => {
      at = { x: at.x + dx, y: at.y + dy };
      await page.mouse.move(at.x, at.y, { steps: 3 });
      await WaitForFrames(page, 4);
    };
    // Steering, both buttons, the view and map keys, a shot, keys the script names by code
    // (Backspace, Tab, '#'), the arrows, a pause.
    await Move(box.width / 8, 0);
    await Move(0, -box.height / 6);
    await page.keyboard.press("y");
    await page.mouse.down({ button: "left" });
    await WaitForFrames(page, 8);
    await page.mouse.up({ button: "left" });
    await page.keyboard.press("m");
    await page.keyboard.press(" ");
    await Move(-box.width / 5, box.height / 3);
    await page.mouse.down({ button: "right" });
    await WaitForFrames(page, 5);
    await page.mouse.up({ button: "right" });
    for (const key of ["Backspace", "Tab", "#", "ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "C", "Home"]) {
      await page.keyboard.press(key);
    }
    await WaitForFrames(page, 12);
    await page.keyboard.press("p");
    const paused_at = await page.evaluate(() => window.voxflight.frames);
    await page.waitForTimeout(250);
    assert.equal(await page.evaluate(() => window.voxflight.frames), paused_at, "no passes while paused");
    await page.keyboard.press("p");
    await page.mouse.click(at.x, at.y);  // the pause freed the pointer
    await Move(box.width / 10, -box.height / 10);
    await page.keyboard.press(" ");
    await WaitForFrames(page, 10);
    await page.keyboard.press("Escape");
    if (!(await page.evaluate(() => window.voxflight.ended))) await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 5000 });

    const file = await Download(page, "#save-recording");
    assert.match(path.basename(file), /^voxflight-\d{4}-\d\d-\d\d-\d{6}\.txt$/);
    const text = readFileSync(file, "latin1");
    assert.equal(text.split("\n")[0], "# seed 4242");
    for (const form of [" y\n", " m\n", " space\n", " code:8/scan:14\n", " code:9/scan:15\n", " code:35\n", " 4\n", " 8\n", " 6\n", " 2\n", " C\n", " ext:71\n", " esc\n"]) {
      assert.ok(text.includes(form), `the recording holds${JSON.stringify(form)}`);
    }
    assert.match(text, / L /, "the left button");
    assert.match(text, / R /, "the right button");
    const frames = await page.evaluate(() => window.voxflight.frames);
    const passes = text.split("\n").filter((l) => /^\d/.test(l)).reduce((n, l) => n + Number(l.split(" ")[0]), 0);
    assert.equal(passes, frames, "one recorded pass for every pass run, none for the pause");

    const expected = Replay(file, "recorded");
    const states = await PageStates(page);
    assert.equal(states.length, frames, "the page logged every pass");
    assert.equal(FirstDifference(states, expected.states), "");
    assert.equal(Differences(await Picture(page), expected.picture.rgb), "", "the last picture");
    Check();
    await Close();
  });

  it("plays a recording from the file picker, from a drop and from ?play=, to the replay tool's states", async () => {
    const file = WriteHitFlight();
    const expected = Replay(file, "hit");
    assert.ok(expected.states.some((l) => l.includes('"message":"Target terminated"')), "the flight's shot lands");

    // Waits for the recording to run out; the picture stays, and the page says so.
    const Played = async (page, name) => {
      await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 20000 });
      assert.match(await page.locator("#ended").innerText(), new RegExp(`recording ${name} has ended`));
      assert.equal(await page.evaluate(() => window.voxflight.frames), kHitPasses, "every pass of the recording, no more");
      assert.equal(FirstDifference(await PageStates(page), expected.states), "");
      assert.equal(Differences(await Picture(page), expected.picture.rgb), "", "the last picture");
      // The message line echoes the hit for two seconds, and the flight counts it.
      assert.equal(await page.locator("#hits").innerText(), "hits: 1");
    };

    {
      const { page, Check, Close } = await OpenPage("?log=state");
      await WaitForFrames(page, 2);
      await page.setInputFiles("#load-recording", { name: "hit.txt", mimeType: "text/plain", buffer: Buffer.from(kHitFlight) });
      await page.waitForFunction(() => window.voxflight.playing());
      // Passes by the clock, 70 a second: the message shows once the shot has landed.
      await page.waitForFunction(() => document.getElementById("message").textContent === "Target terminated", null, { timeout: 20000 });
      await Played(page, "hit.txt");
      // The recording played is the flight recorded, now naming its program and checked.
      const recorded = await page.evaluate(() => window.voxflight.recording());
      assert.deepEqual(FrameByFrame(recorded), FrameByFrame(kHitFlight));
      assert.match(recorded, /^# seed 777\n# voxflight [0-9.]+ format 2\n/);
      assert.match(recorded, /\n# check 70 [0-9a-f]{16}\n[^]*\n# check 316 [0-9a-f]{16}\n$/);
      // A recording over the hosts' one limit is refused whole, with a line that says so.
      assert.equal(await page.evaluate(() => window.voxflight.playRecording(`# seed 1\n${"1 320 100 - none\n".repeat(500000)}`, "long.txt")), false);
      assert.match(await page.locator("#notes").innerText(), /^long\.txt: larger than 8 MiB; not played$/);
      Check();
      await Close();
    }
    {
      const { page, Check, Close } = await OpenPage("?log=state");
      await WaitForFrames(page, 2);
      const data = await page.evaluateHandle((text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], "dropped.txt", { type: "text/plain" }));
        return transfer;
      }, kHitFlight);
      await page.dispatchEvent("body", "drop", { dataTransfer: data });
      await Played(page, "dropped.txt");
      Check();
      await Close();
    }
    {
      // A page folder of its own, with the recording next to the page.
      const served = mkdtempSync(path.join(dir, "served-"));
      cpSync(page_dir, served, { recursive: true });
      writeFileSync(path.join(served, "flight.txt"), kHitFlight);
      writeFileSync(path.join(served, "bad.txt"), "# seed 1\n1 320 100 - ext:0\n");
      const server = await StartServer(served, 0, "127.0.0.1");
      try {
        const url = `http://127.0.0.1:${server.address().port}/`;
        const { page, Check, Close } = await OpenPage("?play=flight.txt&log=state", { url });
        await Played(page, "flight.txt");
        Check();
        await Close();
        // A bad recording is refused with the reader's reason, and a fresh game starts instead.
        const bad = await OpenPage("?play=bad.txt", { url });
        await WaitForFrames(bad.page, 3);
        assert.match(await bad.page.locator("#notes").innerText(), /bad\.txt: line 2: .*ext:0/);
        assert.equal(await bad.page.evaluate(() => window.voxflight.playing()), false);
        bad.Check();
        await bad.Close();
      } finally {
        await new Promise((resolve) => server.close(resolve));
      }
    }
  });

  it("plays a window's recording verified, and stops an edited one at its first failing check", async () => {
    const kWindowFlight = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../data/window_flight.txt");
    const text = readFileSync(kWindowFlight, "latin1");
    const checks = [...text.matchAll(/^# check (\d+) /gm)].map((m) => Number(m[1]));
    const expected = Replay(kWindowFlight, "window");
    const { page, Check, Close } = await OpenPage("?log=state");
    await WaitForFrames(page, 2);
    assert.equal(await page.evaluate((t) => window.voxflight.playRecording(t, "window.txt"), text), true);
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.voxflight.verdict()), "verified");
    // The recorded flight ends with Escape: the game ends, its recording proved.
    assert.match(await page.locator("#status").innerText(), /^The game has ended; the recording: verified\.$/);
    assert.equal(FirstDifference(await PageStates(page), expected.states), "");

    // The first keyless line past frame 80 takes the map key for its first frame.
    let frame = 0;
    let changed = 0;
    const edited = text.split("\n").map((line) => {
      const f = line.split(" ");
      if (line.startsWith("#") || f.length !== 5) return line;
      const start = frame;
      frame += Number(f[0]);
      if (changed !== 0 || start < 80 || f[4] !== "none") return line;
      changed = start + 1;
      return `1 ${f[1]} ${f[2]} ${f[3]} m` + (Number(f[0]) > 1 ? `\n${Number(f[0]) - 1} ${f[1]} ${f[2]} ${f[3]} none` : "");
    }).join("\n");
    assert.notEqual(changed, 0, "a line to edit");
    const at = checks.find((c) => c >= changed);
    assert.equal(await page.evaluate((t) => window.voxflight.playRecording(t, "edited.txt"), edited), true);
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 20000 });
    const verdict = await page.evaluate(() => window.voxflight.verdict());
    assert.match(verdict, new RegExp(`^the recording was made by voxflight [0-9.]+ and differs from this version at frame ${at}$`));
    assert.equal(await page.evaluate(() => window.voxflight.frames), at, "the playing stops at the failing check");
    assert.match(await page.locator("#ended").innerText(), new RegExp(`edited\\.txt stopped: .*frame ${at}`));
    Check();
    await Close();
  });

  it("copies a link that holds the flight, and the link plays it to the same states", async () => {
    const permissions = { permissions: ["clipboard-read", "clipboard-write"] };
    const first = await OpenPage("?log=state", { context: permissions });
    const page = first.page;
    await WaitForFrames(page, 2);
    for (const key of ["x", "4", "4", "+", "8", "8", " ", "m"]) {
      await page.keyboard.press(key);
      await WaitForFrames(page, 5);
    }
    await WaitForFrames(page, 60);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 5000 });
    const states = await PageStates(page);
    await page.click("#copy-link");
    await page.waitForFunction(() => /is copied/.test(document.getElementById("notes").textContent), null, { timeout: 5000 });
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(link, /\?log=state#flight=[A-Za-z0-9_-]+$/);
    first.Check();

    const second = await OpenPage("", { context: permissions, url: link });
    await second.page.waitForFunction(() => window.voxflight.ended, null, { timeout: 20000 });
    assert.match(await second.page.locator("#status").innerText(), /^The game has ended; the recording: verified\.$/);
    const played = await PageStates(second.page);
    assert.equal(played.length, states.length, "every pass of the flight");
    assert.equal(played.join("\n"), states.join("\n"), "the same state lines, byte for byte");
    second.Check();
    await second.Close();
    await first.Close();
  });

  it("flies a round of the day to its end, keeps its score and saves the recording that proves it", async () => {
    const { page, Check, Close } = await OpenPage("", { clock: true });
    const kept_before = await page.locator("#best-rounds").isVisible();
    await page.evaluate(() => window.voxflight.startRound());
    const download = page.waitForEvent("download", { timeout: 120000 });
    await page.clock.runFor(500);
    // The round's clock and hits in the corner, which the page otherwise keeps for full screen:
    // its last line, "1:59 left - hits: 0", ends in the 19th glyph's cell.
    const layers = await page.evaluate(() => window.voxflight.overPicture());
    const text = layers.find((l) => l.colour === "rgb(255, 255, 255)");
    const box = layers.find((l) => l.colour === "rgb(0, 0, 0)");
    assert.ok(text && box, `the corner in the round: ${JSON.stringify(layers.map((l) => l.colour))}`);
    const s = Math.min(...text.rects.map((r) => r.height));
    const bottom = Math.max(...text.rects.map((r) => r.y + r.height));
    const last = text.rects.filter((r) => r.y >= bottom - 8 * s);
    const right = Math.max(...last.map((r) => r.x + r.width));
    assert.equal(Math.floor((right - 1 - (box.rects[0].x + 2 * s)) / (8 * s)), 18, `the round's line ends at x ${right}`);
    for (let i = 0; i < 400 && !(await page.evaluate(() => window.voxflight.ended)); ++i) await page.clock.runFor(500);
    assert.ok(await page.evaluate(() => window.voxflight.ended), "the round ends by itself");
    const said = (await page.locator("#status").innerText()).match(/^Round over: (\d+) hits? \(seed (\d+)\), number 1 of the best rounds\./);
    assert.ok(said, await page.locator("#status").innerText());
    // The page's own date (its clock stands in the test); the world of that day, reckoned here.
    const day = await page.evaluate(() => new Date().toISOString().slice(0, 10));
    let hash = 0xcbf29ce484222325n;
    for (const byte of new TextEncoder().encode(`voxflight ${day}`)) hash = ((hash ^ BigInt(byte)) * 0x100000001b3n) & ((1n << 64n) - 1n);
    assert.equal(Number((hash ^ (hash >> 24n) ^ (hash >> 48n)) & 0xffffffn), Number(said[2]), `the world of ${day}`);
    const file = path.join(dir, (await download).suggestedFilename());
    await (await download).saveAs(file);
    assert.match(path.basename(file), /^voxflight-round-\d{12}\.voxflight$/);
    assert.match(await page.evaluate(() => window.voxflight.bestRounds()),
                 new RegExp(`^${said[1]}\t${day} \\d\\d:\\d\\d\t${said[2]}\t${path.basename(file)}\n$`));
    // The panel's table shows that row: score, date, seed; it was hidden while there was none.
    assert.ok(!kept_before, "no best rounds shown before the first round");
    const [score, when, seed] = (await page.evaluate(() => window.voxflight.bestRounds())).split("\t");
    assert.deepEqual(await page.$$eval("#best-rounds tbody tr", (rows) => rows.map((r) => Array.from(r.cells, (c) => c.textContent))),
                     [[score, when, seed]]);
    assert.ok(await page.locator("#best-rounds").isVisible(), "the best rounds' table is shown");
    const verified = execFileSync(replay, ["--verify", file], { encoding: "utf8" });
    assert.match(verified, new RegExp(`\nscore:   ${said[1]} hits in a round of 2:00 from seed ${said[2]}, proved\n`));
    Check();
    await Close();
  });

  it("reads recordings by the rules every host reads them by, ?seed= as the other hosts' --seed", async () => {
    const rules = JSON.parse(readFileSync(kScriptRules, "utf8"));
    const host_seeds = [...new Set(rules.map((r) => r.host_seed ?? null))];
    for (const host_seed of host_seeds) {
      const { page, Check, Close } = await OpenPage(host_seed === null ? "" : `?seed=${host_seed}`);
      await WaitForFrames(page, 2);
      for (const rule of rules.filter((r) => (r.host_seed ?? null) === host_seed)) {
        const name = `${rule.name}.txt`;
        const played = await page.evaluate(([bytes, n]) => window.voxflight.playRecording(new Uint8Array(bytes), n), [
          Array.from(RuleBytes(rule.text)),
          name,
        ]);
        const notes = await page.locator("#notes").innerText();
        if (rule.error === undefined) {
          assert.equal(played, true, `${rule.name}: ${notes}`);
          await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 10000 });
          assert.equal(await page.evaluate(() => window.voxflight.frames), rule.frames, rule.name);
          assert.equal(await page.evaluate(() => window.voxflight.seed()), rule.seed, rule.name);
          continue;
        }
        assert.equal(played, false, rule.name);
        for (const piece of [rule.error, rule.error_also, rule.error_line].filter((p) => p !== undefined)) {
          assert.ok(notes.startsWith(`${name}: `) && notes.includes(piece), `${rule.name}: ${notes}`);
        }
      }
      Check();
      await Close();
    }
    // A recording right at the limit, of the shortest lines, fits the module's heap and plays.
    {
      const { page, Check, Close } = await OpenPage("");
      await WaitForFrames(page, 2);
      const played = await page.evaluate(() => {
        const limit = 8 << 20;
        const head = "# seed 1\n";
        const line = "1 0 0 - x\n";
        const lines = Math.floor((limit - head.length - 2) / line.length);
        const text = head + line.repeat(lines) + "#".padEnd(limit - head.length - lines * line.length - 1, "#") + "\n";
        return [text.length, window.voxflight.playRecording(text, "full.txt")];
      });
      assert.deepEqual(played, [8 << 20, true], await page.locator("#notes").innerText());
      await WaitForFrames(page, 20);
      Check();
      await Close();
    }
  });

  it("saves the exact 320x200 frame as a PNG, without the crosshair", async () => {
    const passes = 30;
    const script = path.join(dir, "still.txt");
    writeFileSync(script, `# seed 12345\n${passes} 320 100 - none\n`);
    const expected = Replay(script, "still");
    const { page, Check, Close } = await OpenPage(`?seed=12345&hold=${passes}`);
    await page.waitForFunction(() => window.voxflight.held);
    assert.ok((await page.evaluate(() => window.voxflight.crosshair())).length > 0, "the crosshair is on");
    const file = await Download(page, "#screenshot");
    assert.match(path.basename(file), /^voxflight-\d{4}-\d\d-\d\d-\d{6}\.png$/);
    const shot = ReadRgbPng(file);
    assert.deepEqual([shot.width, shot.height, shot.opaque], [320, 200, true]);
    assert.equal(Differences(shot.rgb, expected.picture.rgb), "", "the screenshot is the game's frame");
    Check();
    await Close();
  });

  it("presses the start mode's key before the first pass, into the recording", async () => {
    const init = () => window.localStorage.setItem("voxflight.settings", JSON.stringify({ "start-mode": 2 }));
    const { page, Check, Close } = await OpenPage("?seed=99&log=state", { init });
    await WaitForFrames(page, 3);
    const first = JSON.parse((await PageStates(page))[0]);
    assert.equal(first.view_mode, 2, "mode 2 from the first pass");
    assert.match(await page.evaluate(() => window.voxflight.recording()), /^# seed 99\n# voxflight [0-9.]+ format 2\n1 320 100 - y\n/);
    assert.equal(await page.locator('select[name="start-mode"]').inputValue(), "2");
    assert.match(await page.locator("#hint").innerText(), /full-resolution view.*Y looks the same/);
    const lines = await page.evaluate(() => {
      const hint = document.getElementById("hint");
      const style = getComputedStyle(hint);
      const text = hint.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
      return Math.round(text / parseFloat(style.lineHeight));
    });
    assert.equal(lines, 1, "one line under the picture");
    Check();
    await Close();
  });
});

describe("around the game", () => {
  it("pauses on P and when the page loses focus, unless told not to; Escape still ends", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 3);
    const Frozen = async () => {
      const frames = await page.evaluate(() => window.voxflight.frames);
      await page.waitForTimeout(200);
      return (await page.evaluate(() => window.voxflight.frames)) === frames;
    };
    await page.keyboard.press("P");
    assert.equal(await page.evaluate(() => window.voxflight.paused()), true);
    assert.ok(await page.locator("#paused").isVisible(), "paused shows over the picture");
    assert.match(await page.locator("#status").innerText(), /Paused/);
    assert.ok(await Frozen(), "no passes while paused");
    await page.keyboard.press("p");
    assert.ok(await page.locator("#paused").isHidden());
    await WaitForFrames(page, 3);
    assert.equal(await Frozen(), false, "passes again");

    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    assert.equal(await page.evaluate(() => window.voxflight.paused()), true, "losing focus pauses");
    assert.ok(await Frozen());
    await page.keyboard.press("p");
    await page.click("#settings summary");
    await page.uncheck('input[name="pause-on-focus-loss"]');
    await page.evaluate(() => document.activeElement.blur());
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    assert.equal(await page.evaluate(() => window.voxflight.paused()), false, "the setting turns that off");
    assert.equal(await page.evaluate(() => window.voxflight.settings()["pause-on-focus-loss"]), false);

    await page.keyboard.press("p");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 5000 });
    assert.match(WithoutChecks(await page.evaluate(() => window.voxflight.recording())), / esc\n$/, "the Escape went to the game");
    Check();
    await Close();
  });

  it("names every key as bound; Escape while paused drops the keys queued before it", async () => {
    const bound = { "key-pause": "o", "key-fire": "f", "key-mode-2": "k", "key-mode-5": "tab", "key-crosshair": "f7" };
    const init = `window.localStorage.setItem("voxflight.settings", ${JSON.stringify(JSON.stringify(bound))});`;
    const { page, Check, Close } = await OpenPage("?seed=777", { init });
    await WaitForFrames(page, 3);
    const Help = (selector) => page.locator(selector).evaluateAll((elements) => elements.map((e) => e.textContent));
    assert.deepEqual(await Help("dl kbd"), [
      "+", "-", "4", "6", "\u2190", "\u2192", "8", "2", "\u2191", "\u2193", "f", "m",
      "x", "k", "c", "v", "Tab", "Y", "C", "V", "k", "Y", "O", "F7", "Esc", "4", "6", "8", "2",
    ], "the controls and the pad's d-pad, each as bound");
    assert.deepEqual(await Help("#hint kbd"), ["k", "Y"], "the hint under the picture");
    assert.deepEqual(await Help('select[name="start-mode"] option'), ["1 (x)", "2 (k)", "3 (c)", "4 (v)", "5 (Tab)", "6 (Y)", "7 (C)", "8 (V)"]);
    assert.deepEqual(await Help("#settings-form label kbd"), ["F7", "F9"], "the crosshair's and the mute's keys");
    assert.match((await Help("#settings legend"))[0], /^Keys \(a character, space, .*backspace.* f1\.\.f12\)$/,
      "the key names' form");
    await page.keyboard.press("o");
    assert.equal(await page.evaluate(() => window.voxflight.paused()), true, "the bound key pauses");
    assert.match(await page.locator("#status").innerText(), /^Paused\. O resumes; Escape ends the game\.$/);
    assert.match(await page.locator("#paused").innerText(), /O resumes/);
    await page.click("#settings summary");
    await page.fill('input[name="key-map"]', "j");
    await page.press('input[name="key-map"]', "Enter");
    await page.evaluate(() => document.activeElement.blur());
    assert.deepEqual((await Help("dl kbd")).slice(10, 12), ["f", "j"], "a binding changed on the page shows at once");
    await page.keyboard.press("o");
    assert.equal(await page.evaluate(() => window.voxflight.paused()), false);

    // Twenty keys typed at once (more than the page queues), the pause, then Escape, all before
    // a pass: the game reads the Escape on its very next pass.
    const frames = await page.evaluate(() => {
      const Key = (key) => document.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
      for (let i = 0; i < 20; ++i) Key("4");
      Key("o");
      Key("Escape");
      return { at: window.voxflight.frames, queued: window.voxflight.queued(), paused: window.voxflight.paused() };
    });
    assert.deepEqual([frames.queued, frames.paused], [1, false], "only the Escape waits, and the pause is over");
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.voxflight.frames), frames.at + 1, "ended on the next pass");
    assert.match(WithoutChecks(await page.evaluate(() => window.voxflight.recording())), / esc\n$/);
    Check();
    await Close();
  });

  it("keeps a no-mouse recording running while it reads its line, though the page loses focus", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 3);
    assert.ok(await page.evaluate(() => window.voxflight.playRecording("# no-mouse\n3000 320 100 - none\n", "line.txt")));
    await WaitForFrames(page, 3);
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    assert.equal(await page.evaluate(() => window.voxflight.paused()), false, "the line's wait is no flight to hold");
    await WaitForFrames(page, 3);
    Check();
    await Close();
  });

  it("draws the crosshair over the picture and never into it; F2 turns it off, the settings panel shows it, and it stays off", async () => {
    const passes = 20;
    const script = path.join(dir, "crosshair.txt");
    writeFileSync(script, `# seed 5\n${passes} 320 100 - none\n`);
    const expected = Replay(script, "crosshair");
    const { page, context, Check, Close } = await OpenPage(`?seed=5&hold=${passes}`);
    await page.waitForFunction(() => window.voxflight.held);
    // The overlay at the middle of each bar and just beside it (the dark edge the window draws
    // too), and at the aimed pixel, which the gap leaves free.
    const Overlay = () =>
      page.evaluate(() => {
        const overlay = document.getElementById("overlay").getContext("2d");
        const Alpha = (x, y) => Array.from(overlay.getImageData(Math.floor(x), Math.floor(y), 1, 1).data);
        const bars = window.voxflight.crosshair();
        const on = bars.map((b) => Alpha(b.x + b.width / 2, b.y + b.height / 2));
        // Above the two bars across, left of the two bars up and down.
        const edge = bars.map((b, i) => (i < 2 ? Alpha(b.x + b.width / 2, b.y - 1) : Alpha(b.x - 1, b.y + b.height / 2)));
        return { bars: bars.length, on, edge };
      });
    const drawn = await Overlay();
    assert.equal(drawn.bars, 4);
    for (const pixel of drawn.on) assert.deepEqual(pixel, [255, 255, 255, 255], "a white bar");
    for (const pixel of drawn.edge) assert.deepEqual(pixel, [0, 0, 0, 255], "inside a black edge");
    const aimed = await page.evaluate(() => {
      const [left] = window.voxflight.crosshair();
      const up = window.voxflight.crosshair()[2];
      const d = document.getElementById("overlay").getContext("2d").getImageData(up.x, left.y, 1, 1).data;
      return d[3];
    });
    assert.equal(aimed, 0, "the aimed pixel itself is left clear");
    assert.equal(Differences(await Picture(page), expected.picture.rgb), "", "the game's frame has no crosshair");
    await page.screenshot({ path: path.join(artifacts, "crosshair.png") });

    await page.keyboard.press("F2");
    assert.equal(await page.evaluate(() => window.voxflight.settings().crosshair), false);
    const cleared = await page.evaluate(() => {
      const o = document.getElementById("overlay");
      return o.getContext("2d").getImageData(0, 0, o.width, o.height).data.some((v) => v !== 0);
    });
    assert.equal(cleared, false, "F2 takes it away");
    assert.equal(await page.locator('input[name="crosshair"]').isChecked(), false);

    // Kept for the next visit.
    const again = await context.newPage();
    await again.goto(page.url());
    await again.waitForFunction(() => window.voxflight !== undefined && window.voxflight.held);
    assert.equal(await again.evaluate(() => window.voxflight.settings().crosshair), false);
    assert.deepEqual(await again.evaluate(() => window.voxflight.crosshair()), []);
    Check();
    await Close();
  });

  it("echoes the last message under the picture for two seconds", async () => {
    const { page, Check, Close } = await OpenPage("?seed=777");
    await WaitForFrames(page, 3);
    // The horizon held up runs into the ground: the game warns every pass from then on.
    await Type(page, "+", 110);
    await page.waitForFunction(() => document.getElementById("message").textContent === "Warning: Ground Contact", null, { timeout: 5000 });
    const set = Date.now();
    await page.waitForFunction(() => document.getElementById("message").textContent === "", null, { timeout: 5000 });
    const shown = Date.now() - set;
    assert.ok(shown > 1500, `shown for about two seconds after the last warning, not ${shown} ms`);
    assert.equal(await page.locator("#hits").innerText(), "hits: 0", "a warning is not a hit");
    Check();
    await Close();
  });
});

describe("touch and gamepad", () => {
  it("shows the touch controls once touched; the stick steers, the buttons fly, and a shot lands", async () => {
    // The page's clock stands still between the test's steps, so that the passes and the keys in
    // them are the same on every run, and the moment to fire can be found with the replay tool.
    const { page, context, Check, Close } = await OpenPage("?seed=777&log=state", { context: { hasTouch: true }, clock: true });
    const cdp = await context.newCDPSession(page);
    const Touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const Centre = async (selector) => {
      const b = await page.locator(selector).boundingBox();
      return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    };
    const Tap = async (selector) => {
      const at = await Centre(selector);
      await Touch("touchStart", [at]);
      await Touch("touchEnd", []);
    };
    const TypeAll = async (key, count) => {
      for (let done = 0; done < count; done += 10) {
        for (let i = done; i < Math.min(count, done + 10); ++i) await page.keyboard.press(key);
        await RunUntil(page, () => window.voxflight.queued() === 0);
      }
    };
    await RunPasses(page, 3);
    // A touch screen is this device's pointer: its controls show before the first touch.
    assert.ok(await page.locator("#touch-buttons").isVisible(), "touch controls on a touch screen");
    const box = await page.locator("#screen").boundingBox();
    await Touch("touchStart", [{ x: box.x + box.width * 0.75, y: box.y + box.height * 0.25 }]);
    await Touch("touchEnd", []);
    assert.ok(await page.locator("#touch-buttons").isVisible(), "touch controls after the first touch");
    assert.equal(await page.evaluate(() => document.pointerLockElement), null, "a touch does not capture the mouse");

    // Near the targets with the arrows and the horizon key. Then the replay tool finds keys that
    // bring one under the crosshair: some turns, then fire (and wait, or step) until a shot lands.
    // Typed so that the queue never runs dry, they reach the game one a pass, exactly as planned.
    await TypeAll("ArrowLeft", kHitTurns);
    await TypeAll("+", kHitRaises);
    await TypeAll("ArrowUp", kHitSteps);
    const flown = await State(page);
    assert.deepEqual([flown.heading, flown.vertical_offset], [kHitTurns * 30, 1 - kHitRaises], "every key arrived");
    const so_far = await page.evaluate(() => window.voxflight.recording());
    const passes_so_far = await page.evaluate(() => window.voxflight.frames);
    const Plan = () => {
      for (const pattern of [" zz", " 88"]) {
        for (let turns = 0; turns < 60; ++turns) {
          const keys = [..."4".repeat(turns), ...pattern.repeat(200)];
          const script = path.join(dir, "aim.txt");
          writeFileSync(script, so_far + keys.map((k) => `1 320 100 - ${k === " " ? "space" : k}\n`).join(""));
          const hit = Replay(script, "aim").states.findIndex((l) => l.includes('"message":"Target terminated","message_timer":9'));
          if (hit >= 0) return keys.slice(0, hit + 1 - passes_so_far);
        }
      }
      return null;
    };
    const plan = Plan();
    assert.ok(plan !== null && plan[plan.length - 1] === " ", "the replay tool finds a shot");
    for (let i = 0; i < plan.length - 1; ) {
      while (i < plan.length - 1 && (await page.evaluate(() => window.voxflight.queued())) < 12) {
        await page.keyboard.press(plan[i++] === "4" ? "ArrowLeft" : plan[i - 1]);
      }
      if (i < plan.length - 1) await page.clock.runFor(16);
    }
    // The last key of the plan is the touch screen's fire button.
    await Tap('#touch-buttons [data-action="fire"]');
    await RunUntil(page, () => window.voxflight.queued() === 0);
    await RunPasses(page, 1);
    assert.match(WithoutChecks(await page.evaluate(() => window.voxflight.recording())), / space\n(\d+ 320 100 - none\n)?$/,
                 "fired by the button");
    assert.equal(await page.evaluate(() => window.voxflight.hits()), 1, "the shot lands");
    assert.equal(await page.locator("#hits").innerText(), "hits: 1");
    assert.equal(await page.locator("#message").innerText(), "Target terminated");

    // A drag on the stick: full deflection to the right is the right edge of the driver's range,
    // and turns; up flies forward; let go, it springs back.
    // Touch events reach the page a moment after they are sent.
    const Driver = (x, y) =>
      page.waitForFunction(([dx, dy]) => window.voxflight.mouse().x === dx && window.voxflight.mouse().y === dy, [x, y], { timeout: 3000 });
    const origin = { x: box.x + box.width * 0.25, y: box.y + box.height * 0.5 };
    const radius = box.height * 0.15;
    await Touch("touchStart", [origin]);
    for (let k = 1; k <= 4; ++k) await Touch("touchMove", [{ x: origin.x + (k * radius * 1.2) / 4, y: origin.y }]);
    await Driver(630, 100);
    const heading = (await State(page)).heading;
    await RunPasses(page, 5);
    assert.notEqual((await State(page)).heading, heading, "the stick turns the view");
    await Touch("touchMove", [{ x: origin.x, y: origin.y - radius * 2 }]);
    await Driver(320, 0);
    const y = (await State(page)).player_y;
    await RunPasses(page, 5);
    assert.notEqual((await State(page)).player_y, y, "and flies");
    await Touch("touchEnd", []);
    await Driver(320, 100);

    // The map and view buttons type their keys; the horizon button holds the right button.
    const map = (await State(page)).map_shown;
    await Tap('#touch-buttons [data-action="map"]');
    await RunPasses(page, 2);
    assert.equal((await State(page)).map_shown, 1 - map);
    await Tap('#touch-buttons [data-action="view"]');
    await RunPasses(page, 2);
    assert.equal((await State(page)).view_mode, 2);
    const offset = (await State(page)).vertical_offset;
    await Touch("touchStart", [await Centre('#touch-buttons [data-action="down"]')]);
    await RunPasses(page, 10);
    await Touch("touchEnd", []);
    await RunPasses(page, 2);
    assert.ok((await State(page)).vertical_offset >= offset + 10, "horizon down while held");
    await page.screenshot({ path: path.join(artifacts, "touch.png") });

    // Escape asks first, and ends the game even when it is paused.
    await page.keyboard.press("p");
    await Tap('#touch-buttons [data-action="escape"]');
    await page.waitForFunction(() => /again/.test(document.getElementById("status").textContent));
    assert.equal(await page.locator("#status").innerText(), "Tap esc again within 2 seconds to end the game.",
                 "the time the second tap has is the gamepad's Start's");
    await page.clock.runFor(100);
    assert.deepEqual(await page.evaluate(() => [window.voxflight.ended, window.voxflight.paused()]), [false, true]);
    await Tap('#touch-buttons [data-action="escape"]');
    await RunUntil(page, () => window.voxflight.ended);

    // All of it was recorded as the game saw it.
    const recording = path.join(dir, "touch.txt");
    writeFileSync(recording, await page.evaluate(() => window.voxflight.recording()));
    assert.equal(FirstDifference(await PageStates(page), Replay(recording, "touch").states), "");
    Check();
    await Close();
  });

  it("flies with a gamepad: stick, buttons, triggers and Start twice", async () => {
    const init = () => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.test_pad = { id: "test pad", index: 0, connected: true, mapping: "standard", axes: [0, 0, 0, 0], buttons };
      navigator.getGamepads = () => [window.test_pad, null, null, null];
    };
    const { page, Check, Close } = await OpenPage("?seed=777&log=state", { init });
    await WaitForFrames(page, 3);
    const Axes = (x, y) => page.evaluate(([ax, ay]) => (window.test_pad.axes = [ax, ay, 0, 0]), [x, y]);
    const Button = (i, value) => page.evaluate(([b, v]) => (window.test_pad.buttons[b] = { pressed: v > 0.1, touched: v > 0, value: v }), [i, value]);
    const Press = async (i) => {
      await Button(i, 1);
      await WaitForFrames(page, 3);
      await Button(i, 0);
      await WaitForFrames(page, 3);
    };
    const Last = () => State(page);

    await Axes(1, 0);
    await page.waitForFunction(() => window.voxflight.mouse().x === 630);
    await Axes(0, -1);
    await page.waitForFunction(() => window.voxflight.mouse().x === 320 && window.voxflight.mouse().y === 0);
    const y0 = (await Last()).player_y;
    await WaitForFrames(page, 5);
    assert.notEqual((await Last()).player_y, y0, "the stick flies forward");
    await Axes(0.05, 0.05);  // let go, resting in the deadzone
    await page.waitForFunction(() => window.voxflight.mouse().x === 320 && window.voxflight.mouse().y === 100);

    await Press(0);  // A fires
    assert.match(await page.evaluate(() => window.voxflight.recording()), / space\n/);
    await Press(3);  // Y: the map off
    assert.equal((await Last()).map_shown, 0);
    await Press(1);  // B: the next view mode
    assert.equal((await Last()).view_mode, 2);
    await Press(2);  // X: back
    assert.equal((await Last()).view_mode, 1);
    // X and B read together: B steps on from the mode X selects, so the view comes back to 1.
    const Both = (v) => page.evaluate((value) => {
      for (const b of [1, 2]) window.test_pad.buttons[b] = { pressed: value > 0, touched: value > 0, value };
    }, v);
    await Both(1);
    await WaitForFrames(page, 3);
    await Both(0);
    await WaitForFrames(page, 3);
    assert.match(await page.evaluate(() => window.voxflight.recording()), / - V\n1 \d+ \d+ - x\n/);
    assert.equal((await Last()).view_mode, 1, "X then B in one reading");
    const heading = (await Last()).heading;
    await Press(14);  // d-pad left: 4
    assert.equal((await Last()).heading, (heading + 30) % 1800);
    const offset = (await Last()).vertical_offset;
    await Button(7, 0.8);  // the right trigger: horizon down
    await WaitForFrames(page, 10);
    await Button(7, 0);
    assert.ok((await Last()).vertical_offset >= offset + 8, "horizon down while the trigger is held");

    // Paused, Start still ends the game, asking first.
    await page.keyboard.press("p");
    assert.equal(await page.evaluate(() => window.voxflight.paused()), true);
    await Button(9, 1);
    await page.waitForFunction(() => /press Start again to end the game/.test(document.getElementById("status").textContent));
    await Button(9, 0);
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => window.voxflight.ended), false, "one Start only asks");
    assert.equal(await page.evaluate(() => window.voxflight.paused()), true, "and the game stays paused");
    await Button(9, 1);
    await page.waitForFunction(() => window.voxflight.ended, null, { timeout: 5000 });
    Check();
    await Close();
  });
});
