#!/usr/bin/env python3
"""Writes the gameplay scene "GamePlay 7": the level setup with its tables, the play controller and
dialogs, objectives, countdown, sound board, the player with the weapon view models, skies, anchors and the
whole in-game interface. Environments and target groups are templates (environments.py, targets.py).
The level list (levels.py) gives the objective table, the clock's tables and the level set-up's rows, which this
writes to game/level/level_rows.h.
The player's arrow and the shots' impact puff are templates written here too.
Run from anywhere: python3 tools/scenes/gameplay.py"""

import os
import sys

sys.dont_write_bytecode = True  # keep the repository free of caches

from environments import skies  # noqa: E402
import levels  # noqa: E402
from levels import STAR_TIMES, TARGETS, TIME_LIMITS  # noqa: E402
from ranges import along_z, mesh  # noqa: E402
from scene_json import (ACCENT, DIALOG, DIM, FIT, PANEL, SLATE, WARN, call, comp, dump_object, dump_scene,  # noqa: E402
                        fill_rect, image, key_default, label, obj, plain_button, rect, show, text)
from weapons import BOWS, GUNS, model  # noqa: E402
import rifle  # noqa: E402

from scene_json import assets_dir  # noqa: E402

OUT = os.path.join(assets_dir("scenes"), "GamePlay 7.json")
TEMPLATES = assets_dir("templates")

UI = "UiCanvas"
PLAY = "Play"
DIALOGS = "Dialogs"
CLICK = call("Sounds", "PlayOnce", "button", component="SoundSource")

PLAYER_HOME = (1.5, 1.56, 7.3)


def objective_table():
    levels = []
    for count in TARGETS:
        objects = [{"AObject": f"*/Level Targets/Target {k}"} for k in range(1, count + 1)]
        levels.append({"All": [{"type": "Kill", "AsociatedObjects": objects}]})
    return levels


def view_models():
    """The first-person weapons, pointing along +Z at the bottom right of the view, hidden until chosen."""
    # The rifle's model rides on the sniper rig's own camera, which turns apart from this one: a second
    # copy here would hang in the view as a doubled barrel and scope.
    guns = [obj(name, active=False, pos=(0.22, -0.2, 0.55), rot=(0, -90, 0),
                children=[] if name == rifle.MODEL else [model(name)])
            for name, _, _, _ in GUNS]
    # Bows are drawn in their own xy plane: seen from behind, held a little left of the sight line.
    bows = [obj(name, active=False, pos=(-0.3, -0.13, 0.8), rot=(0, 0, -14), scale=(0.8, 0.8, 0.8),
                children=[model(name)])
            for name, _, _, _ in BOWS]
    return [obj("Guns", comp("ModeRig", bow=False), children=guns + [muzzle_flash()]),
            obj("Bows", comp("ModeRig", bow=True), children=bows)]


def muzzle_flash():
    """A burst with depth (core, flame cone and spikes, assets/models/muzzle_flash.glb) just ahead of the pistol's
    muzzle; it kicks back with the gun."""
    return obj("Muzzle Flash", comp("MeshRenderer", mesh="muzzle_flash", materials=["Unlit"], castShadows=False),
               active=False, pos=(0.22, -0.139, 0.69))


# The weapon kit's list: position 2 is the gun and 8 the bow, whose stats follow the stored "Gun" and "Bow"
# choice; 0 is empty hands and the rest hold no weapon the player owns.
GUN_SLOT, BOW_SLOT, SLOTS = 2, 8, 10
MOST_HITS = max(TARGETS[:20])
# damage, seconds between shots, rounds loaded, rounds in reserve, reload seconds, recoil degrees. The gun
# reloads itself, so magazine and reserve together must win the level.
GUN_STATS = [(1, 0.35, 15, 30, 1.2, 1.2), (1.5, 0.5, 16, 32, 1.4, 2.0), (2, 0.8, 18, 18, 1.8, 3.2),
             (3, 1.0, 20, 20, 1.6, 2.6)]
