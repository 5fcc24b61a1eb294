"""128x128 icons: one bold glyph each, thick outline, readable at 48 px on any button colour."""
import math
from svgkit import (OUTLINE, circle, ellipse, rect, path, poly, line, group, doc, outlined, smooth_d,
                    star_pts, round_star_d, ring_d, lin_grad, shade, f, pts_d, arc_pt)
import ui
import world

SW = 6
YEL, ORA, RED, GRN, BLU, PUR, WHT = "#ffc928", "#ff9a3c", "#ef476f", "#5cc84a", "#3a9bff", "#a66cff", "#ffffff"


def o(fill, sw=SW):
    return outlined(fill, sw)


def shine(d, op=0.6, w=7):
    return path(d, fill="none", stroke="#ffffff", stroke_width=w, stroke_linecap="round", stroke_opacity=op)


def scaled(parts, s, tx, ty):
    return group(parts, transform=f"translate({tx},{ty}) scale({s})")


def inner_of(svg_text):
    """Reuse another sprite's drawing (its defs are kept) inside an icon."""
    start = svg_text.index(">") + 1
    return svg_text[start:svg_text.rindex("</svg>")]


def heart_d(cx, cy, s):
    return (f"M{cx},{f(cy + 40 * s)} C{f(cx - 60 * s)},{f(cy + 2 * s)} {f(cx - 48 * s)},{f(cy - 46 * s)} "
            f"{cx},{f(cy - 22 * s)} C{f(cx + 48 * s)},{f(cy - 46 * s)} {f(cx + 60 * s)},{f(cy + 2 * s)} {cx},{f(cy + 40 * s)} Z")


def gear_pts(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth):
        a = i * 360 / teeth
        for da, r in ((-9, r_in), (-5, r_out), (5, r_out), (9, r_in)):
            pts.append(arc_pt(cx, cy, r, a + da))
    return pts


def arrow_up(cx, top, fill):
    d = f"M{cx},{top} L{cx + 40},{top + 44} H{cx + 18} V{top + 92} H{cx - 18} V{top + 44} H{cx - 40} Z"
    return [path(d, **o(fill)), shine(f"M{cx - 8},{top + 56} V{top + 82}", 0.5, 6)]


def speaker():
    return [path("M14,48 H36 L64,22 V106 L36,80 H14 Z", **o("#e8ecf5")),
            shine("M56,38 V62", 0.8, 5)]


ICONS = {}


def icon(name):
    def deco(fn):
        ICONS[name] = fn
        return fn
    return deco


@icon("icon_coin")
def _():
    return [scaled([inner_of(world.coin())], 1.8, 6.4, 6.4)]


@icon("icon_diamond")
def _():
    return [scaled([inner_of(world.diamond())], 1.8, 6.4, 8)]


@icon("icon_energy")
def _():
    return [path("M74,6 L26,72 H58 L46,122 L102,50 H68 Z", **o(YEL))]


@icon("icon_heart")
def _():
    return [path(heart_d(64, 64, 1.15), **o(RED)), shine("M30,50 C30,38 40,32 48,34", 0.7, 8)]


@icon("icon_ticket")
def _():
    d = ("M14,36 H114 V54 A10,10 0 0,0 114,74 V92 H14 V74 A10,10 0 0,0 14,54 Z")
    return [group([path(d, **o(ORA)), line(84, 40, 84, 88, stroke=OUTLINE, stroke_width=4,
                                           stroke_dasharray="6 6"),
                   poly(star_pts(48, 64, 16, 7), fill="#fff3a8", stroke=OUTLINE, stroke_width=3,
                        stroke_linejoin="round")], transform="rotate(-14 64 64)")]


@icon("icon_box")
def _():
    return [scaled([inner_of(ui.lucky_box())], 0.66, 1, 6)]


@icon("icon_pause")
def _():
    return [rect(26, 16, 28, 96, 10, **o(WHT)), rect(74, 16, 28, 96, 10, **o(WHT))]


@icon("icon_play")
def _():
    return [path(smooth_d([(30, 14), (112, 64), (30, 114)], k=0.12), **o(WHT))]


