#!/usr/bin/env python3
"""Compares the bot of two builds of the game: the same decisions, and how much faster.

For every seed both builds play the same headless run with the bot,

    murkhollow --headless --autoplay --seed N --quit-after S --data-dir <fresh> --report F --record R

and the runs must agree exactly: the recorded input (every press, release and tap, at its
tick) and the report (scores, waves, deaths, coins). The first difference is printed and the
script exits 1.

Then it times the bot. A headless run's CPU time is the game's ticks plus the bot; the same
run played again from its recorded input (--input R, no bot) is the game alone, so the bot's
share of a run is the difference. Runs are taken in pairs (old, new, and the game alone, one
after the other for each seed), and the figures are medians over the seeds with the spread
(the lowest and the highest pair), so the noise of a shared machine falls on both sides.

    tools/autoplay/compare_bot.py OLD-BINARY NEW-BINARY [--seeds 300] [--seconds 120] [--jobs 4]

Python 3 standard library only.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import os
import resource
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))
from process_cpu import run_for_cpu  # noqa: E402  (found through the line above)


def cpu_run(args: list[str], env: dict[str, str]) -> float:
    """Runs a command to its end and returns the CPU seconds (user + system) it used."""
    code, cpu = run_for_cpu(args, env)
    if code != 0:
        raise RuntimeError(f"{' '.join(args)} exited with {code}")
    return cpu


def play(binary: str, seed: int, seconds: float, work: Path, env: dict[str, str]) -> tuple[float, str, str]:
    data = work / "data"
    data.mkdir(parents=True)
    report, record = work / "report.json", work / "input.txt"
    cpu = cpu_run([binary, "--headless", "--autoplay", "--seed", str(seed), "--quit-after", str(seconds),
                   "--data-dir", str(data), "--report", str(report), "--record", str(record)], env)
    # The record's head names the build; only the events must agree.
    events = "".join(line for line in record.read_text().splitlines(keepends=True) if not line.startswith("#"))
    return cpu, report.read_text(), events


def replay(binary: str, seed: int, seconds: float, work: Path, record: str, env: dict[str, str]) -> float:
    data = work / "data"
    data.mkdir(parents=True)
    script = work / "input.txt"
    script.write_text(record)
    return cpu_run([binary, "--headless", "--input", str(script), "--seed", str(seed), "--quit-after", str(seconds),
                    "--data-dir", str(data)], env)


def one_seed(old: str, new: str, seed: int, seconds: float, root: Path, env: dict[str, str]):
    old_cpu, old_report, old_events = play(old, seed, seconds, root / f"{seed}-old", env)
    new_cpu, new_report, new_events = play(new, seed, seconds, root / f"{seed}-new", env)
    alone_cpu = replay(new, seed, seconds, root / f"{seed}-alone", new_events, env)
    difference = None
    if old_events != new_events:
        old_lines, new_lines = old_events.splitlines(), new_events.splitlines()
        at = next((i for i, (a, b) in enumerate(zip(old_lines, new_lines)) if a != b), min(len(old_lines), len(new_lines)))
        difference = (f"seed {seed}: the input differs at event {at + 1}: "
                      f"old {old_lines[at] if at < len(old_lines) else '(none)'!r}, "
                      f"new {new_lines[at] if at < len(new_lines) else '(none)'!r}")
    elif old_report != new_report:
        difference = f"seed {seed}: the reports differ:\n--- old\n{old_report}\n--- new\n{new_report}"
    presses = sum(1 for line in new_events.splitlines() if " touch-begin " in f" {line} ")
    return seed, old_cpu, new_cpu, alone_cpu, presses, difference


def spread(values: list[float]) -> str:
    return f"median {statistics.median(values):.3f} (from {min(values):.3f} to {max(values):.3f})"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--seeds", type=int, default=300)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    env = {k: v for k, v in os.environ.items() if k != "MURK_AUTOPLAY_KIND"}
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    results = []
    with tempfile.TemporaryDirectory(prefix="murk-bot-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(one_seed, os.path.abspath(args.old), os.path.abspath(args.new), seed, args.seconds,
                               Path(tmp), env) for seed in seeds]
        for future in concurrent.futures.as_completed(futures):
            results.append(future.result())
    results.sort()

    differences = [r[5] for r in results if r[5]]
    presses = sum(r[4] for r in results)
    print(f"{len(results)} seeds of {args.seconds:g} s: {len(results) - len(differences)} play the same "
          f"({presses} presses of the bot in all)")
    old_bot = [r[1] - r[3] for r in results]
    new_bot = [r[2] - r[3] for r in results]
    ratios = [o / n for o, n in zip(old_bot, new_bot) if n > 0]
    print(f"CPU seconds per run, old: {spread([r[1] for r in results])}")
    print(f"CPU seconds per run, new: {spread([r[2] for r in results])}")
    print(f"CPU seconds per run, the game alone (the new run's input replayed): {spread([r[3] for r in results])}")
    print(f"the bot's share, old: {spread(old_bot)}; new: {spread(new_bot)}")
    if ratios:
        print(f"the bot is faster by {spread(ratios)} times (paired by seed)")
    print(f"whole run faster by {spread([r[1] / r[2] for r in results])} times (paired by seed)")
    for difference in differences[:5]:
        print(difference, file=sys.stderr)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
