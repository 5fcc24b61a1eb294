"""The ten cat skins, 160x128, facing right, each in twelve poses: a six-frame run cycle, a
jump (stretched), a landing (squashed) and four idle frames for the menu (one of them a blink).

Every skin shares one skeleton so animation frames line up; skins differ in fur colours,
a pattern, and one accessory so they can be told apart at a glance.
"""
import math
from svgkit import (OUTLINE, circle, ellipse, path, poly, polyline, group, doc, outlined,
                    bottom_shade, top_shine, smooth_d, shade, star_pts, f, pts_d)

W, H = 160, 128
GROUND_Y = 114          # paw centre line shared by both run frames so the cat does not jitter
HEAD = (112, 50, 32, 28)
BODY = (68, 76, 38, 23)
LEG_FILL, LEG_LINE = 10, 20
TAIL_FILL, TAIL_LINE = 12, 22
PINK = "#ff8fa3"

SKINS = {
    1: dict(fur="#ffa53b", light="#ffe2b8", pattern="#d96a16", ear="#ffb3b3", iris="#6bbf3a",
            kind="tabby", acc="collar"),
    2: dict(fur="#4d4766", light="#6d6689", pattern=None, ear="#c97b9a", iris="#ffd23f",
            kind="plain", acc="scarf"),
    3: dict(fur="#fbf8f3", light="#ffffff", pattern=None, ear="#ffb0c0", iris="#4cb4ff",
            kind="plain", acc="bow", shade="#c9cfe6"),
    4: dict(fur="#98a2b8", light="#d7dced", pattern="#6f7891", ear="#f2a7b5", iris="#ff9a3c",
            kind="tabby", acc="goggles"),
    5: dict(fur="#fffaf2", light="#ffffff", pattern=None, ear="#ffb0c0", iris="#6bbf3a",
            kind="calico", acc="flower", shade="#d9cdbd"),
    6: dict(fur="#f4e4c6", light="#fff6e4", pattern="#5b3d30", ear="#b58474", iris="#3aa0ff",
            kind="siamese", acc="crown"),
    7: dict(fur="#e0612a", light="#fff1e0", pattern=None, ear="#ffb09a", iris="#3cc28c",
            kind="chest", acc="headband"),
    8: dict(fur="#9a6cf2", light="#cdb6ff", pattern="#fff36b", ear="#ff9de0", iris="#5ff2e8",
            kind="space", acc="helmet"),
    9: dict(fur="#b5814f", light="#f0d2aa", pattern=None, ear="#f2a58a", iris="#ffd23f",
            kind="chest", acc="ninja"),
    10: dict(fur="#ffc928", light="#fff2a8", pattern="#ffffff", ear="#ff9f6b", iris="#3a86ff",
             kind="golden", acc="cape"),
}


def shade_of(s):
    return s.get("shade") or shade(s["fur"], -0.28)


# ---------------------------------------------------------------- poses
# Each pose: body lift, tail centreline, and four legs (hip, knee, paw); far legs first.
POSES = {
    "run1": dict(dy=-3, cape=-4, scarf=-5, tail=[(38, 70), (20, 66), (10, 52), (12, 38)],
                 far=[[(96, 86), (112, 98), (128, 106)], [(48, 84), (34, 96), (20, 102)]],
                 near=[[(90, 90), (104, 104), (118, GROUND_Y)], [(54, 90), (40, 104), (28, GROUND_Y)]],
                 mouth="smile"),
    "run2": dict(dy=2, cape=4, scarf=4, tail=[(38, 72), (22, 64), (18, 46), (26, 32)],
                 far=[[(98, 88), (104, 102), (108, GROUND_Y - 2)], [(48, 88), (42, 102), (40, GROUND_Y - 2)]],
                 near=[[(90, 92), (90, 106), (82, GROUND_Y)], [(54, 92), (62, 106), (68, GROUND_Y)]],
                 mouth="smile"),
    "jump": dict(dy=-4, cape=-8, scarf=-9, stretch=(0.94, 1.08), tail=[(38, 68), (18, 60), (12, 42), (22, 28)],
                 far=[[(98, 84), (114, 90), (122, 82)], [(50, 84), (34, 90), (26, 82)]],
                 near=[[(92, 88), (108, 96), (118, 88)], [(54, 88), (38, 96), (30, 90)]],
                 mouth="open"),
}



