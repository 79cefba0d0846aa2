"""Shared pieces of the game's content: materials, animation controllers, data assets and
object templates (prefabs), written as the JSON files the engine's resource loader reads.

Everything here is made of the engine's generated shapes and flat colours, so a renderer
can draw it without textures. Sizes are world units; the ground's top is at y = 1 (ground
blocks are unit cells standing on the floor at y = 0); characters stand on it.
"""

# Physics layers the game relies on.
LAYER_GROUND = 8
LAYER_FLOOR = 10
LAYER_WALL = 11
LAYER_START_TAP = 12

GROUND_TOP = 1.0

# Heights above a character's feet.
CHEST = 0.9      # trigger volumes, the hips body
MUZZLE = 0.9     # where bullets leave the gun: under the top of the walls
WALL_HEIGHT = 2.5

GAME_PARAMETER = "Data/GameParameter"


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def asset(path):
    return {"asset": path}


def rgba(r, g, b, a=1.0):
    return [round(r, 4), round(g, 4), round(b, 4), round(a, 4)]


# --- materials --------------------------------------------------------------------------

def lit(color, emission=None, smoothness=0.2):
    m = {"shader": "Lit", "colors": {"_BaseColor": color}, "floats": {"_Smoothness": smoothness}}
    if emission:
        m["colors"]["_EmissionColor"] = emission
    return m


def unlit(color):
    return {"shader": "Unlit", "colors": {"_BaseColor": color}}


FLOOR_COLORS = [
    rgba(0.34, 0.60, 0.84),  # lagoon
    rgba(0.42, 0.72, 0.52),  # meadow
    rgba(0.88, 0.58, 0.46),  # clay
    rgba(0.60, 0.52, 0.80),  # dusk
]

MATERIALS = {
    "Ground": lit(rgba(0.95, 0.89, 0.74)),
    "Wall": lit(rgba(0.46, 0.43, 0.52)),
    "Barrel": lit(rgba(0.86, 0.20, 0.14), emission=rgba(0.25, 0.02, 0.0)),
    "BarrelBand": lit(rgba(0.22, 0.20, 0.20)),
    "HeroBody": lit(rgba(0.17, 0.22, 0.32)),
    "HeroDead": lit(rgba(0.42, 0.42, 0.44)),
    "HeroHead": lit(rgba(0.98, 0.84, 0.70)),
    "Sword": lit(rgba(0.88, 0.91, 0.97), smoothness=0.8),
    "Trail": unlit(rgba(0.80, 0.95, 1.00, 0.8)),
    "Ring": unlit(rgba(1.00, 1.00, 1.00, 0.75)),
    # Enemies and bullets are coloured by health through override blocks; the shared
    # colour shows only where no override was applied.
    "EnemyBody": lit(rgba(1.00, 1.00, 1.00), emission=rgba(0, 0, 0)),
    "EnemyDead": lit(rgba(0.33, 0.33, 0.35)),
    "Gun": lit(rgba(0.14, 0.14, 0.16)),
    "Bullet": lit(rgba(1.00, 1.00, 1.00), emission=rgba(0.81, 0.81, 0.81)),
    # A bullet reads as a hot white core on a dark rim, trailing a short streak; the
    # shooter's colour is only a thin band between them.
    "BulletCore": unlit(rgba(1.00, 0.98, 0.86)),
    "BulletRim": unlit(rgba(0.06, 0.04, 0.09)),
    "BulletTrail": unlit(rgba(1.00, 0.92, 0.70, 0.85)),
    "Path": unlit(rgba(1.00, 1.00, 1.00, 0.9)),
    "Spark": unlit(rgba(1.00, 0.92, 0.45)),
    "Muzzle": unlit(rgba(1.00, 0.75, 0.30)),
    "Blood": unlit(rgba(0.62, 0.04, 0.06)),
    "Explosion": unlit(rgba(1.00, 0.52, 0.12)),
    "Confetti": unlit(rgba(1.00, 1.00, 1.00)),
    "Dust": unlit(rgba(1.00, 1.00, 1.00, 0.35)),
    "Hand": lit(rgba(0.93, 0.62, 0.46)),
    "Cuff": lit(rgba(0.16, 0.30, 0.62)),
}
for i, c in enumerate(FLOOR_COLORS):
    MATERIALS["Floor%d" % i] = lit(c)


