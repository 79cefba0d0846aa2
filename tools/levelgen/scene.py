"""The game scene: the services, the in-level screen and its overlays, the floor and a
backdrop camera. Levels bring their own framing camera."""

from content import (LAYER_FLOOR, QUALITY, asset, image, node, particles, rect, ref, rgba,
                     stretch, text)

FLOOR_MATERIALS = ["Materials/Floor0", "Materials/Floor1", "Materials/Floor2", "Materials/Floor3"]

# The hidden tap code that opens the debug menu: cells of a 3 × 3 grid over the screen,
# numbered as on a numeric keypad.
HIDDEN_PASSWORD = "979797"


def canvas():
    def overlay_text(name, value, size, pos, color=None):
        return node(name, [rect((0.5, 0.5), (0.5, 0.5), pos=pos, size=(1000, 200)), text(value, size, color)])

    stamina = node("StaminaBar", [
        rect((0.5, 1), (0.5, 1), pos=(0, -330), size=(720, 44), pivot=(0.5, 1)),
        {"type": "Slider", "interactable": False, "transition": "None",
         "fillRect": ref("Canvas/MainUi/StaminaBar/Fill"), "minValue": 0, "maxValue": 1, "value": 1},
    ], [
        node("Background", [stretch(), image(rgba(0.08, 0.08, 0.1, 0.55))]),
        node("Fill", [stretch(), image(rgba(1.0, 0.83, 0.2))]),
    ], active=False)

    main_ui = node("MainUi", [stretch(), {
        "type": "MainUi", "levelComplete": ref("Canvas/LevelComplete"), "levelFail": ref("Canvas/LevelFail"),
        "levelLabel": ref("Canvas/MainUi/LevelLabel"), "staminaBar": ref("Canvas/MainUi/StaminaBar")}], [
        node("LevelLabel", [rect((0.5, 1), (0.5, 1), pos=(0, -150), size=(900, 130), pivot=(0.5, 1)),
                            text("Level 1", 84)]),
        stamina,
    ])

    level_complete = node("LevelComplete", [stretch(), {
        "type": "LevelCompleteEffect", "canvasGroup": ref("Canvas/LevelComplete/Panel"),
        "levelCompleteParticle": ref("WinFX/Burst"),
        "confettis": [ref("WinFX/Confetti1"), ref("WinFX/Confetti2"), ref("WinFX/Confetti3")]}], [
        node("Panel", [stretch(), {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False}], [
            node("Banner", [rect((0, 0.5), (1, 0.5), pos=(0, 380), size=(0, 300)), image(rgba(0.1, 0.55, 0.3, 0.85))]),
            overlay_text("Title", "Level Complete!", 110, (0, 380)),
        ], active=False),
    ])

    level_fail = node("LevelFail", [stretch(), {
        "type": "LevelFailEffect", "canvasGroup": ref("Canvas/LevelFail/Panel"),
        "background": ref("Canvas/LevelFail/Panel/Background"), "failText": ref("Canvas/LevelFail/Panel/FailText")}], [
        node("Panel", [stretch(), {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False}], [
            node("Background", [stretch(), image(rgba(0.05, 0.0, 0.02, 0.6))]),
            # What killed the hero: a ring following it and a line naming it.
            node("Cause", [stretch(), {"type": "FailCause", "marker": ref("Canvas/LevelFail/Panel/Cause/Marker"),
                                       "caption": ref("Canvas/LevelFail/Panel/Cause/Caption"),
                                       "canvas": ref("Canvas")}], [
                node("Marker", [rect((0, 0), (0, 0), size=(230, 230)),
                                {"type": "Image", "sprite": "Builtin/Ring", "color": rgba(1.0, 0.86, 0.25),
                                 "raycastTarget": False}], active=False),
                node("Caption", [rect((0.5, 0.5), (0.5, 0.5), pos=(0, -10), size=(1000, 110)),
                                 text("", 64, rgba(1.0, 0.9, 0.55))], active=False),
            ]),
            node("FailText", [rect((0.5, 0.5), (0.5, 0.5), pos=(0, 200), size=(860, 260)),
                              image(rgba(0.8, 0.15, 0.2, 0.9))], [
                node("Caption", [stretch(), text("Failed", 120)]),
            ]),
        ], active=False),
    ])

    emergency = node("EmergencyNextButton", [
        rect((1, 1), (1, 1), pos=(-40, -40), size=(260, 110), pivot=(1, 1)),
        image(rgba(0.2, 0.2, 0.25, 0.9), raycast=True),
        {"type": "Button", "targetGraphic": ref("Canvas/EmergencyNextButton")}], [
        node("Label", [stretch(), text("Next", 44)]),
    ], active=False)

    # Over everything while the application is in the background.
    paused = node("PauseOverlay", [stretch(), {"type": "PauseOverlay", "overlay": ref("Canvas/PauseOverlay/Panel")}], [
        node("Panel", [stretch(), image(rgba(0.02, 0.02, 0.05, 0.72), raycast=True)], [
            node("Title", [rect((0.5, 0.5), (0.5, 0.5), pos=(0, 120), size=(1000, 220)), text("Paused", 150)]),
            node("Hint", [rect((0.5, 0.5), (0.5, 0.5), pos=(0, -60), size=(1000, 100)),
                          text("Come back to play on", 56, rgba(0.85, 0.87, 0.92))]),
        ], active=False),
    ])

    return node("Canvas", [
        stretch(),
        {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 0},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 2340],
         "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"},
        {"type": "UiTapSound"},
    ], [
        node("HiddenCommand", [stretch(), {"type": "HiddenCommand", "camera": None, "password": HIDDEN_PASSWORD}]),
        main_ui,
        level_complete,
        level_fail,
        emergency,
        settings_panel(),
        paused,
    ])


