#!/usr/bin/env python3
"""Writes the front-end scenes (splash, main menu, the two level grids, the gameplay stand-in) and the
build order into assets/scenes. Run from anywhere: python3 tools/scenes/frontend.py"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

from ranges import SCREEN_W, View, desert_range, meadow_range  # noqa: E402
from scene_json import (ACCENT, BOW_TILE, DIALOG, GUN_TILE, LOADING, PANEL, SLATE, TRACK, WARN,  # noqa: E402
                        arrow_button, call, canvas, check, comp, count_meshes, dim_backdrop, dump_scene,
                        fill_rect, flat, image, key_default, label, no_key_focus, num, obj, plain_button, rect, show,
                        slider, strip_rect, text)
from weapons import BOWS, GUNS, turntable  # noqa: E402

from scene_json import assets_dir  # noqa: E402

OUT = assets_dir("scenes")
BUILD_ORDER = ["Splash", "MainMenu", "Mission 1", "Mission 2", "GamePlay 7"]


# --- Splash ---


def splash_scene():
    view = View((0, 1.7, -4), 6)
    consent = "Canvas/Consent"
    ui = canvas(
        # Kept clear of the middle, where the consent question appears.
        text("Title", "TARGET RANGE", 104, rect(pos=(0, -205), size=(1100, 140)), edge_size=4),
        text("Subtitle", "Bottles, plates and paper targets - with guns and bows", 34,
             rect(pos=(0, -105), size=(1100, 60))),
        obj("Loading", rect((0.5, 1), (0, -150), (600, 60)), label("Loading...", 36), comp("Animator",
            defaultState="Pulse", states=[{"name": "Pulse", "unscaledTime": True, "clip": {"loop": True, "tracks": [{
                "path": "", "property": "Color", "keys": [{"time": 0, "value": "#ffffffff"},
                                                         {"time": 0.7, "value": "#ffffff50"},
                                                         {"time": 1.4, "value": "#ffffffff"}]}]}}])),
        obj("Banner", comp("BannerSpot", message="Target Range - new ranges every update!")),
        # Last, so the question sits over everything; it builds its own panel.
        obj("Consent", comp("ConsentScreen")),
    )
    return [
        obj("Ads", comp("Ads")),
        obj("Splash", comp("SplashScreen", consent=consent, waitSeconds=6, nextScene=1), comp("QualityProbe")),
        obj("BackKey", comp("BackKey", buttons=[])),  # Enter, Tab and the arrows on the consent question
        view.camera(),
        *desert_range(),
        ui,
    ]


# --- Main menu ---

MENU = "MainMenu"
CLICK = call(MENU, "PlayOnce", "click", component="SoundSource")
MENU_VIEW = View((0, 1.6, -5), 5)
MODEL_ZONE = (516, 1160)  # reference pixels from the left: the weapon panels' arrows frame it


def mode_button(name, caption, icon, x, panel):
    return obj(name, rect(pos=(x, 0), size=(300, 220)), image(ACCENT, radius=22),
               comp("Button", onClick=[call(MENU, "Buttons"), show(f"Canvas/{panel}")]),
               children=[icon, text("Text", caption, 56, rect((0.5, 1), (0, -18), (280, 70)), edge_size=3)])


def gun_icon():
    ink = "#fff3e3"
    return obj("Icon", rect((0.5, 0), (0, 22), (160, 120)), children=[
        obj("Slide", rect(pos=(8, -22), size=(124, 30)), image(ink, radius=6, raycast=False)),
        obj("Barrel", rect(pos=(78, -20), size=(22, 16)), image(ink, radius=4, raycast=False)),
        obj("Grip", rect(pos=(-32, 18), size=(34, 62)), image(ink, radius=8, raycast=False), rot=(0, 0, -14)),
        obj("Guard", rect(pos=(0, 8), size=(34, 8)), image(ink, radius=4, raycast=False)),
    ])


def bow_icon():
    ink = "#fff3e3"
    # The grip bows out towards the target, on the arrow head's side.
    pts = [(22 * (1 - (s / 3) ** 2) - 16, -52 * s / 3) for s in range(-3, 4)]
    bars = []
    for i, (a, b) in enumerate(zip(pts, pts[1:])):
        dx, dy = b[0] - a[0], b[1] - a[1]
        bars.append(obj(f"Limb {i + 1}", rect(pos=((a[0] + b[0]) / 2, (a[1] + b[1]) / 2),
                                              size=(math.hypot(dx, dy) + 6, 10)),
                        image(ink, radius=5, raycast=False), rot=(0, 0, -math.degrees(math.atan2(dy, dx)))))
    return obj("Icon", rect((0.5, 0), (0, 22), (160, 120)), children=bars + [
        obj("String", rect(pos=(-16, 0), size=(3, 104)), image(ink, radius=1, raycast=False)),
        obj("Arrow", rect(pos=(16, 0), size=(72, 5)), image(ink, radius=2, raycast=False)),
        obj("Head", rect(pos=(52, 0), size=(16, 16)), image(ink, radius=2, raycast=False), rot=(0, 0, 45)),
    ])


# Four short hints per weapon panel, browsed with their own small arrows.
GUN_HINTS = ["Tap FIRE to shoot", "Plates fly: aim ahead of them", "Count your rounds", "The rifle's scope zooms"]
BOW_HINTS = ["Hold to draw, let go to shoot", "A full draw flies flatter", "Aim above far targets",
             "Birds turn: wait for it"]


def tips_card():
    tips = ["Break the targets before the clock runs out", "Win levels 6, 11 and 16 to unlock new weapons",
            "Hold the bow to draw, release to shoot"]
    card = "Canvas/Main/Tips"
    return obj("Tips", rect(pos=(0, 105), size=(820, 150)), image(PANEL, radius=18),
               comp("weapontoggler", icons=[f"{card}/Tip {i + 1}" for i in range(3)]),
               children=[
                   text("Caption", "TIPS", 30, rect((0.5, 0), (0, 10), (300, 40)), color=ACCENT),
                   *[text(f"Tip {i + 1}", t, 28, fill_rect(92, 50, 92, 14), wrap=True, active=i == 0)
                     for i, t in enumerate(tips)],
                   arrow_button("Previous", "left", rect((0, 0.5), (14, 0), (72, 110)),
                                [call(card, "arrowbackward"), CLICK], color=SLATE),
                   arrow_button("Next", "right", rect((1, 0.5), (-14, 0), (72, 110)),
                                [call(card, "arrowforward"), CLICK], color=SLATE),
               ])


def main_group():
    return obj("Main", children=[
        text("Title", "TARGET RANGE", 68, rect((0.5, 0), (0, 22), (900, 90)), edge_size=3),
        obj("Modes", rect(pos=(0, -90), size=(660, 220)), children=[
            key_default(mode_button("Gun", "GUN", gun_icon(), -170, "GunPanel")),
            mode_button("Bow", "BOW", bow_icon(), 170, "BowPanel"),
        ]),
        tips_card(),
        plain_button("MoreGames", "MORE GAMES", rect((0, 1), (24, -24), (260, 90)), [call(MENU, "moreapps")]),
        plain_button("Settings", "SETTINGS", rect((0, 1), (300, -24), (240, 90)),
                     [show("Canvas/Settings"), CLICK]),
        plain_button("Rate", "RATE", rect((1, 1), (-220, -24), (200, 90)), [call(MENU, "FeedBack")]),
        plain_button("Exit", "EXIT", rect((1, 1), (-24, -24), (180, 90)), [call(MENU, "Exit")], color=SLATE),
        promo_widget(),
    ])


def promo_widget():
    # The window clips the slide; the icon's first child waits one icon to the right with the next app.
    icon = "Canvas/Main/Promo/Icon"
    side = 110
    return obj("Promo", rect((0.5, 1), (0, -14), (side, side)), comp("UiGroup", clip=True), children=[
        obj("Icon", rect((0, 0), (0, 0), (side, side), pivot=(0, 0)), image("#ffffff", radius=18),
            comp("Button", onClick=[call(icon, "OnMiniaddicon")]),
            comp("MiniADdIcon_script", switchadicon=True, quadmesh="quad"),
            children=[
                obj("Next", rect((0, 0), (side, 0), (side, side), pivot=(0, 0)), image("#ffffff", radius=18)),
                plain_button("Close", "X", rect((1, 0), (-4, 4), (30, 30), pivot=(1, 0)),
                             [call(icon, "OnCrossbtn")], color=SLATE, size=20),
            ]),
    ])


PRIVACY_TEXT = (
    "Target Range keeps your progress and settings (the levels you opened, the weapons you chose, the "
    "graphics quality, the music volume and your answer to the ads question) in a small file on this device "
    "only. None of it leaves the device.\n\n"
    "The game shows no ads from other companies. Its banner and promotion panels show only its own pictures "
    "and texts, which come with the game.\n\n"
    "When the game is given a list of its publisher's other apps to promote, it downloads their icon pictures "
    "from the addresses in that list and keeps them on this device, so they are not downloaded again. The "
    "list is empty in this version, so the game downloads nothing.\n\n"
    "The game collects no personal data, sends no usage data and has no accounts. RATE and MORE GAMES open "
    "the store's own pages, where the store's terms apply.\n\n"
    "Uninstalling the game, or clearing its data, removes everything it stored.")


def privacy_view():
    view = "Canvas/PrivacyView"
    return [
        obj("PrivacyView", active=False, children=[
            dim_backdrop(),
            obj("Panel", rect(size=(980, 620)), image(DIALOG, radius=20), children=[
                text("Title", "PRIVACY POLICY", 44, rect((0.5, 0), (0, 18), (700, 60))),
                # The text's gutter on the right holds the scroll bar.
        obj("Scroll", fill_rect(40, 96, 40, 30), comp("ScrollView", content=f"{view}/Panel/Scroll/Text"),
                    children=[obj("Text", rect((0, 0), (0, 0), (-28, 760), pivot=(0, 0), anchor_max=(1, 0)),
                                  label(PRIVACY_TEXT, 28, align="TopLeft", edge="None", wrap=True, bold=False))]),
            ]),
        ]),
        key_default(plain_button("PrivacyClose", "CLOSE", rect(pos=(400, -260), size=(150, 64)),
                                 [call("Canvas/Settings", "OnExitButtonClicked"), CLICK], color=SLATE, active=False)),
    ]


def with_component(o, component):
    o["components"].append(component)
    return o


def bullet_cam_toggle():
    """The rifle's winning shot followed in bullet time; off unless chosen."""
    return obj("BulletCam", rect((1, 0), (-90, 100), (300, 44), pivot=(1, 0)),
               comp("Toggle", isOn=False, onValueChanged=[call(MENU, "BulletCamera")]),
               children=[text("Label", "Bullet camera", 30, fill_rect(52, 0, 0, 0), align="Left")])