# --- animation controllers --------------------------------------------------------------

ANIMATIONS = {
    # The hero: the trail grows while slashing and settles while running.
    "Hero": {"defaultState": "Idle", "states": [
        {"name": "Idle", "length": 1.2, "loop": True},
        {"name": "Run", "length": 0.5, "loop": True,
         "events": [{"time": 0, "function": "TrailTimeSet", "float": 0.15}]},
        {"name": "Slash", "length": 0.3, "next": "Run",
         "events": [{"time": 0, "function": "TrailTimeSet", "float": 0.3}]},
        {"name": "Finish", "length": 0.6, "next": "Idle"},
    ]},
    # Enemies fire when their shooting state starts: on entering the level and each time
    # the level restarts the state after a run of the hero.
    "EnemySingle": {"defaultState": "Shoot", "states": [
        {"name": "Shoot", "length": 0.6, "events": [{"time": 0, "function": "Shot"}]},
    ]},
    "EnemySpread": {"defaultState": "Shoot", "states": [
        {"name": "Shoot", "length": 0.8, "events": [{"time": 0, "function": "Shot2"}]},
    ]},
    # The tutorial's enemy stands still and never fires.
    "EnemyIdle": {"defaultState": "Idle", "states": [
        {"name": "Idle", "length": 1.0, "loop": True},
    ]},
    "TutorialHand": {"defaultState": "Swipe", "states": [
        {"name": "Swipe", "length": 1.4, "loop": True},
    ]},
}


# --- data assets ------------------------------------------------------------------------

# By health. Entry 0 is what the killing hit leaves on the body: a dead grey, unlike any
# living colour (so the living ones past 5 are colours, not greys).
ENEMY_COLORS = [
    rgba(0.36, 0.36, 0.38), rgba(0.63, 0.94, 0.15), rgba(0.25, 0.72, 0.96),
    rgba(0.94, 0.38, 1.00), rgba(0.50, 0.05, 0.84), rgba(1.00, 0.44, 0.00),
    rgba(0.10, 0.30, 0.80), rgba(0.00, 0.60, 0.52),
]


def game_parameter():
    return {"type": "GameParameter", "MaxStamina": 30, "EnemyColors": ENEMY_COLORS}


QUALITY = [("Low", 1024), ("Medium", 2048), ("High", 4096)]


def quality_preset(name, shadow):
    return {"type": "RenderPreset", "name": name, "mainLightShadowmapResolution": shadow,
            "msaaSampleCount": 1, "renderScale": 1}


# --- object pieces ----------------------------------------------------------------------

def mesh(primitive, material, skinned=False):
    if skinned:
        return [{"type": "SkinnedMeshRenderer", "mesh": primitive, "material": asset("Materials/" + material)}]
    return [{"type": "MeshFilter", "mesh": primitive},
            {"type": "MeshRenderer", "material": asset("Materials/" + material)}]


def node(name, components=None, children=None, **keys):
    n = {"name": name}
    for k in ("tag", "layer", "active", "position", "rotation", "scale"):
        if k in keys:
            n[k] = keys[k]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def particles(material, duration, lifetime, speed, size, color, count, loop=False,
              rate=0.0, gravity=0.0, shape="Sphere", radius=0.3, angle=25, play_on_awake=True,
              world=True, seed=1):
    return [{"type": "ParticleSystem",
             "main": {"duration": duration, "loop": loop, "startLifetime": lifetime,
                      "startSpeed": speed, "startSize": size, "startColor": color,
                      "gravityModifier": gravity, "maxParticles": 200,
                      "simulationSpace": "World" if world else "Local",
                      "playOnAwake": play_on_awake},
             "emission": {"rateOverTime": rate, "bursts": [{"time": 0, "count": count}] if count else []},
             "shape": {"shapeType": shape, "radius": radius, "angle": angle},
             "randomSeed": seed},
            {"type": "ParticleSystemRenderer", "material": asset("Materials/" + material)}]