# damage, seconds to full draw, arrow speed at full draw (m/s), arrows in reserve
BOW_STATS = [(1, 1.0, 40, 16), (1.5, 0.9, 45, 18), (2, 1.2, 50, 20), (2.5, 0.7, 55, 22)]
assert all(s[2] + s[3] >= MOST_HITS + 3 for s in GUN_STATS) and all(s[3] >= MOST_HITS + 4 for s in BOW_STATS)
# The rifle reloads, so its reserve counts too; one hit breaks any target.
assert rifle.CLIP + rifle.RESERVE >= MOST_HITS + 3 and rifle.DAMAGE >= GUN_STATS[0][0]


def gun_variants():
    return [{"damage": d, "fireRate": rate, "bulletsPerClip": clip, "ammo": ammo, "reloadTime": reload,
             "recoilPitch": recoil} for d, rate, clip, ammo, reload, recoil in GUN_STATS]


def bow_variants():
    return [{"damage": d, "drawTime": draw, "arrowSpeed": speed, "ammo": ammo} for d, draw, speed, ammo in BOW_STATS]


def weapon_slots():
    flash = "Player/Camera/Guns/Muzzle Flash"
    marker = f"{UI}/Hit Marker"
    gun = comp("FpsWeapon", damage=GUN_STATS[0][0], fireRate=GUN_STATS[0][1], bulletsPerClip=GUN_STATS[0][2],
               bulletsLeft=GUN_STATS[0][2], ammo=GUN_STATS[0][3], range=120, variants=gun_variants(),
               muzzleFlash=flash, impactEffect="impact_puff", impactMark="impact_mark", hitMarker=marker, viewModel="Player/Camera/Guns")
    bow = comp("FpsWeapon", fireOnRelease=True, damage=BOW_STATS[0][0], drawTime=BOW_STATS[0][1],
               arrowSpeed=BOW_STATS[0][2], bulletsLeft=1, ammo=BOW_STATS[0][3], fireRate=0.4, releaseTime=0.3,
               variants=bow_variants(), arrowTemplate="arrow", arrowPool=4, impactEffect="impact_puff",
               hitMarker=marker, viewModel="Player/Camera/Bows")
    slots = []
    for i in range(SLOTS):
        if i == GUN_SLOT:
            slots.append(obj("Gun", gun, active=False))
        elif i == BOW_SLOT:
            slots.append(obj("Bow", bow, active=False))
        elif i == 0:
            slots.append(obj("Hands", comp("FpsWeapon", bulletsPerClip=0, bulletsLeft=0, ammo=0, damage=0),
                             active=False))
        else:
            slots.append(obj(f"Unowned {i}", comp("FpsWeapon", owned=False), active=False))
    return slots


def player():
    camera = obj("Camera", comp("Camera", fieldOfView=55, clear="Sky"), comp("SoundListener"),
                 comp("FpsCamera", playerObj="Player"), comp("SmoothMouseLook"),
                 comp("Rayhitcheck", fpscam="Player/Camera"), tag="MainCamera",
                 children=view_models())
    return obj("Player", comp("FpsPlayer", weapons=[f"Player/Weapons/{o['name']}" for o in weapon_slots()],
                              firstWeapon=BOW_SLOT, camera="Player/Camera"),
               comp("FpsInput"), comp("SoundSource", volume=0.4), pos=PLAYER_HOME,
               children=[camera, obj("Weapons", children=weapon_slots()), obj("Aim", tag="Targett", pos=(0, 0, 1)),
                         rifle.sniper_rig(UI)])


def arrow():
    """The bow's arrow, pointing along +Z from its tip back; the kit pools it. Its shaft is a trigger on a
    kinematic body, so trigger volumes notice it while no ray (its own included) and no body meets it."""
    return obj("Arrow", comp("FpsArrow"), comp("BoxCollider", size=[0.03, 0.03, 0.62], center=[0, 0, -0.28],
                                               isTrigger=True),
               comp("Body", kinematic=True, useGravity=False), children=[
        along_z("Shaft", "cylinder smooth", "#c9a46a", (0, 0, -0.3), 0.6, 0.012),
        mesh("Head", "cone", "#5d636b", pos=(0, 0, 0.02), rot=(90, 0, 0), scale=(0.022, 0.05, 0.022)),
        *[mesh(f"Fletch {i}", "box", "#e0483a", pos=(0.012 * dx, 0.012 * dy, -0.56), scale=(0.004 + 0.02 * abs(dx),
                                                                                          0.004 + 0.02 * abs(dy), 0.08))
          for i, (dx, dy) in enumerate(((1, 0), (-1, 0), (0, 1)))]])


