#!/usr/bin/env python3
"""Writes the look art of the shop: skin palettes and materials, hat and item colour materials,
and the preview pictures of every skin, hat and item, plus the HUD's sky and currency icons.
Run from anywhere; it writes next to itself. Standard library only."""
import json, math, os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)

def write_png(path, w, h, px):
    raw = b"".join(b"\x00" + bytes(px[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)

def hexc(s):
    s = s.lstrip("#")
    return [int(s[i:i + 2], 16) for i in (0, 2, 4)] + [255]

# shirt, trousers, shoes, skin, eyes, accent
SKINS = [
    ("#3fa7ff", "#2b3a67", "#f4f4f4", "#ffd2a8", "#1a1a2e", "#ffce3a"),
    ("#ff4f5e", "#3a2b4f", "#222230", "#ffd2a8", "#1a1a2e", "#ffffff"),
    ("#3ccf6e", "#1f5d3a", "#f4f4f4", "#f1c27d", "#1a1a2e", "#ffe66d"),
    ("#ffd23f", "#6b4c9a", "#ff4f5e", "#ffd2a8", "#1a1a2e", "#6b4c9a"),
    ("#9b5de5", "#f15bb5", "#fee440", "#e0ac69", "#1a1a2e", "#00f5d4"),
    ("#ff8c42", "#264653", "#f4f4f4", "#c68642", "#1a1a2e", "#2a9d8f"),
    ("#ff7eb9", "#7afcff", "#ffffff", "#ffe0bd", "#1a1a2e", "#fff740"),
    ("#2d2d3a", "#1c1c24", "#1c1c24", "#ffd2a8", "#1a1a2e", "#e63946"),
    ("#f7c548", "#b8860b", "#8b5a00", "#ffe0bd", "#1a1a2e", "#ffffff"),
    ("#c0c8d8", "#5a6478", "#3a4050", "#a8b8d0", "#00e5ff", "#ff3860"),
    ("#6d597a", "#355070", "#2b2d42", "#8fd694", "#d62828", "#b56576"),
    ("#00d1c1", "#ff5d8f", "#ffffff", "#ffd2a8", "#1a1a2e", "#ffe45e"),
]

def palette(colours):
    w, h, px = 128, 16, []
    for y in range(h):
        for x in range(w):
            i = x // 16
            px += hexc(colours[i]) if i < len(colours) else [255, 255, 255, 255]
    return w, h, px

for i, cols in enumerate(SKINS):
    write_png(os.path.join(HERE, "Mat", "tex", "skin%d.png" % i), *palette(cols))
    with open(os.path.join(HERE, "Mat", "skin%d.json" % i), "w") as f:
        json.dump({"color": "#ffffff", "texture": "Skins/Mat/tex/skin%d" % i, "lit": True, "flat": True}, f)
        f.write("\n")

COLOURS = {"red": "#e63946", "blue": "#3a86ff", "gold": "#ffc300", "black": "#22222b", "white": "#f8f8f8",
           "green": "#2dc653", "purple": "#8338ec", "orange": "#fb8500", "pink": "#ff70a6", "brown": "#8d5524",
           "grey": "#9aa5b1", "yellow": "#ffe45e", "silver": "#d7dde5", "cyan": "#4cc9f0", "wood": "#b5834d"}
for name, c in COLOURS.items():
    mat = {"color": c, "lit": True, "flat": True}
    if name == "gold":
        mat["emission"] = "#3a2a00"
    with open(os.path.join(HERE, "Model", "Mat", name + ".json"), "w") as f:
        json.dump(mat, f)
        f.write("\n")

# --- A tiny supersampled rasteriser for the preview pictures ---------------------------------
class Canvas:
    def __init__(self, size=256, ss=3):
        self.size, self.ss, self.n = size, ss, size * ss
        self.px = [(0, 0, 0, 0)] * (self.n * self.n)

    def blend(self, i, c):
        r, g, b, a = self.px[i]
        ca = c[3] / 255.0
        na = ca + a / 255.0 * (1 - ca)
        if na <= 0:
            return
        mix = lambda s, d: int((s * ca + d * (a / 255.0) * (1 - ca)) / na)
        self.px[i] = (mix(c[0], r), mix(c[1], g), mix(c[2], b), int(na * 255))

    def shape(self, inside, c, box=None):
        c = hexc(c) if isinstance(c, str) else c
        n = self.n
        x0, y0, x1, y1 = box if box else (0, 0, 1, 1)
        for y in range(max(0, int(y0 * n)), min(n, int(y1 * n) + 1)):
            for x in range(max(0, int(x0 * n)), min(n, int(x1 * n) + 1)):
                if inside((x + 0.5) / n, (y + 0.5) / n):
                    self.blend(y * n + x, c)

    def circle(self, cx, cy, r, c):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c, (cx - r, cy - r, cx + r, cy + r))

    def ellipse(self, cx, cy, rx, ry, c):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, c,
                   (cx - rx, cy - ry, cx + rx, cy + ry))

    def rect(self, x0, y0, x1, y1, c, r=0.0):
        def inside(x, y):
            qx = max(abs(x - (x0 + x1) / 2) - (x1 - x0) / 2 + r, 0)
            qy = max(abs(y - (y0 + y1) / 2) - (y1 - y0) / 2 + r, 0)
            return math.hypot(qx, qy) <= r if r > 0 else (x0 <= x <= x1 and y0 <= y <= y1)
        self.shape(inside, c, (x0, y0, x1, y1))

    def poly(self, pts, c):
        def inside(x, y):
            ins = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    ins = not ins
                j = i
            return ins
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(inside, c, (min(xs), min(ys), max(xs), max(ys)))

    def save(self, path):
        s, ss, out = self.size, self.ss, []
        for y in range(s):
            for x in range(s):
                acc = [0, 0, 0, 0]
                for dy in range(ss):
                    for dx in range(ss):
                        p = self.px[(y * ss + dy) * self.n + x * ss + dx]
                        a = p[3]
                        acc[0] += p[0] * a; acc[1] += p[1] * a; acc[2] += p[2] * a; acc[3] += a
                a = acc[3]
                out += [acc[0] // a, acc[1] // a, acc[2] // a, a // (ss * ss)] if a else [0, 0, 0, 0]
        write_png(path, s, s, out)

def shade(c, k):
    c = hexc(c)
    return [max(0, min(255, int(v * k))) for v in c[:3]] + [255]

def character(cv, cols, ox=0.5, oy=0.52, s=1.0):
    shirt, trousers, shoes, skin, eyes, accent = cols
    # legs, body, arms, head (image y grows down)
    cv.rect(ox - 0.13 * s, oy + 0.16 * s, ox - 0.03 * s, oy + 0.36 * s, trousers, 0.03 * s)
    cv.rect(ox + 0.03 * s, oy + 0.16 * s, ox + 0.13 * s, oy + 0.36 * s, trousers, 0.03 * s)
    cv.ellipse(ox - 0.08 * s, oy + 0.37 * s, 0.075 * s, 0.04 * s, shoes)
    cv.ellipse(ox + 0.08 * s, oy + 0.37 * s, 0.075 * s, 0.04 * s, shoes)
    cv.rect(ox - 0.26 * s, oy - 0.12 * s, ox - 0.16 * s, oy + 0.12 * s, shirt, 0.05 * s)
    cv.rect(ox + 0.16 * s, oy - 0.12 * s, ox + 0.26 * s, oy + 0.12 * s, shirt, 0.05 * s)
    cv.circle(ox - 0.21 * s, oy + 0.14 * s, 0.05 * s, skin)
    cv.circle(ox + 0.21 * s, oy + 0.14 * s, 0.05 * s, skin)
    cv.rect(ox - 0.18 * s, oy - 0.15 * s, ox + 0.18 * s, oy + 0.2 * s, shirt, 0.12 * s)
    cv.rect(ox - 0.18 * s, oy + 0.06 * s, ox + 0.18 * s, oy + 0.2 * s, trousers, 0.06 * s)
    cv.rect(ox - 0.18 * s, oy + 0.04 * s, ox + 0.18 * s, oy + 0.075 * s, accent)
    cv.circle(ox, oy - 0.3 * s, 0.17 * s, skin)
    cv.circle(ox - 0.06 * s, oy - 0.31 * s, 0.025 * s, eyes)
    cv.circle(ox + 0.06 * s, oy - 0.31 * s, 0.025 * s, eyes)
    cv.ellipse(ox, oy - 0.24 * s, 0.05 * s, 0.02 * s, shade(skin, 0.8))

for i, cols in enumerate(SKINS):
    cv = Canvas()
    character(cv, cols)
    cv.save(os.path.join(HERE, "Preview", "skin%d.png" % i))

C = {k: v for k, v in COLOURS.items()}
def head(cv):
    cv.circle(0.5, 0.62, 0.26, "#ffd2a8")
    cv.circle(0.41, 0.62, 0.035, "#1a1a2e")
    cv.circle(0.59, 0.62, 0.035, "#1a1a2e")

HATS = [
    lambda cv: (head(cv), cv.rect(0.22, 0.47, 0.78, 0.54, C["red"], 0.03)),
    lambda cv: (head(cv), cv.ellipse(0.5, 0.47, 0.27, 0.14, C["blue"]), cv.rect(0.5, 0.46, 0.9, 0.5, shade(C["blue"], 0.8), 0.02)),
    lambda cv: (head(cv), cv.ellipse(0.5, 0.44, 0.27, 0.2, C["green"]), cv.rect(0.22, 0.44, 0.78, 0.52, shade(C["green"], 0.8), 0.03), cv.circle(0.5, 0.22, 0.07, C["white"])),
    lambda cv: (head(cv), cv.ellipse(0.5, 0.44, 0.42, 0.07, C["brown"]), cv.rect(0.32, 0.22, 0.68, 0.44, C["brown"], 0.06), cv.rect(0.32, 0.36, 0.68, 0.41, shade(C["brown"], 0.6))),
    lambda cv: (head(cv), cv.poly([(0.25, 0.45), (0.25, 0.22), (0.36, 0.33), (0.5, 0.18), (0.64, 0.33), (0.75, 0.22), (0.75, 0.45)], C["gold"]), cv.circle(0.5, 0.37, 0.04, C["red"])),
    lambda cv: (head(cv), cv.ellipse(0.5, 0.45, 0.36, 0.06, C["black"]), cv.rect(0.33, 0.08, 0.67, 0.45, C["black"], 0.02), cv.rect(0.33, 0.36, 0.67, 0.42, C["red"])),
    lambda cv: (head(cv), cv.ellipse(0.5, 0.45, 0.28, 0.17, C["grey"]), cv.poly([(0.26, 0.42), (0.1, 0.18), (0.2, 0.4)], C["white"]), cv.poly([(0.74, 0.42), (0.9, 0.18), (0.8, 0.4)], C["white"])),
    lambda cv: (head(cv), cv.poly([(0.3, 0.44), (0.5, 0.06), (0.7, 0.44)], C["pink"]), cv.circle(0.5, 0.08, 0.06, C["yellow"]), cv.rect(0.36, 0.3, 0.64, 0.34, C["yellow"])),
    lambda cv: (head(cv), cv.ellipse(0.5, 0.22, 0.24, 0.07, C["gold"]), cv.ellipse(0.5, 0.22, 0.17, 0.035, [0, 0, 0, 0] if False else "#fff3b0")),
    lambda cv: (head(cv), cv.rect(0.32, 0.3, 0.68, 0.46, C["white"], 0.02), cv.circle(0.38, 0.26, 0.12, C["white"]), cv.circle(0.62, 0.26, 0.12, C["white"]), cv.circle(0.5, 0.2, 0.13, C["white"])),
    lambda cv: (head(cv), cv.poly([(0.34, 0.42), (0.28, 0.2), (0.42, 0.38)], C["red"]), cv.poly([(0.66, 0.42), (0.72, 0.2), (0.58, 0.38)], C["red"])),
    lambda cv: (head(cv), cv.ellipse(0.5, 0.45, 0.38, 0.06, C["purple"]), cv.poly([(0.3, 0.45), (0.58, 0.02), (0.7, 0.45)], C["purple"]), cv.circle(0.5, 0.3, 0.04, C["yellow"])),
]
for i, draw in enumerate(HATS):
    cv = Canvas()
    draw(cv)
    cv.save(os.path.join(HERE, "Hat", "hat%d.png" % i))

ITEMS = [
    lambda cv: cv.circle(0.5, 0.5, 0.2, "#ffffff40"),
    lambda cv: (cv.rect(0.47, 0.45, 0.53, 0.9, C["white"], 0.02), cv.circle(0.5, 0.35, 0.22, C["pink"]), cv.circle(0.5, 0.35, 0.12, C["yellow"])),
    lambda cv: (cv.rect(0.3, 0.2, 0.7, 0.75, C["orange"], 0.08), cv.rect(0.36, 0.75, 0.46, 0.82, C["grey"]), cv.rect(0.54, 0.75, 0.64, 0.82, C["grey"]), cv.poly([(0.36, 0.82), (0.41, 0.95), (0.46, 0.82)], C["yellow"]), cv.poly([(0.54, 0.82), (0.59, 0.95), (0.64, 0.82)], C["yellow"])),
    lambda cv: (cv.rect(0.15, 0.42, 0.45, 0.58, C["black"], 0.06), cv.rect(0.55, 0.42, 0.85, 0.58, C["black"], 0.06), cv.rect(0.44, 0.45, 0.56, 0.49, C["black"])),
    lambda cv: (cv.rect(0.46, 0.35, 0.54, 0.92, C["wood"], 0.02), cv.rect(0.25, 0.15, 0.75, 0.38, C["grey"], 0.04)),
    lambda cv: (cv.rect(0.2, 0.3, 0.8, 0.38, C["black"], 0.04), cv.rect(0.14, 0.38, 0.28, 0.65, C["red"], 0.05), cv.rect(0.72, 0.38, 0.86, 0.65, C["red"], 0.05)),
    lambda cv: (cv.circle(0.3, 0.35, 0.12, C["gold"]), cv.circle(0.7, 0.35, 0.12, C["gold"]), cv.rect(0.2, 0.62, 0.4, 0.8, C["gold"], 0.05), cv.rect(0.6, 0.62, 0.8, 0.8, C["gold"], 0.05)),
    lambda cv: (cv.poly([(0.47, 0.62), (0.5, 0.08), (0.53, 0.62)], C["silver"]), cv.rect(0.33, 0.6, 0.67, 0.66, C["gold"], 0.02), cv.rect(0.47, 0.66, 0.53, 0.9, C["brown"])),
    lambda cv: (cv.circle(0.5, 0.5, 0.16, C["red"]), cv.circle(0.45, 0.45, 0.05, "#ffffff99")),
    lambda cv: (cv.rect(0.46, 0.4, 0.54, 0.92, C["wood"], 0.02), cv.circle(0.5, 0.32, 0.13, C["orange"]), cv.circle(0.5, 0.34, 0.07, C["yellow"])),
    lambda cv: [cv.circle(0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a), 0.06, C["cyan"]) for a in [k * 0.785 for k in range(8)]] + [cv.circle(0.5, 0.5, 0.1, C["white"])],
    lambda cv: (cv.ellipse(0.5, 0.55, 0.38, 0.18, C["red"]), cv.ellipse(0.5, 0.55, 0.2, 0.08, "#00000000"), cv.rect(0.3, 0.44, 0.38, 0.66, C["white"]), cv.rect(0.62, 0.44, 0.7, 0.66, C["white"])),
]
for i, draw in enumerate(ITEMS):
    cv = Canvas()
    draw(cv)
    cv.save(os.path.join(HERE, "Item", "item%d.png" % i))