def blood_fx():
    # Played by DeathFX once the body has come to rest; inactive until then.
    return node("BloodFX", particles("Blood", 0.4, 0.9, 2.2, 0.22, rgba(0.62, 0.04, 0.06), 24,
                                     gravity=0.6, shape="Cone", radius=0.2, angle=55,
                                     play_on_awake=False),
                active=False, rotation=[-90, 0, 0])


def hips():
    # The body DeathFX watches until it rests. Kinematic: it moves with its character and
    # settles the moment the character stops.
    return node("Hips", [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                         {"type": "SphereCollider", "isTrigger": True, "radius": 0.25}],
                position=[0, CHEST, 0])


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (1, 1))


def image(color, raycast=False):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def text(value, size, color=None, alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": alignment,
            "color": color or rgba(1, 1, 1), "raycastTarget": False}


# --- prefabs ----------------------------------------------------------------------------

def ground_block():
    # One unit cell of ground; its mesh is built when its level starts. Corners are square
    # here; the level marks the grid's outer corners for rounding.
    return node("GroundBlock", [
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "material": asset("Materials/Ground")},
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "GroundMeshGenerator", "meshFilter": ref("."),
         "topLeftRounding": 0, "topRightRounding": 0, "bottomLeftRounding": 0,
         "bottomRightRounding": 0, "roundingDiv": 8},
    ], layer=LAYER_GROUND)


def wall_block():
    # A grid cell taken by a wall instead of ground: strokes cannot pass over it and it
    # stops bullets. It stands on the floor and rises above the ground.
    return node("WallBlock", [{"type": "BoxCollider", "size": [1, 1, 1]}] + mesh("Cube", "Wall"),
                tag="Wall", layer=LAYER_WALL, scale=[1, WALL_HEIGHT, 1])


def boundary_wall():
    # One of the four walls at the edges of the view: the level's walls handler places and
    # stretches it. Tall enough to catch bullets on either side of the ground's edge, and
    # not drawn: standing at the view's edge it would show in it (and throw its shadow in).
    return node("BoundaryWall", [{"type": "BoxCollider", "size": [1, 1, 1]}],
                tag="Wall", layer=LAYER_WALL, scale=[1, 4, 1])


def player():
    return node("Player", [
        {"type": "Player", "collider": ref("."), "trail": ref("Sword/Tip"), "animator": ref("."),
         "meshRenderer": ref("Body"), "deadMat": asset("Materials/HeroDead"),
         "hitEffect": asset("Prefabs/HitEffect"), "ring": ref("Ring"), "speed": 0.05,
         "startTapTrigger": ref("StartTap")},
        {"type": "CapsuleCollider", "isTrigger": True, "center": [0, CHEST, 0], "radius": 0.45,
         "height": 1.8},
        {"type": "Animator", "controller": asset("Animations/Hero")},
        {"type": "DeathFX", "bloodFX": ref("BloodFX"), "hips": ref("Hips")},
        {"type": "StartHint", "ring": ref("Ring"), "hint": ref("Hint"), "startLayerMask": 1 << LAYER_START_TAP},
    ], [
        node("Body", mesh("Capsule", "HeroBody", skinned=True), position=[0, 0.8, 0], scale=[0.8, 0.8, 0.8]),
        node("Head", mesh("Sphere", "HeroHead"), position=[0, 1.85, 0], scale=[0.55, 0.55, 0.55]),
        node("Sword", mesh("Cube", "Sword"), [
            node("Tip", [{"type": "TrailRenderer", "material": asset("Materials/Trail"), "time": 0.15,
                          "minVertexDistance": 0.1, "startWidth": 0.35, "endWidth": 0.0,
                          "startColor": rgba(0.8, 0.95, 1.0, 0.9), "endColor": rgba(0.8, 0.95, 1.0, 0.0)}],
                 position=[0, 0, 0.5]),
        ], position=[0.5, 1.0, 0.45], rotation=[0, 20, 0], scale=[0.08, 0.08, 1.3]),
        node("Ring", mesh("Cylinder", "Ring"), position=[0, 0.02, 0], scale=[1.8, 0.01, 1.8]),
        # The target a stroke must begin on: generous, so a thumb finds it.
        node("StartTap", [{"type": "SphereCollider", "isTrigger": True, "center": [0, CHEST, 0],
                           "radius": 1.1}], layer=LAYER_START_TAP),
        hips(),
        blood_fx(),
        # Shown for a moment when a press misses the hero.
        node("Hint", [rect((0.5, 0.5), (0.5, 0.5), size=(560, 110)),
                      {"type": "Canvas", "renderMode": "WorldSpace"}], [
            node("Plate", [stretch(), {"type": "Image", "sprite": "Builtin/RoundedRect",
                                       "color": rgba(0.07, 0.07, 0.09, 0.9), "raycastTarget": False}]),
            node("Text", [stretch(), text("Start on the hero", 58)]),
        ], active=False, position=[0, 3.0, 0], scale=[0.011, 0.011, 0.011]),
    ])


