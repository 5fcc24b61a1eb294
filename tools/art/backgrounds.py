"""Full-screen layers (1280x720): sky, far hills and near trees.

Hills and trees scroll endlessly, so every curve uses whole sine periods across the width and
any shape near an edge is repeated one width over: the left and right edges always match.
"""
import math
from svgkit import circle, ellipse, rect, path, group, doc, lin_grad, rad_grad, pts_d, smooth_d, f

W, H = 1280, 720


def tiled_curve(base, terms, step=16):
    """Points of y = base + sum(a*sin(2*pi*k*x/W + p)) with whole k: equal at x=0 and x=W."""
    pts = []
    for x in range(0, W + 1, step):
        y = base + sum(a * math.sin(2 * math.pi * k * x / W + p) for a, k, p in terms)
        pts.append((x, y))
    return pts


def cloud(x, y, s, op=1.0):
    puffs = [(-40, 6, 26), (-14, -10, 34), (20, -16, 38), (52, 0, 28), (10, 10, 30)]
    out = [ellipse(x + 6 * s, y + 22 * s, 84 * s, 14 * s, fill="#a9d8f5", fill_opacity=0.5 * op)]
    for dx, dy, r in puffs:
        out.append(circle(x + dx * s, y + dy * s, r * s, fill="#ffffff", fill_opacity=op))
    out.append(ellipse(x + 6 * s, y + 16 * s, 74 * s, 16 * s, fill="#e3f3ff", fill_opacity=op))
    return out


def bg_sky():
    defs = [lin_grad("sky", [(0, "#4fb3f6"), (0.65, "#9ad8ff"), (1, "#ffe9c4")]),
            rad_grad("sun", [(0, "#fff6b0", 0.9), (0.4, "#ffe27a", 0.45), (1, "#ffe27a", 0)])]
    body = [rect(0, 0, W, H, fill="url(#sky)"),
            circle(1010, 150, 170, fill="url(#sun)"),
            circle(1010, 150, 70, fill="#ffe066", stroke="#ffc928", stroke_width=8),
            circle(990, 130, 36, fill="#fff6b8", fill_opacity=0.8)]
    for x, y, s, op in ((180, 140, 1.3, 1), (560, 90, 0.9, 0.95), (760, 240, 1.1, 0.9),
                        (330, 320, 0.7, 0.8), (1160, 330, 0.8, 0.85)):
        body += cloud(x, y, s, op)
    return doc(W, H, body, defs)


def bg_hills():
    far = tiled_curve(430, [(40, 2, 0.3), (22, 5, 1.2), (10, 9, 2.0)])
    near = tiled_curve(520, [(46, 3, 2.1), (18, 7, 0.4), (8, 11, 1.0)])
    defs = [lin_grad("hf", [(0, "#8fd1b4"), (1, "#6bb8a0")]),
            lin_grad("hn", [(0, "#7ccf6a"), (1, "#4fa95a")])]
    body = [path(pts_d(far + [(W, H), (0, H)]), fill="url(#hf)"),
            path(smooth_d(far, close=False), fill="none", stroke="#b9ead2", stroke_width=6,
                 stroke_linecap="round"),
            path(pts_d(near + [(W, H), (0, H)]), fill="url(#hn)"),
            path(smooth_d(near, close=False), fill="none", stroke="#a6e690", stroke_width=6,
                 stroke_linecap="round")]
    # little round trees on the far ridge; all well inside the tile so nothing needs wrapping
    ridge = dict(far)
    for x in (144, 416, 704, 976, 1168):
        y = ridge[x] + 10
        for dx, s in ((0, 1.0), (26, 0.75)):
            body.append(path(f"M{f(x + dx - 18 * s)},{f(y)} L{f(x + dx)},{f(y - 62 * s)} "
                             f"L{f(x + dx + 18 * s)},{f(y)} Z", fill="#5a9f86"))
    return doc(W, H, body, defs)


def tree(x, base, s):
    trunk = path(f"M{f(x - 10 * s)},{f(base)} L{f(x - 6 * s)},{f(base - 90 * s)} "
                 f"L{f(x + 6 * s)},{f(base - 90 * s)} L{f(x + 10 * s)},{f(base)} Z",
                 fill="#8a5a3a", stroke="#3a2a35", stroke_width=4, stroke_linejoin="round")
    blobs = [(-34, -100, 36), (30, -104, 38), (0, -136, 44), (-8, -92, 34)]
    out = [trunk]
    for dx, dy, r in blobs:
        out.append(circle(x + dx * s, base + dy * s, r * s, fill="#3f9a4c", stroke="#2c5a3a", stroke_width=4))
    for dx, dy, r in blobs:
        out.append(circle(x + dx * s, base + dy * s, r * s - 2, fill="#3f9a4c"))
    out.append(circle(x - 10 * s, base - 146 * s, 18 * s, fill="#6cc46a"))
    out.append(circle(x + 26 * s, base - 116 * s, 12 * s, fill="#6cc46a"))
    return out


def bg_trees():
    bush = tiled_curve(600, [(14, 6, 0.2), (10, 13, 1.0)], step=8)
    defs = [lin_grad("bush", [(0, "#4caf50"), (1, "#2f7d3d")])]
    body = []
    trees = [(90, 1.7), (380, 1.3), (640, 1.9), (930, 1.45), (1200, 1.75)]
    for x, s in trees:
        for off in (-W, 0, W):  # repeat across the seam so the edges match
            if -200 < x + off < W + 200:
                body += tree(x + off, 620, s)
    body.append(path(pts_d(bush + [(W, H), (0, H)]), fill="url(#bush)"))
    # x runs 0..W inclusive with a whole-period wave, so the half bumps at both edges are twins
    bumps = [(x, 596 + 10 * math.sin(2 * math.pi * 3 * x / W)) for x in range(0, W + 1, 64)]
    for x, y in bumps:
        body.append(circle(x, y, 30, fill="#4caf50"))
        body.append(circle(x - 8, y - 10, 12, fill="#74cf6c"))
    for x in range(32, W, 128):
        body.append(circle(x, 650, 5, fill="#ff7aa2"))
        body.append(circle(x + 40, 670, 4, fill="#ffd23f"))
    return doc(W, H, body, defs)


def bg_clouds():
    """A strip of loose clouds (1280x300) that drifts over the menu sky; its ends match so it
    can scroll endlessly (the cloud near the right edge is repeated one width to the left)."""
    body = []
    for x, y, sc, op in ((140, 90, 0.9, 0.95), (520, 200, 0.7, 0.85), (860, 70, 1.0, 0.95), (1230, 210, 0.75, 0.9)):
        body += cloud(x, y, sc, op)
        if x + 130 * sc > 1280:
            body += cloud(x - 1280, y, sc, op)
    return doc(1280, 300, body)


def all_sprites():
    return {"bg_sky": bg_sky(), "bg_hills": bg_hills(), "bg_trees": bg_trees(), "bg_clouds": bg_clouds()}
