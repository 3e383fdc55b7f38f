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
    # build tiles
    "ring_track": ("#5b4a3a", False),
    "ring_fill": ("#ffd23f", False),
    "ring_body": ("#ff7aa8", False),
    "sign_board": ("#fffaf0", False),
    "sign_rim": ("#f2b33d", False),
    "claim_green": ("#3ccf6e", False),
    "claim_rim": ("#ffffff", False),
    "ad_screen": ("#4a7bd6", False),
    "ad_play": ("#ffffff", False),
    "body_skin": ("#f6b28e", True),
    "wall_white": ("#f4f6fa", True),
    "wall_purple": ("#b69cf2", True),
    "wall_sand": ("#ecd29b", True),
    "cross_red": ("#e8413c", False),
    "awning_a": ("#ff6a5a", True),
    "awning_b": ("#fff2e0", True),
    "glass": ("#8fd3f4", True),
    "gold": ("#ffc93c", True),
    "gem": ("#3ff2ff", True),
    # city life: the idle-player pads
    "idle_pad": ("#8f7bff", True),
    "idle_rim": ("#ffe08a", False),
    "idle_stand": ("#fffaf0", True),
}

def mat(name):
    return "Prefabs/City/Mat/" + name

def obj(name, pos=(0, 0, 0), scale=None, rot=None, comps=None, children=None, active=True, tag=None,
        layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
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

def plot(name, x, z, size=9, tile=None):
    """An empty lot where a build tile will raise a building."""
    extra = [tile] if tile else []
    return obj(name, (x, 0, z), children=extra + [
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
    kids.append(obj("Plots", children=[plot("Plot_" + name, x, z, tile=build_tile(name))
                                       for name, x, z in plots]))
    kids.append(obj("Houses", children=[house("House%d" % i, *h) for i, h in enumerate(houses)]))
    kids.append(obj("Trees", children=[tree("Tree%d" % i, x, z, i % 3 == 0) for i, (x, z) in enumerate(trees)]))
    kids.append(obj("Lamps", children=[lamp("Lamp%d" % i, x, z) for i, (x, z) in enumerate(lamps)]))
    kids.append(obj("Points", children=[
        obj("PlayerBornPos", (0, 0.2, -half + 8)),
        obj("CameraPos1", (-30, 20, -half - 6)),
        obj("CameraPos2", (26, 26, -half + 4)),
    ]))
    kids.append(display(px, pz + 1, title))
    kids.append(city_life(number))
    root = {
        "name": "City%d" % number,
        "components": [{"type": "NavMeshSurface"}, {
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

# --- Build tiles -------------------------------------------------------------------------------

# Coin buildings grow in cost through a city; one of each city is paid with body size and
# one with a rewarded ad, so every way of paying shows up early.
BUILD_TABLE = [
    ("Bakery", 0, 150), ("Cafe", 0, 250), ("Library", 1, 60), ("Cinema", 0, 500),
    ("Market", 3, 3), ("TownHall", 0, 900),
    ("Hotel", 0, 800), ("Museum", 0, 1200), ("Stadium", 1, 150), ("Tower", 0, 1800),
    ("Hospital", 3, 5), ("Harbor", 0, 2500),
]
KIND = {n: t for n, t, _ in BUILD_TABLE}
TITLES = {"TownHall": "TOWN HALL"}

# Each building: walls, roof, height, and what makes it read as that building.
BUILDINGS = {
    "Bakery": ("wall_cream", "roof_red", 4.5, "awning"),
    "Cafe": ("wall_pink", "roof_teal", 4.0, "awning"),
    "Library": ("wall_sky", "roof_blue", 5.0, "columns"),
    "Cinema": ("wall_purple", "roof_red", 6.5, "marquee"),
    "Market": ("wall_sand", "roof_teal", 3.5, "stalls"),
    "TownHall": ("wall_white", "roof_blue", 6.0, "clock"),
    "Hotel": ("wall_cream", "roof_teal", 10.0, "windows"),
    "Museum": ("wall_white", "roof_red", 5.5, "columns"),
    "Stadium": ("wall_sky", "claim_green", 4.0, "bowl"),
    "Tower": ("glass", "roof_blue", 16.0, "spire"),
    "Hospital": ("wall_white", "wall_white", 7.0, "cross"),
    "Harbor": ("wall_sky", "roof_red", 5.0, "crane"),
}

def part(name, prim, pos, size, material, rot=None):
    return obj(name, pos, size, rot=rot, comps=shape(prim, material))

def building(name):
    """The finished building, standing on the back half of the plot (the ring is in front)."""
    walls, roof, h, extra = BUILDINGS[name]
    w, d = 7.0, 4.2
    kids = [
        obj("Body", (0, h / 2, 0), (w, h, d), comps=shape("Box", walls) + [{"type": "BoxCollider"}]),
        part("Roof", "Box", (0, h + 0.3, 0), (w + 0.5, 0.6, d + 0.5), roof),
        part("Door", "Box", (0, 1.1, -d / 2 - 0.03), (1.4, 2.2, 0.1), "window"),
    ]
    floors = max(1, int((h - 1) // 2.6))
    for f in range(floors):
        for i, wx in enumerate((-2.3, 2.3)):
            kids.append(part("Window%d_%d" % (f, i), "Box", (wx, 2.0 + f * 2.6, -d / 2 - 0.03),
                             (1.3, 1.2, 0.1), "window"))
    if extra == "awning":
        for i in range(5):
            kids.append(part("Awning%d" % i, "Box", (-2.8 + i * 1.4, 2.7, -d / 2 - 0.5),
                             (1.4, 0.15, 1.0), "awning_a" if i % 2 == 0 else "awning_b",
                             rot=(-20, 0, 0)))
    elif extra == "columns":
        for i in range(4):
            kids.append(part("Column%d" % i, "Cylinder", (-2.7 + i * 1.8, h / 2, -d / 2 - 0.6),
                             (0.6, h, 0.6), "stone"))
        kids.append(part("Pediment", "Box", (0, h + 0.1, -d / 2 - 0.6), (w, 0.5, 1.3), "stone"))
    elif extra == "marquee":
        kids.append(part("Marquee", "Box", (0, 3.0, -d / 2 - 0.4), (5.5, 1.0, 0.8), "gold"))
        kids.append(part("Screen", "Box", (0, h - 1.4, -d / 2 - 0.05), (4.5, 1.6, 0.1), "ad_screen"))
    elif extra == "stalls":
        for i in range(3):
            kids.append(part("Stall%d" % i, "Box", (-2.4 + i * 2.4, 1.9, -d / 2 - 1.0),
                             (2.0, 0.2, 1.6), "awning_a" if i % 2 == 0 else "claim_green"))
    elif extra == "clock":
        kids.append(part("ClockTower", "Box", (0, h + 1.8, 0), (2.0, 3.6, 2.0), walls))
        kids.append(part("Clock", "Cylinder", (0, h + 2.2, -1.06), (1.4, 0.1, 1.4), "gold",
                         rot=(90, 0, 0)))
        kids.append(part("Spire", "Cone", (0, h + 4.3, 0), (2.4, 1.6, 2.4), roof))
    elif extra == "windows":
        kids.append(part("Crown", "Box", (0, h + 0.9, 0), (3.0, 1.2, 2.4), "gold"))
    elif extra == "bowl":
        kids.append(part("Bowl", "Cylinder", (0, h + 0.4, 0), (7.4, 0.8, 4.6), "wall_white"))
        kids.append(part("Field", "Cylinder", (0, h + 0.82, 0), (5.6, 0.05, 3.2), "grass"))
    elif extra == "spire":
        kids.append(part("Spire", "Cone", (0, h + 2.0, 0), (2.0, 3.4, 2.0), "gold"))
    elif extra == "cross":
        kids.append(part("CrossV", "Box", (0, h - 1.6, -d / 2 - 0.06), (0.6, 2.0, 0.1), "cross_red"))
        kids.append(part("CrossH", "Box", (0, h - 1.6, -d / 2 - 0.07), (2.0, 0.6, 0.1), "cross_red"))
    elif extra == "crane":
        kids.append(part("Mast", "Box", (3.0, h + 2.5, 0.8), (0.4, 5.0, 0.4), "gold"))
        kids.append(part("Jib", "Box", (1.6, h + 4.8, 0.8), (3.6, 0.35, 0.35), "gold"))
    # While it stands, townspeople walk round it: the body and what juts out in front of it.
    obstacle = {"type": "NavMeshObstacle", "center": [0, h / 2, -0.9], "size": [w + 0.5, h, d + 1.8]}
    return obj("Building", (0, 0, 2.1), comps=[obstacle], children=kids, active=False)

def text(name, pos, words, size, colour="#ffffff", face=True, align=0.5):
    return obj(name, pos, comps=[{"type": "TextLabel3D", "text": words, "size": size, "color": colour,
                                  "bold": True, "outline": True, "faceCamera": face,
                                  "alignment": align}])

def ring(name, material, fill, y, inner=1.55, outer=2.15):
    return obj(name, (0, y, 0), comps=[
        {"type": "MeshRenderer", "materials": [mat(material)]},
        {"type": "ProgressRing", "fillAmount": fill, "innerRadius": inner, "outerRadius": outer}])

def coin_icon(pos):
    return obj("CoinIcon", pos, children=[
        part("Coin", "Cylinder", (0, 0, 0), (0.9, 0.12, 0.9), "gold", rot=(90, 0, 0)),
        part("Mark", "Box", (0, 0, -0.07), (0.16, 0.5, 0.04), "sign_rim"),
    ])

def body_icon(pos):
    return obj("BodyIcon", pos, children=[
        part("Torso", "Capsule", (0, -0.12, 0), (0.45, 0.3, 0.45), "ring_body"),
        part("Head", "Sphere", (0, 0.42, 0), (0.42, 0.42, 0.42), "body_skin"),
    ])

def ad_icon(pos):
    return obj("AdIcon", pos, children=[
        part("Screen", "Box", (0, 0, 0), (1.2, 0.8, 0.08), "ad_screen"),
        part("Play", "Cone", (0.04, 0, -0.06), (0.34, 0.34, 0.05), "ad_play", rot=(0, 0, -90)),
    ])

def build_tile(name):
    """A build tile: the progress display on the plot until the building is complete."""
    # References are paths from the root of the map file.
    here = "Plots/Plot_%s/BuildTile" % name
    kind = KIND[name]
    title = TITLES.get(name, name.upper())
    icon = {0: coin_icon, 1: body_icon, 2: body_icon}.get(kind, ad_icon)
    # The sign stands at the back of the plot, where the building will rise, and faces the
    # city camera (which looks along +z).
    sign = obj("Sign", (0, 0, 2.6), children=[
        part("PostL", "Cylinder", (-1.9, 0.9, 0.05), (0.16, 1.8, 0.16), "lamp_pole"),
        part("PostR", "Cylinder", (1.9, 0.9, 0.05), (0.16, 1.8, 0.16), "lamp_pole"),
        part("Rim", "Box", (0, 2.15, 0.02), (4.6, 1.5, 0.06), "sign_rim"),
        part("Board", "Box", (0, 2.15, -0.02), (4.3, 1.2, 0.06), "sign_board"),
        text("Title", (0.5, 1.97, -0.08), title, 0.6 if len(title) <= 6 else 0.46, "#3b3f4c",
             face=False),
        icon((-1.55, 2.15, -0.1)),
    ])
    display = [
        ring("Track", "ring_track", 1, 0.12),
        ring("Ring", "ring_body" if kind in (1, 2) else "ring_fill", 0, 0.14),
        sign,
    ]
    tile_fields = {
        "type": "BuildTile", "build": here + "/Building", "canvas": here + "/Display",
        "signTran": here + "/Display/Sign", "buildName": name, "col": here + "#BoxCollider",
        "pickupAbsorptionGem": "Prefabs/City/PickupGem",
        "pickupAbsorptionShape": "Prefabs/City/PickupShape",
        "rewardGem": "Prefabs/City/RewardGem", "rewardModel": "Prefabs/City/RewardModel",
        "spawnModelReward": True,
    }
    kids = []
    if kind == 3:
        # Paid by rewarded ads: a claim button pops up over the tile instead of a count.
        display.append(text("Percent", (0, 3.1, -0.6), "FREE", 1.0, "#ffffff"))
        display.append(text("Count", (0, 0.25, -3.0), "", 0.6, "#ffffff"))
        # In front of the player, low on the screen where the thumb is.
        kids.append(obj("Claim", (0, 2.4, -3.4), layer=5, comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [3.6, 1.3, 0.4]},
            {"type": "ClaimButton", "tile": here}], children=[
            part("Rim", "Box", (0, 0, 0.02), (3.8, 1.5, 0.06), "claim_rim"),
            part("Panel", "Box", (0, 0, -0.02), (3.6, 1.3, 0.06), "claim_green"),
            ad_icon((-1.15, 0, -0.08)),
            text("Label", (0.4, -0.22, -0.1), "BUILD", 0.62, "#ffffff", face=False),
        ]))
        tile_fields["claimTran"] = here + "/Claim"
    else:
        # In front of the ring, where the player standing on it never hides them.
        display.append(text("Percent", (0, 0.35, -2.7), "0%", 1.0, "#ffffff"))
        display.append(text("Count", (0, 0.3, -3.75), "0/0", 0.62, "#ffe9a8"))
    tile_fields["RoundImg"] = here + "/Display/Ring#ProgressRing"
    tile_fields["RoundText"] = here + "/Display/Percent#TextLabel3D"
    tile_fields["unlockNum"] = here + "/Display/Count#TextLabel3D"
    comps = [{"type": "BoxCollider", "isTrigger": True, "size": [8.4, 3, 8.4], "center": [0, 1.5, 0]},
             tile_fields]
    return obj("BuildTile", (0, 0, 0), layer=8, comps=comps,
               children=[obj("Display", children=display), building(name)] + kids)

def gem_model(material="gem", s=1.0):
    return [
        part("Top", "Cone", (0, 0.16 * s, 0), (0.62 * s, 0.32 * s, 0.62 * s), material),
        part("Bottom", "Cone", (0, -0.28 * s, 0), (0.62 * s, 0.56 * s, 0.62 * s), material,
             rot=(180, 0, 0)),
    ]

def write_templates():
    """The payment pickups and the reward gems the tiles create."""
    write(os.path.join(HERE, "PickupGem.json"), obj("PickupGem", comps=[
        {"type": "PickupAbsorption", "flightDuration": 0.7}], children=gem_model(s=0.9)))
    write(os.path.join(HERE, "PickupShape.json"), obj("PickupShape", comps=[
        {"type": "PickupAbsorption", "flightDuration": 0.7, "headModel": "Head"}], children=[
        part("Blob", "Sphere", (0, 0, 0), (0.55, 0.55, 0.55), "ring_body"),
        part("Head", "Sphere", (0, 0.42, 0), (0.36, 0.36, 0.36), "body_skin"),
    ]))
    def reward(name, model):
        return obj(name, layer=10, comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.6, 1.0], "center": [0, 0.6, 0]},
            {"type": "Gem", "model": "Model", "fxPos": "Model", "multi": 1, "col": "#BoxCollider"},
            {"type": "BuildReward", "flightDuration": 1.0}],
            children=[obj("Model", (0, 0.5, 0), children=model)])
    write(os.path.join(HERE, "RewardGem.json"), reward("RewardGem", gem_model()))
    write(os.path.join(HERE, "RewardModel.json"), reward("RewardModel", gem_model("gold", 1.4)))
    # One gem of a pickup ring; the ring switches its collider off.
    write(os.path.join(HERE, "RingGem.json"), obj("RingGem", layer=10, comps=[
        {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.2, 1.0]}],
        children=[obj("Model", scale=(1.3, 1.3, 1.3), children=gem_model())]))

# --- City life: pickup rings, townspeople, idle-player pads -------------------------------------

# Townspeople walk loops off the main street and away from the player's birth point: along a cross
# street, then round the corner of a plot and across it. They find their own way over the city's
# walkable area, so once a building rises on a plot they walk round it.
NPC_ROUTES = {
    1: [[(-38, -14), (-19, -12), (-10, 2), (-31, 12)],
        [(24, -14), (10, -11), (10, 3), (31, 12)],
        [(-38, 16), (-18, 19), (-9, 34), (-31, 40)],
        [(18, 16), (38, 16), (31, 41), (9, 21)]],
    2: [[(-38, -14), (-18, -11), (-10, 3), (-30, 13)],
        [(22, -14), (9, -11), (11, 2), (30, 13)],
        [(-36, 16), (-34, -20), (-20, -30), (-19, 18)],
        [(18, 16), (36, 16), (34, -20), (20, -30)]],
}
# Idle-player pads either side of the street in front of the birth point:
# (name, x, z, keepSize, tall expression, weight expression, label).
IDLE_TILES = {
    1: [("KeepSize", 11, -30, True, "", "", "KEEP SIZE"),
        ("Grow", -11, -30, False, "+30", "", "+30 TALL")],
    2: [("KeepSize", 11, -30, True, "", "", "KEEP SIZE"),
        ("Grow", -11, -30, False, "+20", "+20", "+20 BIG")],
}

def npc(number, i, route):
    here = "Life/Npc%d" % i
    x, z = route[0]
    points = obj("Npc%dPoints" % i, children=[obj("P%d" % k, (px, 0, pz)) for k, (px, pz) in
                                               enumerate(route)])
    body = {"prefab": "Skins/Default", "name": "Body"}
    return points, obj("Npc%d" % i, (x, 0, z), layer=10, comps=[
        {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 2.2, 1.2], "center": [0, 1.1, 0]},
        {"type": "NavMeshAgent", "speed": 2.6 + 0.3 * ((i + number) % 3), "stoppingDistance": 0.3,
         "radius": 0.4},
        {"type": "PatrolNpc", "patrolPoints": ["Life/Npc%dPoints/P%d" % (i, k) for k in
                                               range(len(route))],
         "shapeNum": here + "/Num#ShapeNum", "col": here + "#BoxCollider"}], children=[
        body,
        obj("Num", (0, 3, 0), comps=[
            {"type": "TextLabel3D", "text": "0", "size": 0.42, "color": "#ffffff", "bold": True,
             "outline": True, "alignment": 0.5},
            {"type": "ShapeNum", "shapeNumText": here + "/Num#TextLabel3D"}]),
    ])

def pickup_ring(name, pos, radius, num, odds, speed):
    return obj(name, pos, comps=[{
        "type": "CirclePickup", "prefab": "Prefabs/City/RingGem", "rotationSpeed": speed,
        "selfRotationSpeed": 90, "radius": radius, "num": num, "odds": odds}])

def idle_tile(name, x, z, keep, tall, width, label):
    pad = "Life/Idle_%s" % name
    here = pad + "/Tile"
    claim = obj("Claim", (0, 2.6, -2.9), layer=5, comps=[
        {"type": "BoxCollider", "isTrigger": True, "size": [3.6, 1.3, 0.4]},
        {"type": "IdleClaimButton", "tile": here + "#UpgradePlayerTile"}], children=[
        part("Rim", "Box", (0, 0, 0.02), (3.8, 1.5, 0.06), "claim_rim"),
        part("Panel", "Box", (0, 0, -0.02), (3.6, 1.3, 0.06), "claim_green"),
        ad_icon((-1.3, 0, -0.08)),
        text("Label", (0.5, -0.17, -0.1), label, 0.44, "#ffffff", face=False),
    ])
    tile = obj("Tile", layer=8, comps=[
        {"type": "BoxCollider", "isTrigger": True, "size": [4.6, 3, 4.6], "center": [0, 1.5, 0]},
        {"type": "UpgradePlayerTile", "calculateTall": tall, "calculateWidth": width,
         "keepSize": keep, "shapeNum": here + "/Num#ShapeNum", "modelPos": here + "/ModelPos",
         "claimTran": here + "/Claim", "col": here + "#BoxCollider"}], children=[
        part("Stand", "Cylinder", (0, 0.25, 1.3), (1.8, 0.5, 1.8), "idle_stand"),
        part("StandRim", "Cylinder", (0, 0.52, 1.3), (1.95, 0.06, 1.95), "idle_rim"),
        obj("ModelPos", (0, 0.55, 1.3), rot=(0, 180, 0)),
        obj("Num", (0, 3, 1.3), comps=[
            {"type": "TextLabel3D", "text": "0", "size": 0.42, "color": "#ffe9a8", "bold": True,
             "outline": True, "alignment": 0.5},
            {"type": "ShapeNum", "shapeNumText": here + "/Num#TextLabel3D"}]),
        claim,
    ])
    return obj("Idle_" + name, (x, 0, z), children=[
        part("Pad", "Cylinder", (0, 0.05, 0), (5.0, 0.1, 5.0), "idle_pad"),
        part("PadRim", "Cylinder", (0, 0.04, 0), (5.5, 0.08, 5.5), "idle_rim"),
        tile,
    ])

def city_life(number):
    kids = []
    for i, route in enumerate(NPC_ROUTES[number]):
        kids.extend(npc(number, i, route))
    kids.append(pickup_ring("FountainRing", (0, 3.4, 2), 4.2, 8, 1, 25))
    kids.append(pickup_ring("CrossRing", (0, 1.1, 16), 3, 6, 0.6, -30))
    kids.extend(idle_tile(*t) for t in IDLE_TILES[number])
    return obj("Life", children=kids)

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
    write_templates()
    write(os.path.join(RES, "Prefabs", "City1.json"),
          city(1, "NEW CITY UNLOCKED!", CITY1_PLOTS, houses_around(0), trees_for(0), LAMPS, (0, 2)))
    write(os.path.join(RES, "Prefabs", "City2.json"),
          city(2, "CITY COMPLETE!", CITY2_PLOTS, houses_around(5), trees_for(2), LAMPS, (0, 2)))
    table = BUILD_TABLE
    write(os.path.join(RES, "BuildData.json"),
          {"BuildLockList": [{"name": n, "consumeType": t, "consumeNum": c} for n, t, c in table]})

if __name__ == "__main__":
    main()