def hp_separator():
    # One mark on an enemy's health bar, placed along the bar from its left end.
    return node("HPSeparator", [rect((0, 0.5), (0, 0.5), size=(6, 28)), image(rgba(0.07, 0.07, 0.09))])


def enemy():
    # The health display: big white digits and a bar on a dark plate, readable on any
    # floor without knowing the colour code.
    bar_width = 180
    return node("Enemy", [
        # The fuzzy volume comes first so that the reference to "the capsule" finds it.
        {"type": "Enemy", "maxHealth": 1, "bullet": asset("Prefabs/Bullet"), "_animator": ref("."),
         "meshRenderer": ref("Body"), "deadMat": asset("Materials/EnemyDead"),
         "effect": asset("Prefabs/MuzzleFlash"), "shotPos": ref("Muzzle"),
         "fuzzyCollider": ref(".", "CapsuleCollider"), "fuzzy": ref("Fuzzy"),
         "fuzzyPos": [0, CHEST, 0], "randX": [0, 0], "randY": [0, 0]},
        {"type": "CapsuleCollider", "isTrigger": True, "center": [0, CHEST, 0], "radius": 0.8,
         "height": 2.4},
        {"type": "CapsuleCollider", "isTrigger": True, "center": [0, CHEST, 0], "radius": 0.45,
         "height": 1.8},
        {"type": "Animator", "controller": asset("Animations/EnemySingle")},
        {"type": "EnemyView", "healthBar": ref("HealthCanvas/Bar"), "canvasTransform": ref("HealthCanvas"),
         "barSeparator": ref("HealthCanvas/Bar/Separators"), "hpNumber": ref("HealthCanvas/Number"),
         "meshRenderer": ref("Body"), "gameParameter": asset(GAME_PARAMETER), "enemy": ref(".")},
        {"type": "DeathFX", "bloodFX": ref("BloodFX"), "hips": ref("Hips")},
        {"type": "EnemyFeedback", "enemy": ref("."), "body": ref("Body"), "gun": ref("Gun"),
         "healthNumber": ref("HealthCanvas/Number")},
    ], [
        node("Body", mesh("Capsule", "EnemyBody", skinned=True), position=[0, 0.85, 0], scale=[0.85, 0.85, 0.85]),
        node("Gun", mesh("Cube", "Gun"), position=[0, MUZZLE, 0.55], scale=[0.18, 0.18, 0.6]),
        node("Muzzle", position=[0, MUZZLE, 0.9]),
        node("Fuzzy", position=[0, CHEST, 0]),
        hips(),
        node("HealthCanvas", [rect((0.5, 0.5), (0.5, 0.5), size=(210, 130)),
                              {"type": "Canvas", "renderMode": "WorldSpace"}], [
            node("Plate", [stretch(), {"type": "Image", "sprite": "Builtin/RoundedRect",
                                       "color": rgba(0.07, 0.07, 0.09), "raycastTarget": False}]),
            node("Bar", [rect((0.5, 0.5), (0.5, 0.5), pos=(0, -38), size=(bar_width, 26)),
                         {"type": "Slider", "interactable": False, "transition": "None",
                          "fillRect": ref("HealthCanvas/Bar/Fill"), "minValue": 0, "maxValue": 1,
                          "value": 1}], [
                node("Background", [stretch(), image(rgba(0.28, 0.28, 0.32))]),
                node("Fill", [stretch(), image(rgba(1.0, 0.36, 0.32))]),
                node("Separators", [stretch(), {"type": "HPBarSeparator",
                                                "separatorTemplate": asset("Prefabs/HPSeparator"),
                                                "barWidth": bar_width}]),
            ]),
            node("Number", [rect((0.5, 0.5), (0.5, 0.5), pos=(0, 16), size=(200, 90)), text("1", 84)]),
        ], position=[0, 3.5, 0], scale=[0.01, 0.01, 0.01]),
        blood_fx(),
    ])