def settings_panel():
    names = ["Lowest", "Low", "Medium", "High", "Higher", "Best"]
    width, knob = 640, 48
    step = (width - knob) / 5
    levels = [text(n, n, 24, rect((0.5, 0), (-width / 2 + knob / 2 + i * step, 214), (120, 32)),
                   color="#cfd6e0", edge="None")
              for i, n in enumerate(names)]
    row = lambda i: rect((0, 1), (22 + i * 196, -24), (190, 80))  # noqa: E731
    return obj("Settings", comp("BannerSpot", message="Target Range - thanks for playing!"), comp("hideBanner"),
               comp("privacypolicy", scrollview="Canvas/PrivacyView", crossbt="Canvas/PrivacyClose",
                    privacyButton="Canvas/Settings/Panel/Privacy"),
               active=False, children=[
        dim_backdrop(),
        obj("Panel", rect(size=(820, 520)), image(DIALOG, radius=20), children=[
            text("Title", "SETTINGS", 48, rect((0.5, 0), (0, 22), (600, 64))),
            plain_button("Comfort", "CONTROLS", rect((1, 0), (-24, 22), (200, 64)),
                         [show(COMFORT), CLICK], size=26),
            text("QualityLabel", "Quality", 32, rect((0, 0), (90, 100), (300, 44)), align="Left"),
            slider("Quality", rect((0.5, 0), (0, 156), (width, knob)), 0, 5, 0, [call(MENU, "Qualityset")],
                   whole=True),
            obj("Levels", children=levels),
            text("SoundLabel", "Sound", 32, rect((0, 0), (90, 266), (300, 44)), align="Left"),
            slider("Sound", rect((0.5, 0), (0, 322), (width, knob)), 0, 1, 0.6, [call(MENU, "volumeSelector")]),
            bullet_cam_toggle(),
            plain_button("Privacy", "PRIVACY", row(0), [call("Canvas/Settings", "OnPrivacyButtonClicked"), CLICK],
                         color=SLATE, size=26),
            with_component(plain_button("RateUs", "RATE US", row(1), [CLICK], size=26), comp("RateUS")),
            with_component(plain_button("More", "MORE GAMES", row(2), [CLICK], size=24), comp("MoreGames")),
            key_default(plain_button("Close", "CLOSE", row(3), [show("Canvas/Settings", False), CLICK], color=SLATE,
                                     size=26)),
        ]),
    ])


