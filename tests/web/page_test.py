#!/usr/bin/env python3
"""The game's page in headless Chromium: it loads, the splash gives way to the main menu, taps reach gun
level 1 and break a target there, a mouse reaches bow level 1, a level's picture is not blank, progress and
an early save survive reloads, and the menu fits a desktop window and a phone either way up.

    python3 tests/web/page_test.py --site build/web [--only NAME] [--measure] [--keep DIR]
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, free_port  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GUN_GRID, BOW_GRID, LEVEL = "Mission 2", "Mission 1", "GamePlay 7"


class Server:
    def __init__(self, site):
        self.port = free_port()
        self.process = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), "--dir", site,
                                         "--port", str(self.port)], stdout=subprocess.PIPE)
        self.process.stdout.readline()  # "serving ..." once it listens
        self.url = f"http://127.0.0.1:{self.port}/"

    def page_url(self, *args):
        query = urllib.parse.urlencode([("arg", a) for a in args] + [("windowed", "1")])
        return self.url + "?" + query

    def close(self):
        self.process.terminate()
        self.process.wait()


# --- What the game shows, through its probe ---

def probe(page, component=""):
    text = page.evaluate(f"typeof Module !== 'undefined' && Module.calledRun && Module.ccall && "
                         f"Module.ccall('GameProbe', 'string', ['string'], [{json.dumps(component)}])")
    return json.loads(text) if text else {}


def game_object(page, path):
    return json.loads(page.evaluate(f"Module.ccall('GameObject', 'string', ['string'], [{json.dumps(path)}])"))


def store_int(page, key, fallback=-1):
    return page.evaluate(f"Module.ccall('GameStoreInt', 'number', ['string', 'number'], [{json.dumps(key)}, {fallback}])")


def wait_scene(page, scene, timeout=40):
    deadline = time.time() + timeout
    while time.time() < deadline:
        p = probe(page)
        if p.get("scene") == scene:
            return p
        time.sleep(0.1)
    raise AssertionError(f"the scene {scene!r} never came; last: {probe(page).get('scene')!r}")


def css_ratio(page):
    return page.evaluate("devicePixelRatio")


def centre(page, rect):
    r = css_ratio(page)
    return ((rect[0] + rect[2] / 2) / r, (rect[1] + rect[3] / 2) / r)


def find_button(page, path, timeout=20):
    """The shown button once it stands still (panels slide in)."""
    deadline, last = time.time() + timeout, None
    while time.time() < deadline:
        found = [b for b in probe(page).get("buttons", [])
                 if b["path"] == path and b["interactable"] and b["rect"][2] > 0]
        if found and last and found[0]["rect"] == last["rect"]:
            return found[0]
        last = found[0] if found else None
        time.sleep(0.3)
    raise AssertionError(f"no shown button {path!r}; shown: {[b['path'] for b in probe(page).get('buttons', [])]}")


def press(page, path, touch):
    x, y = centre(page, find_button(page, path)["rect"])
    (page.tap if touch else page.click)(x, y)


def through_splash(page, touch):
    """From the page's start to the interactive main menu, answering the consent question if asked."""
    deadline = time.time() + 60
    while time.time() < deadline:
        p = probe(page)
        if p.get("scene") == "MainMenu":
            return p
        for b in p.get("buttons", []):
            if b["interactable"] and b["path"].endswith("/Accept"):
                x, y = centre(page, b["rect"])
                (page.tap if touch else page.click)(x, y)
                time.sleep(0.5)
        time.sleep(0.2)
    raise AssertionError("the splash never gave way to the main menu")


def to_level_one(page, bow, touch):
    through_splash(page, touch)
    time.sleep(0.5)
    press(page, "Canvas/Main/Modes/Bow" if bow else "Canvas/Main/Modes/Gun", touch)
    press(page, "Canvas/BowPanel/Bottom/Select" if bow else "Canvas/GunPanel/Bottom/Select", touch)
    wait_scene(page, BOW_GRID if bow else GUN_GRID)
    time.sleep(0.5)
    press(page, "Canvas/Grid/Level 1", touch)
    wait_scene(page, LEVEL, timeout=120)
    press(page, "UiCanvas/Play", touch)
    page.wait("JSON.parse(Module.ccall('GameProbe', 'string', ['string'], [''])).timeScale > 0", 10, "play")