@icon("icon_home")
def _():
    return [path("M64,10 L120,60 H104 V116 H24 V60 H8 Z", **o(ORA)),
            rect(50, 76, 28, 40, 6, **o("#8a4f22", 5)),
            rect(86, 22, 14, 26, 3, **o(RED, 5))]


@icon("icon_retry")
def _():
    p0, p1 = arc_pt(64, 68, 40, -60), arc_pt(64, 68, 40, 210)
    d = f"M{f(p0[0])},{f(p0[1])} A40,40 0 1,1 {f(p1[0])},{f(p1[1])}"
    a = math.radians(210)
    t, n = (-math.sin(a), math.cos(a)), (math.cos(a), math.sin(a))
    head = [(p1[0] + t[0] * 26, p1[1] + t[1] * 26), (p1[0] + n[0] * 22, p1[1] + n[1] * 22),
            (p1[0] - n[0] * 22, p1[1] - n[1] * 22)]
    return [path(d, fill="none", stroke=OUTLINE, stroke_width=30, stroke_linecap="round"),
            path(d, fill="none", stroke=GRN, stroke_width=18, stroke_linecap="round"),
            path(pts_d(head), **o(GRN))]


@icon("icon_sound_on")
def _():
    waves = []
    for r in (22, 40):
        a, b = arc_pt(64, 64, r, -45), arc_pt(64, 64, r, 45)
        d = f"M{f(a[0] + 10)},{f(a[1])} A{r},{r} 0 0,1 {f(b[0] + 10)},{f(b[1])}"
        waves += [path(d, fill="none", stroke=OUTLINE, stroke_width=18, stroke_linecap="round"),
                  path(d, fill="none", stroke=WHT, stroke_width=8, stroke_linecap="round")]
    return speaker() + waves


@icon("icon_sound_off")
def _():
    x = "M80,46 L114,80 M114,46 L80,80"
    return speaker() + [path(x, stroke=OUTLINE, stroke_width=22, stroke_linecap="round"),
                        path(x, stroke=RED, stroke_width=11, stroke_linecap="round")]


def shield_d(cx, top, s):
    return (f"M{cx},{top} C{f(cx + 28 * s)},{f(top + 12 * s)} {f(cx + 44 * s)},{f(top + 12 * s)} {f(cx + 48 * s)},{f(top + 12 * s)} "
            f"C{f(cx + 50 * s)},{f(top + 64 * s)} {f(cx + 30 * s)},{f(top + 92 * s)} {cx},{f(top + 108 * s)} "
            f"C{f(cx - 30 * s)},{f(top + 92 * s)} {f(cx - 50 * s)},{f(top + 64 * s)} {f(cx - 48 * s)},{f(top + 12 * s)} "
            f"C{f(cx - 44 * s)},{f(top + 12 * s)} {f(cx - 28 * s)},{f(top + 12 * s)} {cx},{top} Z")


@icon("icon_shield")
def _():
    return [path(shield_d(64, 10, 1.0), **o(BLU)), path(shield_d(64, 26, 0.66), fill="#7cc4ff"),
            poly(star_pts(64, 60, 18, 8), fill=WHT, stroke=OUTLINE, stroke_width=3, stroke_linejoin="round")]


@icon("icon_gun")
def _():
    return [scaled([inner_of(world.gun())], 1.3, 2, 22)]


@icon("icon_magnet")
def _():
    return [group(world.magnet_shape(0, 0, 2.7), transform="translate(64,52) rotate(0)"),
            shine("M34,52 C34,36 44,26 56,22", 0.5, 7)]


@icon("icon_support")
def _():
    m = inner_of(world.missile())
    bare = m[m.index("</defs>") + len("</defs>"):]  # gradient declared once, shared by the copies
    return [group([m if i == 0 else bare], transform=f"translate({x},{y}) rotate(-28) scale(0.74)")
            for i, (x, y) in enumerate(((22, 40), (-2, 72), (34, 104)))]