COMFORT = "Canvas/Comfort"
COMFORT_PANEL = f"{COMFORT}/Panel"


def comfort_toggle(name, caption, x, y, method):
    return obj(name, rect((0, 0), (x, y), (360, 44)), comp("Toggle", isOn=False,
                                                          onValueChanged=[call(COMFORT, method)]),
               children=[text("Label", caption, 28, fill_rect(52, 0, 0, 0), align="Left")])


def transfer_rows(y):
    """The progress as a code to copy, and a code typed in to restore on this device."""
    return [
        text("CodeCaption", "Transfer code", 28, rect((0, 0), (40, y), (300, 40)), align="Left"),
        text("Code", "", 24, rect((0, 0), (240, y), (620, 40)), align="Left", color="#ffd23f", bold=False),
        # A tap opens the on-screen keys; a keyboard types into it at any time.
        obj("Entry", rect((0, 0), (40, y + 50), (560, 52)), image(PANEL, radius=12),
            comp("Button", onClick=[show(f"{COMFORT}/Keys"), CLICK]), children=[
                text("Text", "type a code", 24, fill_rect(12, 0, 12, 0), align="Left", bold=False)]),
        plain_button("Restore", "RESTORE", rect((0, 0), (612, y + 50), (150, 52)), [call(COMFORT, "Restore"), CLICK],
                     size=24),
        plain_button("Clear", "X", rect((0, 0), (770, y + 50), (60, 52)), [call(COMFORT, "ClearEntry"), CLICK],
                     color=SLATE, size=24),
        text("Message", "", 24, rect((0, 0), (40, y + 108), (820, 36)), align="Left", color=WARN, bold=False),
    ]


