#!/usr/bin/env python3
"""Measures the game's window against the plain programs beside this file, side by side.

    bench/reference/measure.py frames  [--game BUILD/murkhollow] [--pairs 5]
    bench/reference/measure.py startup [--game BUILD/murkhollow] [--pairs 11]
    bench/reference/measure.py quit    [--game BUILD/murkhollow] [--pairs 11]

frames: CPU time (user + system, every thread: the software rasteriser's too) per frame of a
540x960 window paced to 60 frames a second. frame_script writes down what the game draws
from game second 4 to 20 of a bot's game (seed 5); plain_frames draws those frames the
straightforward way. Each program runs twice, short and long, and the difference of the two
CPU times over the difference of the frames drawn is its cost per frame, so start-up and
shutdown cancel out: the game from game second 5 to 15 (600 frames), plain_frames its script's
frames 60 to 660, the same pictures.

startup: wall time from starting the program to its first frame shown (the line each prints
then), the game against bare_window, on this machine as it is (here: no sound device).

quit: with SDL's dummy sound device, the game is stopped (SIGTERM, as closing its window does)
a second after its first frame; measured are the times until its window is gone (the line
"Window closed") and until its process has ended.

Pairs run one program after the other, so both see the same load of a shared machine; the
figures are medians of the pairs with the lowest and highest. Needs a display (DISPLAY, e.g.
Xvfb); the rasteriser's threads are set with LP_NUM_THREADS (default 4 here).
"""

from __future__ import annotations

import argparse
import os
import resource
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tools" / "common"))
from process_cpu import run_for_cpu  # noqa: E402  (found through the line above)


def cpu_of(args: list[str], env: dict[str, str]) -> float:
    code, cpu = run_for_cpu(args, env)
    if code != 0:
        raise RuntimeError(f"{' '.join(args)} failed")
    return cpu


def game_args(game: str, data: str, seconds: float) -> list[str]:
    # A returning player: no explanation panel; the bot plays from the menu on.
    Path(data).mkdir(parents=True, exist_ok=True)
    (Path(data) / "preferences.json").write_text('{"Coins": 3, "HighScore": 12}\n')
    return [game, "--seed", "5", "--autoplay", "--quit-after", str(seconds), "--window", "540x960",
            "--data-dir", data, "--no-analytics"]


def summary(values: list[float], unit: str) -> str:
    return f"median {statistics.median(values):.2f}{unit} (from {min(values):.2f} to {max(values):.2f})"


def frames(args, env) -> None:
    build = Path(args.game).parent
    tools = build / "bench" / "reference"
    with tempfile.TemporaryDirectory(prefix="murk-frames-") as tmp:
        script = os.path.join(tmp, "frames.txt")
        subprocess.run([str(tools / "frame_script"), script, "--seed", "5", "--seconds", "20", "--from", "4"],
                       check=True, stderr=subprocess.DEVNULL)
        games, plains, ratios = [], [], []
        for pair in range(args.pairs):
            short = cpu_of(game_args(args.game, os.path.join(tmp, f"a{pair}"), 5), env)
            long = cpu_of(game_args(args.game, os.path.join(tmp, f"b{pair}"), 15), env)
            game_ms = (long - short) / 600 * 1000
            plain_short = cpu_of([str(tools / "plain_frames"), script, "60"], env)
            plain_long = cpu_of([str(tools / "plain_frames"), script, "660"], env)
            plain_ms = (plain_long - plain_short) / 600 * 1000
            games.append(game_ms)
            plains.append(plain_ms)
            ratios.append(game_ms / plain_ms)
            print(f"pair {pair + 1}: game {game_ms:.2f} ms, plain {plain_ms:.2f} ms a frame, {game_ms / plain_ms:.2f}x",
                  flush=True)
    print(f"CPU per frame, game: {summary(games, ' ms')}")
    print(f"CPU per frame, plain_frames: {summary(plains, ' ms')}")
    print(f"game / plain: {summary(ratios, 'x')}")


def first_frame_ms(args: list[str], env: dict[str, str], marker: bytes) -> float:
    start = time.monotonic()
    process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seen = None
    for line in process.stderr:
        if marker in line and seen is None:
            seen = time.monotonic()
            process.send_signal(signal.SIGTERM)
    process.wait()
    if seen is None:
        raise RuntimeError(f"{args[0]} showed no first frame")
    return (seen - start) * 1000


def startup(args, env) -> None:
    bare = str(Path(args.game).parent / "bench" / "reference" / "bare_window")
    games, bares, ratios = [], [], []
    with tempfile.TemporaryDirectory(prefix="murk-start-") as tmp:
        for pair in range(args.pairs):
            game_ms = first_frame_ms(game_args(args.game, os.path.join(tmp, str(pair)), 30), env, b"First frame shown")
            bare_ms = first_frame_ms([bare], env, b"first frame after")
            games.append(game_ms)
            bares.append(bare_ms)
            ratios.append(game_ms / bare_ms)
            print(f"pair {pair + 1}: game {game_ms:.1f} ms, bare window {bare_ms:.1f} ms, {game_ms / bare_ms:.2f}x",
                  flush=True)
    print(f"to the first frame, game: {summary(games, ' ms')}")
    print(f"to the first frame, bare_window: {summary(bares, ' ms')}")
    print(f"game / bare window: {summary(ratios, 'x')}")


def quit_(args, env) -> None:
    env = dict(env, SDL_AUDIODRIVER="dummy")
    times, hidden = [], []
    with tempfile.TemporaryDirectory(prefix="murk-quit-") as tmp:
        for pair in range(args.pairs):
            process = subprocess.Popen(game_args(args.game, os.path.join(tmp, str(pair)), 60), env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            for line in process.stderr:
                if b"First frame shown" in line:
                    break
            time.sleep(1.0)
            asked = time.monotonic()
            process.send_signal(signal.SIGTERM)
            for line in process.stderr:
                if b"Window closed" in line:
                    hidden.append((time.monotonic() - asked) * 1000)
            process.wait()
            times.append((time.monotonic() - asked) * 1000)
            print(f"run {pair + 1}: window gone {hidden[-1] if hidden else float('nan'):.1f} ms, process gone "
                  f"{times[-1]:.1f} ms after it was asked to close", flush=True)
    # The game notices the request at its next frame (16.7 ms at most), then shuts down.
    if hidden:
        print(f"asked to close to the window gone: {summary(hidden, ' ms')}")
    print(f"asked to close to the process gone: {summary(times, ' ms')}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["frames", "startup", "quit"])
    parser.add_argument("--game", default=str(ROOT / "build" / "release" / "murkhollow"))
    parser.add_argument("--pairs", type=int, default=0)
    args = parser.parse_args()
    if not args.pairs:
        args.pairs = 5 if args.what == "frames" else 11
    env = dict(os.environ)
    env.setdefault("LP_NUM_THREADS", "4")
    if "DISPLAY" not in env:
        print("measure.py: needs a display (DISPLAY), for example Xvfb", file=sys.stderr)
        return 2
    {"frames": frames, "startup": startup, "quit": quit_}[args.what](args, env)
    return 0


if __name__ == "__main__":
    sys.exit(main())
