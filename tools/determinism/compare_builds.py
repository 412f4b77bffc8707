#!/usr/bin/env python3
"""Murkhollow build comparison: do two builds of the game play the same games?

Each build (a murkhollow binary, named NAME=PATH) plays the same seeds headless, half of them
with the bot and half with the random presser, each run in a fresh data folder and recorded:

    murkhollow --headless --autoplay --seed N --quit-after S --record FILE --report -

A seed counts as the same on two builds when both the report and the recording are identical
byte for byte. The recording holds every press the player made and when, and the players decide
from what they see of the stage, so a pumpkin one float step off shows there long before it
changes a score. It prints, for every pair of builds, how many seeds were compared and how many
differed (in the report, or in the recording only), and the first differing seeds.

A PATH ending in .js is the browser build (build/web-build/murkhollow.js), run under node. Its
files live in the program's memory, so only its report is compared, never its recording.

    tools/determinism/compare_builds.py --seeds 1000 --seconds 90 \\
        gcc=build/release/murkhollow clang=build/clang/murkhollow

Python 3 standard library only. Two runs at a time by default (--jobs).
"""

from __future__ import annotations

import argparse
import concurrent.futures
import hashlib
import itertools
import os
import subprocess
import sys
import tempfile
from pathlib import Path


def play(binary: str, seed: int, seconds: float, kind: str) -> tuple[str, str | None]:
    """One run: (hash of the report, hash of the recording, or None for the browser build)."""
    in_node = binary.endswith(".js")
    with tempfile.TemporaryDirectory(prefix="murk-compare-") as folder:
        record = Path(folder) / "run.rec"
        env = dict(os.environ, MURK_AUTOPLAY_KIND=kind, SDL_AUDIODRIVER="dummy")
        # Under node the program finds its data package beside it, by a relative path, and must
        # read it from the disk rather than fetch it.
        command = ["node", "--no-experimental-fetch", Path(binary).name] if in_node else [binary]
        command += ["--headless", "--autoplay", "--no-analytics", "--seed", str(seed), "--quit-after", str(seconds),
                    "--report", "-"]
        if not in_node:
            command += ["--data-dir", str(Path(folder) / "data"), "--record", str(record)]
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600,
                              check=False, cwd=Path(binary).parent if in_node else None)
        if done.returncode != 0:
            # A run that fails differs from every run that does not: counted, named, not fatal.
            print(f"{binary} --seed {seed} ({kind}) ended with status {done.returncode}", file=sys.stderr)
            return f"status {done.returncode}", None
        report = done.stdout[done.stdout.index(b"{"):] if b"{" in done.stdout else done.stdout
        recording = None if in_node else hashlib.sha256(record.read_bytes()).hexdigest()
        return hashlib.sha256(report).hexdigest(), recording


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+", help="NAME=PATH of a murkhollow binary, two or more")
    parser.add_argument("--seeds", type=int, default=1000, help="seeds per build (default 1000)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=90.0, help="game seconds per run (default 90)")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()

    builds = dict(b.split("=", 1) for b in args.builds)
    if len(builds) < 2:
        parser.error("give two builds or more")
    seeds = list(range(args.first_seed, args.first_seed + args.seeds))
    kinds = {seed: ("bot" if seed % 2 else "random") for seed in seeds}
    results: dict[str, dict[int, tuple[str, str]]] = {name: {} for name in builds}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(play, path, seed, args.seconds, kinds[seed]): (name, seed)
                   for name, path in builds.items() for seed in seeds}
        for future in concurrent.futures.as_completed(futures):
            name, seed = futures[future]
            results[name][seed] = future.result()

    print(f"{len(seeds)} seeds ({args.first_seed} to {seeds[-1]}, odd: bot, even: random presser), "
          f"{args.seconds:g} game seconds each")
    print(f"{'pair':<32} {'compared':>9} {'same':>6} {'report differs':>15} {'recording only':>15}  first differing seeds")
    differed = False
    for a, b in itertools.combinations(builds, 2):
        in_report = [s for s in seeds if results[a][s][0] != results[b][s][0]]
        in_record = [s for s in seeds if results[a][s][0] == results[b][s][0] and None not in (results[a][s][1], results[b][s][1])
                     and results[a][s][1] != results[b][s][1]]
        same = len(seeds) - len(in_report) - len(in_record)
        first = sorted(in_report + in_record)[:8]
        differed |= bool(first)
        only_report = None in (results[a][seeds[0]][1], results[b][seeds[0]][1])
        print(f"{a + ' vs ' + b:<32} {len(seeds):>9} {same:>6} {len(in_report):>15} "
              f"{'(not compared)' if only_report else len(in_record):>15}  "
              f"{' '.join(map(str, first)) or '-'}")
    return 1 if differed else 0


if __name__ == "__main__":
    sys.exit(main())