def lerp_pose(a, b, t, **over):
    """A pose between two others: every point and number moved the fraction t of the way."""
    def mix(x, y):
        if isinstance(x, (int, float)) and not isinstance(x, bool):
            return round(x + (y - x) * t, 2)
        if isinstance(x, tuple):
            return tuple(mix(u, v) for u, v in zip(x, y))
        if isinstance(x, list):
            return [mix(u, v) for u, v in zip(x, y)]
        return x
    out = {k: mix(a[k], b[k]) for k in a if k in b}
    out.update(over)
    return out


# The run cycle swings between the stretched-out stride (run1) and the gathered one (run2);
# the in-between frames bob the body so the cycle reads as a bounding run, not a slide.
_R1, _R2 = POSES["run1"], POSES["run2"]
POSES["run3"] = lerp_pose(_R1, _R2, 0.4, dy=-1)
POSES["run4"] = lerp_pose(_R1, _R2, 0.8, dy=1)
POSES["run5"] = lerp_pose(_R2, _R1, 0.35, dy=1)
POSES["run6"] = lerp_pose(_R2, _R1, 0.75, dy=-2)
# Frame order of the cycle: run1, run3, run4, run2, run5, run6.
RUN_CYCLE = ["run1", "run3", "run4", "run2", "run5", "run6"]

# Landing: knees bent, paws planted, the whole cat squashed onto the ground line.
POSES["land"] = dict(dy=6, cape=6, scarf=6, squash=(1.1, 0.88),
                     tail=[(38, 76), (20, 74), (8, 64), (6, 50)],
                     far=[[(98, 92), (110, 104), (108, GROUND_Y)], [(48, 92), (36, 104), (44, GROUND_Y)]],
                     near=[[(92, 94), (106, 106), (100, GROUND_Y)], [(54, 94), (42, 106), (52, GROUND_Y)]],
                     mouth="open")

# Idle (the menu): standing on four paws, breathing, the tail curling; idle3 blinks.
_STAND = dict(far=[[(98, 90), (102, 102), (104, GROUND_Y)], [(48, 90), (46, 102), (46, GROUND_Y)]],
              near=[[(90, 92), (92, 104), (92, GROUND_Y)], [(56, 92), (56, 104), (58, GROUND_Y)]],
              mouth="smile", cape=0, scarf=0)
POSES["idle1"] = dict(_STAND, dy=2, tail=[(38, 72), (22, 66), (16, 50), (24, 36)])
POSES["idle2"] = dict(_STAND, dy=1, tail=[(38, 72), (20, 68), (10, 54), (12, 40)])
POSES["idle3"] = dict(_STAND, dy=2, tail=[(38, 72), (22, 64), (20, 48), (30, 36)], blink=True)
POSES["idle4"] = dict(_STAND, dy=3, tail=[(38, 72), (24, 66), (22, 50), (32, 40)])

def limb(points, color, fill_w=LEG_FILL, line_w=LEG_LINE, tip=None):
    out = [polyline(points, stroke=OUTLINE, stroke_width=line_w, stroke_linecap="round",
                    stroke_linejoin="round"),
           polyline(points, stroke=color, stroke_width=fill_w, stroke_linecap="round",
                    stroke_linejoin="round")]
    if tip:  # coloured paw (siamese points)
        out.append(polyline(points[-2:], stroke=tip, stroke_width=fill_w, stroke_linecap="round"))
    return out


