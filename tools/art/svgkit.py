"""Tiny helpers for writing the game's SVG art by hand in Python.

Everything here emits only what SDL2_image's rasteriser understands: plain shapes, paths,
linear/radial gradients declared before use, presentation attributes (no CSS, text,
filters, masks or clip paths).
"""
import math

OUTLINE = "#2b2140"
STROKE = 5  # px at the sprite's native size; reads as ~2 px when a cat is drawn 60 px tall


def f(v):
    """Short number formatting keeps the files small and diffs readable."""
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append(f'{k}="{v}"')
    return " ".join(out)


def outlined(fill, sw=STROKE, **kw):
    """Attribute set for a shape with the studio's dark rounded outline."""
    return dict(fill=fill, stroke=OUTLINE, stroke_width=sw, stroke_linejoin="round",
                stroke_linecap="round", **kw)


def el(tag, **kw):
    return f"<{tag} {attrs(**kw)}/>"


def circle(cx, cy, r, **kw):
    return el("circle", cx=f(cx), cy=f(cy), r=f(r), **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=f(cx), cy=f(cy), rx=f(rx), ry=f(ry), **kw)


def rect(x, y, w, h, rx=0, **kw):
    return el("rect", x=f(x), y=f(y), width=f(w), height=f(h), rx=f(rx) if rx else None, **kw)


def path(d, **kw):
    return el("path", d=d, **kw)


def poly(points, **kw):
    return el("polygon", points=" ".join(f"{f(x)},{f(y)}" for x, y in points), **kw)


def polyline(points, **kw):
    return el("polyline", points=" ".join(f"{f(x)},{f(y)}" for x, y in points), fill="none", **kw)


def line(x1, y1, x2, y2, **kw):
    return el("line", x1=f(x1), y1=f(y1), x2=f(x2), y2=f(y2), **kw)


def group(children, **kw):
    a = attrs(**kw)
    return f"<g{' ' + a if a else ''}>" + "".join(children) + "</g>"


def pts_d(points, close=True):
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)
    return d + (" Z" if close else "")


def smooth_d(points, close=True, k=0.5):
    """Closed (or open) Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(points)
    d = f"M{f(points[0][0])},{f(points[0][1])}"
    segs = n if close else n - 1
    for i in range(segs):
        p0 = points[(i - 1) % n] if close or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if close or i + 2 < n else points[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += f" C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}"
    return d + (" Z" if close else "")


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def round_star_d(cx, cy, r_out, r_in, n=5, rot=-90):
    return smooth_d(star_pts(cx, cy, r_out, r_in, n, rot), k=0.25)


def ring_d(cx, cy, r_out, r_in):
    """Annulus as one path with even-odd-free winding (inner circle drawn reversed)."""
    return (f"M{f(cx - r_out)},{f(cy)} A{f(r_out)},{f(r_out)} 0 1,0 {f(cx + r_out)},{f(cy)} "
            f"A{f(r_out)},{f(r_out)} 0 1,0 {f(cx - r_out)},{f(cy)} Z "
            f"M{f(cx - r_in)},{f(cy)} A{f(r_in)},{f(r_in)} 0 1,1 {f(cx + r_in)},{f(cy)} "
            f"A{f(r_in)},{f(r_in)} 0 1,1 {f(cx - r_in)},{f(cy)} Z")


def arc_pt(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def bottom_shade(cx, cy, rx, ry, depth=0.35, color=OUTLINE, op=0.18):
    """Crescent hugging the lower rim of an ellipse: the soft second tone without clipping."""
    d = (f"M{f(cx - rx)},{f(cy)} A{f(rx)},{f(ry)} 0 0,0 {f(cx + rx)},{f(cy)} "
         f"A{f(rx)},{f(ry * (1 - depth))} 0 0,1 {f(cx - rx)},{f(cy)} Z")
    return path(d, fill=color, fill_opacity=op)


def top_shine(cx, cy, rx, ry, depth=0.35, op=0.35):
    """Crescent hugging the upper rim: the highlight tone."""
    d = (f"M{f(cx - rx * 0.8)},{f(cy - ry * 0.25)} A{f(rx * 0.82)},{f(ry * 0.85)} 0 0,1 "
         f"{f(cx + rx * 0.8)},{f(cy - ry * 0.25)} A{f(rx * 0.82)},{f(ry * 0.85 * (1 - depth))} 0 0,0 "
         f"{f(cx - rx * 0.8)},{f(cy - ry * 0.25)} Z")
    return path(d, fill="#ffffff", fill_opacity=op)


def pc(v):
    return f"{f(v * 100)}%"


def lin_grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "")
                + "/>" for o, c, *rest in stops for a in [rest[0] if rest else None])
    # nanosvg reads bounding-box gradient coordinates only as percentages
    return (f'<linearGradient id="{gid}" x1="{pc(x1)}" y1="{pc(y1)}" x2="{pc(x2)}" y2="{pc(y2)}">'
            f'{s}</linearGradient>')


def rad_grad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "")
                + "/>" for o, c, *rest in stops for a in [rest[0] if rest else None])
    foc = f' fx="{pc(fx)}" fy="{pc(fy)}"' if fx is not None else ""
    return f'<radialGradient id="{gid}" cx="{pc(cx)}" cy="{pc(cy)}" r="{pc(r)}"{foc}>{s}</radialGradient>'


def doc(w, h, body, defs=()):
    d = f"<defs>{''.join(defs)}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{d}{"".join(body)}</svg>\n')


def shade(hex_color, k):
    """k < 0 darkens towards black, k > 0 lightens towards white."""
    r, g, b = (int(hex_color[i:i + 2], 16) for i in (1, 3, 5))
    if k < 0:
        r, g, b = (int(c * (1 + k)) for c in (r, g, b))
    else:
        r, g, b = (int(c + (255 - c) * k) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"
