"""Interface art: panels, buttons, bars, the logo, the splash and reward props."""
import math
from svgkit import (OUTLINE, circle, ellipse, rect, path, poly, line, group, doc, outlined, smooth_d,
                    star_pts, round_star_d, lin_grad, rad_grad, shade, f, pts_d, arc_pt)

BUTTONS = {"button": "#ff9a3c", "button_green": "#5cc84a", "button_red": "#ef476f",
           "button_blue": "#3a9bff", "button_grey": "#b3afc0"}


def panel():
    w, h = 512, 384
    body = [rect(6, 6, w - 12, h - 12, 40, **outlined("#f2a65a", 6)),
            rect(22, 22, w - 44, h - 50, 28, fill="#fff6e0", stroke="#d98a44", stroke_width=3),
            # The shine runs along the frame, above the cream field, so no title sits on it.
            path(f"M56,13 H{w - 56}", stroke="#ffffff", stroke_width=5, stroke_linecap="round",
                 stroke_opacity=0.6),
            path(f"M30,{h - 20} H{w - 30}", stroke="#c7773a", stroke_width=4, stroke_linecap="round",
                 stroke_opacity=0.6)]
    return doc(w, h, body)


def panel_dark():
    w, h = 512, 384
    body = [rect(6, 6, w - 12, h - 12, 40, fill=OUTLINE, fill_opacity=0.82, stroke="#ffffff",
                 stroke_opacity=0.3, stroke_width=5),
            rect(20, 20, w - 40, h - 40, 28, fill="none", stroke="#ffffff", stroke_opacity=0.12,
                 stroke_width=3)]
    return doc(w, h, body)


def banner_won():
    """The lucky box's summary card: solid, so the prize grid under it does not show through."""
    w, h = 944, 192
    body = [rect(4, 4, w - 8, h - 8, 36, fill=OUTLINE, stroke="#ffd65a", stroke_width=6),
            rect(16, 16, w - 32, h - 32, 26, fill="none", stroke="#ffffff", stroke_opacity=0.14,
                 stroke_width=3)]
    return doc(w, h, body)


def button(color):
    w, h = 256, 96
    grey = color == BUTTONS["button_grey"]
    line_c = "#6b6580" if grey else OUTLINE
    defs = [lin_grad("bt", [(0, shade(color, 0.25)), (1, color)])]
    body = [rect(5, 10, w - 10, h - 14, 30, fill=shade(color, -0.3), stroke=line_c, stroke_width=5),
            rect(5, 5, w - 10, h - 22, 30, fill="url(#bt)", stroke=line_c, stroke_width=5),
            path(f"M34,20 H{w - 34}", stroke="#ffffff", stroke_width=8, stroke_linecap="round",
                 stroke_opacity=0.3 if grey else 0.55),
            circle(w - 30, 24, 4, fill="#ffffff", fill_opacity=0.5 if not grey else 0.25)]
    return doc(w, h, body, defs)


def button_round():
    c = "#ff9a3c"
    defs = [lin_grad("br", [(0, shade(c, 0.25)), (1, c)])]
    body = [circle(64, 68, 56, fill=shade(c, -0.3), stroke=OUTLINE, stroke_width=5),
            circle(64, 60, 56, fill="url(#br)", stroke=OUTLINE, stroke_width=5),
            path("M30,40 A40,40 0 0,1 60,18", fill="none", stroke="#ffffff", stroke_width=8,
                 stroke_linecap="round", stroke_opacity=0.55)]
    return doc(128, 128, body, defs)


def bars():
    w, h = 512, 48
    bg = [rect(3, 3, w - 6, h - 6, 21, fill="#3b2f55", stroke=OUTLINE, stroke_width=5),
          path(f"M22,14 H{w - 22}", stroke="#1e1630", stroke_width=6, stroke_linecap="round",
               stroke_opacity=0.7)]
    defs = [lin_grad("bf", [(0, "#9af06a"), (0.6, "#5cc84a"), (1, "#3f9e3a")])]
    fill = [rect(3, 3, w - 6, h - 6, 21, fill="url(#bf)", stroke=OUTLINE, stroke_width=5),
            path(f"M24,15 H{w - 24}", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
                 stroke_opacity=0.55)]
    return doc(w, h, bg), doc(w, h, fill, defs)


def spinner():
    c, r = 64, 46
    a0, a1 = -90, 210
    p0, p1 = arc_pt(c, c, r, a0), arc_pt(c, c, r, a1)
    d = f"M{f(p0[0])},{f(p0[1])} A{r},{r} 0 1,1 {f(p1[0])},{f(p1[1])}"
    pm = arc_pt(c, c, r, 60)
    tail = f"M{f(pm[0])},{f(pm[1])} A{r},{r} 0 0,1 {f(p1[0])},{f(p1[1])}"
    body = [path(d, fill="none", stroke=OUTLINE, stroke_width=24, stroke_linecap="round"),
            path(d, fill="none", stroke="#ff9a3c", stroke_width=14, stroke_linecap="round"),
            path(tail, fill="none", stroke="#ffd23f", stroke_width=14, stroke_linecap="round"),
            circle(p0[0], p0[1], 4, fill="#ffffff", fill_opacity=0.7)]
    return doc(128, 128, body)


