"""World art: ground tiles, obstacles, pickups, effects and the parallax backgrounds."""
import math
from svgkit import (OUTLINE, circle, ellipse, rect, path, poly, polyline, line, group, doc, outlined,
                    bottom_shade, top_shine, smooth_d, star_pts, round_star_d, ring_d, lin_grad,
                    rad_grad, shade, f, pts_d, arc_pt)

GOLD, GOLD_D, GOLD_L = "#ffc928", "#e59400", "#fff1a0"


# ---------------------------------------------------------------- ground and floors
def wave_edge(w, y, amp, period, phase=0.0, step=8):
    """Points along a horizontal wave whose period divides the width, so tiles join seamlessly."""
    return [(x, y + amp * math.sin(2 * math.pi * x / period + phase)) for x in range(0, w + 1, step)]


def ground():
    w, h = 256, 128
    top = [(x, 16 + 4 * math.sin(2 * math.pi * x / 64)) for x in range(0, w + 1, 8)]
    lip = [(x, 38 + 5 * math.cos(2 * math.pi * x / 32)) for x in range(0, w + 1, 4)]
    defs = [lin_grad("dirt", [(0, "#b9733f"), (1, "#7d4526")])]
    body = [rect(0, 24, w, h - 24, fill="url(#dirt)")]
    for (x, y, rx, ry) in ((40, 76, 12, 8), (120, 98, 16, 9), (196, 70, 11, 7), (84, 112, 8, 5),
                           (232, 108, 10, 6), (160, 58, 6, 4)):
        body.append(ellipse(x, y, rx, ry, fill="#6b3a20"))
        body.append(ellipse(x - 2, y - 2, rx * 0.6, ry * 0.5, fill="#c9885a"))
    grass = top + list(reversed(lip))
    body.append(path(pts_d(grass), fill="#5cc84a"))
    body.append(path(pts_d([(x, y + 7) for x, y in top] + list(reversed([(x, y - 8) for x, y in lip]))),
                     fill="#86e060"))
    body.append(polyline(lip, stroke="#3d8c34", stroke_width=4, stroke_linejoin="round"))
    body.append(polyline(top, stroke=OUTLINE, stroke_width=5, stroke_linejoin="round"))
    for x in (24, 88, 152, 216):  # tufts
        body.append(path(f"M{x},{14 + 4 * math.sin(2 * math.pi * x / 64):.1f} l4,-9 l3,8 l4,-6 l2,7",
                         fill="none", stroke=OUTLINE, stroke_width=3, stroke_linejoin="round",
                         stroke_linecap="round"))
    return doc(w, h, body, defs)


def platform():
    w, h = 256, 64
    defs = [lin_grad("wood", [(0, "#c98a4b"), (1, "#95592c")])]
    body = [rect(6, 18, w - 12, 40, 14, **outlined("url(#wood)"))]
    for x in (70, 130, 190):
        body.append(line(x, 24, x, 52, stroke="#7a4522", stroke_width=4, stroke_linecap="round"))
    for x in (22, 234):
        body.append(circle(x, 38, 4, fill="#5e3419"))
    body.append(path("M20,52 L236,52", stroke="#7a4522", stroke_width=3, stroke_opacity=0.6))
    top = [(x, 14 + 3 * math.sin(x / 9)) for x in range(8, w - 7, 8)]
    drip = [(x, 26 + 5 * math.cos(x / 6.0)) for x in range(w - 8, 7, -6)]
    body.append(path(smooth_d(top + drip, k=0.4), **outlined("#5cc84a")))
    body.append(path(smooth_d([(x, y + 4) for x, y in top[1:-1]], close=False), fill="none",
                     stroke="#8ee866", stroke_width=4, stroke_linecap="round"))
    return doc(w, h, body, defs)


def pit_floor():
    w, h = 256, 64
    top = wave_edge(w, 12, 3, 128)
    defs = [lin_grad("pit", [(0, "#5a3c52"), (1, "#2f1f33")])]
    body = [path(pts_d(top + [(w, h), (0, h)]), fill="url(#pit)")]
    for (x, y, r) in ((30, 36, 8), (96, 48, 10), (150, 30, 6), (212, 44, 9), (246, 24, 4)):
        body.append(ellipse(x, y, r * 1.4, r, fill="#3c2839"))
        body.append(ellipse(x - 2, y - 2, r * 0.8, r * 0.5, fill="#6e5068"))
    body.append(polyline(top, stroke=OUTLINE, stroke_width=5))
    body.append(polyline([(x, y + 5) for x, y in top], stroke="#7b5a72", stroke_width=3))
    return doc(w, h, body, defs)