def impact_puff():
    """Dust where a shot or an arrow lands."""
    return obj("Impact", comp("ParticleSystem", duration=0.3, looping=False, playOnEnable=True, emissionRate=0,
                              bursts=[{"time": 0, "count": 14}], maxParticles=16, minLifetime=0.25, maxLifetime=0.5,
                              minSpeed=0.6, maxSpeed=1.8, startSize=0.05, startColor="#d8cfc0", gravityModifier=0.3,
                              shape="Sphere", radius=0.03),
               comp("ParticleRenderer", endScale=0.3))


def impact_mark():
    """A dark scorch where a shot meets solid scenery, facing out of it; it shrinks away before the kit removes
    it (4 s)."""
    shrink = comp("Animator", defaultState="Fade", states=[{"name": "Fade", "clip": {"length": 4, "loop": False, "tracks": [
        {"path": "", "property": "Scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2.5, "value": [1, 1, 1]},
                                                   {"time": 3.8, "value": [0, 0, 0]}]}]}}])
    return obj("Impact Mark", shrink, children=[
        obj("Scorch", comp("MeshRenderer", mesh="cylinder", color="#2b2622", castShadows=False), pos=(0, 0, 0.004),
            rot=(90, 0, 0), scale=(0.07, 0.002, 0.07))])


def anchors():
    looks = [obj(f"Look {i}", rot=(0, (i - 2) * 12, 0)) for i in range(5)]
    return obj("Anchors", children=[
        obj("pos1", pos=(0.5, 3.5, 20)), obj("pos2", pos=(1.5, 3.5, 18)), obj("pos3", pos=(3, 3.5, 22)),
        *looks])


def arrow_gate():
    """Bow levels: a trigger across the back of the targets' lane (every bow target stands nearer), wide and
    high enough for any arrow that flew past them all, and deep enough that a flying arrow is inside it at a
    physics step even at a low frame rate."""
    return obj("Arrow Gate", comp("BoxCollider", size=[24, 14, 4], center=[0, 7, 0], isTrigger=True),
               comp("ArrowDetect", Text=f"{UI}/Controls/Arrow Notice"), comp("ModeRig", bow=True), pos=(1.5, 0, 34.5))


def celebration():
    confetti = comp("ParticleSystem", emissionRate=0, playOnEnable=True, looping=False, duration=2,
                    bursts=[{"time": 0, "count": 80}], minSpeed=2, maxSpeed=5, minLifetime=1.5, maxLifetime=2.5,
                    startSize=0.12, gravityModifier=0.4, startColor="#ffd23f")
    return obj("Celebration", confetti, active=False, pos=(1.5, 3.5, 18))


# --- Interface ---


def hud():
    return obj("HUD", fill_rect(), children=[
        obj("Top", rect((0.5, 0), (60, 12), (600, 64)), image(PANEL, radius=18), children=[
            text("Objective", "", 34, fill_rect(16, 0, 16, 0))]),
        obj("Clock", rect((0, 0), (24, 12), (170, 64), pivot=(0, 0)), image(PANEL, radius=18), children=[
            text("Text", "00:00", 38, fill_rect(10, 0, 10, 0))]),
        obj("Targets", rect((0, 0), (206, 12), (140, 64), pivot=(0, 0)), image(PANEL, radius=18), children=[
            obj("Icon", rect((0, 0.5), (14, 0), (34, 34), pivot=(0, 0.5)), image("#e0483a", radius=17), children=[
                obj("Inner", rect(size=(18, 18)), image("#ffffff", radius=9), children=[
                    obj("Bull", rect(size=(8, 8)), image("#e0483a", radius=4))])]),
            text("Count", str(TARGETS[0]), 38, fill_rect(56, 0, 10, 0))]),
        plain_button("Pause", "II", rect((1, 0), (-24, 12), (84, 84), pivot=(1, 0)),
                     [call(PLAY, "OnTapPause")], color=SLATE, size=40),
    ])


