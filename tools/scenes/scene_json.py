"""The scene file format as the generators write it: objects, components, calls, interface pieces,
stable JSON text and a check of the object paths a file names."""

import json
import math
import os

# --- Palette (art.md) ---
ACCENT = "#f08a24"
SLATE = "#4a5568"
PANEL = "#10141bc8"      # dark translucent panels
PANEL_SOLID = "#10141b"  # the loading panels' colour without see-through
LOADING = PANEL_SOLID + "f7"  # nearly opaque; the loading rings cut their holes in this colour
DIALOG = "#161b24f2"     # dialogs over busy screens
DIM = "#000000b0"        # behind dialogs
TEXT = "#ffffff"
WARN = "#ffd23f"         # lock messages
TRACK = "#00000090"
GUN_TILE = ACCENT
BOW_TILE = "#2f9e6e"


# --- Numbers and output ---


def assets_dir(folder):
    """A folder of the repository's assets/, or of TR_ASSETS_OUT when set (the content check writes there)."""
    repo_assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    return os.path.normpath(os.path.join(os.environ.get("TR_ASSETS_OUT") or repo_assets, folder))


def num(x):
    """Rounds so the files stay stable and short: 0.5, 3, -12.25."""
    r = round(float(x), 4)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def vec(v):
    return [num(x) for x in v]


WIDTH = 120