# ---------------------------------------------------------------- logo and splash
def cat_head(cx, cy, r, fur="#ffa53b", stripes="#d96a16"):
    ears = []
    for sx in (-1, 1):
        pts = [(cx + sx * r * 0.95, cy - r * 0.1), (cx + sx * r * 0.8, cy - r * 1.25), (cx + sx * r * 0.2, cy - r * 0.8)]
        ears.append(path(smooth_d(pts, k=0.15), **outlined(fur, 8)))
        inner = [(cx + sx * r * 0.8, cy - r * 0.3), (cx + sx * r * 0.75, cy - r * 0.95), (cx + sx * r * 0.4, cy - r * 0.7)]
        ears.append(path(smooth_d(inner, k=0.15), fill="#ffb3b3"))
    face = [ellipse(cx, cy, r, r * 0.88, **outlined(fur, 8))]
    for dx in (-0.22, 0, 0.22):
        face.append(path(f"M{f(cx + dx * r)},{f(cy - r * 0.8)} v{f(r * 0.26)}", stroke=stripes,
                         stroke_width=f(r * 0.1), stroke_linecap="round"))
    face.append(ellipse(cx, cy + r * 0.38, r * 0.45, r * 0.3, fill="#ffe2b8"))
    for sx in (-1, 1):
        ex = cx + sx * r * 0.4
        face += [ellipse(ex, cy - r * 0.05, r * 0.16, r * 0.21, fill=OUTLINE),
                 circle(ex + r * 0.05, cy - r * 0.13, r * 0.07, fill="#ffffff"),
                 ellipse(cx + sx * r * 0.62, cy + r * 0.25, r * 0.14, r * 0.08, fill="#ff8fa3",
                         fill_opacity=0.7)]
        face.append(path(f"M{f(cx + sx * r * 0.62)},{f(cy + r * 0.42)} l{f(sx * r * 0.5)},{f(-r * 0.06)} "
                         f"M{f(cx + sx * r * 0.62)},{f(cy + r * 0.54)} l{f(sx * r * 0.48)},{f(r * 0.08)}",
                         stroke=OUTLINE, stroke_width=f(r * 0.05), stroke_linecap="round"))
    face.append(path(f"M{f(cx - r * 0.1)},{f(cy + r * 0.22)} h{f(r * 0.2)} l{f(-r * 0.1)},{f(r * 0.12)} Z",
                     fill="#ff8fa3", stroke=OUTLINE, stroke_width=f(r * 0.04), stroke_linejoin="round"))
    face.append(path(f"M{f(cx)},{f(cy + r * 0.34)} q{f(-r * 0.04)},{f(r * 0.14)} {f(-r * 0.18)},{f(r * 0.1)} "
                     f"M{f(cx)},{f(cy + r * 0.34)} q{f(r * 0.04)},{f(r * 0.14)} {f(r * 0.18)},{f(r * 0.1)}",
                     fill="none", stroke=OUTLINE, stroke_width=f(r * 0.06), stroke_linecap="round"))
    return ears + face


LETTERS = {  # centre-lines of bold stroked letters, 140 px tall starting at y=64
    "P": "M{x},204 V64 H{x1} A40,40 0 0,1 {x1},144 H{x}",
    "U": "M{x},64 V150 A50,50 0 0,0 {x2},150 V64",
    "K": "M{x},64 V204 M{x3},64 L{x4},136 L{x5},204",
    "A": "M{x},204 L{x6},64 L{x7},204 M{x8},160 H{x9}",
}


def letter_d(ch, x):
    return LETTERS[ch].format(x=x, x1=x + 40, x2=x + 100, x3=x + 92, x4=x + 8, x5=x + 96,
                              x6=x + 54, x7=x + 108, x8=x + 28, x9=x + 80)