CODE_LETTERS = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"  # the code's own alphabet: no I, L, O or U


def code_keys():
    """On-screen keys for the code's 32 characters, over the panel's settings with the entry left in view."""
    keys = []
    for i, c in enumerate(CODE_LETTERS):
        col, row = i % 11, i // 11
        keys.append(plain_button(f"Key {c}", c, rect((0, 0), (20 + col * 78, 16 + row * 70), (70, 60)),
                                 [call(COMFORT, "Type", c), CLICK], color=SLATE, size=28))
    keys.append(plain_button("Back", "DEL", rect((0, 0), (20 + 10 * 78, 16 + 2 * 70), (70, 60)),
                             [call(COMFORT, "Backspace"), CLICK], color=SLATE, size=24))
    return obj("Keys", rect((0.5, 0), (0, 40), (880, 300)), image("#20262fff", radius=16), active=False, children=[
        *keys, key_default(plain_button("Done", "DONE", rect((1, 1), (-20, -10), (160, 60)),
                                        [show(f"{COMFORT}/Keys", False), CLICK], size=26))])


def transfer_confirm():
    return obj("Confirm", active=False, children=[
        dim_backdrop(),
        obj("Box", rect(size=(640, 260)), image(DIALOG, radius=20), children=[
            text("Question", "Replace the progress on this device with the code's?", 32,
                 rect((0.5, 0), (0, 30), (580, 110)), wrap=True),
            key_default(plain_button("No", "NO", rect((0.5, 1), (-130, -30), (220, 80)),
                                     [call(COMFORT, "ConfirmNo"), CLICK], color=SLATE, size=34)),
            plain_button("Yes", "YES", rect((0.5, 1), (130, -30), (220, 80)), [call(COMFORT, "ConfirmYes"), CLICK],
                         size=34),
        ]),
    ])