# ---------------------------------------------------------------- obstacles
def obs_rock():
    defs = [lin_grad("rock", [(0, "#a9a3b8"), (1, "#6b6580")])]
    spikes = []
    for bx, tip in ((34, (26, 14)), (60, (62, 4)), (90, (102, 16))):
        spikes.append(path(pts_d([(bx - 14, 54), tip, (bx + 14, 54)]), **outlined("#d9dbe6")))
        spikes.append(path(pts_d([(bx - 2, 52), tip, (bx + 6, 54)]), fill="#9aa0b6"))
    shape = [(10, 112), (8, 84), (22, 56), (48, 42), (80, 40), (104, 54), (120, 82), (118, 112)]
    body = spikes + [path(smooth_d(shape, k=0.7) , **outlined("url(#rock)", 6))]
    body += [path("M28,70 Q44,56 62,58", fill="none", stroke="#ffffff", stroke_opacity=0.45,
                  stroke_width=6, stroke_linecap="round"),
             path("M70,76 l10,10 l-4,10 M80,86 l12,-2", fill="none", stroke=OUTLINE, stroke_width=4,
                  stroke_linecap="round", stroke_linejoin="round"),
             ellipse(40, 96, 10, 6, fill="#5a5470", fill_opacity=0.6),
             path("M12,112 L118,112", stroke=OUTLINE, stroke_width=6, stroke_linecap="round")]
    return doc(128, 128, body, defs)


def obs_saw():
    cx = cy = 64
    teeth = []
    n = 16
    for i in range(n):
        a0 = i * 360 / n
        teeth += [arc_pt(cx, cy, 46, a0), arc_pt(cx, cy, 60, a0 + 6), arc_pt(cx, cy, 50, a0 + 22.5)]
    defs = [rad_grad("saw", [(0, "#f4f6fb"), (0.7, "#c3c8d6"), (1, "#8d93a8")])]
    body = [path(pts_d(teeth), **outlined("url(#saw)", 5)),
            circle(cx, cy, 38, fill="#e05a4a", stroke=OUTLINE, stroke_width=4),
            path(ring_d(cx, cy, 34, 28), fill="#ff8a6b", fill_rule="evenodd")]
    for i in range(6):
        x, y = arc_pt(cx, cy, 20, i * 60 + 30)
        body.append(circle(x, y, 5, fill=OUTLINE))
    body += [circle(cx, cy, 11, **outlined("#d9dbe6", 4)), circle(cx, cy, 4, fill=OUTLINE)]
    return doc(128, 128, body, defs)


def obs_crate():
    defs = [lin_grad("crate", [(0, "#e0a15c"), (1, "#b06d33")])]
    body = [rect(8, 8, 112, 112, 10, **outlined("url(#crate)", 6)),
            rect(18, 18, 92, 92, 4, fill="none", stroke="#8a4f22", stroke_width=4)]
    for y in (44, 84):
        body.append(line(18, y, 110, y, stroke="#8a4f22", stroke_width=3))
    body.append(path("M22,104 L106,24", stroke=OUTLINE, stroke_width=16, stroke_linecap="round"))
    body.append(path("M22,104 L106,24", stroke="#d08c48", stroke_width=9, stroke_linecap="round"))
    for (x, y) in ((16, 16), (112, 16), (16, 112), (112, 112)):
        body.append(circle(x, y, 4.5, **outlined("#c8cbd6", 2.5)))
    # danger plate: red label, white "TNT" built from strokes
    body.append(rect(26, 46, 76, 36, 8, **outlined("#e63946", 4)))
    letters = "M34,54 h16 M42,54 v20 M56,74 v-20 l12,20 v-20 M74,54 h16 M82,54 v20"
    body.append(path(letters, fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
                     stroke_linejoin="round"))
    for x in (30, 46, 62, 78, 94):  # hazard stripes along the bottom
        body.append(poly([(x, 120 - 6), (x + 8, 120 - 6), (x + 12, 108 - 2), (x + 4, 108 - 2)],
                         fill="#ffd23f"))
    return doc(128, 128, body, defs)


def obs_spike():
    body = [rect(4, 46, 120, 14, 6, **outlined("#6b6580", 5))]
    for i in range(4):
        x = 16 + i * 32
        body.append(path(pts_d([(x - 14, 48), (x, 6), (x + 14, 48)]), **outlined("#d9dbe6", 5)))
        body.append(path(pts_d([(x, 6), (x + 14, 48), (x + 4, 48)]), fill="#9aa0b6"))
        body.append(path(f"M{x - 5},{40} L{x - 1},{20}", stroke="#ffffff", stroke_width=3,
                         stroke_linecap="round", stroke_opacity=0.8))
    body.append(path("M14,53 H114", stroke="#8f89a6", stroke_width=3, stroke_linecap="round"))
    return doc(128, 64, body)