def logo():
    # letter origins leave room for the 74 px stroke; the word is then scaled into the space
    # right of the cat head
    word = [("P", 37), ("U", 201), ("K", 385), ("A", 565)]
    letters = []
    for ch, x in word:  # drop shadow
        letters.append(path(letter_d(ch, x), fill="none", stroke=OUTLINE, stroke_width=74,
                            stroke_linecap="round", stroke_linejoin="round", transform="translate(0,12)"))
    for ch, x in word:
        letters.append(path(letter_d(ch, x), fill="none", stroke=OUTLINE, stroke_width=74,
                            stroke_linecap="round", stroke_linejoin="round"))
    cols = ["#ff9a3c", "#ffc928", "#5cc84a", "#3a9bff"]
    for (ch, x), c in zip(word, cols):
        letters.append(path(letter_d(ch, x), fill="none", stroke=c, stroke_width=52,
                            stroke_linecap="round", stroke_linejoin="round"))
        letters.append(path(letter_d(ch, x), fill="none", stroke=shade(c, 0.45), stroke_width=12,
                            stroke_linecap="round", stroke_linejoin="round", transform="translate(-6,-8)"))
    body = cat_head(112, 138, 84) + [group(letters, transform="translate(205,22) scale(0.78)")]
    body.append(poly(star_pts(748, 30, 16, 6), **outlined("#ffd23f", 4)))
    return doc(768, 256, body)


def splash():
    w, h = 1280, 720
    defs = [lin_grad("sp", [(0, "#ff9a6b"), (0.55, "#ff6f91"), (1, "#7a4fd6")]),
            rad_grad("glow", [(0, "#fff3c4", 0.9), (1, "#fff3c4", 0)])]
    body = [rect(0, 0, w, h, fill="url(#sp)")]
    for i in range(12):  # sun rays
        a, b = arc_pt(640, 420, 900, i * 30), arc_pt(640, 420, 900, i * 30 + 12)
        body.append(poly([(640, 420), a, b], fill="#ffffff", fill_opacity=0.08))
    body.append(circle(640, 420, 330, fill="url(#glow)"))
    sil = "#2b2140"
    body += [ellipse(640, 700, 520, 60, fill=sil),
             path("M740,640 C860,640 880,520 820,500 C800,494 790,510 800,520 C830,540 820,610 730,610 Z", fill=sil),
             ellipse(640, 560, 130, 120, fill=sil),
             circle(640, 390, 100, fill=sil),
             path("M556,350 L560,250 L628,300 Z", fill=sil), path("M724,350 L720,250 L652,300 Z", fill=sil),
             ellipse(600, 395, 16, 22, fill="#ffd23f"), ellipse(680, 395, 16, 22, fill="#ffd23f"),
             ellipse(604, 399, 6, 16, fill=sil), ellipse(684, 399, 6, 16, fill=sil)]
    for x, y, r in ((210, 160, 16), (1060, 130, 20), (330, 520, 10), (980, 470, 12), (150, 380, 9),
                    (1150, 300, 9)):
        body.append(path(smooth_d(star_pts(x, y, r, r * 0.3, 4), k=0.1), fill="#ffffff", fill_opacity=0.85))
    return doc(w, h, body, defs)


# ---------------------------------------------------------------- reward props
def question_mark(cx, cy, s):
    d = (f"M{f(cx - 14 * s)},{f(cy - 10 * s)} C{f(cx - 14 * s)},{f(cy - 30 * s)} {f(cx + 16 * s)},{f(cy - 30 * s)} "
         f"{f(cx + 14 * s)},{f(cy - 10 * s)} C{f(cx + 12 * s)},{f(cy + 2 * s)} {f(cx)},{f(cy)} {f(cx)},{f(cy + 10 * s)}")
    return [path(d, fill="none", stroke=OUTLINE, stroke_width=f(16 * s), stroke_linecap="round"),
            path(d, fill="none", stroke="#ffffff", stroke_width=f(8 * s), stroke_linecap="round"),
            circle(cx, cy + 24 * s, 7 * s, **outlined("#ffffff", 4 * s))]


def box_body():
    return [rect(34, 86, 124, 92, 12, **outlined("#a66cff", 6)),
            rect(34, 150, 124, 28, 12, fill="#7d4fd6"),
            rect(34, 86, 124, 92, 12, fill="none", stroke=OUTLINE, stroke_width=6),
            rect(84, 86, 24, 92, 0, fill="#ffd23f", stroke=OUTLINE, stroke_width=5)]


def lucky_box():
    lid = [rect(24, 62, 144, 34, 10, **outlined("#b98aff", 6)), rect(80, 62, 32, 34, 0, fill="#ffd23f",
                                                                    stroke=OUTLINE, stroke_width=5)]
    bow = [path("M96,62 C70,28 46,44 62,62 Z", **outlined("#ffd23f", 5)),
           path("M96,62 C122,28 146,44 130,62 Z", **outlined("#ffd23f", 5)),
           circle(96, 60, 9, **outlined("#ffb020", 5))]
    qm = group(question_mark(0, 0, 1.0), transform="translate(62,124)")
    qm2 = group(question_mark(0, 0, 1.0), transform="translate(132,124)")
    return doc(192, 192, box_body() + lid + bow + [qm, qm2] +
               [path("M44,100 V160", stroke="#ffffff", stroke_width=6, stroke_linecap="round", stroke_opacity=0.4)])