def settings_panel():
    # A gear at the top right opens the player's settings: switches for vibration and
    # sound over a dim backdrop that keeps presses from reaching the level behind it.
    root = "Canvas/SettingsPanel"
    box = root + "/Panel/Box"

    def sprite(name, color, raycast=False):
        return {"type": "Image", "sprite": name, "color": color, "raycastTarget": raycast}

    def label(name, value, y):
        return node(name, [rect((0, 0.5), (0, 0.5), pos=(70, y), size=(420, 110), pivot=(0, 0.5)),
                           text(value, 56, alignment="MiddleLeft")])

    def switch(name, y):
        path = box + "/" + name
        return node(name, [rect((1, 0.5), (1, 0.5), pos=(-90, y), size=(120, 120), pivot=(1, 0.5)),
                           sprite("Builtin/Circle", rgba(0.42, 0.86, 0.56), raycast=True),
                           {"type": "Button", "targetGraphic": ref(path)},
                           {"type": "VibrationButton", "root": ref(path), "button": ref(path),
                            "iconImage": ref(path), "onSprite": "Builtin/Circle", "offSprite": "Builtin/Ring"}])

    gear = node("SettingsButton", [
        rect((1, 1), (1, 1), pos=(-30, -160), size=(110, 110), pivot=(1, 1)),
        sprite("Builtin/Circle", rgba(0.08, 0.08, 0.1, 0.6), raycast=True),
        {"type": "Button", "targetGraphic": ref(root + "/SettingsButton")}], [
        node("Ring", [rect((0.5, 0.5), (0.5, 0.5), size=(70, 70)), sprite("Builtin/Ring", rgba(1, 1, 1))]),
        node("Hub", [rect((0.5, 0.5), (0.5, 0.5), size=(26, 26)), sprite("Builtin/Circle", rgba(1, 1, 1))]),
    ])

    panel = node("Panel", [stretch()], [
        node("Backdrop", [stretch(), image(rgba(0.0, 0.0, 0.02, 0.6), raycast=True)]),
        node("Box", [rect((0.5, 0.5), (0.5, 0.5), size=(780, 700)),
                     sprite("Builtin/RoundedRect", rgba(0.14, 0.15, 0.2, 0.97), raycast=True)], [
            node("Title", [rect((0.5, 1), (0.5, 1), pos=(0, -50), size=(700, 110), pivot=(0.5, 1)),
                           text("Settings", 68)]),
            label("VibrationLabel", "Vibration", 90),
            switch("VibrationSwitch", 90),
            label("SoundLabel", "Sound", -80),
            switch("SoundSwitch", -80),
            node("Close", [rect((0.5, 0), (0.5, 0), pos=(0, 50), size=(360, 110), pivot=(0.5, 0)),
                           sprite("Builtin/RoundedRect", rgba(0.25, 0.45, 0.85), raycast=True),
                           {"type": "Button", "targetGraphic": ref(box + "/Close")}], [
                node("Label", [stretch(), text("Close", 48)]),
            ]),
        ]),
    ], active=False)

    return node("SettingsPanel", [stretch(), {
        "type": "SettingsPanel", "openButton": ref(root + "/SettingsButton"),
        "closeButton": ref(box + "/Close"), "panel": ref(root + "/Panel"),
        "vibrationButton": ref(box + "/VibrationSwitch"), "soundButton": ref(box + "/SoundSwitch"),
        "systemService": ref("SystemService")}], [gear, panel])


