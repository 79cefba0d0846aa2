"""The levels: the tutorial and the bundle, each a grid of ground cells (some taken by
walls), the hero, the enemies, barrels and a camera framing the grid.

A level is written as data (LEVELS below) and laid out by `level()` the way the level
editor lays out a grid: unit cells centred on the origin, cell index col + row × width,
the four outer corners rounded; walls at the view's edges; the camera tilted down over
the grid's centre.
"""

import math

from content import (CHEST, GAME_PARAMETER, GROUND_TOP, WALL_HEIGHT, asset, node, rect, ref, rgba,
                     stretch, text)

# The level cameras: orthographic, tilted down by this much, sized for the screen shape.
CAMERA_PITCH = 70.0
CAMERA_DISTANCE = 30.0
CAMERA_SIZE = dict(_baseType="Both", _baseWidth=1200, _baseHeight=2000, _pixelPerUnit=100)

# Kinds of grid cell (the level editor's block kinds) and of placed object.
CELL_GROUND, CELL_WALL = 0, 1
OBJ_NONE, OBJ_ENEMY, OBJ_SPREAD, OBJ_BARREL, OBJ_PLAYER, OBJ_IDLE = 0, 1, 2, 3, 4, 5

ENEMY_PREFABS = {"single": "Prefabs/Enemy", "spread": "Prefabs/EnemySpread", "idle": "Prefabs/EnemyIdle"}
ENEMY_KINDS = {"single": OBJ_ENEMY, "spread": OBJ_SPREAD, "idle": OBJ_IDLE}


def cell_x(col, width):
    return -width * 0.5 + 0.5 + col


def cell_z(row, height):
    return -height * 0.5 + 0.5 + row


def col_of(x, width):
    return int(round(x + width * 0.5 - 0.5))


def row_of(z, height):
    return int(round(z + height * 0.5 - 0.5))


def yaw_towards(frm, to):
    dx, dz = to[0] - frm[0], to[1] - frm[1]
    return round(math.degrees(math.atan2(dx, dz)), 2)


def camera():
    pitch = math.radians(CAMERA_PITCH)
    forward = (0.0, -math.sin(pitch), math.cos(pitch))
    target = (0.0, GROUND_TOP, 0.0)
    pos = [round(target[i] - forward[i] * CAMERA_DISTANCE, 3) for i in range(3)]
    return node("Camera", [
        {"type": "Camera", "orthographic": True, "orthographicSize": 13, "nearClipPlane": 0.3,
         "farClipPlane": 200, "clearFlags": "SolidColor", "backgroundColor": rgba(0.16, 0.18, 0.24)},
        dict({"type": "CameraSizeUpdater", "_camera": ref("Camera")}, **CAMERA_SIZE),
    ], tag="MainCamera", position=pos, rotation=[CAMERA_PITCH, 0, 0])