def crosshair(name, color):
    bar = lambda n, pos, size: obj(n, rect(pos=pos, size=size), image(color, radius=2, raycast=False))  # noqa
    return obj(name, rect(size=(64, 64)), active=False, children=[
        bar("Left", (-20, 0), (18, 4)), bar("Right", (20, 0), (18, 4)), bar("Up", (0, -20), (4, 18)),
        bar("Down", (0, 20), (4, 18)), bar("Dot", (0, 0), (6, 6))])


def hit_marker():
    """A diagonal cross over the crosshair for a moment after a shot that hits. Told apart from the upright
    crosshair by its shape, and white on a dark edge, so it reads on any scenery without red against green."""
    return obj("Hit Marker", rect(size=(70, 70)), active=False,
               children=[text("Text", "\u00d7", 80, fill_rect(), color="#ffffff", edge_size=5)])


def control(name, caption, pos, size=150, active=False):
    return obj(name, rect((1, 1), pos, (size, size), pivot=(1, 1)), image("#f08a24c8", radius=size / 2),
               comp("Button"), active=active, children=[text("Text", caption, 30 if size >= 150 else 24, fill_rect())])


def gauge(name, pos):
    return obj(name, rect((1, 1), pos, (190, 190), pivot=(1, 1)), image("#ffd23f", radius=95, fill=0, shape="Radial",
                                                                        raycast=False), comp("ModeRig", bow=True))


def controls():
    """The on-screen controls by index: 0 and 2 the bow's, 3 to 5 the gun's, 6 the watermelon sign, 7 and 8
    the bow's draw gauges."""
    touch = comp("TouchControls", input="Player", fireButtons=[f"{UI}/Controls/Fire", f"{UI}/Controls/Bow Fire"],
                 zoomButtons=[f"{UI}/Controls/Zoom", f"{UI}/Controls/Bow Zoom"], reloadButton=f"{UI}/Controls/Reload")
    return obj("Controls", fill_rect(), touch, left_hand_layout(), children=[
        gauge("Draw Gauge", (-30, -30)),
        gauge("Draw Gauge 2", (-30, -30)),
        control("Bow Fire", "SHOOT", (-40, -40), 170),
        control("Spare", "", (-250, -60), 110),
        control("Bow Zoom", "ZOOM", (-230, -50), 110),  # low, beside SHOOT: clear of every level's targets
        control("Fire", "FIRE", (-40, -40), 170),
        control("Reload", "RELOAD", (-230, -60), 120),
        control("Zoom", "ZOOM", (-230, -200), 110),
        obj("Melon Sign", rect((0.5, 0.5), (0, 80), (300, 54)), image(PANEL, radius=16), active=False,
            children=[text("Text", "WATERMELON!", 30, fill_rect(), color=WARN)]),
        obj("Arrow Notice", rect((0.5, 0.5), (0, 150), (300, 54)), image(PANEL, radius=16, raycast=False),
            active=False, children=[text("Text", "MISSED!", 30, fill_rect())]),
        rifle.rifle_controls(),
        ammo_counter(),
    ])


def ammo_counter():
    """Shots left for the gun (loaded / reserve) or the bow (arrows), drawn as the rifle's rounds; under the clock
    and the targets count, where no target stands at any level's start."""
    return obj("Ammo", rect((0, 0), (24, 86), (322, 56), pivot=(0, 0)), image(PANEL, radius=16),
               comp("AmmoCounter", Caption=f"{UI}/Controls/Ammo/Caption", Count=f"{UI}/Controls/Ammo/Count"), children=[
                   # Side by side, not overlapping, so a larger text size grows each only into its own half.
                   text("Caption", "ROUNDS", 24, fill_rect(14, 0, 166, 0), align="Left", color="#cfd6e0"),
                   text("Count", "0", 36, fill_rect(156, 0, 14, 0), align="Right")])


def dialog(name, title, buttons, extra=(), title_color="#ffffff"):
    panel = obj("Panel", rect(size=(700, 460)), image(DIALOG, radius=22), children=[
        text("Title", title, 54, rect((0.5, 0), (0, 28), (640, 70)), color=title_color), *extra, *buttons])
    return obj(name, fill_rect(), active=False, children=[obj("Dim", fill_rect(), image(DIM, radius=0)), panel])