def comfort_panel():
    """Look speed and direction, the hand the controls sit under, vibration, text size and the transfer code."""
    width, knob = 560, 44
    fields = dict(lookSlider=f"{COMFORT_PANEL}/Look", lookValue=f"{COMFORT_PANEL}/LookValue",
                  invertToggle=f"{COMFORT_PANEL}/Invert", leftHandToggle=f"{COMFORT_PANEL}/LeftHand",
                  shotToggle=f"{COMFORT_PANEL}/HapticShot", hitToggle=f"{COMFORT_PANEL}/HapticHit",
                  textSlider=f"{COMFORT_PANEL}/TextSize", textValue=f"{COMFORT_PANEL}/TextSizeValue",
                  codeText=f"{COMFORT_PANEL}/Code", entryText=f"{COMFORT_PANEL}/Entry/Text",
                  message=f"{COMFORT_PANEL}/Message", confirm=f"{COMFORT}/Confirm")
    # The settings panel under it would show through the see-through panel.
    return obj("Comfort", comp("ComfortPanel", **fields), comp("HideWhileShown", objects=["Canvas/Settings"]),
               active=False, children=[
        dim_backdrop(),
        obj("Panel", rect(size=(900, 660)), image(DIALOG, radius=20), children=[
            text("Title", "CONTROLS", 44, rect((0.5, 0), (0, 16), (600, 58))),
            text("LookLabel", "Look speed", 28, rect((0, 0), (40, 86), (240, 44)), align="Left"),
            slider("Look", rect((0, 0), (260, 86), (width, knob)), 0.25, 4, 1, [call(COMFORT, "LookSpeed")]),
            text("LookValue", "1.00x", 28, rect((0, 0), (830, 86), (100, 44), pivot=(1, 0)), align="Right"),
            comfort_toggle("Invert", "Invert vertical look", 40, 150, "InvertLook"),
            comfort_toggle("LeftHand", "Left-handed controls", 460, 150, "LeftHand"),
            comfort_toggle("HapticShot", "Vibrate on shot", 40, 206, "HapticShot"),
            comfort_toggle("HapticHit", "Vibrate on hit", 460, 206, "HapticHit"),
            text("TextSizeLabel", "Text size", 28, rect((0, 0), (40, 270), (240, 44)), align="Left"),
            slider("TextSize", rect((0, 0), (260, 270), (width, knob)), 100, 150, 100, [call(COMFORT, "TextSize")],
                   whole=True),
            text("TextSizeValue", "100%", 28, rect((0, 0), (830, 270), (100, 44), pivot=(1, 0)), align="Right"),
            *transfer_rows(340),
            key_default(plain_button("Close", "CLOSE", rect((0.5, 1), (0, -20), (220, 72)),
                                     [show(COMFORT, False), CLICK], color=SLATE, size=28)),
        ]),
        code_keys(),
        transfer_confirm(),
    ])


def exit_dialog():
    return obj("ExitDialog", active=False, children=[
        dim_backdrop(),
        obj("Panel", rect(size=(660, 320)), image(DIALOG, radius=20), children=[
            text("Question", "Do you want to quit?", 44, rect((0.5, 0), (0, 40), (600, 110))),
            key_default(plain_button("No", "NO", rect((0.5, 1), (-140, -36), (240, 96)), [call(MENU, "ButtonNo")],
                                     color=SLATE, size=40)),
            plain_button("Yes", "YES", rect((0.5, 1), (140, -36), (240, 96)), [call(MENU, "ButtonYes")], size=40),
        ]),
    ])


def menu_loading():
    return obj("Loading", fill_rect(), image(LOADING, radius=0), active=False, children=[
        text("Title", "LOADING", 64, rect(pos=(0, -90), size=(800, 90)), edge_size=3),
        slider("Bar", rect(pos=(0, 20), size=(760, 44)), 0, 1, 0, interactable=False),
        text("Hint", "Break every target before the clock runs out", 30, rect(pos=(0, 110), size=(1000, 50)),
             color="#cfd6e0"),
    ])


def crossfade():
    def fade(name, a, b):
        return {"name": name, "unscaledTime": True, "clip": {"tracks": [{
            "path": "", "property": "Color", "keys": [{"time": 0, "value": a}, {"time": 0.4, "value": b}]}]}}
    return obj("CrossFade", fill_rect(), image("#00000000", radius=0, raycast=False),
               comp("Animator", states=[fade("CrossFade_Start", "#00000000", "#000000ff"),
                                        fade("CrossFade_End", "#000000ff", "#00000000")]))


def specs_panel(index, name, rows):
    children = [text("Name", name.upper(), 38, rect((0.5, 0), (0, 14), (330, 50)), color=ACCENT)]
    for r, (caption, value) in enumerate(rows):
        y = 76 + r * 82
        children.append(text(caption, caption, 28, rect((0, 0), (24, y), (312, 36)), align="Left", edge="None"))
        children.append(obj(f"{caption} Bar", rect((0, 0), (24, y + 42), (312, 20)), image(TRACK, radius=10,
                                                                                         raycast=False),
                            children=[obj("Fill", fill_rect(), image(ACCENT, radius=10, raycast=False,
                                                                        fill=value))]))
    return obj(f"Specs {index + 1}", image(PANEL, radius=18), active=False, children=children)