@icon("icon_jump")
def _():
    return arrow_up(64, 14, GRN)


@icon("icon_close")
def _():
    x = "M30,30 L98,98 M98,30 L30,98"
    return [path(x, stroke=OUTLINE, stroke_width=34, stroke_linecap="round"),
            path(x, stroke=RED, stroke_width=20, stroke_linecap="round")]


@icon("icon_settings")
def _():
    return [path(pts_d(gear_pts(64, 64, 56, 42, 8)), **o("#c8cbd6")),
            circle(64, 64, 30, fill="#a4a9bd"),
            circle(64, 64, 16, **o("#5b5670", 5))]


@icon("icon_shop")
def _():
    return [path("M6,22 H26 L40,84 H104", fill="none", stroke=OUTLINE, stroke_width=18,
                 stroke_linecap="round", stroke_linejoin="round"),
            path("M6,22 H26 L40,84 H104", fill="none", stroke="#c8cbd6", stroke_width=8,
                 stroke_linecap="round", stroke_linejoin="round"),
            path("M30,34 H118 L106,72 H38 Z", **o(ORA)),
            path("M56,40 V66 M78,40 V66", stroke=OUTLINE, stroke_width=4, stroke_linecap="round"),
            circle(48, 104, 11, **o("#5b5670")), circle(96, 104, 11, **o("#5b5670"))]


@icon("icon_inventory")
def _():
    return [path("M46,28 C46,6 82,6 82,28", fill="none", stroke=OUTLINE, stroke_width=16, stroke_linecap="round"),
            path("M46,28 C46,6 82,6 82,28", fill="none", stroke="#b06d33", stroke_width=7, stroke_linecap="round"),
            rect(20, 26, 88, 94, 26, **o("#e0883a")),
            rect(34, 70, 60, 38, 10, **o("#c46a25", 5)),
            path("M34,84 H94", stroke=OUTLINE, stroke_width=4),
            circle(64, 84, 5, **o(YEL, 3)), shine("M32,44 V60", 0.5, 6)]


@icon("icon_skins")
def _():
    return ui.cat_head(64, 72, 46)


@icon("icon_quest")
def _():
    return [rect(26, 18, 76, 92, 6, **o("#fff1cf")),
            path("M36,42 H92 M36,58 H92 M36,74 H76", stroke="#c9a16a", stroke_width=6, stroke_linecap="round"),
            rect(16, 8, 96, 20, 10, **o("#e0b070")), rect(16, 100, 96, 20, 10, **o("#e0b070")),
            circle(88, 88, 12, **o(RED, 4))]


@icon("icon_spin")
def _():
    cols = [RED, YEL, BLU, GRN, ORA, PUR]
    parts = [circle(64, 62, 54, **o("#fff1cf"))]
    for i, c in enumerate(cols):
        a, b = arc_pt(64, 62, 46, i * 60 - 90), arc_pt(64, 62, 46, i * 60 - 30)
        parts.append(path(f"M64,62 L{f(a[0])},{f(a[1])} A46,46 0 0,1 {f(b[0])},{f(b[1])} Z", fill=c,
                          stroke=OUTLINE, stroke_width=3, stroke_linejoin="round"))
    return parts + [circle(64, 62, 10, **o(WHT, 4)), path("M54,2 H74 L64,20 Z", **o(RED, 4))]


@icon("icon_lucky")
def _():
    leaves = []
    for a in (0, 90, 180, 270):
        leaves.append(group([path(heart_d(0, 0, 0.62), **o(GRN, 5))],
                            transform=f"translate(64,56) rotate({a}) translate(0,-24) rotate(180)"))
    return [path("M64,62 C70,88 82,104 96,118", fill="none", stroke=OUTLINE, stroke_width=14, stroke_linecap="round"),
            path("M64,62 C70,88 82,104 96,118", fill="none", stroke="#3f9e3a", stroke_width=6, stroke_linecap="round")] \
        + leaves + [circle(64, 58, 7, fill="#3f9e3a")]