def explosion():
    c = 128
    body = []
    for (x, y, r) in ((60, 80, 34), (196, 84, 30), (58, 180, 30), (200, 176, 34), (128, 46, 28)):
        body.append(circle(x, y, r, **outlined("#8e8aa3", 5)))
        body.append(circle(x - r * 0.3, y - r * 0.3, r * 0.45, fill="#b9b5cc"))
    body.append(path(round_star_d(c, c, 118, 72, 12, -90), **outlined("#e63946", 6)))
    body.append(path(round_star_d(c, c, 96, 60, 12, -75), fill="#ff8a2a"))
    body.append(path(round_star_d(c, c, 70, 44, 10, -90), fill="#ffd23f"))
    body.append(circle(c, c, 32, fill="#fff7d1"))
    for a in (20, 140, 250):
        x, y = arc_pt(c, c, 108, a)
        body.append(poly(star_pts(x, y, 10, 4, 4, a), **outlined("#ffd23f", 3)))
    return doc(256, 256, body)


# ---------------------------------------------------------------- pickups
def coin():
    defs = [lin_grad("coin", [(0, GOLD_L), (0.45, GOLD), (1, GOLD_D)])]
    body = [circle(32, 32, 28, **outlined("url(#coin)", 4)),
            circle(32, 32, 20, fill="none", stroke=GOLD_D, stroke_width=3),
            path(round_star_d(32, 33, 14, 6.5), fill="#fff3a8", stroke=GOLD_D, stroke_width=2.5,
                 stroke_linejoin="round"),
            path("M14,24 A20,20 0 0,1 26,12", fill="none", stroke="#ffffff", stroke_width=3.5,
                 stroke_linecap="round", stroke_opacity=0.85)]
    return doc(64, 64, body, defs)


def coin_shine():
    defs = [rad_grad("glow", [(0, "#ffffff", 0.9), (1, "#ffffff", 0)])]
    body = [circle(32, 32, 30, fill="url(#glow)"),
            path(smooth_d(star_pts(32, 32, 30, 5, 4, -90), k=0.12), fill="#ffffff"),
            path(smooth_d(star_pts(32, 32, 14, 3, 4, -45), k=0.12), fill="#ffffff", fill_opacity=0.8)]
    return doc(64, 64, body, defs)


def diamond():
    top, gl, gr, bot = (32, 8), (6, 24), (58, 24), (32, 58)
    body = [path(pts_d([(18, 8), (46, 8), gr, bot, gl]), **outlined("#33d6f0", 4)),
            path(pts_d([(18, 8), (26, 24), gl]), fill="#9df3ff"),
            path(pts_d([(18, 8), (46, 8), (38, 24), (26, 24)]), fill="#c9fbff"),
            path(pts_d([(46, 8), gr, (38, 24)]), fill="#5fe6fa"),
            path(pts_d([gl, (26, 24), bot]), fill="#22b5d6"),
            path(pts_d([(26, 24), (38, 24), bot]), fill="#41cde8"),
            path(pts_d([(38, 24), gr, bot]), fill="#1795bd"),
            path(pts_d([(18, 8), (46, 8), gr, bot, gl]), fill="none", stroke=OUTLINE, stroke_width=4,
                 stroke_linejoin="round"),
            path("M26,24 H38 M6,24 H58", stroke=OUTLINE, stroke_width=2),
            path("M14,20 L20,12", stroke="#ffffff", stroke_width=3, stroke_linecap="round")]
    return doc(64, 64, body)


def missile():
    defs = [lin_grad("rk", [(0, "#ffffff"), (1, "#c3c8d6")])]
    flame = [path("M30,24 C22,10 12,14 2,24 C12,34 22,38 30,24 Z", fill="#ff8a2a", stroke=OUTLINE,
                  stroke_width=3, stroke_linejoin="round"),
             path("M30,24 C24,17 18,19 12,24 C18,29 24,31 30,24 Z", fill="#ffe066")]
    fins = [path("M40,14 L30,4 L52,10 Z", **outlined("#e63946", 4)),
            path("M40,34 L30,44 L52,38 Z", **outlined("#e63946", 4))]
    body = [path("M30,12 H92 C108,12 120,18 126,24 C120,30 108,36 92,36 H30 Z", **outlined("url(#rk)", 4)),
            path("M92,12 C108,12 120,18 126,24 C120,30 108,36 92,36 Z", **outlined("#e63946", 4)),
            circle(72, 24, 6, **outlined("#63d2ff", 3)),
            path("M34,17 H88", stroke="#ffffff", stroke_width=3, stroke_linecap="round"),
            rect(42, 12, 6, 24, fill="#e63946")]
    return doc(128, 48, flame + fins + body + [path("M30,12 V36", stroke=OUTLINE, stroke_width=4)], defs)