def weapon_panel(kind):
    gun = kind == "gun"
    panel_name = "GunPanel" if gun else "BowPanel"
    panel = f"Canvas/{panel_name}"
    selection = "GunSelection" if gun else "BowSelection"
    weapons = GUNS if gun else BOWS
    rate_caption = "Fire rate" if gun else "Draw speed"
    # The model sits in the middle of the free space between the arrows, guns about 400 px long.
    left, right = MODEL_ZONE
    centre_x, centre_y = (left + right) / 2, 345
    models = []
    for name, _, length, _ in weapons:
        distance = 2.0 * length if gun else 1.1
        models.append(turntable(name, MENU_VIEW.at_screen(centre_x, centre_y, distance)))
    key_light_at = MENU_VIEW.at_screen(centre_x - 120, 150, 0.35)
    models.append(obj("Key Light", comp("Light", kind="Point", color="#fff6e8", intensity=0.5, range=2.5),
                      pos=key_light_at))

    specs = [specs_panel(i, name, [("Damage", s[0]), (rate_caption, s[1]), ("Accuracy", s[2])])
             for i, (name, _, _, s) in enumerate(weapons)]
    hints = GUN_HINTS if gun else BOW_HINTS
    chips_path = f"{panel}/Left/Chips"
    chips = [text(f"Chip {i + 1}", hint, 24, fill_rect(56, 4, 56, 4), wrap=True, active=i == 0)
             for i, hint in enumerate(hints)]
    chips += [plain_button("Previous", "<", rect((0, 0.5), (6, 0), (44, 64)),
                           [call(chips_path, "arrowbackward"), CLICK], color=SLATE, size=30),
              plain_button("Next", ">", rect((1, 0.5), (-6, 0), (44, 64)),
                           [call(chips_path, "arrowforward"), CLICK], color=SLATE, size=30)]
    select_calls = [call(panel, "ButtonNexLevel"), call(MENU, "ModeSelect", 0 if gun else 1),
                    show("Canvas/Loading"), call(MENU, "Mode1" if gun else "Mode2")]
    back_calls = [call(MENU, "Buttons"), show(panel, False)]
    # The main screen's buttons would show through the see-through middle.
    return obj(panel_name, comp("HideWhileShown", objects=["Canvas/Main"]), comp(selection,
                                GOList=[f"{panel}/Models/{w[0]}" for w in weapons],
                                Specs=[f"{panel}/Left/Specs/Specs {i + 1}" for i in range(len(weapons))],
                                nextbtn=f"{panel}/Bottom/Select", textselect=f"{panel}/Bottom/LockText"),
               active=False, children=[
                   obj("Header", strip_rect(0, 104), image(PANEL, radius=0)),
                   text("Title", "CHOOSE YOUR GUN" if gun else "CHOOSE YOUR BOW", 50,
                        rect((0.5, 0), (0, 12), (700, 80)), edge_size=3),
                   plain_button("Back", "BACK", rect((0, 0), (20, 7), (200, 90)), back_calls, color=SLATE),
                   obj("Left", rect((0, 0.5), (24, 4), (360, 420)), children=[
                       obj("Chips", rect((0, 0), (0, 0), (360, 76)), image(PANEL, radius=24), comp("weapontoggler1",
                                                                          icons=[f"{chips_path}/Chip {i + 1}"
                                                                                 for i in range(4)]),
                           children=chips),
                       obj("Specs", rect((0, 1), (0, 0), (360, 334)), children=specs),
                   ]),
                   # The arrow keys browse the weapons themselves: the highlight stays off these.
                   no_key_focus(arrow_button("Previous", "left", rect((0, 0.5), (left - 96, -15), (96, 150)),
                                             [call(panel, "ShowPrevious"), CLICK])),
                   no_key_focus(arrow_button("Next", "right", rect((1, 0.5), (right + 96 - SCREEN_W, -15), (96, 150)),
                                             [call(panel, "ShowNext"), CLICK])),
                   # Under the model, between the arrows.
                   obj("Bottom", comp("UiRect", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1],
                                      anchoredPosition=[num((left - (SCREEN_W - right)) / 2), -24],
                                      sizeDelta=[-(left + SCREEN_W - right), 100]),
                       children=[
                           obj("LockText", rect((0.5, 0.5), size=(640, 96)), image("#000000b0", radius=18,
                                                                                   raycast=False),
                               label("", 32, color=WARN), active=False),
                           key_default(plain_button("Select", "SELECT", rect((0.5, 0.5), size=(320, 100)),
                                                    select_calls, size=44)),
                       ]),
                   obj("Models", children=models),
               ])