def enemy_spread():
    # Six bullets a shot, fanned out; a longer gun tells it apart.
    return {"template": "Prefabs/Enemy", "name": "EnemySpread",
            "overrides": {
                "Enemy": {"randX": [-4, 4], "randY": [-16, 16]},
                "Animator": {"controller": asset("Animations/EnemySpread")},
                "Gun": {"MeshRenderer": {"material": asset("Materials/Barrel")}},
            }}


def enemy_idle():
    # The tutorial's enemy: never fires.
    return {"template": "Prefabs/Enemy", "name": "EnemyIdle",
            "overrides": {"Animator": {"controller": asset("Animations/EnemyIdle")}}}


def bullet():
    return node("Bullet", [
        {"type": "Bullet", "rb": ref("."), "speed": 6, "meshRenderer": ref("Model"),
         "gameParameter": asset(GAME_PARAMETER)},
        {"type": "Rigidbody", "useGravity": False, "mass": 0.1},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.16},
        {"type": "TrailRenderer", "material": asset("Materials/BulletTrail"), "time": 0.12,
         "minVertexDistance": 0.05, "startWidth": 0.22, "endWidth": 0.0,
         "startColor": rgba(1.0, 0.92, 0.7, 0.85), "endColor": rgba(1.0, 0.6, 0.25, 0.0)},
    ], [
        # Flat discs lying under the core: the dark rim, then the shooter's colour band.
        node("Rim", mesh("Cylinder", "BulletRim"), position=[0, -0.12, 0], scale=[0.56, 0.01, 0.56]),
        node("Model", mesh("Cylinder", "Bullet"), position=[0, -0.1, 0], scale=[0.4, 0.01, 0.4]),
        node("Core", mesh("Sphere", "BulletCore"), scale=[0.28, 0.28, 0.28]),
    ])


def barrel():
    return node("Barrel", [
        {"type": "Barrel", "modelRoot": ref("Model"), "coll": ref("."), "explosionFx": ref("ExplosionFX")},
        {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 0.6, 0], "radius": 0.5, "height": 1.2},
    ], [
        node("Model", [], [
            node("Drum", mesh("Cylinder", "Barrel"), position=[0, 0.6, 0], scale=[0.9, 0.6, 0.9]),
            node("Band", mesh("Cylinder", "BarrelBand"), position=[0, 0.6, 0], scale=[0.94, 0.08, 0.94]),
        ]),
        node("ExplosionFX", particles("Explosion", 0.5, 0.7, 5, 0.6, rgba(1, 0.52, 0.12), 40,
                                      gravity=0.2, radius=0.5, play_on_awake=False),
             active=False, position=[0, 0.6, 0]),
    ])


def hit_effect():
    return node("HitEffect", particles("Spark", 0.3, 0.35, 6, 0.18, rgba(1, 0.92, 0.45), 14, radius=0.2))


def muzzle_flash():
    return node("MuzzleFlash", particles("Muzzle", 0.15, 0.18, 3, 0.25, rgba(1, 0.75, 0.3), 8,
                                         shape="Cone", radius=0.05, angle=20))