def ellipse_band(cx, cy, rx, ry, y1, y2, steps=10):
    """Horizontal strip of an ellipse between y1 and y2, so marks hug the outline without clipping."""
    def half(y):
        t = max(0.0, 1 - ((y - cy) / ry) ** 2)
        return rx * math.sqrt(t) - 0.5
    ys = [y1 + (y2 - y1) * i / steps for i in range(steps + 1)]
    pts = [(cx + half(y), y) for y in ys] + [(cx - half(y), y) for y in reversed(ys)]
    return pts_d(pts)


# ---------------------------------------------------------------- parts
def tail_part(s, pose):
    d = smooth_d(pose["tail"], close=False)
    out = [path(d, fill="none", stroke=OUTLINE, stroke_width=TAIL_LINE, stroke_linecap="round"),
           path(d, fill="none", stroke=s["fur"], stroke_width=TAIL_FILL, stroke_linecap="round")]
    if s["kind"] in ("tabby",):
        out.append(path(d, fill="none", stroke=s["pattern"], stroke_width=TAIL_FILL,
                        stroke_dasharray="5 9", stroke_dashoffset="-8"))
    if s["kind"] == "siamese":
        tip = pose["tail"][-2:]
        out.append(path(smooth_d(tip, close=False), fill="none", stroke=s["pattern"],
                        stroke_width=TAIL_FILL, stroke_linecap="round"))
    if s["kind"] == "calico":
        out.append(path(d, fill="none", stroke="#f29a3a", stroke_width=TAIL_FILL,
                        stroke_dasharray="10 30", stroke_dashoffset="-14"))
    return out


def body_part(s):
    cx, cy, rx, ry = BODY
    out = [ellipse(cx, cy, rx, ry, **outlined(s["fur"]))]
    k = s["kind"]
    if k == "tabby":
        for x in (50, 63, 76):
            out.append(path(f"M{x},{cy - ry + 3} q-3,8 -1,15", fill="none", stroke=s["pattern"],
                            stroke_width=5, stroke_linecap="round"))
    elif k == "calico":
        out.append(ellipse(54, 70, 12, 9, fill="#3d3447"))
        out.append(ellipse(80, 66, 11, 8, fill="#f29a3a"))
        out.append(ellipse(44, 84, 6, 5, fill="#f29a3a"))
    elif k == "space":
        for (x, y, r) in ((48, 70, 5), (66, 64, 3.5), (80, 76, 4.5), (58, 84, 3)):
            out.append(poly(star_pts(x, y, r, r * 0.42, 4, -90), fill=s["pattern"]))
    elif k == "golden":
        out.append(poly(star_pts(52, 68, 6, 2, 4, -90), fill="#ffffff", fill_opacity=0.85))
    out.append(ellipse(cx + 10, cy + 10, rx * 0.6, ry * 0.42, fill=s["light"]))
    out.append(bottom_shade(cx, cy, rx, ry, 0.3, shade_of(s), 0.55))
    out.append(top_shine(cx - 4, cy - 2, rx * 0.8, ry * 0.8, 0.4, 0.3))
    return out


