#!/usr/bin/env python3
"""Checks every sprite against what SDL2_image's SVG rasteriser can draw.

Fails (exit 1) on: unparsable XML, a missing width/height/viewBox, an element or attribute
the rasteriser ignores (text, filters, masks, clip paths, CSS, external references), a
gradient used before it is declared, or a sprite the game expects that is missing.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

SPRITES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "assets", "sprites"))
NS = "{http://www.w3.org/2000/svg}"
ALLOWED = {"svg", "g", "defs", "path", "rect", "circle", "ellipse", "polygon", "polyline", "line",
           "linearGradient", "radialGradient", "stop"}
BANNED_ATTRS = {"class", "style", "filter", "mask", "clip-path", "href", "{http://www.w3.org/1999/xlink}href"}

ICONS = ("coin diamond energy heart ticket box pause play home retry sound_on sound_off shield gun magnet "
         "support jump close settings shop inventory skins quest spin lucky gift calendar leaderboard "
         "achievements share star lock check video language exit credits redeem rate clock").split()
POSES = [f"run{k}" for k in range(1, 7)] + ["jump", "land"] + [f"idle{k}" for k in range(1, 5)]
EXPECTED = ([f"cat{n}_{p}" for n in range(1, 11) for p in POSES] +
            "ground platform pit_floor obs_rock obs_saw obs_crate obs_spike explosion coin coin_shine "
            "diamond missile magnet_fx gun_fx gun bg_sky bg_hills bg_trees bg_clouds finish_flag tutorial_marker "
            "panel panel_dark button button_green button_red button_blue button_grey button_round "
            "fill_white circle_white bar_bg bar_fill spinner logo splash lucky_box lucky_box_open card "
            "hand_tap arrow ach_row ach_row_locked ach_badge ach_badge_locked".split() + [f"shield{n}" for n in range(1, 11)] + [f"icon_{i}" for i in ICONS])


def check_file(path):
    problems = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"not XML: {e}"]
    for a in ("width", "height", "viewBox"):
        if a not in root.attrib:
            problems.append(f"root lacks {a}")
    declared = set()
    for node in root.iter():
        tag = node.tag.replace(NS, "")
        if tag not in ALLOWED:
            problems.append(f"unsupported element <{tag}>")
        for k, v in node.attrib.items():
            if k in BANNED_ATTRS:
                problems.append(f"unsupported attribute {k} on <{tag}>")
            for ref in re.findall(r"url\(#([^)]+)\)", v):
                if ref not in declared:
                    problems.append(f"gradient #{ref} used before it is declared")
        if tag in ("linearGradient", "radialGradient"):
            declared.add(node.attrib.get("id"))
    return problems


def main():
    failed = 0
    names = sorted(n[:-4] for n in os.listdir(SPRITES) if n.endswith(".svg"))
    for name in names:
        for p in check_file(os.path.join(SPRITES, name + ".svg")):
            print(f"{name}.svg: {p}")
            failed += 1
    for name in sorted(set(EXPECTED) - set(names)):
        print(f"{name}.svg: missing")
        failed += 1
    print(f"{len(names)} sprites checked, {failed} problems")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
