#!/usr/bin/env python3
"""Murkhollow soak runner: long autoplay games, headless, looking for what only time shows.

Two runs:

  sanitizers  the asan build (build/asan/murkhollow, AddressSanitizer, UndefinedBehaviorSanitizer
              and the leak check at exit) plays --hours of game time for each seed, several seeds
              at a time, each in a fresh data folder:
                  murkhollow --headless --autoplay --seed N --quit-after S --report FILE --data-dir DIR
              A run passes when it exits 0, its report counts no error line, and its standard
              error holds no sanitizer report. Prints per seed the game hours, ticks, games played,
              the wall time and the verdict.

  memory      the release build (build/release/murkhollow) plays --hours of game time for one
              seed while its resident memory (VmRSS of /proc/PID/status) is read every
              --interval seconds of wall time. A headless run ticks at a steady pace, so a sample's
              game time is its wall time scaled by the run's game seconds over its wall seconds.
              Prints the curve (resident memory at each game hour) and the growth per game hour,
              a least-squares slope over the samples after the first game hour (the warm-up: the
              allocator, caches and the first waves' objects).

Python 3 standard library only. Exits non-zero when a run fails, or when the memory grows by more
than --max-growth KiB per game hour.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)")


def sanitizer_run(binary: str, seed: int, hours: float, keep: str | None) -> dict:
    folder = tempfile.mkdtemp(prefix=f"murk-soak-{seed}-")
    report_path = os.path.join(folder, "report.json")
    command = [binary, "--headless", "--autoplay", "--seed", str(seed), "--quit-after", str(hours * 3600),
               "--report", report_path, "--data-dir", os.path.join(folder, "data")]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1", SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    with open(os.path.join(folder, "stderr.txt"), "w+b") as err:
        status = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=err, env=env).returncode
        err.seek(0)
        stderr = err.read().decode(errors="replace")
    wall = time.monotonic() - start
    result = {"seed": seed, "status": status, "wall": wall, "command": " ".join(command)}
    try:
        with open(report_path) as file:
            report = json.load(file)
        result.update(ticks=report["ticks"], game_seconds=report["game_seconds"], games=len(report["games"]),
                      errors=report["errors"])
    except (OSError, ValueError, KeyError) as problem:
        result.update(ticks=0, game_seconds=0.0, games=0, errors=-1, problem=f"no report: {problem}")
    findings = [line for line in stderr.splitlines() if SANITIZER_REPORT.search(line)]
    result["findings"] = findings[:10]
    result["passed"] = status == 0 and result["errors"] == 0 and not findings
    if keep:
        shutil.copy(os.path.join(folder, "stderr.txt"), os.path.join(keep, f"soak-{seed}.stderr.txt"))
    shutil.rmtree(folder, ignore_errors=True)
    return result


def sanitizers(args: argparse.Namespace) -> int:
    binary = args.binary or os.path.join(ROOT, "build", "asan", "murkhollow")
    seeds = [int(s) for s in args.seeds.split(",")]
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    print(f"soak: {binary}, {args.hours} game hours for each of seeds {seeds}, {args.jobs} at a time", flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda s: sanitizer_run(binary, s, args.hours, args.keep), seeds))
    print(f"{'seed':>6} {'game h':>8} {'ticks':>10} {'games':>6} {'errors':>6} {'wall s':>8}  verdict")
    failed = 0
    for r in results:
        verdict = "clean" if r["passed"] else f"FAILED (status {r['status']}) {r.get('problem', '')}"
        print(f"{r['seed']:>6} {r['game_seconds'] / 3600:>8.2f} {r['ticks']:>10} {r['games']:>6} {r['errors']:>6} "
              f"{r['wall']:>8.0f}  {verdict}")
        for line in r["findings"]:
            print(f"         {line}")
        failed += not r["passed"]
    total = sum(r["game_seconds"] for r in results) / 3600
    print(f"soak: {total:.1f} game hours in all, {len(results) - failed} of {len(results)} runs clean")
    return 1 if failed else 0


def resident_kib(pid: int) -> int | None:
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def memory(args: argparse.Namespace) -> int:
    binary = args.binary or os.path.join(ROOT, "build", "release", "murkhollow")
    folder = tempfile.mkdtemp(prefix="murk-memory-")
    report_path = os.path.join(folder, "report.json")
    command = [binary, "--headless", "--autoplay", "--seed", str(args.seed), "--quit-after", str(args.hours * 3600),
               "--report", report_path, "--data-dir", os.path.join(folder, "data")]
    print(f"memory: {' '.join(command)} (resident memory every {args.interval}s)", flush=True)
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    samples: list[tuple[float, int]] = []
    while process.poll() is None:
        kib = resident_kib(process.pid)
        if kib is not None:
            samples.append((time.monotonic() - start, kib))
        time.sleep(args.interval)
    wall = time.monotonic() - start
    with open(report_path) as file:
        game_seconds = json.load(file)["game_seconds"]
    shutil.rmtree(folder, ignore_errors=True)
    if process.returncode != 0 or len(samples) < 4:
        print(f"memory: the run ended with status {process.returncode} after {len(samples)} samples")
        return 1

    scale = game_seconds / wall  # game seconds per wall second
    points = [(t * scale / 3600, kib) for t, kib in samples]
    print(f"memory: {game_seconds / 3600:.2f} game hours in {wall:.0f}s of wall time, {len(points)} samples")
    print(f"{'game h':>7} {'RSS KiB':>9}")
    hour = 0
    for h, kib in points:
        if h >= hour:
            print(f"{h:>7.2f} {kib:>9}")
            hour += 1
    print(f"{points[-1][0]:>7.2f} {points[-1][1]:>9}  (last sample)")
    settled = [(h, kib) for h, kib in points if h >= 1.0] or points
    n = len(settled)
    mean_h = sum(h for h, _ in settled) / n
    mean_k = sum(k for _, k in settled) / n
    spread = sum((h - mean_h) ** 2 for h, _ in settled)
    slope = sum((h - mean_h) * (k - mean_k) for h, k in settled) / spread if spread else 0.0
    print(f"memory: growth {slope:+.1f} KiB per game hour after the first hour "
          f"(least squares over {n} samples; first {points[0][1]} KiB, peak {max(k for _, k in points)} KiB)")
    # A step early on (an allocator arena, a cache filling) weighs on the slope; the second half
    # says whether anything still grows once the run has settled.
    half = [kib for h, kib in points if h >= points[-1][0] / 2]
    print(f"memory: second half of the run: {half[0]} KiB to {half[-1]} KiB ({half[-1] - half[0]:+d} KiB)")
    return 1 if slope > args.max_growth else 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="what", required=True)
    s = sub.add_parser("sanitizers", help="long autoplay runs of the asan build, several seeds")
    s.add_argument("--hours", type=float, default=10.0, help="game hours per seed (default 10)")
    s.add_argument("--seeds", default="1,2,3,4", help="comma-separated seeds (default 1,2,3,4)")
    s.add_argument("--jobs", type=int, default=2, help="runs at a time (default 2)")
    s.add_argument("--binary", help="default: build/asan/murkhollow")
    s.add_argument("--keep", help="a folder to keep each run's standard error in")
    m = sub.add_parser("memory", help="resident memory of the release build over a long autoplay run")
    m.add_argument("--hours", type=float, default=10.0, help="game hours (default 10)")
    m.add_argument("--seed", type=int, default=1)
    m.add_argument("--interval", type=float, default=0.25, help="wall seconds between samples (default 0.25)")
    m.add_argument("--max-growth", type=float, default=64.0, help="KiB per game hour that fails the run (default 64)")
    m.add_argument("--binary", help="default: build/release/murkhollow")
    args = parser.parse_args()
    return sanitizers(args) if args.what == "sanitizers" else memory(args)


if __name__ == "__main__":
    sys.exit(main())