def ear(points, fur, inner, line=True):
    a, b, c = points
    d = smooth_d([a, b, c], k=0.15)
    out = [path(d, **outlined(fur))] if line else [path(d, fill=fur)]
    mid = ((a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3 + 3)
    shrink = [(mid[0] + (p[0] - mid[0]) * 0.55, mid[1] + (p[1] - mid[1]) * 0.55) for p in points]
    out.append(path(smooth_d(shrink, k=0.15), fill=inner))
    return out


EAR_L = [(86, 40), (90, 8), (110, 26)]
EAR_R = [(116, 24), (138, 8), (140, 40)]


def ears_part(s):
    k = s["kind"]
    if k == "space":
        lo = lambda pts: [(x, y + (6 if i == 1 else 2)) for i, (x, y) in enumerate(pts)]
        return ear(lo(EAR_L), s["fur"], s["ear"]) + ear(lo(EAR_R), s["fur"], s["ear"])
    fl = s["fur"]
    fr = s["fur"]
    if k == "calico":
        fl, fr = "#f29a3a", "#3d3447"
    if k == "siamese":
        fl = fr = s["pattern"]
    return ear(EAR_L, fl, s["ear"]) + ear(EAR_R, fr, s["ear"])


def eye(cx, cy, rx, ry, iris):
    return [ellipse(cx, cy, rx, ry, fill=OUTLINE),
            ellipse(cx, cy + ry * 0.28, rx * 0.72, ry * 0.55, fill=iris),
            circle(cx + rx * 0.22, cy - ry * 0.38, rx * 0.48, fill="#ffffff"),
            circle(cx - rx * 0.35, cy + ry * 0.45, rx * 0.2, fill="#ffffff")]


def closed_eye(cx, cy, rx):
    return [path(f"M{cx - rx},{cy + 1} Q{cx},{cy + 6} {cx + rx},{cy + 1}", fill="none", stroke=OUTLINE,
                 stroke_width=3, stroke_linecap="round")]


def head_part(s, mouth, blink=False):
    cx, cy, rx, ry = HEAD
    k = s["kind"]
    out = [ellipse(cx, cy, rx, ry, **outlined(s["fur"]))]
    if k == "tabby":
        for x, tilt in ((104, -1), (112, 0), (120, 1)):
            out.append(path(f"M{x},{cy - ry + 3} l{tilt},9", fill="none", stroke=s["pattern"],
                            stroke_width=4.5, stroke_linecap="round"))
        out.append(path(f"M{cx - rx + 4},{cy + 2} l7,1 M{cx - rx + 5},{cy + 9} l6,-1", fill="none",
                        stroke=s["pattern"], stroke_width=4, stroke_linecap="round"))
    elif k == "calico":
        out.append(path(ellipse_band(cx, cy, rx, ry, cy - ry, cy - 8), fill="#f29a3a"))
        out.append(ellipse(cx, cy - 2, 7, 14, fill=s["fur"]))
    elif k == "siamese":
        out.append(ellipse(cx + 10, cy + 8, 17, 14, fill=s["pattern"], fill_opacity=0.9))
    if k in ("chest", "siamese", "golden", "tabby", "space"):
        out.append(ellipse(cx + 14, cy + 14, 15, 10, fill=s["light"]))
    out.append(bottom_shade(cx, cy, rx, ry, 0.28, shade_of(s), 0.5))
    out.append(top_shine(cx - 3, cy - 3, rx * 0.85, ry * 0.8, 0.35, 0.35))
    return out + face_part(s, mouth, blink)


def face_part(s, mouth, blink=False):
    cx, cy = HEAD[0], HEAD[1]
    out = []
    if s["acc"] == "ninja":
        out.append(path(ellipse_band(*HEAD, cy - 14, cy + 5), fill="#2fb36a"))
        out.append(path(ellipse_band(*HEAD, cy - 14, cy - 10), fill="#5fd98f"))
    if blink:
        out += closed_eye(cx - 8, cy - 2, 6.5) + closed_eye(cx + 15, cy - 2, 6)
    else:
        out += eye(cx - 8, cy - 2, 6.5, 8.5, s["iris"]) + eye(cx + 15, cy - 2, 6, 8, s["iris"])
    out.append(ellipse(cx - 18, cy + 10, 6, 3.5, fill=PINK, fill_opacity=0.55))
    nx, ny = cx + 25, cy + 9
    out.append(path(f"M{nx - 4},{ny - 2} L{nx + 4},{ny - 2} L{nx},{ny + 3} Z", fill=PINK,
                    stroke=OUTLINE, stroke_width=2, stroke_linejoin="round"))
    if mouth == "open":
        out.append(path(f"M{nx - 9},{ny + 5} Q{nx - 2},{ny + 17} {nx + 4},{ny + 5} Z",
                        fill=OUTLINE, stroke=OUTLINE, stroke_width=2, stroke_linejoin="round"))
        out.append(ellipse(nx - 3, ny + 10, 3.5, 2.2, fill=PINK))
    else:
        out.append(path(f"M{nx},{ny + 3} q-1,5 -6,4 M{nx},{ny + 3} q1,5 5,3", fill="none",
                        stroke=OUTLINE, stroke_width=2.5, stroke_linecap="round"))
    return out


# ---------------------------------------------------------------- accessories
def acc_behind(s, pose):
    if s["acc"] == "cape":
        wave = pose.get("cape", 0)
        d = (f"M100,58 C84,44 56,36 22,{38 + wave} C30,48 26,56 16,{64 + wave} "
             f"C28,70 30,76 24,{86 + wave} C52,80 76,76 98,72 Z")
        return [path(d, **outlined("#e63946")),
                path(f"M92,56 C74,48 52,46 34,{46 + wave}", fill="none", stroke="#ff7a85",
                     stroke_width=4, stroke_linecap="round"),
                circle(98, 64, 5, **outlined("#ffd23f", 3))]
    return []


def acc_neck(s, pose):
    a = s["acc"]
    if a == "scarf":
        w = pose.get("scarf", 0)
        tail = (f"M100,70 C88,60 70,{48 + w} 50,{44 + w} L58,{54 + w} L48,{60 + w} "
                f"C66,{66 + w} 84,74 98,78 Z")
        return [path(tail, **outlined("#e63946")),
                path("M88,70 Q106,84 128,74", fill="none", stroke=OUTLINE, stroke_width=17,
                     stroke_linecap="round"),
                path("M88,70 Q106,84 128,74", fill="none", stroke="#e63946", stroke_width=9,
                     stroke_linecap="round"),
                path("M94,73 Q106,80 120,76", fill="none", stroke="#ff8a94", stroke_width=2.5,
                     stroke_linecap="round")]
    if a == "collar":
        return [path("M92,72 Q108,84 128,76", fill="none", stroke=OUTLINE, stroke_width=13,
                     stroke_linecap="round"),
                path("M92,72 Q108,84 128,76", fill="none", stroke="#3a86ff", stroke_width=6,
                     stroke_linecap="round"),
                circle(110, 84, 6, **outlined("#ffd23f", 3)),
                path("M106,85 h8", stroke=OUTLINE, stroke_width=2)]
    if a == "helmet":
        return [path("M84,72 Q112,90 140,72", fill="none", stroke=OUTLINE, stroke_width=15,
                     stroke_linecap="round"),
                path("M84,72 Q112,90 140,72", fill="none", stroke="#c0c8e0", stroke_width=8,
                     stroke_linecap="round"),
                circle(112, 80, 3, fill="#ff5a5f")]
    return []


def acc_head(s):
    a = s["acc"]
    cx, cy, rx, ry = HEAD
    if a == "bow":
        bx, by = 128, 20
        return [path(f"M{bx},{by} L{bx - 15},{by - 10} L{bx - 15},{by + 10} Z", **outlined("#3a86ff", 4)),
                path(f"M{bx},{by} L{bx + 15},{by - 10} L{bx + 15},{by + 10} Z", **outlined("#3a86ff", 4)),
                path(f"M{bx - 12},{by - 5} L{bx - 4},{by}", stroke="#8cc4ff", stroke_width=3,
                     stroke_linecap="round"),
                circle(bx, by, 5.5, **outlined("#5aa2ff", 4))]
    if a == "goggles":
        return [path(ellipse_band(cx, cy, rx, ry, cy - ry + 3, cy - ry + 10), fill="#5a4632"),
                circle(102, 28, 9, **outlined("#c8cbd6", 4)), circle(102, 28, 5, fill="#63d2ff"),
                circle(122, 27, 9, **outlined("#c8cbd6", 4)), circle(122, 27, 5, fill="#63d2ff"),
                circle(100, 26, 2, fill="#ffffff"), circle(120, 25, 2, fill="#ffffff")]
    if a == "flower":
        fx, fy = 92, 28
        petals = [circle(fx + 7 * math.cos(math.radians(a_)), fy + 7 * math.sin(math.radians(a_)), 5.5,
                         **outlined("#ff6fa8", 3)) for a_ in range(-90, 270, 72)]
        return petals + [circle(fx, fy, 4.5, **outlined("#ffd23f", 3))]
    if a == "crown":
        pts = [(96, 26), (98, 6), (106, 15), (113, 0), (120, 15), (128, 6), (130, 26)]
        return [path(pts_d(pts), **outlined("#ffd23f", 4)),
                path("M98,22 L128,22", stroke="#e59a00", stroke_width=4),
                circle(113, 14, 3.2, fill="#ff4f7b"), circle(113, 0, 2.5, **outlined("#fff3a0", 2)),
                circle(98, 6, 2.2, **outlined("#fff3a0", 2)), circle(128, 6, 2.2, **outlined("#fff3a0", 2))]
    if a == "headband":
        return [path("M84,30 C74,26 66,20 58,22 L62,30 L56,36 C66,38 76,36 84,36 Z", **outlined("#e63946", 4)),
                path(ellipse_band(cx, cy, rx, ry, cy - ry + 6, cy - ry + 14), fill="#e63946"),
                path(f"M{cx - 22},{cy - ry + 9} L{cx + 22},{cy - ry + 9}", stroke="#ffffff",
                     stroke_width=2.5, stroke_linecap="round")]
    if a == "ninja":
        return [path("M82,44 C72,40 64,34 54,36 L60,44 L52,50 C64,52 74,50 82,50 Z", **outlined("#2fb36a", 4))]
    return []


def helmet_dome():
    return [circle(112, 50, 40, fill="#bfe9ff", fill_opacity=0.22, stroke=OUTLINE, stroke_width=4),
            path("M82,34 A35,35 0 0,1 104,15", fill="none", stroke="#ffffff", stroke_width=5,
                 stroke_linecap="round", stroke_opacity=0.8),
            circle(142, 32, 3, fill="#ffffff", fill_opacity=0.8)]


def cat_svg(n, pose_name):
    s = SKINS[n]
    pose = POSES[pose_name]
    dy = pose["dy"]
    far_c = shade_of(s) if s["kind"] not in ("calico", "plain") or n == 2 else shade(s["fur"], -0.12)
    tip = s["pattern"] if s["kind"] == "siamese" else None
    if n == 2:
        far_c = shade(s["fur"], -0.25)

    def lifted(leg):
        return [(leg[0][0], leg[0][1] + dy)] + leg[1:]

    parts = []
    for leg in pose["far"]:
        parts += limb(lifted(leg), far_c, tip=shade(tip, -0.2) if tip else None)
    upper = acc_behind(s, pose) + tail_part(s, pose) + body_part(s)
    parts.append(group(upper, transform=f"translate(0,{dy})"))
    for leg in pose["near"]:
        parts += limb(lifted(leg), s["fur"], tip=tip)
    top = acc_neck(s, pose) + ears_part(s) + head_part(s, pose["mouth"], pose.get("blink", False)) + acc_head(s)
    if s["acc"] == "helmet":
        top += helmet_dome()
    parts.append(group(top, transform=f"translate(0,{dy})"))
    # Squash and stretch are drawn into the picture, so the game shows them at no extra cost.
    if "squash" in pose:
        sx, sy = pose["squash"]
        parts = [group(parts, transform=f"translate(80,{GROUND_Y}) scale({sx},{sy}) translate(-80,{-GROUND_Y})")]
    if "stretch" in pose:
        sx, sy = pose["stretch"]
        parts = [group(parts, transform=f"translate(80,64) scale({sx},{sy}) translate(-80,-64)")]
    return doc(W, H, parts)


def all_cats():
    out = {}
    for n in SKINS:
        for pose in POSES:
            out[f"cat{n}_{pose}"] = cat_svg(n, pose)
    return out
