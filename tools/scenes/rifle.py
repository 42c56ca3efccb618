"""The scoped rifle of gun mode ("Gun" 3): the sniper rig carried by the player, its pads and interface, the
bullet camera that follows its winning shot, and the bullet template that flies then. Used by gameplay.py."""

from scene_json import PANEL, WARN, call, comp, fill_rect, image, obj, rect, text
from weapons import GUNS, model

RIG = "Player/Sniper Rig"
REF = (1280, 720)  # the canvas's reference screen: pad areas are its pixels, scaled with it at run time

# Bolt action: damage, seconds between shots, rounds loaded, rounds in reserve, reload seconds.
DAMAGE, FIRE_RATE, CLIP, RESERVE, RELOAD = 3, 1.0, 5, 10, 1.5
ZOOMS = [22, 13, 7]  # degrees of view per zoom step


def pad(anchor, area):
    """A touch pad's stored fields; its screen area as the anchor places it on the reference screen."""
    x, y, w, h = area
    W, H = REF
    column = "Right" if anchor.endswith("Right") else "Left" if anchor.endswith("Left") else "Centre"
    row = "Bottom" if anchor.startswith("Bottom") else "Middle" if anchor.startswith("Middle") else "Top"
    left = {"Left": x, "Right": W - w + x, "Centre": x + W // 2 - w / 2}[column]
    top = {"Top": y, "Bottom": H - h + y, "Middle": y + H // 2 - h / 2}[row]
    return {"Position": anchor, "ButtonArea": [x, y, w, h], "AreaTouch": [left, top, w, h]}


def pads():
    """Fire and zoom drawn at the bottom right; the aim pad is the free screen left of them (a drag there turns
    the view through the look pad of the rifle's view), the move and jump pads are declared but not drawn."""
    fire = pad("BottomRight", (-40, -40, 180, 180))
    fire.update(ImgBG="rifle_pad", ImgButton="rifle_knob")
    zoom = pad("BottomRight", (-250, -60, 120, 120))
    zoom.update(ImgBG="rifle_pad", ImgButton="rifle_knob")
    return {"touchMove": pad("BottomLeft", (30, -30, 200, 200)), "touchAim": pad("MiddleLeft", (0, 40, 760, 520)),
            "touchShoot": fire, "touchZoom": zoom, "touchJump": pad("BottomRight", (-40, -250, 100, 100))}


MODEL = GUNS[3][0]  # the one model of the rifle in the gameplay scene is the rig's


def rifle_model():
    return obj(MODEL, pos=(0.22, -0.2, 0.55), rot=(0, -90, 0), children=[model(MODEL)])


def sniper_rig(ui):
    """The rig sits on the player's spot and turns on its own; it stays off unless the rifle is chosen."""
    rifle = comp("SniperGun", fireRate=FIRE_RATE, semiAuto=False, clipSize=CLIP, bulletsLeft=CLIP, bulletsReserve=RESERVE,
                 reloadTime=RELOAD, damage=DAMAGE, zoomFOVLists=ZOOMS, zoomIndex=0)
    controls = f"{ui}/Controls/Rifle"
    return obj("Sniper Rig",
               # The controller first: the player controller then turns by this frame's look, not the last.
               comp("FPSInputControllerMobile", **pads(), slider=f"{controls}/Zoom Slider",
                    NoBullet=f"{controls}/No Bullet", showBullet=f"{controls}/Rounds/Count", canvas=ui),
               comp("SniperPlayer", head=f"{RIG}/Camera", lookSpeed=2, moveSpeed=0),
               comp("GunHolder", currentGun=f"{RIG}/Rifle", camera=f"{RIG}/Camera", scopeOverlay=f"{ui}/Rifle View/Scope",
                    normalFOV=55),
               comp("SoundSource", volume=0.5, spatial=False),
               active=False, children=[
                   obj("Camera", comp("Camera", fieldOfView=55, clear="Sky"), children=[rifle_model()]),
                   obj("Rifle", rifle)])


def rifle_view():
    """Under the HUD: the scope's picture (a round lens with black bars either side) and the look pad."""
    lens = 760
    bar = lambda name, lo, hi, pivot_x: obj(name, comp(  # noqa: E731
        "UiRect", anchorMin=[lo, 0], anchorMax=[hi, 1], pivot=[pivot_x, 0.5], anchoredPosition=[0, 0],
        sizeDelta=[-lens / 2 + 2, 0]), image("#0a0a0c", radius=0, raycast=False))
    scope = obj("Scope", fill_rect(), active=False, children=[
        obj("Lens", rect(size=(lens, lens)), comp("Image", sprite="rifle_scope", color="#ffffff", raycastTarget=False)),
        bar("Left", 0, 0.5, 0), bar("Right", 0.5, 1, 1)])
    look = obj("Look Pad", fill_rect(0, 110, 0, 0), image("#ffffff00", radius=0),
               comp("Joystick", horizontalAxis="Mouse X", verticalAxis="Mouse Y", lookPad=True))
    return obj("Rifle View", fill_rect(), active=False, children=[scope, look])


def rifle_controls():
    """Inside the gameplay controls, so they hide with them: rounds left, the no-bullet sign, the zoom steps."""
    caption = lambda name, words, pos, width: text(name, words, 26, rect((1, 1), pos, (width, 34), pivot=(1, 1)))  # noqa
    return obj("Rifle", fill_rect(), active=False, children=[
        # Over the fire and zoom pads, which the controller draws itself.
        caption("Fire Caption", "FIRE", (-40, -225), 180), caption("Zoom Caption", "ZOOM", (-250, -185), 120),
        # Under the pause button, above every level's targets.
        obj("Rounds", rect((1, 0), (-24, 108), (220, 60), pivot=(1, 0)), image(PANEL, radius=16), children=[
            text("Caption", "ROUNDS", 24, fill_rect(14, 0, 80, 0), align="Left", color="#cfd6e0"),
            text("Count", "0", 36, fill_rect(130, 0, 14, 0), align="Right")]),
        obj("Zoom Slider", rect((1, 1), (-40, -380), (300, 48), pivot=(1, 1)),
            comp("Slider", minimum=0, maximum=len(ZOOMS) - 1, wholeNumbers=True, value=0, trackColor="#ffffff30",
                 onValueChanged=[call(RIG, "changeZoom")])),
        obj("No Bullet", rect((0.5, 0.5), (0, 140), (420, 70)), image(PANEL, radius=16), active=False,
            children=[text("Text", "NO ROUNDS LEFT", 34, fill_rect(), color=WARN)]),
    ])


def shot_banners():
    banner = lambda name, caption: obj(name, rect((0.5, 0.5), (0, -150), (520, 90)), image(PANEL, radius=18),  # noqa
                                       active=False, children=[text("Text", caption, 52, fill_rect(), color=WARN,
                                                                    edge_size=4)])
    return obj("Shot Banners", fill_rect(), children=[banner("Head Shot", "HEAD SHOT!"), banner("Body Shot", "BULLSEYE!")])


def bullet_camera(ui):
    """Follows the rifle's winning shot when the bullet camera is chosen; drawn over the rig's view."""
    return obj("Bullet Camera", comp("Camera", fieldOfView=50, depth=2, clear="Sky", nearClip=0.02),
               comp("ActionCamraControl", Partical="impact_puff", headshot=f"{ui}/Shot Banners/Head Shot",
                    bodyshot=f"{ui}/Shot Banners/Body Shot", bullets=["rifle_bullet"], flightTime=1.5, holdTime=1.5))


def rifle_bullet():
    """The round the bullet camera follows: a brass body with a copper tip, pointing along +Z."""
    # Unlit, so it shows against a night sky too.
    part = lambda name, shape, color, pos, rot, scale: obj(name, comp(  # noqa: E731
        "MeshRenderer", mesh=shape, color=color, materials=["Unlit"]), pos=pos, rot=rot, scale=scale)
    return obj("Rifle Bullet", comp("Bullet", speed=0, damage=DAMAGE), children=[
        part("Case", "cylinder smooth", "#f2c14e", (0, 0, -0.02), (90, 0, 0), (0.018, 0.05, 0.018)),
        part("Tip", "sphere", "#e07b39", (0, 0, 0.022), None, (0.018, 0.018, 0.04))])


def rifle_mode(ui):
    return obj("Rifle Mode", comp("RifleMode", rig=RIG, rifleView=f"{ui}/Rifle View", rifleControls=f"{ui}/Controls/Rifle",
                                  touchControls=f"{ui}/Controls", look="Player/Camera", playerCamera="Player/Camera",
                                  shotSound="rifle_shot"))