def png_colours(path):
    """How many distinct colours a PNG screenshot has (RGB or RGBA, 8 bits, no interlace)."""
    data = open(path, "rb").read()
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    chunks, at = b"", 8
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        if name == b"IDAT":
            chunks += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(chunks)
    channels = {2: 3, 6: 4}[kind]
    stride = width * channels
    colours, prev, at = set(), bytearray(stride), 0
    for _ in range(height):
        kind_byte, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind_byte == 1: line[i] = (line[i] + a) & 255
            elif kind_byte == 2: line[i] = (line[i] + b) & 255
            elif kind_byte == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind_byte == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(0, stride, channels * 7):  # a sample is enough
            colours.add(bytes(line[x:x + 3]))
        prev = line
    return len(colours)


# --- Scenarios ---

class Context:
    def __init__(self, site, keep):
        self.site, self.keep = site, keep
        self.server = Server(site)
        self.folders = []

    def browser(self):
        folder = tempfile.mkdtemp(prefix="page-test-")
        self.folders.append(folder)
        return Browser(folder)

    def close(self):
        self.server.close()
        for f in self.folders:
            shutil.rmtree(f, ignore_errors=True)


def test_touch_reaches_gun_level_one_and_breaks_a_target(ctx):
    browser = ctx.browser()
    try:
        page = browser.new_page()
        page.viewport(844, 390, mobile=True, touch=True)
        page.navigate(ctx.server.page_url("--verbose"))
        page.wait_started()
        assert probe(page).get("scene") == "Splash", "the page starts on the splash"
        to_level_one(page, bow=False, touch=True)
        assert store_int(page, "CurrentLevel1") == 1
        fire = game_object(page, "UiCanvas/Controls/Fire")
        assert fire.get("active"), "touch mode shows the fire button"
        before = len(probe(page, "BreakableObject")["objects"])
        assert before > 0, "the level has targets"
        width, height = page.evaluate("[innerWidth, innerHeight]")
        look_from = (width * 0.6, height * 0.5)
        for _ in range(40):
            shown = [o for o in probe(page, "BreakableObject")["objects"] if o["viewport"][2] > 0]
            if len(probe(page, "BreakableObject")["objects"]) < before:
                break
            if not shown:
                page.drag(look_from, (look_from[0] - 120, look_from[1]))
                continue
            x, y, _ = min(shown, key=lambda o: (o["viewport"][0] - 0.5) ** 2 + (o["viewport"][1] - 0.5) ** 2)["viewport"]
            dx, dy = (x - 0.5) * width, (0.5 - y) * height
            if abs(dx) > 4 or abs(dy) > 4:
                # A drag turns the view the way the finger moves the scene: towards the target, half way.
                page.drag(look_from, (look_from[0] - dx * 0.5, look_from[1] - dy * 0.5), steps=6)
                time.sleep(0.2)
                continue
            page.tap(*centre(page, fire["rect"]))
            time.sleep(0.6)
        after = len(probe(page, "BreakableObject")["objects"])
        assert after < before, f"no target broke ({before} stand)"
        shot = page.screenshot(os.path.join(ctx.keep, "gun_level_1.png"))
        assert png_colours(shot) > 20, "the level's picture is blank"
    finally:
        browser.close()


def test_mouse_reaches_bow_level_one(ctx):
    browser = ctx.browser()
    try:
        page = browser.new_page()
        page.viewport(1280, 720)
        page.navigate(ctx.server.page_url())
        page.wait_started()
        to_level_one(page, bow=True, touch=False)
        assert store_int(page, "CurrentLevel") == 1
        assert page.evaluate("Module.audioState()") == ["running"], "the sound runs after the first click"
        assert not game_object(page, "UiCanvas/Controls/Bow Fire").get("active"), \
            "mouse mode hides the touch buttons"
        time.sleep(1)
        shot = page.screenshot(os.path.join(ctx.keep, "bow_level_1.png"))
        assert png_colours(shot) > 20, "the level's picture is blank"
    finally:
        browser.close()