def level(spec):
    """spec: name, width, height, hero (x, z), enemies [(x, z, health, kind)],
    barrels [(x, z)], walls [(x, z)], tutorial (bool), slowTime."""
    name, width, height = spec["name"], spec["width"], spec["height"]
    hero = spec["hero"]
    walls = {(col_of(x, width), row_of(z, height)) for x, z in spec.get("walls", [])}

    objects_id = [OBJ_NONE] * (width * height)
    objects = [None] * (width * height)

    # Ground cells and wall cells, row by row as the level editor makes them.
    blocks, blocks_id, block_refs = [], [], []
    for row in range(height):
        for col in range(width):
            x, z = cell_x(col, width), cell_z(row, height)
            cell = "Block_%d_%d" % (row, col)
            if (col, row) in walls:
                blocks.append({"template": "Prefabs/WallBlock", "name": cell,
                               "position": [x, WALL_HEIGHT * 0.5, z]})
                blocks_id.append(CELL_WALL)
            else:
                b = {"template": "Prefabs/GroundBlock", "name": cell, "position": [x, 0.5, z]}
                corner = None
                if row == 0 and col == 0:
                    corner = "bottomLeftRounding"
                elif row == 0 and col == width - 1:
                    corner = "bottomRightRounding"
                elif row == height - 1 and col == 0:
                    corner = "topLeftRounding"
                elif row == height - 1 and col == width - 1:
                    corner = "topRightRounding"
                if corner:
                    b["overrides"] = {"GroundMeshGenerator": {corner: 0.75}}
                blocks.append(b)
                blocks_id.append(CELL_GROUND)
            block_refs.append(ref("Ground/Blocks/" + cell))

    def place(x, z, kind, path):
        i = col_of(x, width) + row_of(z, height) * width
        if not (0 <= i < width * height) or (col_of(x, width), row_of(z, height)) in walls:
            raise ValueError("%s: %s at (%s, %s) is not on the ground" % (name, path, x, z))
        objects_id[i] = kind
        objects[i] = ref(path)

    place(hero[0], hero[1], OBJ_PLAYER, "Player")

    enemies = []
    for n, (x, z, health, kind) in enumerate(spec["enemies"], start=1):
        ename = "Enemy%d" % n
        e = {"template": ENEMY_PREFABS[kind], "name": ename, "position": [x, GROUND_TOP, z],
             "rotation": [0, yaw_towards((x, z), hero), 0]}
        if health != 1:
            e["overrides"] = {"Enemy": {"maxHealth": health}}
        enemies.append(e)
        place(x, z, ENEMY_KINDS[kind], "Enemies/" + ename)

    barrels = []
    for n, (x, z) in enumerate(spec.get("barrels", []), start=1):
        bname = "Barrel%d" % n
        barrels.append({"template": "Prefabs/Barrel", "name": bname, "position": [x, GROUND_TOP, z]})
        place(x, z, OBJ_BARREL, "Obstacles/" + bname)

    children = [
        camera(),
        node("Ground", [{
            "type": "LevelEditor", "width": width, "height": height, "root": ref("Ground/Blocks"),
            "enemyParent": ref("Enemies"), "groundTemplate": asset("Prefabs/GroundBlock"),
            "waterTemplate": None, "wallTemplate": asset("Prefabs/WallBlock"),
            "objectTemplates": [asset("Prefabs/Enemy"), asset("Prefabs/EnemySpread"),
                                asset("Prefabs/Barrel"), asset("Prefabs/Player")],
            "player": ref("Player"), "blocks": block_refs, "blocksId": blocks_id,
            "objects": objects, "objectsId": objects_id}], [node("Blocks", children=blocks)]),
        node("Walls", [{"type": "WallsHandler", "targetLayer": (1 << 8) | (1 << 10), "gameCamera": ref("Camera"),
                        "topWall": ref("Walls/Top"), "bottomWall": ref("Walls/Bottom"),
                        "rightWall": ref("Walls/Right"), "leftWall": ref("Walls/Left")}],
             [{"template": "Prefabs/BoundaryWall", "name": w} for w in ("Top", "Bottom", "Right", "Left")]),
        node("Obstacles", children=barrels),
        {"template": "Prefabs/Player", "name": "Player", "position": [hero[0], GROUND_TOP, hero[1]]},
        node("Line", [
            {"type": "Line", "lineLenderer": ref("Line"), "shiftPos": [0, 0.02, 0], "maxLinePosCount": 80,
             "gameParameter": asset(GAME_PARAMETER), "moveThreshold": 0.25},
            {"type": "LineRenderer", "material": asset("Materials/Path"), "startWidth": 0.28, "endWidth": 0.28,
             "startColor": rgba(1, 1, 1, 0.9), "endColor": rgba(1, 1, 1, 0.9), "useWorldSpace": True,
             "positions": []}]),
        node("Enemies", children=enemies),
    ]
    level_component = {"type": "Level", "player": ref("Player"), "line": ref("Line"),
                       "enemyParent": ref("Enemies"), "tutorialHand": None,
                       "slowTime": spec.get("slowTime", 0.5)}
    if spec.get("tutorial"):
        # The hand shows the stroke from the hero through the first enemy.
        children.append({"template": "Prefabs/TutorialHand", "name": "TutorialHand",
                         "position": [hero[0], GROUND_TOP + 1.2, hero[1]], "rotation": [50, 0, 0],
                         "overrides": {"TutorialHand": {"from": ref("Player"),
                                                        "through": ref("Enemies/Enemy1"),
                                                        "caption": ref("TutorialText")}}})
        level_component["tutorialHand"] = ref("TutorialHand")
        # One line saying what to do, in the game's font, over the far end of the ground,
        # facing the camera as the camera faces the ground.
        children.append(node("TutorialText", [rect((0.5, 0.5), (0.5, 0.5), size=(1000, 110)),
                                              {"type": "Canvas", "renderMode": "WorldSpace"}], [
            node("Plate", [stretch(), {"type": "Image", "sprite": "Builtin/RoundedRect",
                                       "color": rgba(0.07, 0.07, 0.09, 0.85), "raycastTarget": False}]),
            node("Text", [stretch(), text("Drag from the hero through the enemy", 48)]),
        ], position=[0, GROUND_TOP + 0.3, spec["height"] * 0.5 - 2.2], rotation=[CAMERA_PITCH, 0, 0],
            scale=[0.0088, 0.0088, 0.0088]))
    return node(name, [level_component], children)


