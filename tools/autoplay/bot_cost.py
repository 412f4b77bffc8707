#!/usr/bin/env python3
"""What the bot costs a headless run, per tick, in builds whose games need not be the same.

compare_bot.py holds two builds to the same decisions; this one compares the bot's price
across builds that play different games (an older game whose waves were since retuned, say).
For every seed, each build plays

    murkhollow --headless --autoplay --seed N --quit-after S --no-analytics --record R --report F

and then the same run from its recorded input without the bot (--input R), which is the game
alone; the bot's share of the run is the difference, divided by the run's ticks. Each pair of
runs is taken --repeat times and the least CPU time kept, so the noise of a shared machine,
which only ever adds, falls away. Builds take turns seed by seed.

    tools/autoplay/bot_cost.py BINARY [BINARY ...] [--seeds 4] [--seconds 300] [--repeat 3] [--each]

Prints, per build, the whole run's ticks a second and the bot's microseconds a tick (medians
over the seeds, with the lowest and the highest), then each build's bot against the first's.
Python 3 standard library only.
"""

from __future__ import annotations

import argparse
import json
import os
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))
from process_cpu import run_for_cpu  # noqa: E402  (found through the line above)


def least_cpu(args: list[str], data: str, repeat: int) -> float:
    """The least CPU time of repeat runs, each with a fresh data folder (a game saves its best
    score there, and the next run would start from it)."""
    times = []
    for time in range(repeat):
        code, cpu = run_for_cpu([*args, "--data-dir", f"{data}-{time}"], dict(os.environ))
        if code != 0:
            raise RuntimeError(f"{' '.join(args)} exited with {code}")
        times.append(cpu)
    return min(times)


def measure(binary: str, seed: int, seconds: float, repeat: int) -> tuple[float, float, int]:
    """The run's CPU seconds, the game alone's, and the ticks played."""
    with tempfile.TemporaryDirectory(prefix="murk-botcost-") as work:
        record, report = f"{work}/input.txt", f"{work}/report.json"
        common = ["--seed", str(seed), "--quit-after", str(seconds), "--no-analytics"]
        run = least_cpu([binary, "--headless", "--autoplay", *common, "--record", record, "--report", report],
                        f"{work}/run", repeat)
        ticks = int(json.loads(Path(report).read_text())["ticks"])
        alone = least_cpu([binary, "--headless", "--input", record, *common], f"{work}/alone", repeat)
        return run, alone, ticks


def spread(values: list[float], form: str) -> str:
    return f"median {form % statistics.median(values)} (from {form % min(values)} to {form % max(values)})"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--seeds", type=int, default=4)
    parser.add_argument("--seconds", type=float, default=300)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--each", action="store_true", help="also print every seed's figures")
    options = parser.parse_args()
    binaries = [str(Path(b).resolve()) for b in options.binaries]
    bot: dict[str, list[float]] = {b: [] for b in binaries}
    rate: dict[str, list[float]] = {b: [] for b in binaries}
    for seed in range(1, options.seeds + 1):
        for b in binaries:
            run, alone, ticks = measure(b, seed, options.seconds, options.repeat)
            bot[b].append((run - alone) / ticks * 1e6)
            rate[b].append(ticks / run)
            if options.each:
                print(f"seed {seed} {b}: {ticks / run:.0f} ticks/s, bot {bot[b][-1]:.2f} us a tick", flush=True)
    for b in binaries:
        print(f"{b}: run {spread(rate[b], '%.0f')} ticks/s; bot {spread(bot[b], '%.2f')} us a tick")
    first = binaries[0]
    for b in binaries[1:]:
        ratios = [old / new for old, new in zip(bot[first], bot[b]) if new > 0]
        print(f"{b}: the bot is {spread(ratios, '%.2f')} times as fast as {first}'s (paired by seed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