def test_progress_survives_reloads(ctx):
    browser = ctx.browser()
    try:
        page = browser.new_page()
        page.viewport(1280, 720)
        # The built-in player wins gun level 1 through the real menus; the next level opens.
        page.navigate(ctx.server.page_url("--autoplay", "gun:1"))
        page.wait_started()
        page.wait("Module.ccall('GameStoreInt', 'number', ['string', 'number'], ['LevelOpen1', 0]) >= 2", 120,
                  "gun level 1 to be won")
        page.wait("!Module.syncsPending", 10, "the save to reach storage")
        page.navigate(ctx.server.page_url("--scene", GUN_GRID))
        page.wait_started()
        wait_scene(page, GUN_GRID)
        assert store_int(page, "LevelOpen1") >= 2, "the won level's successor is no longer open"
        find_button(page, "Canvas/Grid/Level 2")

        # A save made in the first second after a load, followed at once by another load, is kept.
        page.navigate(ctx.server.page_url("--set-pref", "Coins=4321", "--scene", "MainMenu"))
        page.wait_started()
        page.reload()
        page.wait_started()
        assert store_int(page, "Coins") == 4321, "a save of the first second was lost"
        assert store_int(page, "LevelOpen1") >= 2
    finally:
        browser.close()


def test_menu_fits_desktop_and_phones(ctx):
    browser = ctx.browser()
    try:
        page = browser.new_page()
        for width, height, phone in ((1280, 720, False), (844, 390, True), (390, 844, True)):
            page.viewport(width, height, mobile=phone, touch=phone, scale=2 if phone else 1)
            page.navigate(ctx.server.page_url("--scene", "MainMenu"))
            page.wait_started()
            p = wait_scene(page, "MainMenu")
            time.sleep(1)
            p = probe(page)
            ratio = css_ratio(page)
            assert p["screen"] == [round(width * ratio), round(height * ratio)], \
                f"{width}x{height}: the canvas is {p['screen']}"
            shown = [b for b in p["buttons"] if b["rect"][2] > 0 and b["rect"][3] > 0]
            assert shown, f"{width}x{height}: no button"
            outside = [b["path"] for b in shown
                       if b["rect"][0] < -0.5 or b["rect"][1] < -0.5 or b["rect"][0] + b["rect"][2] > p["screen"][0] + 0.5
                       or b["rect"][1] + b["rect"][3] > p["screen"][1] + 0.5]
            assert not outside, f"{width}x{height}: outside the page: {outside}"
            hint = page.evaluate("getComputedStyle(document.getElementById('rotate')).display")
            assert (hint != "none") == (height > width), f"{width}x{height}: rotate hint {hint}"
            page.screenshot(os.path.join(ctx.keep, f"menu_{width}x{height}.png"))
        # The canvas follows the page without a reload.
        page.viewport(1000, 600)
        page.wait("JSON.parse(Module.ccall('GameProbe', 'string', ['string'], [''])).screen[0] === 1000", 5,
                  "the canvas to follow the page")
    finally:
        browser.close()


TESTS = [test_touch_reaches_gun_level_one_and_breaks_a_target, test_mouse_reaches_bow_level_one,
         test_progress_survives_reloads, test_menu_fits_desktop_and_phones]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--only", help="run the tests whose names contain this")
    parser.add_argument("--keep", help="folder for the screenshots", default=None)
    args = parser.parse_args()
    keep = args.keep or tempfile.mkdtemp(prefix="page-shots-")
    os.makedirs(keep, exist_ok=True)
    ctx = Context(args.site, keep)
    passed = failed = 0
    try:
        for test in TESTS:
            if args.only and args.only not in test.__name__:
                continue
            started = time.time()
            try:
                test(ctx)
                passed += 1
                print(f"PASS {test.__name__} ({time.time() - started:.1f} s)", flush=True)
            except Exception:
                failed += 1
                print(f"FAIL {test.__name__} ({time.time() - started:.1f} s)", flush=True)
                traceback.print_exc()
    finally:
        ctx.close()
    print(f"screenshots in {keep}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