TUTORIAL = dict(name="Tutorial", width=9, height=15, hero=(0, -4), tutorial=True,
                enemies=[(0, 2, 1, "idle")])

# In the order they are played: the level loop plays bundle entry k mod n for the k-th
# level after the tutorial, so entry 0 comes last; the bundle lists LEVELS[-1] first.
LEVELS = [
    dict(name="Level01", width=9, height=17, hero=(0, -5),
         enemies=[(-2, 3, 1, "single"), (2, 5, 1, "single")]),
    dict(name="Level02", width=9, height=17, hero=(0, -5),
         enemies=[(-3, 2, 1, "single"), (0, 5, 1, "single"), (3, 2, 1, "single")]),
    dict(name="Level03", width=11, height=19, hero=(0, -6),
         enemies=[(-2, 3, 2, "single"), (3, 6, 1, "single")]),
    dict(name="Level04", width=11, height=19, hero=(0, -6),
         enemies=[(-3, 2, 1, "single"), (3, 3, 2, "single"), (0, 7, 1, "single")],
         barrels=[(0, 1)]),
    dict(name="Level05", width=11, height=19, hero=(0, -6),
         enemies=[(0, 6, 1, "spread"), (-3, 2, 1, "single"), (3, 2, 1, "single")]),
    dict(name="Level06", width=11, height=21, hero=(0, -7),
         enemies=[(-3, 6, 2, "single"), (3, 6, 2, "single"), (0, 8, 1, "single")],
         walls=[(-3, 2), (-2, 2), (-1, 2), (1, 2), (2, 2), (3, 2)]),
    dict(name="Level07", width=11, height=21, hero=(0, -7),
         enemies=[(-3, 1, 1, "single"), (3, 2, 2, "single"), (-2, 6, 3, "single"), (2, 8, 1, "single")],
         barrels=[(0, 0), (-1, 4)]),
    dict(name="Level08", width=11, height=21, hero=(0, -7),
         enemies=[(-3, 5, 2, "spread"), (3, 5, 2, "spread"), (-1, 1, 1, "single"), (1, 8, 1, "single")],
         walls=[(-1, -2), (0, -2), (1, -2)]),
    dict(name="Level09", width=11, height=21, hero=(0, -7),
         enemies=[(-3, 0, 1, "single"), (3, 0, 2, "single"), (-3, 5, 3, "single"), (3, 6, 2, "single"),
                  (0, 8, 3, "single")],
         barrels=[(0, -2), (-1, 3), (2, 3)]),
    dict(name="Level10", width=11, height=21, hero=(0, -7),
         enemies=[(-3, 2, 4, "single"), (3, 2, 4, "single"), (-2, 7, 4, "single"), (2, 7, 4, "single")],
         walls=[(-1, 4), (0, 4), (1, 4), (-4, -1), (4, -1)]),
    dict(name="Level11", width=11, height=21, hero=(0, -7),
         enemies=[(-3, 1, 2, "spread"), (3, 3, 3, "single"), (0, 5, 4, "single"), (-3, 7, 2, "single"),
                  (3, 8, 3, "spread")],
         barrels=[(-1, 1), (2, 6)],
         walls=[(-2, -2), (-1, -2), (3, -1), (4, -1)]),
    dict(name="Level12", width=11, height=21, hero=(0, -7),
         enemies=[(-3, 0, 3, "single"), (3, 1, 3, "spread"), (0, 4, 5, "single"), (-3, 6, 4, "spread"),
                  (3, 7, 4, "single"), (0, 9, 5, "single")],
         barrels=[(-1, -2), (2, -1), (-2, 3), (1, 6)],
         walls=[(-4, -3), (-3, -3), (3, 4), (4, 4), (-1, 7), (0, 7)]),
]


def bundle():
    order = [LEVELS[-1]] + LEVELS[:-1]
    return {"type": "LevelBundle", "Levels": [asset("Levels/" + spec["name"]) for spec in order]}