def menu_scene():
    ui = canvas(
        main_group(),
        weapon_panel("gun"),
        weapon_panel("bow"),
        settings_panel(),
        comfort_panel(),
        *privacy_view(),
        exit_dialog(),
        menu_loading(),
        crossfade(),
    )
    back_buttons = ["Canvas/ExitDialog/Panel/No", "Canvas/PrivacyClose", f"{COMFORT}/Confirm/Box/No", f"{COMFORT}/Keys/Done",
                    f"{COMFORT_PANEL}/Close", "Canvas/Settings/Panel/Close", "Canvas/GunPanel/Back",
                    "Canvas/BowPanel/Back", "Canvas/Main/Exit"]
    return [
        obj(MENU, comp("MainMenuPE", transition="Canvas/CrossFade", dialogexit="Canvas/ExitDialog",
                       play="Canvas/Main/Modes", feedback="Canvas/Main/Rate", exitbt="Canvas/Main/Exit",
                       GunPanel="Canvas/GunPanel", BowPanel="Canvas/BowPanel", buttonSound="click",
                       QSlider="Canvas/Settings/Panel/Quality", soundSlider="Canvas/Settings/Panel/Sound",
                       myslider="Canvas/Loading/Bar", bulletCamToggle="Canvas/Settings/Panel/BulletCam"),
            comp("SoundSource", clip="menu_music", volume=0.6, loop=True, playOnEnable=True, spatial=False)),
        obj("PlayerPrefManager", comp("KTPlayerPrefManager")),
        obj("BackKey", comp("BackKey", buttons=back_buttons)),
        MENU_VIEW.camera(),
        *meadow_range(),
        ui,
    ]


# --- Level grids ---

GRID_SIZE = (5 * 150 + 4 * 30, 2 * 150 + 30)
BOARD_Y = 40


def padlock():
    ink = "#e8ecf2"
    return obj("Padlock", rect((1, 0), (-8, 6), (34, 44)), children=[
        obj("Shackle L", rect((0.5, 0), (-10, 2), (6, 24)), image(ink, radius=3, raycast=False)),
        obj("Shackle R", rect((0.5, 0), (10, 2), (6, 24)), image(ink, radius=3, raycast=False)),
        obj("Shackle Top", rect((0.5, 0), (0, 0), (26, 6)), image(ink, radius=3, raycast=False)),
        obj("Body", rect((0.5, 1), (0, 0), (34, 26)), image(ink, radius=6, raycast=False)),
        obj("Keyhole", rect((0.5, 1), (0, -9), (6, 10)), image("#3a3f4a", radius=3, raycast=False)),
    ])


def level_button(i, grid, mode, color):
    level = i + 1
    slot = i % 10
    col, row = slot % 5, slot // 5
    anchor = ((75 + col * 180) / GRID_SIZE[0], (75 + row * 180) / GRID_SIZE[1])
    calls = [call(grid, "ModeSelect", mode), call(grid, "ChangeScene", str(level))]
    return obj(f"Level {level}", rect(anchor, (1572, 0), (150, 150), pivot=(0.5, 0.5)), image(color, radius=22),
               comp("Button", interactable=False, lockedTint="#b8b8b8", onClick=calls, keyDefault=True),
               children=[
                   obj("Lock", fill_rect(), image("#14181fa0", radius=22, raycast=False), children=[padlock()]),
                   text("Number", str(level), 64, fill_rect(0, 14, 0, 22), edge_size=3),
                   text("Stars", "", 30, rect((0.5, 1), (0, -8), (140, 36), pivot=(0.5, 1)), color=WARN),
               ])


def loading_circles():
    rings = []
    for name, size, color in (("LoadingCircle", 120, ACCENT), ("LoadingCircle1", 90, "#ffffff"),
                              ("LoadingCircle2", 60, "#5aa9e6")):
        rings.append(obj(name, rect(size=(size, size)), image(color, fill=0.75, shape="Radial", raycast=False)))
        # A disc of the panel's colour over the middle turns the pie into a ring.
        rings.append(obj(name.replace("LoadingCircle", "Hole"), rect(size=(size - 16, size - 16)),
                         image(LOADING, shape="Radial", raycast=False)))
    return obj("Circles", rect(pos=(0, -60), size=(120, 120)), children=rings)


def grid_loading(hint):
    return obj("Loading", fill_rect(), image(LOADING, radius=0), active=False, children=[
        text("Title", "LOADING LEVEL", 60, rect(pos=(0, -200), size=(900, 90)), edge_size=3),
        loading_circles(),
        slider("Bar", rect(pos=(0, 80), size=(760, 40)), 0, 1, 0, interactable=False),
        text("LoadingText", "", 30, rect(pos=(0, 130), size=(300, 44))),
        text("Hint", hint, 30, rect((0.5, 1), (0, -60), (1100, 50)), color="#cfd6e0"),
    ])