def flat(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def fill_lines(pieces, indent):
    """Joins pieces with commas, as many to a line as fit."""
    lines, line = [], ""
    for piece in pieces:
        if line and indent + len(line) + len(piece) + 2 > WIDTH:
            lines.append(line)
            line = ""
        line = piece if not line else line + ", " + piece
    lines.append(line)
    return (",\n" + " " * indent).join(lines)


def dump(value, indent=0):
    """Small things on one line; big ones broken up, plain values filled line by line."""
    text_ = flat(value)
    if indent + len(text_) <= WIDTH or not isinstance(value, (list, dict)) or not value:
        return text_
    inner = indent + 1
    if isinstance(value, list):
        if all(not isinstance(v, (list, dict)) for v in value):
            body = fill_lines([flat(v) for v in value], inner)
        else:
            body = (",\n" + " " * inner).join(dump(v, inner) for v in value)
        return "[\n" + " " * inner + body + "\n" + " " * indent + "]"
    pieces = []
    for k, v in value.items():
        key = flat(k) + ": "
        pieces.append(key + dump(v, inner))
    if all("\n" not in p for p in pieces):
        body = fill_lines(pieces, inner)
    else:
        body = (",\n" + " " * inner).join(pieces)
    return "{\n" + " " * inner + body + "\n" + " " * indent + "}"


def dump_object(o, indent=0):
    """One scene object per line where it fits, else its components below it; children nested."""
    pad = " " * (indent + 1)
    line = "{" + ", ".join(flat(k) + ": " + flat(v) for k, v in o.items() if k not in ("components", "children"))
    comps, kids = o.get("components"), o.get("children")
    if comps:
        joined = ', "components": ' + flat(comps)
        if indent + len(line) + len(joined) + 1 <= WIDTH:
            line += joined
        else:
            line += ', "components": [\n' + ",\n".join(pad + "  " + dump(c, indent + 3) for c in comps) + "]"
    if kids:
        line += ', "children": [\n' + ",\n".join(pad + dump_object(k, indent + 1) for k in kids) + "]"
    return line + "}"


def dump_scene(objects):
    return '{"objects": [\n' + ",\n".join(" " + dump_object(o, 1) for o in objects) + "\n]}\n"


# --- Objects and components ---


def obj(name, *components, children=(), active=True, pos=None, rot=None, scale=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = vec(pos)
    if rot is not None and any(num(r) for r in rot):
        o["rotation"] = vec(rot)
    if scale is not None:
        o["scale"] = vec(scale)
    if components:
        o["components"] = [c for c in components if c]
    kids = [c for c in children if c]
    if kids:
        o["children"] = kids
    return o


def comp(kind, /, **fields):
    c = {"type": kind}
    for k, v in fields.items():
        if v is None:
            continue
        c[k] = num(v) if isinstance(v, float) else v
    return c


def call(target, method, arg=None, component=None):
    c = {"target": target}
    if component:
        c["component"] = component
    c["method"] = method
    if arg is not None:
        c["arg"] = arg
    return c


def show(path, shown=True):
    return call(path, "SetActive", shown, component="SceneObject")


# --- Interface pieces ---


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A rect at one anchor point; the pivot defaults to the anchor, so `pos` is a margin from it."""
    pivot = anchor if pivot is None else pivot
    return comp("UiRect", anchorMin=vec(anchor), anchorMax=vec(anchor_max or anchor), pivot=vec(pivot),
                anchoredPosition=vec(pos), sizeDelta=vec(size))


def fill_rect(left=0, top=0, right=0, bottom=0):
    """Stretched over the parent with margins."""
    return comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=vec(((left - right) / 2, (top - bottom) / 2)),
                sizeDelta=vec((-(left + right), -(top + bottom))))


def strip_rect(edge, height):
    """A full-width band along the top (edge 0) or bottom (edge 1) of the parent."""
    return comp("UiRect", anchorMin=[0, edge], anchorMax=[1, edge], pivot=[0.5, edge], anchoredPosition=[0, 0],
                sizeDelta=[0, num(height)])


def image(color, radius=None, raycast=None, fill=None, shape=None):
    return comp("Image", color=color, cornerRadius=radius, fill=fill, fillShape=shape,
                raycastTarget=raycast)


def label(text, size, color=TEXT, align=None, edge="Outline", wrap=None, bold=None, edge_size=None):
    return comp("Label", text=text, fontSize=size, color=color, alignment=align, bold=bold, wrap=wrap,
                edge=edge, edgeSize=edge_size)


def text(name, content, size, rect_c, active=True, **kw):
    return obj(name, rect_c, label(content, size, **kw), active=active)


def chevron(pointing, size, color=TEXT):
    """An arrow head from two rounded bars, pointing "left" or "right"."""
    a, b, t = size * 0.16, size * 0.28, size * 0.14
    length = math.hypot(2 * a, b) + t * 0.6
    angle = math.degrees(math.atan2(b, 2 * a))
    sign = 1 if pointing == "right" else -1
    bars = []
    for name, dy, turn in (("Upper", -b / 2, -angle), ("Lower", b / 2, angle)):
        bars.append(obj(name, rect(pos=(0, dy), size=(length, t)), image(color, radius=t / 2, raycast=False),
                        rot=(0, 0, turn * sign)))
    return obj("Arrow", rect(size=(size, size)), children=bars)


def plain_button(name, caption, rect_c, calls, color=ACCENT, size=34, interactable=None, children=(), active=True):
    return obj(name, rect_c, image(color, radius=14), comp("Button", interactable=interactable, onClick=calls),
               children=[text("Text", caption, size, fill_rect(10, 4, 10, 4))] + list(children), active=active)


def key_default(button):
    """Marks a button as where the key highlight starts while its screen shows."""
    next(c for c in button["components"] if c["type"] == "Button")["keyDefault"] = True
    return button


def no_key_focus(button):
    """Keeps the key highlight off a button whose work a key of its own already does."""
    next(c for c in button["components"] if c["type"] == "Button")["keyFocus"] = False
    return button


def arrow_button(name, pointing, rect_c, calls, color=ACCENT, active=True):
    return obj(name, rect_c, image(color, radius=16), comp("Button", onClick=calls),
               children=[chevron(pointing, 80)], active=active)


def dim_backdrop():
    # Takes the pointer too, so nothing behind a dialog can be pressed.
    return obj("Dim", fill_rect(), image(DIM, radius=0))


def slider(name, rect_c, minimum, maximum, value, calls=None, whole=None, interactable=None, fill_color=None):
    return obj(name, rect_c, comp("Slider", minimum=minimum, maximum=maximum, wholeNumbers=whole, value=value,
                                  interactable=interactable, lockedTint="#ffffff" if interactable is False else None,
                                  fillColor=fill_color, trackColor="#ffffff30", onValueChanged=calls))


# Every screen is laid out for 1280x720 and the canvas keeps all of that on any window shape.
FIT = {"fitReference": True}


def canvas(*children):
    # TextSize grows every label by the player's text size, as far as each still fits.
    return obj("Canvas", comp("Canvas", **FIT), comp("TextSize"), children=children)


def count_meshes(objects):
    n = 0
    for o in objects:
        n += sum(1 for c in o.get("components", []) if c["type"] == "MeshRenderer")
        n += count_meshes(o.get("children", []))
    return n


# --- Checks ---


def paths(objects, prefix=""):
    out = set()
    for o in objects:
        p = prefix + o["name"]
        out.add(p)
        out |= paths(o.get("children", []), p + "/")
    return out


REF_FIELDS = {
    "SplashScreen": ["consent"],
    "MainMenuPE": ["transition", "dialogexit", "play", "feedback", "exitbt", "GunPanel", "BowPanel", "QSlider",
                   "soundSlider", "Sound", "myslider"],
    "GunSelection": ["GOList", "Specs", "nextbtn", "textselect"],
    "BowSelection": ["GOList", "Specs", "nextbtn", "textselect"],
    "weapontoggler": ["icons"],
    "weapontoggler1": ["icons"],
    "BackKey": ["buttons"],
    "ShotTrail": ["distanceText", "replayButtons"],
    "KTMission1": ["levelsContent", "leftbutton", "Rightbutton", "loading", "back", "button_back", "loadingSlider",
                   "LoadingText", "LoadingCircle", "LoadingCircle1", "LoadingCircle2"],
}
REF_FIELDS["KTMission1"].append("practiceToggle")
REF_FIELDS["KTMission2"] = REF_FIELDS["KTMission1"]
REF_FIELDS["ComfortPanel"] = ["lookSlider", "lookValue", "invertToggle", "leftHandToggle", "shotToggle", "hitToggle",
                              "textSlider", "textValue", "codeText", "entryText", "message", "confirm"]
REF_FIELDS["LeftHandLayout"] = ["mirrored"]


def check(name, objects):
    """Catches a mistyped path here rather than at the game's load."""
    known = paths(objects)
    problems = []

    def walk(os_, prefix=""):
        for o in os_:
            where = prefix + o["name"]
            for c in o.get("components", []):
                refs = []
                for f in REF_FIELDS.get(c["type"], []):
                    v = c.get(f)
                    refs += v if isinstance(v, list) else [v] if v else []
                for f in ("onClick", "onValueChanged"):
                    refs += [x["target"] for x in c.get(f, [])]
                problems.extend(f"{where}: {c['type']} names \"{r}\", which is not in the file"
                                for r in refs if r not in known)
            walk(o.get("children", []), where + "/")
    walk(objects)
    meshes = count_meshes(objects)
    if meshes > 150:
        problems.append(f"{meshes} mesh objects")
    if problems:
        sys.exit(f"{name}:\n  " + "\n  ".join(problems))