def tutorial_hand():
    # Points at the hero until the first stroke is released.
    # Its origin is the fingertip; the level points it from the hero through the enemy.
    return node("TutorialHand", [{"type": "Animator", "controller": asset("Animations/TutorialHand")},
                                 {"type": "TutorialHand"}], [
        node("Palm", mesh("Sphere", "Hand"), position=[0, 0, -1.6], scale=[1.2, 0.45, 1.35]),
        node("Finger", mesh("Capsule", "Hand"), position=[0, 0, -0.6], rotation=[90, 0, 0],
             scale=[0.38, 0.6, 0.38]),
        node("Cuff", mesh("Cylinder", "Cuff"), position=[0, 0, -2.45], rotation=[90, 0, 0],
             scale=[0.95, 0.3, 0.6]),
    ])


def debug_menu():
    def button(name, label, pos):
        return node(name, [rect((0.5, 0.5), (0.5, 0.5), pos=pos, size=(560, 110)),
                           image(rgba(0.25, 0.45, 0.85), raycast=True),
                           {"type": "Button", "targetGraphic": ref("Root/" + name)}], [
            node("Label", [stretch(), text(label, 40)]),
        ])

    return node("DebugMenu", [stretch(), {"type": "DebugMenuBase",
                                          "visibleRoot": ref("Root"), "versionsText": ref("Root/Versions"),
                                          "resolutionText": ref("Root/Resolution"),
                                          "testGroupText": ref("Root/TestGroups"),
                                          "fpsToggle": ref("Root/FpsToggle"),
                                          "mediationDebuggerButton": ref("Root/MediationDebugger"),
                                          "closeButton": ref("Root/Close")}], [
        node("Root", [stretch(), image(rgba(0.05, 0.05, 0.08, 0.88), raycast=True)], [
            node("Title", [rect((0.5, 1), (0.5, 1), pos=(0, -160), size=(900, 100)), text("Debug", 64)]),
            node("Versions", [rect((0.5, 1), (0.5, 1), pos=(0, -330), size=(900, 200)),
                              text("", 36, alignment="UpperLeft")]),
            node("Resolution", [rect((0.5, 1), (0.5, 1), pos=(0, -480), size=(900, 60)),
                                text("", 36, alignment="MiddleLeft")]),
            node("TestGroups", [rect((0.5, 1), (0.5, 1), pos=(0, -700), size=(900, 320)),
                                text("", 32, alignment="UpperLeft")]),
            node("FpsToggle", [rect((0.5, 0.5), (0.5, 0.5), pos=(0, -80), size=(560, 90)),
                               {"type": "Toggle", "isOn": False, "targetGraphic": ref("Root/FpsToggle/Box"),
                                "graphic": ref("Root/FpsToggle/Box/Check")}], [
                node("Box", [rect((0, 0.5), (0, 0.5), pos=(45, 0), size=(70, 70)),
                             image(rgba(0.9, 0.9, 0.9), raycast=True)], [
                    node("Check", [rect((0.5, 0.5), (0.5, 0.5), size=(44, 44)), image(rgba(0.2, 0.7, 0.3))]),
                ]),
                node("Label", [rect((0, 0), (1, 1), pos=(60, 0), size=(-120, 0)),
                               text("Frame rate", 40, alignment="MiddleLeft")]),
            ]),
            button("MediationDebugger", "Mediation debugger", (0, -260)),
            button("Close", "Close", (0, -420)),
        ], active=True),
    ])


PREFABS = {
    "GroundBlock": ground_block,
    "WallBlock": wall_block,
    "BoundaryWall": boundary_wall,
    "Player": player,
    "Enemy": enemy,
    "EnemySpread": enemy_spread,
    "EnemyIdle": enemy_idle,
    "HPSeparator": hp_separator,
    "Bullet": bullet,
    "Barrel": barrel,
    "HitEffect": hit_effect,
    "MuzzleFlash": muzzle_flash,
    "TutorialHand": tutorial_hand,
    "DebugMenu": debug_menu,
}
