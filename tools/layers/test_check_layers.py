#!/usr/bin/env python3
"""Cases for the layer check: small trees, each with one include that must (or must not) fail."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# (the file, its include, what the fault must say; None: the include is in order)
CASES = [
    ("engine/scene/Scene.cpp", '"game/player/PlayerController.h"', "engine/ may include engine/ only"),
    ("services/analytics/A.cpp", '"game/ui/Menu.h"', "services/ may include services, engine/ only"),
    ("game/ui/Menu.cpp", '"app/Run.h"', "game/ may include"),
    ("game/ui/Menu.cpp", '"services/analytics/A.h"', None),
    ("app/Run.cpp", '"game/ui/Menu.h"', None),
    ("server/Main.cpp", '"app/Run.h"', None),
    ("web/Main.cpp", '"server/Api.h"', "web/ may include"),
    ("engine/core/Log.cpp", '"engine/scene/Scene.h"', "engine/core/ may include engine/{core}/ only"),
    ("engine/ui/Button.cpp", '"engine/audio/AudioSource.h"', "engine/ui/ may include"),
    ("engine/ui/Button.cpp", '"engine/render/FrameBuilder.h"', "engine/ui/ may include"),
    ("engine/render/FrameBuilder.cpp", '"engine/ui/Button.h"', None),
    ("engine/scene/Scene.cpp", '"engine/physics/PhysicsWorld.h"', None),
    ("engine/physics/Body2D.cpp", '"engine/scene/Scene.h"', None),
    ("engine/newfolder/Thing.cpp", '"engine/core/Log.h"', "has no rank"),
    ("game/ui/Menu.cpp", "<SDL.h>", "only engine/backend/, engine/runtime/, app/, web/ may use SDL"),
    ("engine/backend/SdlBackend.cpp", "<SDL.h>", None),
    ("engine/render/Sprite.cpp", "<box2d/box2d.h>", "may use the collision library"),
    ("game/social/Board.cpp", "<sqlite3.h>", "may use SQLite"),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class LayerCheck(unittest.TestCase):
    def test_each_include_is_judged_by_its_layer(self):
        for path, include, fault in CASES:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                make_tree(root, {path: f"// a file\n#include {include}\n"})
                faults = check_layers.check(root)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(f"{path}:2: #include {include}", faults[0])
                    self.assertIn(fault, faults[0])

    def test_a_loop_between_game_folders_names_both_includes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {
                "game/movement/Lateral.h": '#include "game/elements/spawning/Spawner.h"\n',
                "game/elements/spawning/Spawner.h": '#include "game/movement/Lateral.h"\n',
                "game/character/Hero.h": '#include "game/movement/Lateral.h"\n',
            })
            faults = check_layers.check(root)
            self.assertEqual(len(faults), 2, faults)
            self.assertTrue(any(f.startswith("game/movement/Lateral.h:1:") for f in faults), faults)
            self.assertTrue(any(f.startswith("game/elements/spawning/Spawner.h:1:") for f in faults), faults)
            self.assertTrue(all("reach each other" for f in faults))

    def test_the_tree_as_it_is_is_in_order(self):
        repo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        self.assertEqual(check_layers.check(repo), [])


if __name__ == "__main__":
    unittest.main()
