#!/usr/bin/env python3
"""The golden determinism table, checked on the browser build.

Plays under node, with the browser build (build/web-build/web/murkhollow.js, made by `make web`),
the rows of tests/data/golden/determinism.json that need no file of the machine's (the bot and
random presser rows that start from no stored values: the browser build's files live in its
own memory), and compares the hash of each run's report with the table's. The desktop builds
check the whole table, final states included, in tests/scenarios/GoldenDeterminismTests.cpp;
this says whether the browser plays the very same games.

    tools/determinism/golden_web.py [build/web-build/web/murkhollow.js]

Exit status 0 when every row matches. Python 3 standard library only.
"""

from __future__ import annotations

import json
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TABLE = ROOT / "tests" / "data" / "golden" / "determinism.json"

# The rows of GoldenDeterminismTests.cpp this build can play: name, player, seed, seconds, screen.
ROWS = [
    ("BotSeed1", "bot", 1, 120, None),
    ("BotSeed2Upright", "bot", 2, 120, "540x960"),
    ("PresserSeed11", "random", 11, 120, None),
    ("PresserSeed12Landscape", "random", 12, 120, "960x540"),
]


def fnv1a(data: bytes) -> str:
    """The test's hash of a text: 64-bit FNV-1a over its bytes and a closing zero."""
    value = 0xCBF29CE484222325
    for byte in data + b"\0":
        value ^= byte
        value = (value * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def main() -> int:
    program = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "web-build" / "web" / "murkhollow.js").resolve()
    table = json.loads(TABLE.read_text())
    failed = 0
    for name, player, seed, seconds, screen in ROWS:
        command = ["node", "--no-experimental-fetch", program.name, "--headless", "--autoplay", "--seed", str(seed),
                   "--quit-after", str(seconds), "--report", "-"]
        if screen:
            command += ["--window", screen]
        done = subprocess.run(command, cwd=program.parent, env=dict(os.environ, MURK_AUTOPLAY_KIND=player),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600, check=False)
        report = done.stdout[done.stdout.find(b"{"):]
        got = fnv1a(report)
        want = table[name]["report"]
        same = done.returncode == 0 and got == want
        failed += not same
        print(f"{name:<26} {'same' if same else 'DIFFERS'}  report {got} (table {want}), status {done.returncode}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