@icon("icon_gift")
def _():
    return [rect(18, 56, 92, 62, 8, **o(RED)), rect(10, 36, 108, 26, 8, **o("#ff6f91")),
            rect(54, 36, 20, 82, 0, fill=YEL, stroke=OUTLINE, stroke_width=5),
            path("M64,36 C44,6 20,20 38,36 Z", **o(YEL, 5)), path("M64,36 C84,6 108,20 90,36 Z", **o(YEL, 5))]


@icon("icon_calendar")
def _():
    parts = [rect(12, 20, 104, 96, 14, **o(WHT)), path("M12,48 H116 V34 A14,14 0 0,0 102,20 H26 A14,14 0 0,0 12,34 Z",
                                                      **o(RED))]
    for x in (36, 64, 92):
        for y in (66, 92):
            parts.append(rect(x - 8, y - 7, 16, 14, 3, fill="#d6d2e0"))
    parts += [rect(32, 8, 10, 24, 5, **o("#c8cbd6", 4)), rect(86, 8, 10, 24, 5, **o("#c8cbd6", 4)),
              path("M52,84 L62,96 L84,68", fill="none", stroke=GRN, stroke_width=9, stroke_linecap="round",
                   stroke_linejoin="round")]
    return parts


@icon("icon_leaderboard")
def _():
    return [rect(44, 46, 40, 74, 6, **o(YEL)), rect(6, 70, 40, 50, 6, **o("#c8cbd6")),
            rect(82, 84, 40, 36, 6, **o("#e0883a")),
            poly(star_pts(64, 24, 18, 8), **o(YEL, 4)),
            rect(58, 62, 12, 30, 3, fill="#e59400"), rect(20, 84, 12, 8, 3, fill="#8f94a8"),
            rect(96, 96, 12, 8, 3, fill="#b06d33")]


@icon("icon_achievements")
def _():
    handles = "M34,28 C6,28 10,66 42,66 M94,28 C122,28 118,66 86,66"
    return [path(handles, fill="none", stroke=OUTLINE, stroke_width=16, stroke_linecap="round"),
            path(handles, fill="none", stroke=YEL, stroke_width=7, stroke_linecap="round"),
            path("M30,14 H98 V40 C98,64 82,78 64,78 C46,78 30,64 30,40 Z", **o(YEL)),
            rect(56, 76, 16, 22, 0, fill="#e59400", stroke=OUTLINE, stroke_width=5),
            rect(34, 96, 60, 22, 6, **o("#8a4f22")),
            poly(star_pts(64, 42, 14, 6), fill="#fff3a8"), shine("M42,24 V44", 0.6, 6)]


@icon("icon_share")
def _():
    lines = "M36,64 L90,32 M36,64 L90,96"
    return [path(lines, stroke=OUTLINE, stroke_width=18, stroke_linecap="round"),
            path(lines, stroke=WHT, stroke_width=8, stroke_linecap="round"),
            circle(36, 64, 20, **o(BLU)), circle(92, 30, 20, **o(BLU)), circle(92, 98, 20, **o(BLU))]


@icon("icon_star")
def _():
    return [path(round_star_d(64, 68, 60, 28), **o(YEL)), path(round_star_d(60, 62, 30, 14), fill="#fff3a8")]


@icon("icon_lock")
def _():
    return [path("M38,58 V40 C38,6 90,6 90,40 V58", fill="none", stroke=OUTLINE, stroke_width=24, stroke_linecap="round"),
            path("M38,58 V40 C38,6 90,6 90,40 V58", fill="none", stroke="#c8cbd6", stroke_width=12, stroke_linecap="round"),
            rect(18, 54, 92, 66, 14, **o(YEL)), circle(64, 80, 9, fill=OUTLINE),
            rect(60, 82, 8, 20, 3, fill=OUTLINE), shine("M30,66 V84", 0.6, 6)]


@icon("icon_check")
def _():
    d = "M20,66 L50,96 L108,32"
    return [path(d, fill="none", stroke=OUTLINE, stroke_width=34, stroke_linecap="round", stroke_linejoin="round"),
            path(d, fill="none", stroke=GRN, stroke_width=20, stroke_linecap="round", stroke_linejoin="round")]