def row_button(name, caption, i, n, calls, color=ACCENT):
    width = 200
    x = (i - (n - 1) / 2) * (width + 24)
    return plain_button(name, caption, rect((0.5, 1), (x, -36), (width, 90)), calls + [CLICK], color=color, size=32)


def stars():
    star = lambda i: obj(f"Star {i + 1}", rect(pos=((i - 1) * 110, 0), size=(90, 90)),  # noqa: E731
                         image(WARN, radius=45), active=False,
                         children=[text("Text", "\u2605", 64, fill_rect(), color="#ffffff")])
    return obj("Stars", rect((0.5, 0), (0, 108), (360, 100)),
               comp("starFxController", starFX=[f"{UI}/Success/Panel/Stars/Star {i + 1}" for i in range(3)],
                    ea=3, delay=0.5),
               children=[star(i) for i in range(3)])


def shot_trail():
    """The last shot's trail after a miss, and how near it came; over the dialogs, so a replay shows there."""
    return obj("Shot Trail", fill_rect(),
               comp("ShotTrail", distanceText=f"{UI}/Shot Trail/Distance",
                    replayButtons=[f"{UI}/{d}/Panel/Replay" for d in ("Paused", "Failed")]),
               children=[text("Distance", "", 34, rect((0.5, 0.5), (0, 290), (520, 56)), active=False, color=WARN)])


def with_pad_prompt(guide):
    """The guide's line as a game controller's or a mouse player reads it, while that is in use."""
    line = next(c for c in guide["children"] if c["name"] == "Text")
    line["components"].append(comp("DevicePrompt", padText="Hold RT, let go to fire",
                                     mouseText="Hold left click, let go to fire"))
    return guide


def with_replay(dialog_obj):
    """Adds the button that replays the last shot, under the dialog's text and over its row of buttons."""
    panel = next(c for c in dialog_obj["children"] if c["name"] == "Panel")
    panel["children"].append(plain_button("Replay", "REPLAY SHOT", rect((0.5, 0), (0, 226), (300, 70)),
                                          [call(f"{UI}/Shot Trail", "ReplayShot"), CLICK], color=SLATE, size=28,
                                          active=False))
    return dialog_obj


def winnings():
    """The success panel's coins, running total and the level's shots, hits, accuracy and time."""
    return [text("Coins", "+50", 40, rect((0.5, 0), (0, 208), (640, 48)), color=WARN),
            text("Total", "TOTAL 0", 30, rect((0.5, 0), (0, 254), (640, 36))),
            text("Stats", "", 24, rect((0.5, 0), (0, 294), (660, 32)), color="#cfd6e0")]


def left_hand_layout():
    """Mirrors the fire, draw and zoom controls (and the rifle's captions and zoom steps) to the left."""
    names = ["Draw Gauge", "Draw Gauge 2", "Bow Fire", "Spare", "Bow Zoom", "Fire", "Reload", "Zoom",
             "Rifle/Fire Caption", "Rifle/Zoom Caption", "Rifle/Zoom Slider"]
    return comp("LeftHandLayout", mirrored=[f"{UI}/Controls/{n}" for n in names])


