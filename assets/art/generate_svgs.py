#!/usr/bin/env python3
"""Writes every Murkhollow SVG source into assets/art/ (and the app icon into
assets/icons/). All shapes are drawn here by hand, as coordinates.

Run from anywhere:  python3 assets/art/generate_svgs.py
tools/render_art.sh runs this and then turns every SVG into a PNG.

Conventions
  * game sprites are drawn at 128 px per world unit, on 128x128 canvases
    (1x1 world unit) with the figure centred, so the engine can draw them at
    scale 1 and the visible figure has the intended world size;
  * every figure faces +x (right);
  * pickups (pumpkins, coins) have a thick smooth bright gold outline,
    ghosts a thick dark jagged outline: they differ by shape, not only hue.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ICONS = os.path.join(ROOT, "assets", "icons")

# palette
INK = "#1b0f2e"          # dark outline
HOOD = "#3fdcae"         # mint hood
HOOD_SH = "#23a58a"
HOOD_HI = "#9ff7dc"
CLOAK = "#2fbf98"
FACE = "#ffe4c8"
CHEEK = "#ff9d9d"
HORN = "#fff0b8"
BOOT = "#c0703e"
LANTERN_GLASS = "#ffe46a"
LANTERN_FRAME = "#4a3560"
GOLD = "#ffd23f"
GOLD_HI = "#fff1a0"
ORANGE = "#ff8a1e"
ORANGE_SH = "#e0600c"
ORANGE_HI = "#ffb45a"
GHOST = "#eeeaff"
GHOST_SH = "#c6bdf0"
GHOST_INK = "#2a0838"
CREAM = "#fff6e0"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def f(x):
    return f"{x:.2f}".rstrip("0").rstrip(".")


# ---------------------------------------------------------------- character
CHAR_DEFS = (
    '<radialGradient id="glow"><stop offset="0" stop-color="#fff3a0" stop-opacity="0.75"/>'
    '<stop offset="0.5" stop-color="#ffd84a" stop-opacity="0.28"/>'
    '<stop offset="1" stop-color="#ffd84a" stop-opacity="0"/></radialGradient>'
    '<radialGradient id="puff" cx="0.4" cy="0.35"><stop offset="0" stop-color="#ffffff"/>'
    '<stop offset="1" stop-color="#cfc4ff"/></radialGradient>'
    '<linearGradient id="hood" x1="0" y1="0" x2="0" y2="1">'
    f'<stop offset="0" stop-color="{HOOD_HI}"/><stop offset="0.45" stop-color="{HOOD}"/>'
    f'<stop offset="1" stop-color="{HOOD_SH}"/></linearGradient>'
)


def eyes(style):
    """Eyes, in head coordinates (face centre around 73,50)."""
    L, R, y = 66, 83, 48
    if style == "open":
        out = ""
        for x in (L, R):
            out += (f'<ellipse cx="{x}" cy="{y}" rx="4.6" ry="6.6" fill="{INK}"/>'
                    f'<circle cx="{x + 1.6}" cy="{y - 2.6}" r="1.9" fill="#fff"/>')
        return out
    if style == "happy":
        return "".join(f'<path d="M{x - 5} {y + 2} Q{x} {y - 6} {x + 5} {y + 2}" fill="none" '
                       f'stroke="{INK}" stroke-width="3.6" stroke-linecap="round"/>' for x in (L, R))
    if style == "wide":
        out = ""
        for x in (L, R):
            out += (f'<circle cx="{x}" cy="{y}" r="6.4" fill="#fff" stroke="{INK}" stroke-width="2.6"/>'
                    f'<circle cx="{x + 1}" cy="{y}" r="2.4" fill="{INK}"/>')
        return out
    if style == "x":
        return "".join(f'<path d="M{x - 4.5} {y - 4.5} L{x + 4.5} {y + 4.5} M{x + 4.5} {y - 4.5} '
                       f'L{x - 4.5} {y + 4.5}" stroke="{INK}" stroke-width="3.6" '
                       f'stroke-linecap="round"/>' for x in (L, R))
    if style == "closed":
        return "".join(f'<path d="M{x - 5} {y} Q{x} {y + 4} {x + 5} {y}" fill="none" stroke="{INK}" '
                       f'stroke-width="3.4" stroke-linecap="round"/>' for x in (L, R))
    raise ValueError(style)


def mouth(style):
    if style == "smile":
        return f'<path d="M70 58 Q75 63 80 58" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
    if style == "grin":
        return f'<path d="M68 57 Q75 66 82 57 Z" fill="{INK}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>' \
               f'<path d="M71 60 Q75 63 79 60" fill="#ff7b8a"/>'
    if style == "o":
        return f'<ellipse cx="75" cy="60" rx="3.6" ry="4.4" fill="{INK}"/>'
    if style == "wobble":
        return f'<path d="M68 60 q2.5 -3 5 0 q2.5 3 5 0 q2.5 -3 5 0" fill="none" stroke="{INK}" stroke-width="2.8" stroke-linecap="round"/>'
    raise ValueError(style)


def lantern(x, y, angle, lit=True):
    """Lantern hanging from a hand at (x,y), swung by angle degrees."""
    g = f'<g transform="rotate({f(angle)} {f(x)} {f(y)})">'
    if lit:
        g += f'<circle cx="{f(x)}" cy="{f(y + 17)}" r="19" fill="url(#glow)"/>'
    g += (f'<path d="M{f(x)} {f(y)} L{f(x)} {f(y + 5)}" stroke="{INK}" stroke-width="3"/>'
          f'<rect x="{f(x - 8)}" y="{f(y + 5)}" width="16" height="5" rx="2" fill="{LANTERN_FRAME}" stroke="{INK}" stroke-width="2.6"/>'
          f'<rect x="{f(x - 7)}" y="{f(y + 10)}" width="14" height="14" rx="3" '
          f'fill="{LANTERN_GLASS if lit else "#7a7060"}" stroke="{INK}" stroke-width="3"/>'
          f'<path d="M{f(x)} {f(y + 11)} V{f(y + 23)}" stroke="{LANTERN_FRAME}" stroke-width="2"/>'
          f'<rect x="{f(x - 8)}" y="{f(y + 23)}" width="16" height="5" rx="2" fill="{LANTERN_FRAME}" stroke="{INK}" stroke-width="2.6"/>')
    if lit:
        g += f'<ellipse cx="{f(x - 2.5)}" cy="{f(y + 15)}" rx="2" ry="3.5" fill="#fffbe0"/>'
    return g + "</g>"


def character(by=0.0, feet=((10, 0), (-10, 0)), lean=0.0, sx=1.0, sy=1.0,
              tip=0.0, eye="open", mth="smile", swing=0.0, arm_up=0.0,
              hem=0.0, lit=True, hand=None, opacity=1.0, extra="", scarf=0.0, ox=0.0):
    """The hero: a small hooded imp with two horn nubs and a lantern.

    Ground (feet bottom) is at y=121, figure spans about x 14..114, y 10..121.
    """
    o = f'<g opacity="{opacity}" transform="translate({f(64 + ox)} 125) rotate({f(lean)}) scale({f(sx * 0.94)} {f(sy * 0.94)}) translate(-64 -121)">'
    # feet: back foot first (darker), then the front one later
    (fx1, fy1), (fx2, fy2) = feet

    def foot(dx, dy, col, col2):
        cx, cy = 64 + dx, 115 + dy
        leg = f'M{f(64 + dx * 0.4)} {f(100 + by)} L{f(cx)} {f(cy - 2)}'
        return (f'<path d="{leg}" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>'
                f'<path d="{leg}" stroke="{col2}" stroke-width="4" stroke-linecap="round"/>'
                f'<ellipse cx="{f(cx + 2)}" cy="{f(cy)}" rx="9" ry="5.6" fill="{col}" stroke="{INK}" stroke-width="3.4"/>')
    # back arm (mitten) behind the cloak
    o += f'<circle cx="{f(40)}" cy="{f(84 + by)}" r="6.5" fill="{HOOD_SH}" stroke="{INK}" stroke-width="3.4"/>'
    # cloak: a bell that flares backwards (-x) as the imp runs
    b = by
    o += (f'<path d="M44 {f(66 + b)} C40 {f(82 + b)} {f(34 - hem)} {f(92 + b)} {f(28 - hem * 1.6)} {f(102 + b + hem * 0.3)} '
          f'Q{f(46 - hem * 0.5)} {f(110 + b)} 64 {f(104 + b)} Q80 {f(111 + b)} 94 {f(102 + b)} '
          f'C90 {f(90 + b)} 88 {f(78 + b)} 86 {f(66 + b)} Z" fill="{CLOAK}" stroke="{INK}" stroke-width="4.4" stroke-linejoin="round"/>'
          f'<path d="M{f(36 - hem)} {f(98 + b)} Q62 {f(106 + b)} 90 {f(98 + b)}" fill="none" stroke="{HOOD_SH}" stroke-width="3.4" stroke-linecap="round"/>'
          # belt with a tiny gold buckle
          f'<path d="M44 {f(84 + b)} Q65 {f(90 + b)} 88 {f(84 + b)}" fill="none" stroke="{INK}" stroke-width="4"/>'
          f'<rect x="62" y="{f(83 + b)}" width="7" height="7" rx="1.5" fill="{GOLD}" stroke="{INK}" stroke-width="2"/>')
    o += foot(fx2, fy2, "#8a4a2c", "#c8485a")
    o += foot(fx1, fy1, BOOT, "#ff6f80")
    # coral scarf whose tail streams out behind
    sc = (f'M46 {f(70 + by)} C36 {f(70 + by - scarf * 0.3)} 28 {f(66 + by - scarf)} 16 {f(70 + by - scarf * 1.4)} '
          f'L22 {f(74 + by - scarf * 1.2)} L18 {f(82 + by - scarf * 1.1)} C30 {f(78 + by - scarf * 0.6)} 38 {f(80 + by)} 48 {f(80 + by)} Z')
    o += f'<path d="{sc}" fill="#ff5f72" stroke="{INK}" stroke-width="3.6" stroke-linejoin="round"/>'
    o += f'<path d="M40 {f(74 + by - scarf * 0.3)} L28 {f(73 + by - scarf * 0.9)}" stroke="#ffd0d6" stroke-width="2.4" stroke-linecap="round"/>'
    # head group
    h = f'<g transform="translate(0 {f(by)})">'
    # floppy hood tip with a little glowing pompom, trailing behind
    h += f'<g transform="rotate({f(tip)} 42 28)">'
    h += (f'<path d="M46 20 C34 16 22 12 13 20 C18 24 24 32 34 42 Z" fill="url(#hood)" stroke="{INK}" stroke-width="4.4" stroke-linejoin="round"/>'
          f'<circle cx="13" cy="20" r="6" fill="{GOLD}" stroke="{INK}" stroke-width="3"/>'
          f'<circle cx="11.5" cy="18.5" r="2" fill="{GOLD_HI}"/>')
    h += "</g>"
    # horn nubs poking through the hood
    h += (f'<path d="M52 18 Q48 6 54 2 Q58 10 60 15 Z" fill="{HORN}" stroke="{INK}" stroke-width="3.4" stroke-linejoin="round"/>'
          f'<path d="M78 15 Q82 6 90 5 Q88 13 86 19 Z" fill="{HORN}" stroke="{INK}" stroke-width="3.4" stroke-linejoin="round"/>')
    # hood dome
    h += f'<circle cx="66" cy="46" r="34" fill="url(#hood)" stroke="{INK}" stroke-width="4.4"/>'
    h += f'<path d="M44 26 Q56 16 70 15" fill="none" stroke="#d8fff0" stroke-width="4" stroke-linecap="round" opacity="0.85"/>'
    # face opening
    h += (f'<ellipse cx="74" cy="51" rx="24" ry="20.5" fill="{HOOD_SH}" stroke="{INK}" stroke-width="3"/>'
          f'<ellipse cx="75" cy="52" rx="20.5" ry="17" fill="{FACE}"/>'
          f'<ellipse cx="63" cy="58" rx="4" ry="2.6" fill="{CHEEK}" opacity="0.85"/>'
          f'<ellipse cx="88" cy="58" rx="4" ry="2.6" fill="{CHEEK}" opacity="0.85"/>')
    h += eyes(eye) + mouth(mth)
    h += "</g>"
    o += h
    # front arm with the lantern
    hx, hy = hand if hand else (94, 80 + by - arm_up)
    o += f'<path d="M84 {f(72 + by)} Q92 {f(76 + by - arm_up * 0.5)} {f(hx)} {f(hy)}" fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round"/>'
    o += f'<path d="M84 {f(72 + by)} Q92 {f(76 + by - arm_up * 0.5)} {f(hx)} {f(hy)}" fill="none" stroke="{CLOAK}" stroke-width="5" stroke-linecap="round"/>'
    if lit is not None:
        o += lantern(hx + 4, hy + 2, swing, lit)
    o += f'<circle cx="{f(hx + 2)}" cy="{f(hy)}" r="6" fill="{HOOD}" stroke="{INK}" stroke-width="3.2"/>'
    o += extra
    return o + "</g>"


def sparkle(x, y, r, col=GOLD_HI, op=1.0):
    k = r * 0.28
    return (f'<path d="M{f(x)} {f(y - r)} Q{f(x + k)} {f(y - k)} {f(x + r)} {f(y)} Q{f(x + k)} {f(y + k)} '
            f'{f(x)} {f(y + r)} Q{f(x - k)} {f(y + k)} {f(x - r)} {f(y)} Q{f(x - k)} {f(y - k)} {f(x)} {f(y - r)} Z" '
            f'fill="{col}" stroke="{INK}" stroke-width="1.6" opacity="{op}"/>')


def puff(circles, op=1.0):
    out = f'<g opacity="{op}">'
    for x, y, r in circles:
        out += f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r + 3)}" fill="{INK}"/>'
    for x, y, r in circles:
        out += f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="url(#puff)"/>'
    return out + "</g>"


def char_frames():
    fr = {}
    run = [
        dict(by=0, feet=((14, 0), (-12, -1)), swing=-14, tip=-4, hem=6, scarf=2),
        dict(by=-4, feet=((2, -9), (-2, 0)), swing=-4, tip=6, hem=3, scarf=8),
        dict(by=0, feet=((-12, -1), (14, 0)), swing=10, tip=-4, hem=6, scarf=-2),
        dict(by=-4, feet=((-2, 0), (2, -9)), swing=2, tip=6, hem=3, scarf=5),
    ]
    for i, p in enumerate(run):
        fr[f"character_run_{i}"] = character(lean=7, eye="open", mth="smile", **p)
    fr["character_idle"] = character(by=0, feet=((8, 0), (-8, 0)), swing=0, tip=10, hem=0)
    fr["character_jump_0"] = character(by=-6, feet=((10, -12), (-8, -6)), lean=4, tip=26, hem=-2,
                                       eye="happy", mth="grin", arm_up=16, swing=-18, scarf=-8)
    fr["character_jump_1"] = character(by=-2, feet=((12, 0), (-10, -2)), lean=-3, tip=-22, hem=8,
                                       eye="wide", mth="o", arm_up=6, swing=24, scarf=12)
    # death: shock, topple with dizzy stars, flattened with a little soul wisp
    shock = (f'<path d="M102 26 l8 -8 M108 40 l11 -2 M96 16 l2 -10" stroke="{GOLD_HI}" stroke-width="3.4" stroke-linecap="round"/>')
    fr["character_die_0"] = character(by=-3, feet=((10, -3), (-10, -3)), sy=1.04, tip=-30, hem=-4,
                                      eye="wide", mth="o", arm_up=26, swing=-40, extra=shock)
    stars = sparkle(38, 16, 7) + sparkle(64, 9, 5.5) + sparkle(94, 14, 6.5)
    fr["character_die_1"] = (character(by=0, feet=((16, -6), (0, 0)), lean=-12, tip=-45, hem=2, ox=10,
                                       eye="x", mth="wobble", lit=False, hand=(98, 92), swing=60)
                             + stars)
    flat = character(by=0, feet=((14, 0), (-14, 0)), sx=1.04, sy=0.5, tip=-6, hem=6,
                     eye="x", mth="wobble", lit=False, hand=(98, 100), swing=80, opacity=0.95)
    wisp = (f'<g opacity="0.8"><path d="M64 64 C50 58 52 40 64 34 C76 28 82 14 74 6 C92 14 90 40 78 50 C72 56 70 62 64 64 Z" '
            f'fill="url(#puff)" stroke="{INK}" stroke-width="3"/>'
            f'<circle cx="68" cy="42" r="2.2" fill="{INK}"/><circle cx="76" cy="40" r="2.2" fill="{INK}"/></g>')
    fr["character_die_2"] = flat + wisp + sparkle(30, 54, 5, op=0.8) + sparkle(100, 46, 6, op=0.8)
    # spawn: a puff of night smoke that the imp pops out of
    fr["character_spawn_0"] = (puff([(64, 100, 14), (48, 106, 10), (80, 106, 10), (64, 86, 9)])
                               + sparkle(40, 80, 6) + sparkle(90, 74, 5))
    peek = character(by=24, feet=((8, 0), (-8, 0)), sx=0.82, sy=0.82, tip=30, eye="happy", mth="smile", lit=None)
    fr["character_spawn_1"] = (f'<g>{peek}</g>'
                               + puff([(64, 104, 18), (40, 108, 13), (88, 108, 13), (52, 92, 12), (78, 90, 13), (64, 80, 10)])
                               + sparkle(24, 56, 7) + sparkle(104, 44, 6) + sparkle(60, 30, 5))
    fr["character_spawn_2"] = (character(by=-2, feet=((8, 0), (-8, 0)), tip=14, eye="happy", mth="grin", arm_up=4)
                               + puff([(30, 114, 9), (98, 114, 9), (18, 106, 5), (110, 104, 5)], op=0.75)
                               + sparkle(18, 44, 6) + sparkle(112, 30, 5) + sparkle(26, 8, 4))
    for k, v in fr.items():
        fr[k] = svg(128, 128, v, CHAR_DEFS)
    return fr


# ---------------------------------------------------------------- pumpkins
PUMP_DEFS = (
    '<radialGradient id="pk" cx="0.38" cy="0.32" r="0.75">'
    f'<stop offset="0" stop-color="{ORANGE_HI}"/><stop offset="0.6" stop-color="{ORANGE}"/>'
    f'<stop offset="1" stop-color="{ORANGE_SH}"/></radialGradient>'
    '<radialGradient id="carve" cx="0.5" cy="0.6"><stop offset="0" stop-color="#fff6a8"/>'
    '<stop offset="1" stop-color="#ffb21e"/></radialGradient>'
)


def pumpkin_shape(cx, cy, w, h, face=True, fdx=4):
    """A round ribbed pumpkin centred at cx,cy, w wide and h tall (body only)."""
    lobes = [(-0.30, 0.34, 0.92), (0.30, 0.34, 0.92), (-0.14, 0.36, 1.0), (0.14, 0.36, 1.0), (0, 0.3, 1.02)]
    els = [(cx + dx * w, cy, rx * w, h / 2 * ry) for dx, rx, ry in lobes]
    out = ""
    # dark rim then thick gold outline around the union, then fills on top
    for x, y, rx, ry in els:
        out += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx + 7.5)}" ry="{f(ry + 7.5)}" fill="{INK}"/>'
    # stem under the gold so it shares the outline
    sx, sy = cx + 2, cy - h / 2
    stem = f'M{f(sx - 6)} {f(sy + 6)} Q{f(sx - 6)} {f(sy - 8)} {f(sx + 2)} {f(sy - 15)} L{f(sx + 9)} {f(sy - 10)} Q{f(sx + 3)} {f(sy - 4)} {f(sx + 6)} {f(sy + 6)} Z'
    out += f'<path d="{stem}" fill="{INK}" stroke="{INK}" stroke-width="13" stroke-linejoin="round"/>'
    out += f'<path d="{stem}" fill="{GOLD}" stroke="{GOLD}" stroke-width="8" stroke-linejoin="round"/>'
    for x, y, rx, ry in els:
        out += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx + 4.5)}" ry="{f(ry + 4.5)}" fill="{GOLD}"/>'
    for i, (x, y, rx, ry) in enumerate(els):
        out += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}" fill="url(#pk)"/>'
        if i < 4:
            out += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}" fill="none" stroke="{ORANGE_SH}" stroke-width="2.4" opacity="0.7"/>'
    out += f'<path d="{stem}" fill="#5fae3a" stroke="#2f6a22" stroke-width="2"/>'
    # curly vine
    out += (f'<path d="M{f(sx + 4)} {f(sy)} q10 -6 14 2 q3 7 -4 7" fill="none" stroke="#2f6a22" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M{f(sx + 4)} {f(sy)} q10 -6 14 2 q3 7 -4 7" fill="none" stroke="#7bd04a" stroke-width="2.4" stroke-linecap="round"/>')
    # shine
    out += f'<ellipse cx="{f(cx - w * 0.22)}" cy="{f(cy - h * 0.22)}" rx="{f(w * 0.08)}" ry="{f(h * 0.12)}" fill="#fff3c0" opacity="0.7" transform="rotate(-25 {f(cx - w * 0.22)} {f(cy - h * 0.22)})"/>'
    if face:
        s = w / 90.0
        fx, fy = cx + fdx * s, cy
        def P(pts):
            return " ".join(f"{'M' if i == 0 else 'L'}{f(fx + x * s)} {f(fy + y * s)}" for i, (x, y) in enumerate(pts)) + " Z"
        carve = f'fill="url(#carve)" stroke="#6a2400" stroke-width="{f(2.6 * s)}" stroke-linejoin="round"'
        out += f'<path d="{P([(-22, -4), (-15, -18), (-8, -4)])}" {carve}/>'
        out += f'<path d="{P([(8, -4), (15, -18), (22, -4)])}" {carve}/>'
        # happy grin with one square tooth
        m = (f'M{f(fx - 24 * s)} {f(fy + 4 * s)} Q{f(fx)} {f(fy + 14 * s)} {f(fx + 24 * s)} {f(fy + 4 * s)} '
             f'Q{f(fx + 18 * s)} {f(fy + 26 * s)} {f(fx)} {f(fy + 26 * s)} Q{f(fx - 18 * s)} {f(fy + 26 * s)} {f(fx - 24 * s)} {f(fy + 4 * s)} Z')
        out += f'<path d="{m}" {carve}/>'
        out += f'<rect x="{f(fx + 2 * s)}" y="{f(fy + 10 * s)}" width="{f(7 * s)}" height="{f(6 * s)}" fill="{ORANGE}" stroke="#6a2400" stroke-width="{f(1.6 * s)}"/>'
    return out


def wing(flip, up):
    """A bat wing on the right (+x) side of the origin; flip mirrors it."""
    if up:
        d = "M0 0 C10 -14 26 -30 44 -34 C42 -26 44 -20 48 -16 C40 -14 36 -10 36 -4 C30 -8 22 -6 20 0 C14 -4 6 -2 0 4 Z"
    else:
        d = "M0 -8 C16 -10 34 -2 44 14 C36 16 33 22 34 30 C27 24 20 26 16 34 C13 24 7 18 0 16 Z"
    t = "scale(-1 1)" if flip else ""
    return (f'<g transform="{t}"><path d="{d}" fill="{INK}" stroke="{INK}" stroke-width="11" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="{GOLD}" stroke="{GOLD}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="#5a2f86"/></g>')


def pumpkins():
    out = {}
    out["pumpkin"] = svg(128, 128, pumpkin_shape(64, 72, 58, 54), PUMP_DEFS)
    for i, up in enumerate((True, False)):
        cy = 68 + (0 if up else 4)
        body = (f'<g transform="translate(44 {cy - 4}) scale(0.6)">{wing(True, up)}</g>'
                f'<g transform="translate(84 {cy - 4}) scale(0.6)">{wing(False, up)}</g>'
                + pumpkin_shape(64, cy, 44, 44, fdx=5))
        out[f"pumpkin_flying_{i}"] = svg(128, 128, body, PUMP_DEFS)
    return out


# ---------------------------------------------------------------- coins
COIN_DEFS = (
    '<linearGradient id="cg" x1="0" y1="0" x2="1" y2="1">'
    '<stop offset="0" stop-color="#fff08a"/><stop offset="0.55" stop-color="#ffc933"/>'
    '<stop offset="1" stop-color="#e59a10"/></linearGradient>'
)


def coin_face(cx, cy, r, sx):
    o = f'<g transform="translate({f(cx)} {f(cy)}) scale({f(sx)} 1)">'
    o += f'<circle r="{f(r + 3)}" fill="{INK}"/>'
    o += f'<circle r="{f(r)}" fill="{GOLD_HI}"/>'
    o += f'<circle r="{f(r - 5)}" fill="url(#cg)"/>'
    o += f'<circle r="{f(r - 9)}" fill="none" stroke="#d48a0c" stroke-width="2.2"/>'
    # crescent moon and star emblem
    k = r / 28.0
    o += (f'<path d="M{f(2 * k)} {f(-15 * k)} A{f(15 * k)} {f(15 * k)} 0 1 0 {f(2 * k)} {f(15 * k)} '
          f'A{f(11 * k)} {f(11 * k)} 0 1 1 {f(2 * k)} {f(-15 * k)} Z" fill="#e08a00" stroke="#a85e00" stroke-width="1.4"/>')
    o += sparkle(9 * k, -4 * k, 6 * k, "#e08a00").replace(INK, "#a85e00")
    o += f'<path d="M{f(-r * 0.55)} {f(-r * 0.5)} A{f(r * 0.75)} {f(r * 0.75)} 0 0 1 {f(r * 0.1)} {f(-r * 0.78)}" fill="none" stroke="#fffbe0" stroke-width="3" stroke-linecap="round" opacity="0.9"/>'
    return o + "</g>"


def coin_edge(cx, cy, r):
    return (f'<rect x="{f(cx - 7)}" y="{f(cy - r - 3)}" width="14" height="{f(2 * r + 6)}" rx="7" fill="{INK}"/>'
            f'<rect x="{f(cx - 4)}" y="{f(cy - r)}" width="8" height="{f(2 * r)}" rx="4" fill="{GOLD}"/>'
            f'<rect x="{f(cx - 1.5)}" y="{f(cy - r + 4)}" width="3" height="{f(2 * r - 8)}" rx="1.5" fill="{GOLD_HI}"/>')


def coins():
    out = {}
    r = 29
    for i, sx in enumerate((1.0, 0.55, 0.0, -0.55)):
        body = coin_edge(64, 64, r) if sx == 0 else coin_face(64, 64, r, sx)
        if sx not in (0, 1.0):
            # show the coin's thickness behind the squeezed face
            body = (f'<ellipse cx="{64 + (3 if sx > 0 else -3)}" cy="64" rx="{f(abs(sx) * r + 3)}" ry="{r + 3}" fill="{INK}"/>'
                    f'<ellipse cx="{64 + (3 if sx > 0 else -3)}" cy="64" rx="{f(abs(sx) * r)}" ry="{r}" fill="#c98408"/>') + body
        out[f"coin_{i}"] = svg(128, 128, body, COIN_DEFS)
    out["coin_small"] = svg(64, 64, coin_face(32, 32, 26, 1.0), COIN_DEFS)
    return out


# ---------------------------------------------------------------- ghosts
GHOST_DEFS = (
    '<linearGradient id="gh" x1="0.2" y1="0" x2="0.6" y2="1">'
    f'<stop offset="0" stop-color="#ffffff"/><stop offset="0.6" stop-color="{GHOST}"/>'
    f'<stop offset="1" stop-color="{GHOST_SH}"/></linearGradient>'
)


def ghost(phase):
    s = 1 if phase == 0 else -1
    # jagged hem: alternating points, shifted between frames
    hem = []
    xs = [110, 98, 86, 74, 62, 50, 38, 26, 18]
    for i, x in enumerate(xs):
        y = 118 if i % 2 == 0 else 104
        hem.append((x + (4 * s if i % 2 else -3 * s), y + (3 * s if i % 2 == 0 else 0)))
    d = "M22 64 C20 26 44 8 68 8 C96 8 112 30 108 64 L111 100 "
    d += " ".join(f"L{x} {y}" for x, y in hem) + " L14 112 Z"
    body = f'<g transform="translate(64 {61 - 3 * s}) scale({0.9 if s > 0 else 0.93} {0.9 if s > 0 else 0.87}) rotate({2 * s}) translate(-64 -64)">'
    # little tail curl left-back
    body += f'<path d="{d}" fill="url(#gh)" stroke="{GHOST_INK}" stroke-width="8" stroke-linejoin="miter" stroke-miterlimit="3"/>'
    # inner shading on the back side
    # angry slanted eyes with red glints, heavy brows
    body += (f'<path d="M58 44 L76 52 L74 62 Q62 64 58 56 Z" fill="{GHOST_INK}"/>'
             f'<path d="M102 44 L86 52 L88 62 Q99 64 102 56 Z" fill="{GHOST_INK}"/>'
             f'<circle cx="70" cy="57" r="2.6" fill="#ff4a5a"/><circle cx="92" cy="57" r="2.6" fill="#ff4a5a"/>'
             f'<path d="M54 38 L78 48 M106 38 L84 48" stroke="{GHOST_INK}" stroke-width="5.5" stroke-linecap="round"/>')
    # jagged frown with fangs
    body += (f'<path d="M66 82 L72 75 L78 80 L84 75 L90 80 L96 76 L98 84 Q82 78 66 82 Z" fill="{GHOST_INK}" '
             f'stroke="{GHOST_INK}" stroke-width="2.5" stroke-linejoin="round"/>'
             f'<path d="M74 78 l2 5 l2 -4 M88 78 l2 5 l2 -4" fill="#fff" />')
    body += "</g>"
    return svg(128, 128, body, GHOST_DEFS)


# ---------------------------------------------------------------- platform / wall
def platform():
    W, H = 1152, 77
    rnd = random.Random(7)
    defs = ('<linearGradient id="stone" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#6c6488"/><stop offset="1" stop-color="#443c5e"/></linearGradient>'
            '<linearGradient id="moss" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#8fe35a"/><stop offset="1" stop-color="#3f9a3c"/></linearGradient>')
    o = f'<rect x="0" y="0" width="{W}" height="{H}" fill="#231a36"/>'
    # two courses of stone blocks
    rows = [(14, 30), (44, 31)]
    for ri, (y, hgt) in enumerate(rows):
        x = -rnd.randint(10, 60) if ri else 0
        while x < W:
            bw = rnd.randint(70, 120)
            o += (f'<rect x="{x + 2}" y="{y + 2}" width="{bw - 4}" height="{hgt - 4}" rx="6" fill="url(#stone)"/>'
                  f'<path d="M{x + 6} {y + 5} H{x + bw - 10}" stroke="#8d86aa" stroke-width="2.5" stroke-linecap="round"/>')
            if rnd.random() < 0.35:
                cx = x + rnd.randint(15, max(16, bw - 15))
                o += f'<path d="M{cx} {y + 6} l-5 8 l6 5 l-3 8" fill="none" stroke="#2c2442" stroke-width="2" stroke-linecap="round"/>'
            if rnd.random() < 0.3:
                o += f'<circle cx="{x + rnd.randint(12, max(13, bw - 12))}" cy="{y + hgt - 8}" r="3" fill="#3d355a"/>'
            x += bw
    # mossy top with hanging tufts
    top = "M0 0 H1152 V12 "
    x = 1152
    while x > 0:
        step = rnd.randint(14, 30)
        depth = rnd.choice([14, 16, 18, 22, 26])
        top += f"Q{x - step * 0.5} {depth} {max(0, x - step)} 12 "
        x -= step
    top += "Z"
    o += f'<path d="{top}" fill="url(#moss)" stroke="{INK}" stroke-width="2.5"/>'
    o += f'<rect x="0" y="0" width="{W}" height="3" fill="#c8ff8a"/>'
    # grass blades and tiny details along the top
    for i in range(70):
        gx = rnd.uniform(4, W - 4)
        o += f'<path d="M{f(gx)} 10 q{f(rnd.uniform(-3, 3))} -5 {f(rnd.uniform(-4, 4))} -8" stroke="#b6f27a" stroke-width="2" fill="none" stroke-linecap="round"/>'
    for i in range(9):
        mx = 60 + i * 120 + rnd.randint(-30, 30)
        my = rnd.choice([30, 58])
        col = rnd.choice(["#ff6a8a", "#6affea", "#ffd24a"])
        o += (f'<path d="M{mx - 1.5} {my} V{my + 7}" stroke="#f4e8d0" stroke-width="3"/>'
              f'<path d="M{mx - 7} {my + 1} Q{mx} {my - 9} {mx + 7} {my + 1} Z" fill="{col}" stroke="{INK}" stroke-width="1.6"/>')
    for i in range(6):
        rx_ = rnd.randint(30, W - 30)
        o += f'<path d="M{rx_} 14 q-4 12 3 20 q4 6 -1 12" fill="none" stroke="#6b4a30" stroke-width="3" stroke-linecap="round"/>'
    o += f'<rect x="0" y="{H - 4}" width="{W}" height="4" fill="{INK}"/>'
    o += f'<rect x="1.25" y="1.25" width="{W - 2.5}" height="{H - 2.5}" fill="none" stroke="{INK}" stroke-width="2.5"/>'
    return svg(W, H, o, defs)


def wall():
    W, H = 64, 768
    rnd = random.Random(11)
    defs = ('<linearGradient id="ws" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#7a7298"/><stop offset="0.5" stop-color="#5a5278"/>'
            '<stop offset="1" stop-color="#3e3658"/></linearGradient>')
    o = f'<rect x="0" y="0" width="{W}" height="{H}" fill="#1f1832"/>'
    y, row = 0, 0
    while y < H:
        bh = rnd.randint(40, 56)
        if row % 2 == 0:
            blocks = [(0, 64)]
        else:
            s = rnd.randint(22, 40)
            blocks = [(0, s), (s, 64 - s)]
        for bx, bw in blocks:
            o += (f'<rect x="{bx + 3}" y="{y + 2}" width="{bw - 6}" height="{bh - 4}" rx="6" fill="url(#ws)"/>'
                  f'<path d="M{bx + 7} {y + 6} H{bx + bw - 10}" stroke="#a49cc2" stroke-width="2.5" stroke-linecap="round"/>')
        if rnd.random() < 0.3:
            o += f'<path d="M{rnd.randint(14, 50)} {y + 8} l4 9 l-5 6 l3 10" fill="none" stroke="#2a2240" stroke-width="2" stroke-linecap="round"/>'
        y += bh
        row += 1
    # moss patches and a climbing vine
    for i in range(7):
        my = rnd.randint(20, H - 40)
        mx = rnd.choice([4, 40])
        o += f'<ellipse cx="{mx + 10}" cy="{my}" rx="{rnd.randint(8, 14)}" ry="{rnd.randint(4, 7)}" fill="#4fae46" stroke="{INK}" stroke-width="1.5" opacity="0.95"/>'
    vine = "M50 0"
    for yy in range(40, H + 40, 40):
        vine += f" Q{rnd.choice([14, 22, 44, 54])} {yy - 20} {rnd.choice([30, 38, 46])} {yy}"
    o += f'<path d="{vine}" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
    o += f'<path d="{vine}" fill="none" stroke="#5fc24a" stroke-width="2.5" stroke-linecap="round"/>'
    for yy in range(30, H, 55):
        lx = rnd.randint(24, 44)
        o += f'<path d="M{lx} {yy} q8 -8 14 -2 q-6 8 -14 2 Z" fill="#7bd85a" stroke="{INK}" stroke-width="1.6"/>'
    o += f'<rect x="1.5" y="0" width="{W - 3}" height="{H}" fill="none" stroke="{INK}" stroke-width="3"/>'
    return svg(W, H, o, defs)


# ---------------------------------------------------------------- background
def background():
    W, H = 576, 1024
    rnd = random.Random(3)
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#070a22"/><stop offset="0.45" stop-color="#151a4a"/>'
            '<stop offset="0.7" stop-color="#2a2462"/><stop offset="1" stop-color="#0c0a1e"/></linearGradient>'
            '<radialGradient id="halo"><stop offset="0" stop-color="#fff2c0" stop-opacity="0.45"/>'
            '<stop offset="0.4" stop-color="#c9b6ff" stop-opacity="0.14"/><stop offset="1" stop-color="#8070ff" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="moon" cx="0.4" cy="0.35"><stop offset="0" stop-color="#fffbe6"/>'
            '<stop offset="1" stop-color="#f2d98a"/></radialGradient>'
            '<filter id="blur" x="-0.3" y="-1" width="1.6" height="3"><feGaussianBlur stdDeviation="10"/></filter>'
            '<filter id="soft"><feGaussianBlur stdDeviation="1.2"/></filter>')
    o = f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
    # stars
    for i in range(110):
        x, y = rnd.uniform(0, W), rnd.uniform(0, 600) ** 1.0
        r = rnd.choice([0.8, 1.0, 1.2, 1.5, 2.0])
        op = rnd.uniform(0.35, 0.95)
        o += f'<circle cx="{f(x)}" cy="{f(y)}" r="{r}" fill="#fff8dc" opacity="{f(op)}"/>'
    for x, y, r in [(80, 90, 7), (220, 200, 5), (150, 380, 5), (520, 420, 6), (300, 60, 4), (40, 300, 4)]:
        o += (f'<path d="M{x} {y - r} Q{x} {y} {x + r} {y} Q{x} {y} {x} {y + r} Q{x} {y} {x - r} {y} Q{x} {y} {x} {y - r} Z" '
              f'fill="#fff8dc" opacity="0.85"/>')
    # moon with craters
    o += '<circle cx="420" cy="190" r="150" fill="url(#halo)"/>'
    o += '<circle cx="420" cy="190" r="62" fill="url(#moon)"/>'
    for x, y, r in [(400, 170, 11), (440, 212, 8), (432, 160, 5), (392, 214, 6)]:
        o += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#e6c97a" opacity="0.55"/>'
    # wispy clouds over the moon
    o += '<ellipse cx="380" cy="250" rx="120" ry="10" fill="#8a7fc8" opacity="0.35" filter="url(#blur)"/>'
    o += '<ellipse cx="150" cy="150" rx="110" ry="9" fill="#6a62a8" opacity="0.3" filter="url(#blur)"/>'
    # bats
    for x, y, s in [(300, 250, 1.0), (340, 225, 0.7), (120, 320, 0.8)]:
        o += (f'<path transform="translate({x} {y}) scale({s})" d="M0 0 q-6 -8 -16 -6 q4 4 2 8 q-6 -2 -8 2 q8 -2 14 4 Z '
              f'M0 0 q6 -8 16 -6 q-4 4 -2 8 q6 -2 8 2 q-8 -2 -14 4 Z M-3 -2 h6 v5 h-6 Z" fill="#0a0818"/>')
    # far hills
    def hills(base, amp, col, seed, n=6):
        r = random.Random(seed)
        d = f"M0 {H} L0 {base}"
        x = 0
        while x < W:
            nx = x + r.randint(70, 140)
            d += f" Q{(x + nx) / 2} {base - r.randint(amp // 2, amp)} {nx} {base}"
            x = nx
        d += f" L{W} {H} Z"
        return f'<path d="{d}" fill="{col}"/>'
    o += hills(610, 70, "#221d4e", 1)
    # distant crooked house with a warm window
    o += ('<path d="M92 600 L92 560 L86 560 L112 532 L140 560 L134 560 L134 600 Z" fill="#161236"/>'
          '<path d="M124 546 v-14 h6 v20 Z" fill="#161236"/>'
          '<rect x="104" y="570" width="9" height="10" fill="#ffcf5a" opacity="0.9"/>'
          '<rect x="118" y="572" width="7" height="8" fill="#ffcf5a" opacity="0.6"/>')
    o += '<ellipse cx="290" cy="640" rx="320" ry="16" fill="#6e66b0" opacity="0.35" filter="url(#blur)"/>'
    o += hills(660, 60, "#17133a", 2)
    # dead trees
    def tree(x, base, h, flip, col):
        s = -1 if flip else 1
        d = (f"M{x - 6} {base} Q{x - 2} {base - h * 0.5} {x - 3} {base - h} L{x + 3} {base - h} Q{x + 4} {base - h * 0.5} {x + 8} {base} Z")
        br = (f"M{x} {base - h * 0.55} q{s * 22} -10 {s * 34} -34 M{x} {base - h * 0.7} q{-s * 18} -6 {-s * 26} -26 "
              f"M{x} {base - h * 0.9} q{s * 8} -14 {s * 18} -20 M{x + s * 22} {base - h * 0.6 - 8} q{s * 10} 0 {s * 16} 8")
        return f'<path d="{d}" fill="{col}"/><path d="{br}" fill="none" stroke="{col}" stroke-width="4" stroke-linecap="round"/>'
    o += tree(470, 650, 110, False, "#100c28")
    o += tree(60, 668, 80, True, "#100c28")
    # little gravestones and pumpkins on the near ridge
    for x in (200, 236, 380):
        o += f'<path d="M{x} 676 v-22 q0 -10 10 -10 q10 0 10 10 v22 Z" fill="#120e2e"/>'
    o += hills(700, 36, "#0e0b24", 3)
    o += '<ellipse cx="300" cy="700" rx="340" ry="18" fill="#8078c8" opacity="0.28" filter="url(#blur)"/>'
    # below the platform: dark earth and low fog
    o += f'<rect x="0" y="742" width="{W}" height="{H - 742}" fill="#0b0918"/>'
    for y, op in ((800, 0.18), (880, 0.14), (960, 0.1)):
        o += f'<ellipse cx="{rnd.randint(150, 420)}" cy="{y}" rx="320" ry="20" fill="#6a62b0" opacity="{op}" filter="url(#blur)"/>'
    for i in range(14):
        x = rnd.uniform(10, W - 10)
        y = rnd.uniform(770, 1010)
        o += f'<circle cx="{f(x)}" cy="{f(y)}" r="1.6" fill="#b8ff8a" opacity="0.5"/>'
    return svg(W, H, o, defs)


# ---------------------------------------------------------------- icons / UI
def dstroke(d, w=12, outline=9, col=CREAM, extra_fill=False):
    fill = col if extra_fill else "none"
    return (f'<path d="{d}" fill="{INK if extra_fill else "none"}" stroke="{INK}" stroke-width="{w + 2 * outline}" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="{fill}" stroke="{col}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>')


def filled(d, col=CREAM, ow=8):
    return (f'<path d="{d}" fill="{INK}" stroke="{INK}" stroke-width="{ow * 2}" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="{col}" stroke="{col}" stroke-width="4" stroke-linejoin="round"/>')


def icons():
    out = {}
    out["icon_play"] = filled("M46 30 Q40 26 40 34 V94 Q40 102 46 98 L94 68 Q100 64 94 60 Z")
    out["icon_leaderboard"] = (filled("M50 104 V52 H78 V104 Z") + filled("M18 104 V70 H42 V104 Z", "#e8dcc4") + filled("M86 104 V80 H110 V104 Z", "#e8dcc4")
                               + filled("M64 14 L70 28 L85 29 L73 38 L77 52 L64 44 L51 52 L55 38 L43 29 L58 28 Z", GOLD, 6)
                               + '<text x="64" y="90" font-family="DejaVu Sans" font-weight="bold" font-size="28" text-anchor="middle" fill="#7a4a9a">1</text>')
    spk = "M22 52 H40 L62 32 V96 L40 76 H22 Z"
    out["icon_sound_on"] = (filled(spk) + dstroke("M76 48 Q86 64 76 80", 8, 7) + dstroke("M88 36 Q106 64 88 92", 8, 7))
    out["icon_sound_off"] = (filled(spk) + dstroke("M78 50 L104 78 M104 50 L78 78", 9, 7, "#ff7b7b"))
    out["icon_store"] = (dstroke("M46 44 V36 Q46 20 64 20 Q82 20 82 36 V44", 7, 7)
                         + filled("M26 44 H102 L96 108 H32 Z", ORANGE_HI)
                         + coin_face(64, 76, 16, 1.0))
    out["icon_email"] = (filled("M20 34 H108 V96 H20 Z")
                         + f'<path d="M22 36 L64 70 L106 36" fill="none" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>')
    out["icon_credits"] = (filled("M34 24 H90 Q100 24 100 34 V94 Q100 104 90 104 H34 Z")
                           + filled("M26 20 Q20 20 20 28 Q20 36 28 36 H40 V28 Q40 20 32 20 Z", "#ffe3a8", 5)
                           + f'<path d="M48 46 H86 M48 62 H86 M48 78 H74" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
                           + sparkle(86, 86, 12, GOLD))
    out["icon_close"] = dstroke("M36 36 L92 92 M92 36 L36 92", 16, 8)
    out["arrow_right"] = filled("M24 52 H64 V28 L106 64 L64 100 V76 H24 Z")
    out["arrow_left"] = filled("M104 52 H64 V28 L22 64 L64 100 V76 H104 Z")
    out["icon_jump"] = (filled("M64 14 L102 54 H78 V84 H50 V54 H26 Z")
                        + dstroke("M40 100 H88", 7, 6) + dstroke("M50 114 H78", 6, 5))
    for k in out:
        out[k] = svg(128, 128, out[k], COIN_DEFS)
    # UI shapes
    pd = ('<linearGradient id="pg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4a2a72"/>'
          '<stop offset="1" stop-color="#2a1546"/></linearGradient>')
    panel = (f'<rect x="6" y="6" width="500" height="372" rx="40" fill="url(#pg)" stroke="{INK}" stroke-width="8"/>'
             '<rect x="16" y="16" width="480" height="352" rx="32" fill="none" stroke="#d9c6ff" stroke-width="6"/>'
             '<rect x="26" y="26" width="460" height="332" rx="24" fill="none" stroke="#8f6fd0" stroke-width="2" opacity="0.7"/>')
    for x, y in ((40, 40), (472, 40), (40, 344), (472, 344)):
        panel += f'<circle cx="{x}" cy="{y}" r="4" fill="{GOLD}"/>'
    out["panel"] = svg(512, 384, panel, pd)
    bd = ('<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffc65a"/>'
          '<stop offset="1" stop-color="#ff7a14"/></linearGradient>'
          '<linearGradient id="bgr" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#a6a6b0"/>'
          '<stop offset="1" stop-color="#8c8c96"/></linearGradient>')
    out["button"] = svg(384, 112, (
        f'<rect x="5" y="10" width="374" height="97" rx="38" fill="#b4470a" stroke="{INK}" stroke-width="6"/>'
        f'<rect x="5" y="5" width="374" height="90" rx="38" fill="url(#bg)" stroke="{INK}" stroke-width="6"/>'
        '<path d="M40 24 H344" stroke="#fff0c0" stroke-width="8" stroke-linecap="round" opacity="0.8"/>'), bd)
    out["button_disabled"] = svg(384, 112, (
        f'<rect x="5" y="9" width="374" height="96" rx="38" fill="url(#bgr)" stroke="#4a4a55" stroke-width="6" stroke-dasharray="22 10"/>'
        '<path d="M60 90 L120 20 M130 90 L190 20 M200 90 L260 20 M270 90 L330 20" stroke="#7e7e88" stroke-width="10" stroke-linecap="round" opacity="0.6"/>'), bd)
    out["button_round"] = svg(128, 128, (
        f'<circle cx="64" cy="68" r="58" fill="#b4470a" stroke="{INK}" stroke-width="6"/>'
        f'<circle cx="64" cy="62" r="57" fill="url(#bg)" stroke="{INK}" stroke-width="6"/>'
        '<path d="M30 36 Q44 18 68 16" fill="none" stroke="#fff0c0" stroke-width="7" stroke-linecap="round" opacity="0.8"/>'), bd)
    return out


# ---------------------------------------------------------------- title logo
LETTERS = {
    "M": (70, "M0 110 V0 L35 62 L70 0 V110"),
    "U": (60, "M0 0 V78 A30 30 0 0 0 60 78 V0"),
    "R": (60, "M0 110 V0 H28 A27 27 0 0 1 28 56 H4 M26 56 L60 110"),
    "K": (60, "M0 0 V110 M58 0 L4 64 M24 42 L60 110"),
    "H": (60, "M0 0 V110 M60 0 V110 M0 56 H60"),
    "L": (50, "M0 0 V110 H50"),
    "W": (84, "M0 0 L18 110 L42 38 L66 110 L84 0"),
    "O": (86, None),
}


def title():
    word = "MURKHOLLOW"
    gap = 28
    total = sum(LETTERS[c][0] for c in word) + gap * (len(word) - 1)
    scale = (768 - 24) / (total + 48)
    defs = ('<linearGradient id="tg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff0a0"/>'
            '<stop offset="0.5" stop-color="#ffb13a"/><stop offset="1" stop-color="#ff6a1a"/></linearGradient>'
            + PUMP_DEFS)
    layers = ["", "", ""]
    x = 0
    bounce = [0, -6, 3, -4, 5, -3, 4, -5, 2, -4]
    tilt = [-4, 3, -2, 4, -3, 0, 3, -3, 0, 4]
    pumps = ""
    for i, c in enumerate(word):
        w, d = LETTERS[c]
        if d is None:
            pumps += f'<g transform="translate({x + w / 2} {55 + bounce[i]}) rotate({tilt[i]})">{pumpkin_shape(0, 6, w + 6, 96)}</g>'
        else:
            t = f'translate({x} {bounce[i]}) rotate({tilt[i]} {w / 2} 55)'
            layers[0] += f'<path transform="{t}" d="{d}"/>'
            layers[1] += f'<path transform="{t}" d="{d}"/>'
            layers[2] += f'<path transform="{t}" d="{d}"/>'
        x += w + gap
    body = f'<g transform="translate({f(12 + 24 * scale)} {f((192 - 110 * scale) / 2 - 4)}) scale({f(scale)})">'
    body += f'<g fill="none" stroke="{INK}" stroke-width="46" stroke-linecap="round" stroke-linejoin="round" transform="translate(4 8)">{layers[0]}</g>'
    body += f'<g fill="none" stroke="{INK}" stroke-width="40" stroke-linecap="round" stroke-linejoin="round">{layers[0]}</g>'
    body += f'<g fill="none" stroke="url(#tg)" stroke-width="26" stroke-linecap="round" stroke-linejoin="round">{layers[1]}</g>'
    body += f'<g fill="none" stroke="#fff8d8" stroke-width="5" stroke-linecap="round" stroke-linejoin="round" opacity="0.55" transform="translate(-4 -5)">{layers[2]}</g>'
    body += pumps
    body += "</g>"
    # drips of "murk" hanging off some letters: small goo drops
    return svg(768, 192, body, defs.replace('id="tg" x1="0" y1="0" x2="0" y2="1"',
                                            'id="tg" x1="0" y1="0" x2="0" y2="1" gradientUnits="objectBoundingBox"'))


def app_icon():
    body = ('<rect x="8" y="8" width="240" height="240" rx="52" fill="url(#bgc)"/>'
            '<circle cx="212" cy="50" r="17" fill="#fff3c8"/>'
            '<circle cx="206" cy="46" r="3.5" fill="#e6c97a" opacity="0.6"/>'
            f'<g transform="translate(-14 -6) scale(2.1)">'
            f'{character(by=0, feet=((8, 0), (-8, 0)), tip=10, eye="open", mth="grin")}</g>')
    # crop: show head and lantern large -- the figure is scaled; clip to the rounded square
    defs = (CHAR_DEFS + '<linearGradient id="bgc" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1a1e5a"/>'
            '<stop offset="1" stop-color="#3a2470"/></linearGradient>'
            '<clipPath id="clip"><rect x="8" y="8" width="240" height="240" rx="52"/></clipPath>')
    body = f'<g clip-path="url(#clip)">{body}</g><rect x="8" y="8" width="240" height="240" rx="52" fill="none" stroke="{INK}" stroke-width="6"/>'
    return svg(256, 256, body, defs)


# Flat fills that carry the background's top and bottom rows on past its edges, so a phone
# taller than the stage's picture shows more night sky and ground, not a seam.
def background_fill(colour):
    return svg(128, 128, f'<rect width="128" height="128" fill="{colour}"/>')


def main():
    files = {}
    files.update(char_frames())
    files.update(pumpkins())
    files.update(coins())
    files["ghost_0"] = ghost(0)
    files["ghost_1"] = ghost(1)
    files["platform"] = platform()
    files["wall"] = wall()
    files["background"] = background()
    files["background_above"] = background_fill("#070a22")
    files["background_below"] = background_fill("#0b0918")
    files.update(icons())
    files["title"] = title()
    for name, text in files.items():
        with open(os.path.join(HERE, name + ".svg"), "w") as fh:
            fh.write(text)
    os.makedirs(ICONS, exist_ok=True)
    with open(os.path.join(ICONS, "murkhollow.svg"), "w") as fh:
        fh.write(app_icon())
    print(f"wrote {len(files) + 1} SVG files")


if __name__ == "__main__":
    main()