@icon("icon_video")
def _():
    return [rect(8, 20, 112, 78, 14, **o("#5b5670")), rect(18, 30, 92, 58, 6, fill="#63d2ff"),
            path(smooth_d([(52, 42), (82, 59), (52, 76)], k=0.1), **o(WHT, 4)),
            rect(44, 100, 40, 10, 4, **o("#5b5670", 5))]


@icon("icon_language")
def _():
    return [circle(64, 64, 54, **o(BLU)),
            path("M30,34 C40,44 52,40 54,54 C56,66 40,70 36,84 C32,92 22,86 16,74 C12,54 20,42 30,34 Z", fill=GRN),
            path("M80,22 C96,28 110,40 114,58 C104,60 96,72 86,66 C76,60 84,44 76,36 Z", fill=GRN),
            ellipse(64, 64, 24, 54, fill="none", stroke=OUTLINE, stroke_width=4, stroke_opacity=0.5),
            path("M12,64 H116 M22,36 H106 M22,92 H106", stroke=OUTLINE, stroke_width=4, stroke_opacity=0.5),
            circle(64, 64, 54, fill="none", stroke=OUTLINE, stroke_width=SW)]


@icon("icon_exit")
def _():
    return [rect(14, 10, 62, 108, 6, **o("#8a4f22")), rect(24, 20, 42, 98, 3, fill="#b06d33"),
            circle(56, 68, 5, fill=YEL),
            path("M70,64 H112 M96,46 L114,64 L96,82", fill="none", stroke=OUTLINE, stroke_width=22,
                 stroke_linecap="round", stroke_linejoin="round"),
            path("M70,64 H112 M96,46 L114,64 L96,82", fill="none", stroke=GRN, stroke_width=10,
                 stroke_linecap="round", stroke_linejoin="round")]


@icon("icon_credits")
def _():
    return [circle(64, 64, 56, **o(BLU)), circle(64, 34, 11, fill=WHT),
            rect(54, 52, 20, 48, 8, fill=WHT)]


@icon("icon_redeem")
def _():
    key = [circle(38, 38, 28, **o(YEL)), circle(38, 38, 10, fill=OUTLINE),
           path("M56,56 L110,110 M86,86 L98,74 M100,100 L112,88", fill="none", stroke=OUTLINE,
                stroke_width=22, stroke_linecap="round"),
           path("M56,56 L110,110 M86,86 L98,74 M100,100 L112,88", fill="none", stroke=YEL,
                stroke_width=10, stroke_linecap="round"),
           circle(38, 38, 28, fill=YEL, stroke=OUTLINE, stroke_width=SW), circle(38, 38, 9, fill=OUTLINE),
           shine("M22,30 C24,22 30,18 36,16", 0.6, 5)]
    return key


@icon("icon_rate")
def _():
    return [path(round_star_d(24, 76, 24, 11), **o(YEL, 5)), path(round_star_d(104, 76, 24, 11), **o(YEL, 5)),
            path(round_star_d(64, 58, 40, 18), **o(YEL)), path(round_star_d(61, 54, 18, 8), fill="#fff3a8")]


@icon("icon_clock")
def _():
    parts = [circle(64, 64, 56, **o(WHT)), circle(64, 64, 46, fill="none", stroke="#d6d2e0", stroke_width=4)]
    for i in range(12):
        a, b = arc_pt(64, 64, 40, i * 30), arc_pt(64, 64, 46 if i % 3 == 0 else 44, i * 30)
        parts.append(line(a[0], a[1], b[0], b[1], stroke=OUTLINE, stroke_width=5 if i % 3 == 0 else 3,
                          stroke_linecap="round"))
    parts += [path("M64,64 V30 M64,64 L86,76", stroke=OUTLINE, stroke_width=8, stroke_linecap="round"),
              circle(64, 64, 7, **o(RED, 3))]
    return parts


def all_sprites():
    return {name: doc(128, 128, fn()) for name, fn in ICONS.items()}