def practice_toggle():
    """Under the board: a level chosen with it on plays without the countdown, and nothing is saved."""
    return obj("Practice", rect((0.5, 1), (0, -24), (420, 56)), image(PANEL, radius=16),
               comp("Toggle", isOn=False), children=[
                   text("Label", "PRACTICE (no clock, nothing saved)", 24, fill_rect(56, 0, 8, 0), align="Left")])


def grid_scene(kind):
    gun = kind == "gun"
    grid = "LevelMenu"
    behaviour = "KTMission2" if gun else "KTMission1"
    mode = 0 if gun else 1
    color = GUN_TILE if gun else BOW_TILE
    buttons = [level_button(i, grid, mode, color) for i in range(20)]
    top_right = []
    if not gun:
        top_right.append(plain_button("GunMode", "GUN MODE", rect((1, 0), (-24, 24), (260, 90)),
                                      [call(grid, "ModeSelect", 0), call(grid, "Mode1")]))
    ui = canvas(
        # Below the middle, so the board clears the top buttons on wide phones too.
        obj("Backdrop", rect(pos=(0, BOARD_Y), size=(980, 475)), image(PANEL if gun else "#0f1a16c8", radius=24)),
        text("Title", "GUN RANGE - CHOOSE A LEVEL" if gun else "ARCHERY - CHOOSE A LEVEL", 42,
             rect(pos=(0, BOARD_Y - 192.5), size=(900, 60)), edge_size=3),
        obj("Grid", rect(pos=(0, BOARD_Y + 42.5), size=GRID_SIZE), children=buttons),
        arrow_button("Left", "left", rect((0, 0.5), (16, BOARD_Y + 42.5), (96, 150)), [call(grid, "FirstAnimation")]),
        arrow_button("Right", "right", rect((1, 0.5), (-16, BOARD_Y + 42.5), (96, 150)),
                     [call(grid, "SecondAnimation")]),
        *top_right,
        practice_toggle(),
        grid_loading("Tip: aim for the centre of the paper targets" if gun else
                     "Tip: hold to draw the bow, release to let the arrow fly"),
        # Over the loading panel: the gun grid keeps it pressable while a level loads.
        plain_button("Back", "BACK", rect((0, 0), (24, 24), (200, 90)), [call(grid, "OnBtnBack")], color=SLATE),
    )
    view = View((0, 1.8, -4), 6) if gun else View((0, 1.7, -4.5), 4)
    fields = dict(
        levelsContent=[f"Canvas/Grid/Level {i + 1}" for i in range(20)],
        leftbutton="Canvas/Left", Rightbutton="Canvas/Right",
        startdelay=0.6, Delay=0.05, firsHalfLevel=9, secondhalflevel=19,
        loading="Canvas/Loading", back="Canvas/Backdrop", button_back="Canvas/Back",
        loadingSlider="Canvas/Loading/Bar", LoadingText="Canvas/Loading/LoadingText",
        LoadingCircle="Canvas/Loading/Circles/LoadingCircle", LoadingCircle1="Canvas/Loading/Circles/LoadingCircle1",
        LoadingCircle2="Canvas/Loading/Circles/LoadingCircle2", LoadingCircleSpeed=300, useTimeScale=False,
        levelStars=[f"Canvas/Grid/Level {i + 1}/Stars" for i in range(20)], practiceToggle="Canvas/Practice")
    return [
        obj(grid, comp(behaviour, **fields)),
        obj("BackKey", comp("BackKey", buttons=["Canvas/Back"])),
        view.camera(),
        *(desert_range() if gun else meadow_range()),
        ui,
    ]


def write(name, body):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(body)
    return path


def main():
    scenes = {
        "Splash": splash_scene(),
        "MainMenu": menu_scene(),
        "Mission 1": grid_scene("bow"),
        "Mission 2": grid_scene("gun"),
    }
    for name, objects in scenes.items():
        check(name, objects)
    os.makedirs(OUT, exist_ok=True)
    for name, objects in scenes.items():
        print(write(name, dump_scene(objects)), f"({count_meshes(objects)} meshes)")
    print(write("build", flat({"scenes": BUILD_ORDER}) + "\n"))


if __name__ == "__main__":
    main()