def win_fx():
    # The win overlay's effects, in the world in front of where the level cameras look.
    def confetti(name, pos, seed):
        return node(name, particles("Confetti", 0.6, 1.6, 7, 0.3, rgba(1, 1, 1), 45, gravity=0.5,
                                    shape="Cone", radius=0.8, angle=35, play_on_awake=False, seed=seed),
                    active=False, position=pos, rotation=[-70, 0, 0])

    burst = node("Burst", particles("Spark", 0.5, 1.0, 9, 0.35, rgba(1, 0.92, 0.45), 60, radius=0.6,
                                    play_on_awake=False, seed=7),
                 position=[0, 4, 0])
    return node("WinFX", [], [
        burst,
        confetti("Confetti1", [-4, 3, -4], 11),
        confetti("Confetti2", [4, 3, 0], 12),
        confetti("Confetti3", [0, 3, 5], 13),
    ])


def game_scene():
    return node("Game", [], [
        # Clears the screen; the level's own camera draws the level over it.
        node("BackdropCamera", [{"type": "Camera", "orthographic": True, "orthographicSize": 13,
                                 "clearFlags": "SolidColor", "backgroundColor": rgba(0.16, 0.18, 0.24),
                                 "cullingMask": 0, "depth": -1}],
             position=[0, 29.19, -10.26], rotation=[70, 0, 0]),
        node("Light", [{"type": "Light", "lightType": "Directional", "color": rgba(1, 0.97, 0.92),
                        "intensity": 1.1, "shadows": "Soft"}], rotation=[55, -35, 0]),
        # The floor the level's ground stands on; its material changes with the level.
        node("Floor", [{"type": "MeshFilter", "mesh": "Plane"},
                       {"type": "MeshRenderer", "material": asset(FLOOR_MATERIALS[0])},
                       {"type": "BoxCollider", "center": [0, -0.05, 0], "size": [10, 0.1, 10]}],
             layer=LAYER_FLOOR, scale=[5, 1, 7]),
        node("World"),
        node("Main", [{"type": "Main", "systemService": ref("SystemService"), "worldRoot": ref("World"),
                       "levelBundle": asset("Data/LevelBundle"), "mainUi": ref("Canvas/MainUi"),
                       "interstitialInterval": 30, "floorColorHandler": ref("FloorColorHandler")}]),
        node("FloorColorHandler", [{"type": "FloorColorHandler", "floor": ref("Floor"),
                                    "materials": [asset(m) for m in FLOOR_MATERIALS]}]),
        node("SystemService", [{"type": "SystemService", "reviewRequestTimeInSeconds": 2400,
                                "resolutionSettings": {
                                    "urpAssets": [asset("Data/Quality/" + name) for name, _ in QUALITY],
                                    "defaultUrpDpi": 250, "minVmin": 480},
                                "hiddenCommand": ref("Canvas/HiddenCommand"), "soundManager": ref("Sound"),
                                "canvasTransform": ref("Canvas"), "debugMenuTemplate": asset("Prefabs/DebugMenu"),
                                "adService": ref("AdService")}]),
        node("AdService", [{"type": "AdService", "emergencyNextButtonWaitTime": 5, "checkLoadStateInterval": 1,
                            "emergencyNextButton": ref("Canvas/EmergencyNextButton")}]),
        # Decibels: effects a little under full scale, the music well below them.
        node("Sound", [{"type": "SoundManager", "seChannelCount": 6, "masterVolume": 0, "bgmVolume": -14,
                        "seVolume": -3, "assetRootPath": "Sounds", "clipCacheSize": 32}]),
        node("GameAnalytics", [{"type": "GameAnalyticsATTListener"}]),
        # Motes drifting over the ground on real time: they keep moving while the game
        # stands still for a stroke, a hint that the world is only holding its breath.
        node("Dust", particles("Dust", 10, 6, 0.25, 0.12, rgba(1, 1, 1, 0.35), 0, loop=True, rate=6,
                               radius=7, play_on_awake=True, seed=3) +
             [{"type": "ParticleSimulate", "particleSystem": ref("Dust")}],
             position=[0, 1.6, 0], scale=[1, 0.1, 2]),
        win_fx(),
        canvas(),
    ])
