#!/usr/bin/env python3
"""Writes the two city maps (Prefabs/City1, Prefabs/City2), their materials and the build table.

Run from anywhere; the output is committed, the game never runs this. Each map is a walkable
block of streets with sidewalks, plazas, parks and finished houses around the edge, empty plots
where the build tiles will raise buildings, the player's birth point, the camera stops of the
unlock celebration and the celebration display (banner and fireworks) hidden until it plays.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", ".."))

MATS = {
    # name: (colour, lit)
    "grass": ("#7fcf5a", True),
    "grass_dark": ("#5fb046", True),
    "asphalt": ("#4b5263", True),
    "stripe": ("#f4f1e6", False),
    "sidewalk": ("#d9d2c5", True),
    "curb": ("#b8ae9e", True),
    "plaza": ("#e8c99a", True),
    "plot": ("#c9b79a", True),
    "plot_edge": ("#f2b33d", False),
    "trunk": ("#8a5a35", True),
    "leaf": ("#3fae4f", True),
    "leaf_light": ("#6cc94e", True),
    "water": ("#5cc8f2", False),
    "stone": ("#cfc8d8", True),
    "lamp_pole": ("#3b3f4c", True),
    "lamp_light": ("#fff2b3", False),
    "roof_red": ("#e0584a", True),
    "roof_blue": ("#4a7bd6", True),
    "roof_teal": ("#2fb5a6", True),
    "wall_cream": ("#f7ead2", True),
    "wall_pink": ("#f2b6c0", True),
    "wall_sky": ("#b9dcf5", True),
    "wall_mint": ("#bfe8cf", True),
    "window": ("#5d86b8", True),
    "banner": ("#ff4f7a", True),
    "banner_pole": ("#ffd23f", True),
}

def mat(name):
    return "Prefabs/City/Mat/" + name

def obj(name, pos=(0, 0, 0), scale=None, rot=None, comps=None, children=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["position"] = [round(v, 3) for v in pos]
    if rot:
        o["rotation"] = list(rot)
    if scale:
        o["scale"] = [round(v, 3) for v in scale]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o

def shape(prim, material):
    return [{"type": "MeshFilter", "primitive": prim},
            {"type": "MeshRenderer", "materials": [mat(material)]}]

def box(name, pos, size, material, collide=True):
    comps = shape("Box", material)
    if collide:
        comps.append({"type": "BoxCollider"})
    return obj(name, pos, size, comps=comps)

def wall(name, pos, size):
    """An invisible edge of the map."""
    return obj(name, pos, size, comps=[{"type": "BoxCollider"}])

def tree(name, x, z, big=False):
    h = 2.6 if big else 1.8
    crown = 3.2 if big else 2.4
    return obj(name, (x, 0, z), children=[
        obj("Trunk", (0, h / 2, 0), (0.45, h, 0.45), comps=shape("Cylinder", "trunk") + [{"type": "BoxCollider"}]),
        obj("Crown", (0, h + crown * 0.35, 0), (crown, crown, crown), comps=shape("Sphere", "leaf")),
        obj("Top", (0.3, h + crown * 0.75, -0.2), (crown * 0.6,) * 3, comps=shape("Sphere", "leaf_light")),
    ])

def lamp(name, x, z):
    return obj(name, (x, 0, z), children=[
        obj("Pole", (0, 2, 0), (0.18, 4, 0.18), comps=shape("Cylinder", "lamp_pole")),
        obj("Light", (0, 4.1, 0), (0.6, 0.45, 0.6), comps=shape("Sphere", "lamp_light")),
    ])

def house(name, x, z, w, d, h, wall_mat, roof_mat, face=1):
    """A finished house: body, windows on the street side, a pitched-looking roof."""
    kids = [
        obj("Body", (0, h / 2, 0), (w, h, d), comps=shape("Box", wall_mat) + [{"type": "BoxCollider"}]),
        obj("Roof", (0, h + 0.6, 0), (w + 0.6, 1.2, d + 0.6), comps=shape("Box", roof_mat)),
        obj("RoofTop", (0, h + 1.5, 0), (w * 0.6, 0.7, d * 0.6), comps=shape("Box", roof_mat)),
    ]
    floors = max(1, int(h // 3))
    for f in range(floors):
        for i, wx in enumerate((-w / 4, w / 4)):
            kids.append(obj("Window%d_%d" % (f, i), (wx, 1.8 + f * 3, face * (d / 2 + 0.03)),
                            (w / 4, 1.3, 0.1), comps=shape("Box", "window")))
    return obj(name, (x, 0, z), children=kids)

def plot(name, x, z, size=9):
    """An empty lot where a build tile will raise a building."""
    return obj(name, (x, 0, z), children=[
        box("Pad", (0, 0.04, 0), (size, 0.08, size), "plot"),
        obj("EdgeN", (0, 0.09, size / 2 - 0.15), (size, 0.04, 0.3), comps=shape("Box", "plot_edge")),
        obj("EdgeS", (0, 0.09, -size / 2 + 0.15), (size, 0.04, 0.3), comps=shape("Box", "plot_edge")),
        obj("EdgeE", (size / 2 - 0.15, 0.09, 0), (0.3, 0.04, size), comps=shape("Box", "plot_edge")),
        obj("EdgeW", (-size / 2 + 0.15, 0.09, 0), (0.3, 0.04, size), comps=shape("Box", "plot_edge")),
    ])

def firework(name, pos, colour, start):
    def keys(c):
        return [{"time": 0, "color": "#ffffffff"}, {"time": 0.25, "color": c + "ff"},
                {"time": 1, "color": c + "00"}]
    return obj(name, pos, comps=[{
        "type": "ParticleSystem", "duration": 2.2, "looping": True, "playOnAwake": True,
        "rateOverTime": 0, "bursts": [{"time": start, "count": 90}],
        "shape": 1, "radius": 0.3, "startSpeed": 9, "startLifetime": 1.3, "startSize": 0.6,
        "sizeOverLifeEnd": 0.25, "gravityModifier": 0.35, "startColor": colour,
        "colorOverLife": keys(colour), "simulationSpace": 1, "blend": 0, "maxParticles": 300}])

def streets(half, main_x, cross_zs, road_w=8, walk_w=2.5):
    """Asphalt with centre stripes and raised sidewalks; everything walkable."""
    out = []
    length = half * 2
    out.append(box("MainStreet", (main_x, 0.01, 0), (road_w, 0.02, length), "asphalt"))
    for i in range(-int(half) + 2, int(half) - 1, 5):
        out.append(obj("Stripe", (main_x, 0.025, i), (0.35, 0.01, 2.2), comps=shape("Box", "stripe")))
    for side in (-1, 1):
        out.append(box("Sidewalk", (main_x + side * (road_w / 2 + walk_w / 2), 0.05, 0),
                       (walk_w, 0.1, length), "sidewalk"))
    for n, z in enumerate(cross_zs):
        out.append(box("CrossStreet%d" % n, (0, 0.012, z), (length, 0.02, road_w), "asphalt"))
        for i in range(-int(half) + 2, int(half) - 1, 5):
            if abs(i - main_x) > road_w:
                out.append(obj("Stripe", (i, 0.027, z), (2.2, 0.01, 0.35), comps=shape("Box", "stripe")))
        for side in (-1, 1):
            out.append(box("CrossSidewalk%d" % n, (0, 0.052, z + side * (road_w / 2 + walk_w / 2)),
                           (length, 0.1, walk_w), "sidewalk"))
    return out

def display(x, z, title):
    """The celebration: a banner over the plaza and fireworks above it (hidden until then)."""
    return obj("Display", (x, 3, z), active=False, children=[
        obj("PoleL", (-6, 1.5, 0), (0.4, 9, 0.4), comps=shape("Cylinder", "banner_pole")),
        obj("PoleR", (6, 1.5, 0), (0.4, 9, 0.4), comps=shape("Cylinder", "banner_pole")),
        obj("Banner", (0, 5, 0), (12, 2.6, 0.3), comps=shape("Box", "banner")),
        obj("Title", (0, 4.5, -0.4), comps=[{"type": "TextLabel3D", "text": title, "size": 1.6,
                                             "color": "#ffffff", "bold": True, "outline": True}]),
        firework("FireworkA", (-9, 14, 6), "#ff5a7a", 0.0),
        firework("FireworkB", (0, 17, 10), "#ffd23f", 0.7),
        firework("FireworkC", (9, 15, 6), "#4ad8ff", 1.3),
        firework("FireworkD", (-4, 19, 14), "#9b6bff", 1.8),
        firework("FireworkE", (5, 13, 2), "#6cff8a", 0.35),
    ])

def city(number, title, plots, houses, trees, lamps, plaza, size=44):
    half = size
    kids = [
        box("Ground", (0, -0.5, 0), (half * 2, 1, half * 2), "grass"),
        wall("EdgeN", (0, 2, half + 0.5), (half * 2 + 2, 6, 1)),
        wall("EdgeS", (0, 2, -half - 0.5), (half * 2 + 2, 6, 1)),
        wall("EdgeE", (half + 0.5, 2, 0), (1, 6, half * 2 + 2)),
        wall("EdgeW", (-half - 0.5, 2, 0), (1, 6, half * 2 + 2)),
        obj("Streets", children=streets(half, 0, [-14, 16])),
    ]
    px, pz = plaza
    kids.append(obj("Plaza", (px, 0, pz), children=[
        box("Paving", (0, 0.06, 0), (14, 0.12, 14), "plaza"),
        obj("FountainBase", (0, 0.4, 0), (5, 0.8, 5), comps=shape("Cylinder", "stone") + [{"type": "BoxCollider"}]),
        obj("FountainWater", (0, 0.82, 0), (4.2, 0.05, 4.2), comps=shape("Cylinder", "water")),
        obj("FountainTop", (0, 1.6, 0), (0.8, 1.8, 0.8), comps=shape("Cylinder", "stone")),
    ]))
    kids.append(obj("Plots", children=[plot("Plot_" + name, x, z) for name, x, z in plots]))
    kids.append(obj("Houses", children=[house("House%d" % i, *h) for i, h in enumerate(houses)]))
    kids.append(obj("Trees", children=[tree("Tree%d" % i, x, z, i % 3 == 0) for i, (x, z) in enumerate(trees)]))
    kids.append(obj("Lamps", children=[lamp("Lamp%d" % i, x, z) for i, (x, z) in enumerate(lamps)]))
    kids.append(obj("Points", children=[
        obj("PlayerBornPos", (0, 0.2, -half + 8)),
        obj("CameraPos1", (-30, 20, -half - 6)),
        obj("CameraPos2", (26, 26, -half + 4)),
    ]))
    kids.append(display(px, pz + 1, title))
    root = {
        "name": "City%d" % number,
        "components": [{
            "type": "City",
            "PlayerBornPos": "Points/PlayerBornPos",
            "cameraPos1": "Points/CameraPos1",
            "cameraPos2": "Points/CameraPos2",
            "cameraSeePos": "Display",
        }],
        "children": kids,
    }
    return root

CITY1_PLOTS = [("Bakery", -12, -4), ("Cafe", 12, -4), ("Library", -12, 28),
               ("Cinema", 12, 28), ("Market", -28, -28), ("TownHall", 28, -28)]
CITY2_PLOTS = [("Hotel", -12, -4), ("Museum", 12, -4), ("Stadium", -28, 30),
               ("Tower", 28, 30), ("Hospital", -28, -28), ("Harbor", 28, -28)]

def houses_around(seed):
    walls = ["wall_cream", "wall_pink", "wall_sky", "wall_mint"]
    roofs = ["roof_red", "roof_blue", "roof_teal"]
    out = []
    k = seed
    for x in (-36, -26, 26, 36):
        for z in (-4, 4, 28, 36):
            k += 1
            if abs(x) == 26 and z in (-4, 28):
                continue  # room for the plots nearer the middle
            out.append((x, z, 7, 6, 4 + (k * 7) % 6, walls[k % 4], roofs[k % 3], -1 if z > 0 else 1))
    return out

def trees_for(offset):
    pts = []
    for x in (-40, -20, 20, 40):
        for z in (-40, -34, 42):
            pts.append((x + offset, z))
    for z in (-24, -8, 8, 24, 40):
        pts.extend([(-7.5, z + 2), (7.5, z - 2)])
    return pts

LAMPS = [(side * 5.6, z) for side in (-1, 1) for z in (-38, -26, 2, 30, 40)]

def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")

def main():
    for name, (colour, lit) in MATS.items():
        write(os.path.join(HERE, "Mat", name + ".json"), {"color": colour, "lit": lit, "flat": True})
    write(os.path.join(RES, "Prefabs", "City1.json"),
          city(1, "NEW CITY UNLOCKED!", CITY1_PLOTS, houses_around(0), trees_for(0), LAMPS, (0, 2)))
    write(os.path.join(RES, "Prefabs", "City2.json"),
          city(2, "CITY COMPLETE!", CITY2_PLOTS, houses_around(5), trees_for(2), LAMPS, (0, 2)))
    # Coin buildings grow in cost through a city; one of each city is paid with body size and
    # one with a rewarded ad, so every way of paying shows up early.
    table = [
        ("Bakery", 0, 150), ("Cafe", 0, 250), ("Library", 1, 60), ("Cinema", 0, 500),
        ("Market", 3, 3), ("TownHall", 0, 900),
        ("Hotel", 0, 800), ("Museum", 0, 1200), ("Stadium", 1, 150), ("Tower", 0, 1800),
        ("Hospital", 3, 5), ("Harbor", 0, 2500),
    ]
    write(os.path.join(RES, "BuildData.json"),
          {"BuildLockList": [{"name": n, "consumeType": t, "consumeNum": c} for n, t, c in table]})

if __name__ == "__main__":
    main()