# ---------------------------------------------------------------- shields and effects
SHIELD_COL = ["#8fd8ff", "#5ab4ff", "#3fd6c8", "#5fd36a", "#b6e04a", "#a77bff", "#ff6fc8",
              "#ff9a3c", "#ff5a5f", "#ffc928"]


def shield(level):
    col = SHIELD_COL[level - 1]
    c, r = 128, 112
    sw = 3 + level * 0.9
    gid = "sh"
    defs = [rad_grad(gid, [(0, col, 0.04), (0.7, col, 0.14), (1, col, 0.42)])]
    body = [circle(c, c, r, fill=f"url(#{gid})", stroke=col, stroke_width=f(sw), stroke_opacity=0.9)]
    if level >= 2:
        body.append(circle(c, c, r - sw - 4, fill="none", stroke="#ffffff", stroke_width=2,
                           stroke_opacity=0.35 + level * 0.03))
    body.append(path(f"M{c - 78},{c - 50} A92,92 0 0,1 {c - 20},{c - 94}", fill="none", stroke="#ffffff",
                     stroke_width=8, stroke_linecap="round", stroke_opacity=0.7))
    body.append(circle(c + 70, c + 62, 6, fill="#ffffff", fill_opacity=0.6))
    if level >= 3:
        dots = 4 * ((level + 1) // 2)
        for i in range(dots):
            x, y = arc_pt(c, c, r, i * 360 / dots + 45)
            body.append(circle(x, y, 3 + level * 0.5, fill="#ffffff", stroke=col, stroke_width=2))
    if level >= 5:
        body.append(circle(c, c, r + 6, fill="none", stroke=col, stroke_width=2.5, stroke_opacity=0.6,
                           stroke_dasharray="10 8"))
    if level >= 7:
        for a in (0, 90, 180, 270):
            x, y = arc_pt(c, c, r, a - 90)
            body.append(poly(star_pts(x, y, 8 + level, 4 + level * 0.35), **outlined(shade(col, 0.4), 3)))
    if level >= 9:
        for a in (45, 135, 225, 315):
            x, y = arc_pt(c, c, r, a - 90)
            body.append(path(pts_d([(x, y - 12), (x + 9, y), (x, y + 12), (x - 9, y)]),
                             **outlined("#63e6ff" if level == 9 else "#ff4f7b", 3)))
    if level == 10:
        body.append(path(pts_d([(c - 24, 26), (c - 28, 6), (c - 11, 15), (c, 4), (c + 11, 15),
                                (c + 28, 6), (c + 24, 26)]), **outlined(GOLD, 4)))
    return doc(256, 256, body, defs)


def magnet_fx():
    c = 128
    defs = [rad_grad("mg", [(0, "#ff3b4e", 0), (0.55, "#ff3b4e", 0.08), (0.8, "#ff3b4e", 0.45),
                            (1, "#ff3b4e", 0)])]
    body = [circle(c, c, 124, fill="url(#mg)"),
            circle(c, c, 100, fill="none", stroke="#ff3b4e", stroke_width=9, stroke_opacity=0.85,
                   stroke_dasharray="26 16", stroke_linecap="round"),
            circle(c, c, 82, fill="none", stroke="#ffffff", stroke_width=3, stroke_opacity=0.4,
                   stroke_dasharray="6 12")]
    for a in (-90, 30, 150):
        x, y = arc_pt(c, c, 100, a)
        body.append(group(magnet_shape(0, -4, 1.3), transform=f"translate({f(x)},{f(y)}) rotate({a + 90})"))
    return doc(256, 256, body, defs)


def magnet_shape(x, y, s):
    """Horseshoe opening downwards, centred on (x, y), about 36*s wide."""
    d = (f"M{x - 16 * s},{y + 14 * s} V{y} A{16 * s},{16 * s} 0 0,1 {x + 16 * s},{y} V{y + 14 * s} "
         f"H{x + 6 * s} V{y} A{6 * s},{6 * s} 0 0,0 {x - 6 * s},{y} V{y + 14 * s} Z")
    return [path(d, **outlined("#e63946", 3.5 * s)),
            rect(x - 16 * s, y + 7 * s, 10 * s, 7 * s, fill="#e8ecf5", stroke=OUTLINE, stroke_width=2.5 * s),
            rect(x + 6 * s, y + 7 * s, 10 * s, 7 * s, fill="#e8ecf5", stroke=OUTLINE, stroke_width=2.5 * s)]


def gun_fx():
    body = [path(smooth_d([(4, 32), (30, 10), (40, 20), (70, 2), (62, 24), (94, 32), (62, 40),
                           (70, 62), (40, 44), (30, 54)], k=0.15), **outlined("#ff9a2a", 4)),
            path(smooth_d([(10, 32), (34, 20), (54, 14), (50, 28), (76, 32), (50, 36), (54, 50),
                           (34, 44)], k=0.15), fill="#ffd23f"),
            ellipse(30, 32, 16, 9, fill="#fffbe0")]
    return doc(96, 64, body)


def gun():
    body = [path("M20,46 L14,60 H32 L40,44 Z", **outlined("#3a86ff", 4)),
            rect(8, 18, 64, 28, 12, **outlined("#ffc928", 4)),
            rect(70, 22, 16, 18, 4, **outlined("#7bd36a", 4)),
            rect(84, 20, 8, 22, 3, **outlined("#ff5a5f", 4)),
            circle(30, 32, 6, **outlined("#ff5a5f", 3)),
            path("M16,24 H62", stroke="#fff3a8", stroke_width=4, stroke_linecap="round"),
            path("M44,38 H62", stroke="#e59400", stroke_width=3, stroke_linecap="round")]
    return doc(96, 64, body)


def finish_flag():
    body = [rect(14, 14, 12, 172, 6, **outlined("#c8cbd6", 5)),
            ellipse(20, 184, 18, 6, **outlined("#6b6580", 4)),
            circle(20, 12, 9, **outlined(GOLD, 4))]
    cols, rows, x0, y0, cw, ch = 5, 4, 26, 22, 19, 16

    def wy(x):
        return 6 * math.sin((x - x0) / 30.0)
    for i in range(cols):
        for j in range(rows):
            xa, xb = x0 + i * cw, x0 + (i + 1) * cw
            pts = [(xa, y0 + j * ch + wy(xa)), (xb, y0 + j * ch + wy(xb)),
                   (xb, y0 + (j + 1) * ch + wy(xb)), (xa, y0 + (j + 1) * ch + wy(xa))]
            body.append(poly(pts, fill=OUTLINE if (i + j) % 2 else "#ffffff"))
    edge = ([(x0 + t, y0 + wy(x0 + t)) for t in range(0, cols * cw + 1, 5)] +
            [(x0 + t, y0 + rows * ch + wy(x0 + t)) for t in range(cols * cw, -1, -5)])
    body.append(path(pts_d(edge), fill="none", stroke=OUTLINE, stroke_width=5, stroke_linejoin="round"))
    return doc(128, 192, body)


def tutorial_marker():
    defs = [lin_grad("beam", [(0, "#fff27a", 0), (0.5, "#fff27a", 0.5), (1, "#ffd23f", 0.8)]),
            rad_grad("orb", [(0, "#ffffff"), (0.5, "#fff27a"), (1, "#ffb020")])]
    body = [path("M8,40 L56,40 L44,178 L20,178 Z", fill="url(#beam)"),
            rect(26, 40, 12, 140, 6, **outlined("#ff9a3c", 4)),
            path("M30,52 V166", stroke="#ffd08a", stroke_width=3, stroke_linecap="round"),
            ellipse(32, 180, 20, 7, **outlined("#8a4f22", 4)),
            circle(32, 28, 18, fill="#fff27a", fill_opacity=0.35),
            circle(32, 28, 12, **outlined("url(#orb)", 4))]
    return doc(64, 192, body, defs)


def all_sprites():
    out = {"ground": ground(), "platform": platform(), "pit_floor": pit_floor(), "obs_rock": obs_rock(),
           "obs_saw": obs_saw(), "obs_crate": obs_crate(), "obs_spike": obs_spike(),
           "explosion": explosion(), "coin": coin(), "coin_shine": coin_shine(), "diamond": diamond(),
           "missile": missile(), "magnet_fx": magnet_fx(), "gun_fx": gun_fx(), "gun": gun(),
           "finish_flag": finish_flag(), "tutorial_marker": tutorial_marker()}
    for lv in range(1, 11):
        out[f"shield{lv}"] = shield(lv)
    import backgrounds
    out.update(backgrounds.all_sprites())
    return out
