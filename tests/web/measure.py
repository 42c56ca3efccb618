#!/usr/bin/env python3
"""Figures of the browser build: download sizes raw and compressed, page load to the first frame and to an
interactive main menu (loopback, and throttled to 20 Mbit/s with 40 ms latency), and the game's own work per
frame in the busiest level at Lowest and Medium quality in headless Chromium beside the native build.

    python3 tests/web/measure.py [--site build/web] [--native build/release/game]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402
from page_test import ROOT, Server, find_button, probe, centre, LEVEL  # noqa: E402

# Marks in page time (ms from navigation start): the game's first frame, and the main menu with buttons.
MARKS = """
window.marks = {};
(function tick() {
  try {
    if (window.Module && Module.calledRun && Module.ccall) {
      var p = JSON.parse(Module.ccall('GameProbe', 'string', ['string'], ['']));
      if (!marks.firstFrame && p.frame >= 1) marks.firstFrame = performance.now();
      if (!marks.menu && p.frame >= 1 && p.scene === 'MainMenu' && p.buttons.some(function (b) { return b.interactable; }))
        marks.menu = performance.now();
    }
  } catch (e) {}
  requestAnimationFrame(tick);
})();
"""
# The busiest level: gun level 18, ten bulbs in the night fairground.
BUSY = ["--scene", LEVEL, "--set-pref", "Mode=0", "--set-pref", "CurrentLevel1=18", "--set-pref", "LevelOpen1=18"]


def sizes(site):
    print("| file | raw | gzip | brotli |\n|---|---|---|---|")
    totals = [0, 0, 0]
    for name in ("game.wasm", "game.js", "game.data", "index.html"):
        row = [os.path.getsize(os.path.join(site, name + suffix)) for suffix in ("", ".gz", ".br")]
        totals = [a + b for a, b in zip(totals, row)]
        print(f"| {name} | " + " | ".join(f"{n / 1e6:.2f} MB" for n in row) + " |")
    print("| all | " + " | ".join(f"{n / 1e6:.2f} MB" for n in totals) + " |")


def load_times(server, throttled, through_splash):
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(profile)
        try:
            page = browser.new_page()
            page.viewport(1280, 720)
            page.send("Network.setCacheDisabled", cacheDisabled=True)
            page.send("Page.addScriptToEvaluateOnNewDocument", source=MARKS)
            page.throttle(20, 40) if throttled else page.throttle(None)
            page.navigate(server.page_url() if through_splash else server.page_url("--scene", "MainMenu"))
            deadline = time.time() + 90
            while time.time() < deadline:
                marks = page.evaluate("Object.assign({}, window.marks || {}, window.page || {})") or {}
                if marks.get("menu"):
                    return marks
                if through_splash:  # answer the consent question as soon as it shows
                    for b in probe(page).get("buttons", []):
                        if b["path"].endswith("/Accept") and b["interactable"]:
                            page.click(*centre(page, b["rect"]))
                time.sleep(0.05)
            raise RuntimeError("no main menu")
        finally:
            browser.close()


def browser_frames(server, quality, frames=240):
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(profile)
        try:
            page = browser.new_page()
            page.viewport(1280, 720)
            page.navigate(server.page_url(*BUSY, "--quality", quality))
            page.wait_started()
            find_button(page, "UiCanvas/Play", timeout=60)
            time.sleep(2)
            page.evaluate("""(function () {
              window.work = []; window.gaps = []; var start = 0, last = 0;
              Module.preMainLoop = function () { start = performance.now(); if (last) gaps.push(start - last); last = start; };
              Module.postMainLoop = function () { work.push(performance.now() - start); };
            })()""")
            page.wait(f"window.work.length >= {frames}", 120, "frames")
            return page.evaluate("[work, gaps]")
        finally:
            browser.close()


def native_frames(binary, quality, draw, frames=600):
    """Milliseconds a frame of the native game with no waiting between frames: drawing for real into a
    hidden window (on the machine's software GL), or with the null renderer (the game's work alone)."""
    def run(n):
        with tempfile.TemporaryDirectory() as data:
            ending = (["--screenshot", os.path.join(data, "x.png"), "--at-frame", str(n)] if draw
                      else ["--frames", str(n)])
            started = time.time()
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", binary, "--headless", "--data-dir", data,
                            *BUSY, "--quality", quality, *ending], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            return time.time() - started
    if not draw:
        frames *= 10  # each costs little: enough of them to stand out from the start-up
    short, long = run(30), run(30 + frames)
    return (long - short) / frames * 1000


def summary(values):
    values = sorted(values)
    return (f"median {statistics.median(values):.1f} ms, mean {statistics.mean(values):.1f}, "
            f"95th {values[int(len(values) * 0.95)]:.1f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "release", "game"))
    args = parser.parse_args()
    sizes(args.site)
    server = Server(args.site)
    try:
        for throttled in (False, True):
            for splash in (False, True):
                m = load_times(server, throttled, splash)
                print(f"{'20 Mbit/s + 40 ms' if throttled else 'loopback'}, "
                      f"{'through the splash' if splash else 'started on the menu'}: first frame "
                      f"{m['firstFrame']:.0f} ms, interactive main menu {m['menu']:.0f} ms "
                      f"(runtime ready {m['runtimeReady']:.0f} ms, main done {m['mainDone']:.0f} ms)", flush=True)
        for quality in ("Lowest", "Medium"):
            work, gaps = browser_frames(server, quality)
            drawn = native_frames(args.native, quality, True) if os.path.exists(args.native) else float("nan")
            bare = native_frames(args.native, quality, False) if os.path.exists(args.native) else float("nan")
            print(f"gun 18 at {quality}: browser work per frame {summary(work)}; browser frame interval "
                  f"{summary(gaps)}; native {drawn:.1f} ms a frame drawn, {bare:.1f} ms with nothing drawn",
                  flush=True)
    finally:
        server.close()


if __name__ == "__main__":
    main()