# --- HUD icons ----------------------------------------------------------------------------
SKY = {1: ("#7ad7ff", "#c9f0ff"), 2: ("#4f8dff", "#bfe0ff"), 3: ("#9b6bff", "#ffc4f2"), 4: ("#ff8a5c", "#ffe1a8"),
       5: ("#2b3a8c", "#6f7bd9"), 6: ("#36c2a0", "#c6ffe8"), 7: ("#ff5d8f", "#ffd0a6"), 8: ("#1d1b4a", "#4a3f8f")}
for n, (top, bottom) in SKY.items():
    cv = Canvas(128, 2)
    t, b = hexc(top), hexc(bottom)
    for row in range(16):
        k = row / 15
        col = [int(t[i] + (b[i] - t[i]) * k) for i in range(3)] + [255]
        cv.shape(lambda x, y, r0=row: math.hypot(x - 0.5, y - 0.5) <= 0.46 and int(y * 16) == r0, col)
    if n in (5, 8):
        cv.circle(0.62, 0.36, 0.13, "#fff6d0")
        cv.circle(0.68, 0.32, 0.11, top)
    else:
        cv.circle(0.64, 0.38, 0.12, "#fff2a8")
    cv.ellipse(0.38, 0.66, 0.2, 0.08, "#ffffffd0")
    cv.ellipse(0.46, 0.6, 0.12, 0.08, "#ffffffd0")
    cv.shape(lambda x, y: 0.44 <= math.hypot(x - 0.5, y - 0.5) <= 0.48, "#ffffff")
    cv.save(os.path.join(RES, "skyicon", "sky%d.png" % n))

cv = Canvas(128, 3)
cv.circle(0.5, 0.5, 0.46, "#c98a00")
cv.circle(0.5, 0.47, 0.44, "#ffc930")
cv.circle(0.5, 0.47, 0.32, "#ffdf6e")
cv.rect(0.44, 0.27, 0.56, 0.67, "#e8a400", 0.05)
cv.ellipse(0.36, 0.33, 0.07, 0.04, "#ffffffb0")
cv.save(os.path.join(RES, "cash", "coin.png"))

cv = Canvas(128, 3)
cv.rect(0.06, 0.22, 0.94, 0.82, "#1f8f4e", 0.1)
cv.rect(0.06, 0.18, 0.94, 0.76, "#36d17c", 0.1)
cv.rect(0.14, 0.26, 0.86, 0.68, "#5fe39a", 0.06)
cv.circle(0.5, 0.47, 0.15, "#1f8f4e")
cv.rect(0.47, 0.37, 0.53, 0.57, "#5fe39a")
cv.save(os.path.join(RES, "cash", "money.png"))
print("skin art written")