def lucky_box_open():
    rays = []
    for i in range(9):
        a = -160 + i * 17.5
        p1, p2 = arc_pt(96, 92, 84, a - 5), arc_pt(96, 92, 84, a + 5)
        rays.append(poly([(96, 92), p1, p2], fill="#fff27a", fill_opacity=0.55))
    lid = group([rect(-72, -17, 144, 34, 10, **outlined("#b98aff", 6)),
                 rect(-16, -17, 32, 34, 0, fill="#ffd23f", stroke=OUTLINE, stroke_width=5)],
                transform="translate(120,36) rotate(24)")
    glow = [ellipse(96, 88, 56, 12, fill="#fff6b0", stroke=OUTLINE, stroke_width=5)]
    sparkles = [path(smooth_d(star_pts(x, y, r, r * 0.3, 4), k=0.1), **outlined("#ffffff", 3))
                for x, y, r in ((40, 40, 10), (150, 84, 8), (70, 18, 7))]
    return doc(192, 192, rays + box_body() + glow + [lid] + sparkles)


def card():
    w, h = 192, 240
    defs = [lin_grad("cd", [(0, "#7ad0ff"), (1, "#4b7bff")]),
            rad_grad("cg", [(0, "#ffffff", 0.75), (1, "#ffffff", 0)])]
    body = [rect(8, 8, w - 16, h - 16, 22, **outlined("#ffd23f", 6)),
            rect(20, 20, w - 40, h - 40, 14, fill="url(#cd)", stroke="#e59400", stroke_width=4)]
    body.append(circle(96, 108, 70, fill="url(#cg)"))
    body += [rect(20, 20, w - 40, h - 40, 14, fill="none", stroke="#e59400", stroke_width=4),
             path(round_star_d(96, 108, 52, 24), **outlined("#ffd23f", 6)),
             path(round_star_d(92, 102, 26, 12), fill="#fff3a8"),
             rect(30, 178, 132, 34, 17, **outlined("#ff6f91", 5)),
             # The pill's shine hugs its top edge, clear of the amount written on it.
             path("M50,183 H142", stroke="#ffffff", stroke_width=3, stroke_linecap="round", stroke_opacity=0.55)]
    for x, y in ((40, 40), (152, 40)):
        body.append(circle(x, y, 5, fill="#ffffff", fill_opacity=0.8))
    return doc(w, h, body, defs)


def hand_tap():
    skin = "#ffd2b0"
    ripples = [path("M34,30 A18,18 0 0,1 66,22", fill="none", stroke="#ffffff", stroke_width=6,
                    stroke_linecap="round"),
               path("M24,28 A28,28 0 0,1 76,16", fill="none", stroke="#ffffff", stroke_width=5,
                    stroke_linecap="round", stroke_opacity=0.6)]
    hand = ("M42,30 C42,20 58,20 58,30 L58,66 C60,58 74,58 76,66 C78,60 92,60 94,70 "
            "C96,64 110,66 110,76 L110,96 C110,114 96,124 78,124 L66,124 C52,124 44,116 38,104 "
            "L24,80 C20,72 30,64 38,70 L42,76 Z")
    body = ripples + [group([path(hand, **outlined(skin, 6)),
                      path("M76,66 V84 M94,70 V86", stroke=OUTLINE, stroke_width=4, stroke_linecap="round"),
                      path("M46,32 V60", stroke="#ffffff", stroke_width=5, stroke_linecap="round",
                           stroke_opacity=0.6),
                      rect(60, 112, 50, 16, 6, **outlined("#3a9bff", 5))],
                            transform="translate(8,10) scale(0.9)")]
    return doc(128, 128, body)


def arrow():
    d = "M8,22 H72 V6 L120,32 L72,58 V42 H8 Z"
    body = [path(d, fill=OUTLINE, transform="translate(0,4)"),
            path(d, **outlined("#ffc928", 6)),
            path("M16,28 H78 V20", fill="none", stroke="#fff3a8", stroke_width=5, stroke_linecap="round",
                 stroke_linejoin="round")]
    return doc(128, 64, body)


def all_sprites():
    bar_bg, bar_fill = bars()
    out = {"panel": panel(), "panel_dark": panel_dark(), "button_round": button_round(),
           "fill_white": doc(16, 16, [rect(0, 0, 16, 16, fill="#ffffff")]),
           "circle_white": doc(128, 128, [circle(64, 64, 64, fill="#ffffff")]),
           "bar_bg": bar_bg, "bar_fill": bar_fill, "spinner": spinner(), "logo": logo(), "splash": splash(),
           "lucky_box": lucky_box(), "lucky_box_open": lucky_box_open(), "card": card(),
           "hand_tap": hand_tap(), "arrow": arrow()}
    for name, col in BUTTONS.items():
        out[name] = button(col)
    out["banner_won"] = banner_won()
    return out