def interface():
    menu = call(PLAY, "OnTapMain")
    restart = call(PLAY, "OnTapRestart")
    success = dialog("Success", "LEVEL COMPLETE", [
        row_button("Menu", "MENU", 0, 3, [menu], SLATE), row_button("Restart", "RETRY", 1, 3, [restart], SLATE),
        key_default(row_button("Next", "NEXT", 2, 3, [call(PLAY, "OnTapNext")]))], title_color=WARN, extra=[
            stars(), *winnings()])
    # The success group holds the panel: the dialog shows the panel, then the group.
    success_group = obj("Success", fill_rect(), active=False, children=[*success["children"]])
    failed = dialog("Failed", "LEVEL FAILED", [
        row_button("Menu", "MENU", 0, 2, [menu], SLATE), key_default(row_button("Restart", "RETRY", 1, 2, [restart]))],
        extra=[text("Reason", "", 34, rect((0.5, 0), (0, 150), (640, 60)))])
    paused = dialog("Paused", "PAUSED", [
        row_button("Menu", "MENU", 0, 3, [menu], SLATE), row_button("Restart", "RETRY", 1, 3, [restart], SLATE),
        key_default(row_button("Resume", "RESUME", 2, 3, [call(PLAY, "OnTapResume")]))],
        extra=[text("Targets", "TARGETS LEFT", 30, rect((0.5, 0), (-60, 150), (400, 50))),
               text("Count", "0", 44, rect((0.5, 0), (170, 150), (100, 50)), color=WARN)])
    commercial = dialog("Commercial", "TAKE A BREAK", [key_default(row_button("Continue", "CONTINUE", 0, 1, [call(PLAY, "closeCAdds")]))],
                        extra=[obj("Promotion", rect((0.5, 0), (0, 130), (620, 200)), comp("InterstitialSpot"))])
    play_button = key_default(plain_button("Play", "PLAY", rect((0.5, 0.5), (0, 90), (320, 120)),
                                           [call(PLAY, "StartGame"), show(f"{UI}/Play", False)], size=56, active=False))
    play_button["children"].append(obj("Star Times", rect((0.5, 1), (0, 16), (620, 56), pivot=(0.5, 0)),
                                       image(PANEL, radius=16, raycast=False),
                                       children=[text("Text", "", 30, fill_rect(12, 0, 12, 0), color=WARN)]))
    # Between the HUD's top row and "GET READY", one short line at every window size, clear of the shots-left
    # box under the clock (the canvas is at least 1280 wide).
    guide = obj("Guide", rect((0.5, 0), (0, 88), (560, 56)), image(PANEL, radius=18, raycast=False), active=False,
                children=[text("Text", "Hold SHOOT, let go to fire", 30, fill_rect(16, 0, 16, 0))])
    intro = obj("Intro", rect((0.5, 0.5), (0, -120), (600, 90)), active=False,
                children=[text("Text", "GET READY", 64, fill_rect(), color=WARN, edge_size=4)])
    # Over the failure dialog, in the gap between the HUD's top row and the dialog's panel.
    time_up = obj("TimeUp", rect((0.5, 0.5), (0, -258), (760, 50)), image(PANEL, radius=14), active=False,
                  children=[text("Text", "", 36, fill_rect(), color=WARN)])
    highlight = obj("Highlight", rect((0.5, 0), (0, 96), (560, 60)), image("#ffd23fd0", radius=16), active=False,
                    children=[text("Text", "", 30, fill_rect(12, 0, 12, 0), color="#1a1a1a", edge="None")])
    fade = obj("Fade", fill_rect(), image("#ffffff00", radius=0, raycast=False), active=False)
    flash = obj("Flash", fill_rect(), image("#ffffff00", radius=0, raycast=False))
    attempt = obj("Attempt", rect(size=(400, 80)), image(PANEL, radius=16), active=False,
                  children=[text("Text", "ONE MORE TRY", 36, fill_rect())])
    back = comp("BackKey", buttons=[f"{UI}/Paused/Panel/Resume", f"{UI}/Success/Panel/Next", f"{UI}/Failed/Panel/Menu",
                                    f"{UI}/HUD/Pause"], startPauses=True)
    return obj(UI, comp("Canvas", **FIT), comp("TextSize"), comp("SoundSource"), back, children=[
        rifle.rifle_view(), hud(), hit_marker(), crosshair("Crosshair Gun", "#ffffff"), crosshair("Crosshair Bow", "#ffd23f"), controls(), with_pad_prompt(guide), intro,
        highlight, rifle.shot_banners(), play_button, attempt, with_replay(paused), success_group, with_replay(failed),
        time_up, commercial, shot_trail(), fade, flash])


