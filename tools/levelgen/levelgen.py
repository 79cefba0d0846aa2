#!/usr/bin/env python3
"""Writes the game's content under resources/: the game scene, the levels and their
bundle, the prefabs, materials, animation controllers and data assets. Run it after
changing anything here and commit what it writes:

    python3 tools/levelgen/levelgen.py [resources-folder]
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # nothing to leave behind in the source tree

import content  # noqa: E402
import levels  # noqa: E402
import scene  # noqa: E402


def write(root, path, data):
    full = os.path.join(root, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources")
    root = os.path.normpath(root)

    for name, material in content.MATERIALS.items():
        write(root, "Materials/" + name, material)
    for name, controller in content.ANIMATIONS.items():
        write(root, "Animations/" + name, controller)
    write(root, "Data/GameParameter", content.game_parameter())
    for name, shadow in content.QUALITY:
        write(root, "Data/Quality/" + name, content.quality_preset(name, shadow))
    for name, make in content.PREFABS.items():
        write(root, "Prefabs/" + name, make())

    write(root, "Levels/1-tutorial", levels.level(levels.TUTORIAL))
    for spec in levels.LEVELS:
        write(root, "Levels/" + spec["name"], levels.level(spec))
    write(root, "Data/LevelBundle", levels.bundle())

    write(root, "Scenes/Game", scene.game_scene())
    print("content written to " + root)


if __name__ == "__main__":
    main()