def scene():
    level = comp(
        "LevelManger",
        skybox=[f"Skies/Sky {i}" for i in range(5)],
        gun=[f"Player/Camera/Guns/{g[0]}" for g in GUNS], bows=[f"Player/Camera/Bows/{b[0]}" for b in BOWS],
        gameplayBtns=[f"{UI}/Controls/{n}" for n in ("Bow Fire", "Spare", "Bow Zoom", "Fire", "Reload", "Zoom",
                                                     "Melon Sign", "Draw Gauge", "Draw Gauge 2")],
        GuidePanel=f"{UI}/Guide", player="Player",
        ActiveLevels=[f"gun_group_{n}" for n in range(1, levels.GUN_GROUPS + 1)],
        ActiveLevels1=[f"bow_group_{n}" for n in range(1, levels.BOW_GROUPS + 1)],
        mode2=[f"Anchors/Look {i}" for i in range(5)], Celebration="Celebration",
        pos1="Anchors/pos1", pos2="Anchors/pos2", pos3="Anchors/pos3",
        textStatment=f"{UI}/HUD/Top/Objective", texttarget=f"{UI}/HUD/Targets/Count",
        texttarget1=f"{UI}/Paused/Panel/Count", clip="star",
        Environments=[f"environment_{n}" for n in range(7)],
        crosshair=[f"{UI}/Crosshair Gun", f"{UI}/Crosshair Bow"], img=f"{UI}/Flash")
    return [
        obj("Level", level, comp("SoundSource")),
        obj("Objectives", comp("ObjectiveHandler", AllObjectives=objective_table(), toFade=f"{UI}/Fade",
                               lastcheckpointtext=f"{UI}/Highlight/Text")),
        obj(PLAY, comp("GameManager1", PlayButton=f"{UI}/Play", AttemptImage=f"{UI}/Attempt", CAdd=f"{UI}/Commercial",
                       obj1=f"{UI}/Controls", ContinueBtn=f"{UI}/Success/Panel/Next", buttonSound="button"),
            comp("SoundSource")),
        obj(DIALOGS, comp("GameDialogs", Ui=f"{UI}/HUD", Ui1=f"{UI}/Controls", SuccessUi=f"{UI}/Success",
                          successcam="Success Camera", successPanel=f"{UI}/Success/Panel", failedPanel=f"{UI}/Failed",
                          pausedPanel=f"{UI}/Paused", commercialpanel=f"{UI}/Commercial",
                          GameControls=f"{UI}/Controls", PauseBtn=f"{UI}/HUD/Pause", mobileControls=f"{UI}/Controls",
                          lvlComplete="level_win", lvlFail="level_fail", buttonSound="button",
                          RccCanvas=f"{UI}/Controls", lvlCompleteSource="Sounds",
                          coinsWonText=f"{UI}/Success/Panel/Coins", coinsTotalText=f"{UI}/Success/Panel/Total",
                          failReasonText=f"{UI}/Failed/Panel/Reason", statsText=f"{UI}/Success/Panel/Stats"),
            comp("SoundSource")),
        obj("Clock", comp("TimeController", timecounterText=f"{UI}/HUD/Clock/Text", TimeUptext=f"{UI}/TimeUp/Text",
                          timeToCompleteLevels=TIME_LIMITS,
                          starTimes=[{"three": a, "two": b} for a, b in STAR_TIMES],
                          starTimesText=f"{UI}/Play/Star Times/Text")),
        obj("Intro", comp("LevelIntro", Cam="Player/Camera", ToEnable=[f"{UI}/Intro"], delay=1.5)),
        obj("Sounds", comp("SoundsPlinkshot", ShootingPlayer="Player", CanvasAudioSource=UI, BreathSound="breath_loop",
                           WindSound="wind_loop", AppreciationSoundAry=[f"cheer_{i}" for i in range(1, 6)],
                           clapSound="clap", GirlKilled="scream"),
            comp("SoundSource")),
        obj("SlowMotion", comp("SlowMotionController")),
        obj("PlayerPrefManager", comp("KTPlayerPrefManager")),
        obj("Debris"),
        obj("Skies", children=skies()),
        player(),
        rifle.bullet_camera(UI),
        rifle.rifle_mode(UI),
        obj("Success Camera", comp("Camera", fieldOfView=50, depth=1, clear="Sky"), active=False,
            pos=(1.5, 2.4, 6.3), rot=(6, 0, 0)),
        anchors(),
        arrow_gate(),
        celebration(),
        interface(),
    ]


def main():
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(dump_scene(scene()))
    levels.write_rows_header()
    for name, o in (("arrow", arrow()), ("impact_puff", impact_puff()), ("impact_mark", impact_mark()),
                    ("rifle_bullet", rifle.rifle_bullet())):
        with open(os.path.join(TEMPLATES, name + ".json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(dump_object(o) + "\n")
    print(OUT)


if __name__ == "__main__":
    main()
