#!/usr/bin/env python3
"""Murkhollow balance runner: plays many headless games with the autoplay players and measures them.

For each player kind (the look-ahead "bot" and the "random" presser, which stands in for a new
player) it runs the game headless over many seeds, each run in a fresh data folder, so the first
game of every run is a new player's first game:

    murkhollow --headless --autoplay --seed N --quit-after S --report - --data-dir <fresh folder>

with MURK_AUTOPLAY_KIND set to the kind. From each run it takes the finished games of the
report's "games" array (score, coins_collected, wave, deaths, continued) and, from the autoplay
player's log lines, the seconds the character was alive in each. A game still running when the
run ends is left out of the figures and counted apart.

It prints, per player kind, the waves reached and the score as median and quartiles, writes the
same table to docs/balance.md with the command that made it, and draws the survival against the
wave (the fraction of games still alive at wave w) into docs/balance-survival.svg, an SVG it
writes itself.

Beside the games it runs the fairness prover (fairness_report, built next to the game under
tools/fairness/) over the same seeds and waves 1-40: how many of those waves leave a way
through from every start, and how much room the tightest of them leaves. A figure kept from an
earlier tuning (--fairness-baseline, docs/balance-fairness-before.json by default) is shown
beside it.

Python 3 standard library only. At most two games run at a time by default (--jobs).
"""

from __future__ import annotations

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
KINDS = ("bot", "random")
KIND_LABELS = {"bot": "bot (looks ahead)", "random": "random presser (a new player)"}
# Each kind's line in the plot: a colour and a dash pattern, so the lines differ without colour.
KIND_STYLES = {"bot": ("#2b6cb0", ""), "random": ("#c05621", "7 4")}

GAME_OVER = re.compile(r"\] info: autoplay: game (\d+) over after ([0-9.]+) seconds alive")


@dataclass
class Game:
    kind: str
    seed: int
    index: int  # 0: the first game of its run, a new player's first game
    score: int
    coins: int
    wave: int
    deaths: int
    continued: bool
    seconds: float | None


@dataclass
class RunResult:
    kind: str
    seed: int
    games: list[Game] = field(default_factory=list)
    unfinished: int = 0  # games still running when the run ended
    errors: int = 0  # error lines the game logged
    failure: str | None = None  # why the run gave no report


def find_binary(given: str | None) -> Path:
    if given:
        return Path(given)
    if os.environ.get("MURK_BINARY"):
        return Path(os.environ["MURK_BINARY"])
    built = sorted(ROOT.glob("build/*/murkhollow"), key=lambda p: p.stat().st_mtime, reverse=True)
    if (ROOT / "build/release/murkhollow").exists():
        return ROOT / "build/release/murkhollow"
    if built:
        return built[0]
    raise SystemExit("run_balance: no murkhollow binary found; build one (cmake --preset release) or pass --binary")


def run_one(binary: Path, kind: str, seed: int, quit_after: float, scene: str | None, assets: str | None,
            timeout: float) -> RunResult:
    result = RunResult(kind, seed)
    data_dir = tempfile.mkdtemp(prefix=f"murk-balance-{kind}-{seed}-")
    try:
        command = [str(binary), "--headless", "--autoplay", "--seed", str(seed), "--quit-after", str(quit_after),
                   "--report", "-", "--data-dir", data_dir]
        if scene:
            command += ["--scene", scene]
        if assets:
            command += ["--assets", assets]
        env = dict(os.environ, MURK_AUTOPLAY_KIND=kind, SDL_AUDIODRIVER="dummy")
        try:
            done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=env, cwd=ROOT)
        except subprocess.TimeoutExpired:
            result.failure = f"did not finish within {timeout:.0f} s"
            return result
        try:
            report = json.loads(done.stdout)
        except json.JSONDecodeError:
            last = done.stderr.strip().splitlines()[-1:] or ["no output"]
            result.failure = f"exit status {done.returncode}, no report ({last[0]})"
            return result
        result.errors = int(report.get("errors", 0))
        seconds = {}
        for line in done.stderr.splitlines():
            match = GAME_OVER.search(line)
            if match:
                seconds[int(match.group(1)) - 1] = float(match.group(2))
        games = report.get("games", [])
        # The report lists every game, the one still running at the end too; the autoplay
        # player logs each game it saw end.
        finished = min(len(seconds), len(games))
        for index, game in enumerate(games[:finished]):
            result.games.append(Game(kind, seed, index, int(game["score"]), int(game["coins_collected"]),
                                     int(game["wave"]), int(game["deaths"]), bool(game["continued"]),
                                     seconds.get(index)))
        result.unfinished = max(0, len(games) - finished)
        return result
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def quartiles(values: list[float]) -> tuple[float, float, float] | None:
    if not values:
        return None
    if len(values) == 1:
        return (values[0],) * 3
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, median, q3


def fmt_quartiles(values: list[float], digits: int = 0) -> str:
    q = quartiles(values)
    if q is None:
        return "–"
    return " / ".join(f"{v:.{digits}f}" for v in q)


def survival(games: list[Game], max_wave: int) -> list[float]:
    """Fraction of games still alive at each wave 1..max_wave (the game reached that wave)."""
    if not games:
        return [0.0] * max_wave
    return [sum(1 for g in games if g.wave >= w) / len(games) for w in range(1, max_wave + 1)]


def starting_waves(templates: Path) -> int | None:
    """How many designed opening waves the wave table has; the endless waves follow them."""
    try:
        data = json.loads((templates / "waves.json").read_text())
        for component in data.get("components", []):
            if component.get("type") == "SpawningSystem":
                return len(component["waveTimeInfo"]["startingWaveValues"])
    except (OSError, KeyError, ValueError):
        pass
    return None


def endless_progress(wave: int, starting: int, endless: int) -> float:
    """How far the endless phase has come at a wave: 0, 0.5 or 1, raised on the last wave of each cycle."""
    n = wave - starting
    if n < 0 or endless == 0:
        return 0.0
    return min((n // endless) * 0.5, 1.0)


def wave_value(info: dict, wave: int) -> tuple[float, float]:
    """The range a table gives for a wave: drawn in [min, max] for an opening wave, one value after."""
    starting, endless = info["startingWaveValues"], info["endlessWaveValues"]
    if wave <= len(starting):
        entry = starting[wave - 1]
        return entry["minVal"], entry["maxVal"]
    entry = endless[(wave - len(starting) - 1) % len(endless)]
    t = endless_progress(wave, len(starting), len(endless))
    value = entry["minVal"] + t * (entry["maxVal"] - entry["minVal"])
    return value, value


def waves_table(templates: Path) -> list[str]:
    """The waves as the tables make them, from the first to the one where every table stands at its maximum."""
    try:
        data = json.loads((templates / "waves.json").read_text())
        parts = {c["type"]: c for c in data["components"]}
        timing = parts["SpawningSystem"]["waveTimeInfo"]
        kinds = [(e["objectToSpawnTemplate"]["template"], e["waveSpawnInfo"])
                 for e in parts["PlatformSpawningSystem"]["_platformSpawners"]]
        lateral = parts["LateralSpawningSystem"]["lateralSpawners"]
        rows = parts["LateralSpawningSystem"]["spawningQuotes"]
        kinds += [(f'{e["objectToSpawnTemplate"]["template"]} (row {e["preferredRow"]}, height {rows[e["preferredRow"]]})',
                   e["waveSpawnInfo"]) for e in lateral]
    except (OSError, KeyError, ValueError, IndexError, TypeError):
        return []
    starting = len(timing["startingWaveValues"])
    first_lateral = lateral[0]["waveSpawnInfo"] if lateral else None
    # To the wave where the last table to get there stands at its maximum, and one of its cycles more.
    tables = [timing] + [info for _, info in kinds]
    last = max(len(t["startingWaveValues"]) + 3 * max(len(t["endlessWaveValues"]), 1) - 1 for t in tables)

    def count(info: dict, wave: int) -> str:
        low, high = (int(v // 1) for v in wave_value(info, wave))
        return str(low) if low == high else f"{low}–{high}"

    names = [Path(name.split(" ")[0]).stem.replace("_", " ") + name[len(name.split(" ")[0]):] for name, _ in kinds]
    header = "| wave | seconds | " + " | ".join(names) + " | side gap (s) |"
    out = [header, "|---:|---:|" + "---:|" * len(kinds) + "---:|"]
    for wave in range(1, last + 1):
        low, high = wave_value(timing, wave)
        seconds = f"{low:g}" if low == high else f"{low:g}–{high:g}"
        gap = "–"
        if first_lateral:
            m = endless_progress(wave, len(first_lateral["startingWaveValues"]), len(first_lateral["endlessWaveValues"]))
            gap = f"{1 - 0.3 * m:.2f}"
        mark = " (endless)" if wave == starting + 1 else ""
        out.append(f"| {wave}{mark} | {seconds} | " + " | ".join(count(info, wave) for _, info in kinds) + f" | {gap} |")
    return out


def write_svg(path: Path, curves: dict[str, list[float]], endless_from: int | None, title: str) -> None:
    width, height = 760, 460
    left, right, top, bottom = 70, 30, 50, 95
    plot_w, plot_h = width - left - right, height - top - bottom
    max_wave = max((len(c) for c in curves.values()), default=1)
    max_wave = max(max_wave, 2)

    def x_of(wave: float) -> float:
        return left + (wave - 1) / (max_wave - 1) * plot_w

    def y_of(fraction: float) -> float:
        return top + (1.0 - fraction) * plot_h

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, sans-serif" font-size="13">',
           f'<rect width="{width}" height="{height}" fill="#ffffff"/>',
           f'<text x="{width / 2}" y="28" text-anchor="middle" font-size="16" font-weight="bold">{title}</text>']
    if endless_from is not None and endless_from <= max_wave:
        x0 = x_of(max(1, endless_from))
        out.append(f'<rect x="{x0:.1f}" y="{top}" width="{left + plot_w - x0:.1f}" height="{plot_h}" fill="#f1f0fa"/>')
        out.append(f'<text x="{x0 + 6:.1f}" y="{top + 16}" fill="#5a5480">endless waves</text>')
    for i in range(5):
        fraction = i / 4
        y = y_of(fraction)
        out.append(f'<line x1="{left}" y1="{y:.1f}" x2="{left + plot_w}" y2="{y:.1f}" stroke="#dddddd"/>')
        out.append(f'<text x="{left - 8}" y="{y + 4:.1f}" text-anchor="end">{int(fraction * 100)}%</text>')
    step = max(1, round(max_wave / 15))
    for wave in range(1, max_wave + 1, step):
        x = x_of(wave)
        out.append(f'<line x1="{x:.1f}" y1="{top + plot_h}" x2="{x:.1f}" y2="{top + plot_h + 5}" stroke="#333333"/>')
        out.append(f'<text x="{x:.1f}" y="{top + plot_h + 20}" text-anchor="middle">{wave}</text>')
    out.append(f'<line x1="{left}" y1="{top + plot_h}" x2="{left + plot_w}" y2="{top + plot_h}" stroke="#333333"/>')
    out.append(f'<line x1="{left}" y1="{top}" x2="{left}" y2="{top + plot_h}" stroke="#333333"/>')
    out.append(f'<text x="{left + plot_w / 2}" y="{top + plot_h + 40}" text-anchor="middle">wave</text>')
    out.append(f'<text transform="translate(18 {top + plot_h / 2}) rotate(-90)" text-anchor="middle">'
               'games still alive</text>')
    for n, (kind, curve) in enumerate(curves.items()):
        colour, dash = KIND_STYLES.get(kind, ("#444444", ""))
        points = " ".join(f"{x_of(w + 1):.1f},{y_of(f):.1f}" for w, f in enumerate(curve))
        dash_attr = f' stroke-dasharray="{dash}"' if dash else ""
        out.append(f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="2.5"{dash_attr}/>')
        for w, f in enumerate(curve):
            out.append(f'<circle cx="{x_of(w + 1):.1f}" cy="{y_of(f):.1f}" r="3" fill="{colour}"/>')
        # The legend sits under the axis, where no line can hide it.
        ly = height - 18
        lx = left + n * 330
        out.append(f'<line x1="{lx}" y1="{ly}" x2="{lx + 30}" y2="{ly}" stroke="{colour}" stroke-width="2.5"{dash_attr}/>')
        out.append(f'<text x="{lx + 38}" y="{ly + 4}">{KIND_LABELS.get(kind, kind)}</text>')
    out.append("</svg>")
    path.write_text("\n".join(out) + "\n")


def aims(by_kind: dict[str, list[Game]], endless_from: int | None) -> list[str]:
    """The tuning aims, each with the figure that answers it."""
    out = []
    first = [g.seconds for g in by_kind.get("random", []) if g.index == 0 and g.seconds is not None]
    if first:
        out.append(f"- A new player's first game lasts about half a minute: the random presser's first games "
                   f"last {statistics.median(first):.1f} s (median).")
    bot = by_kind.get("bot", [])
    if bot and endless_from:
        median_wave = statistics.median(g.wave for g in bot)
        verdict = "reaches" if median_wave >= endless_from else "does not reach"
        out.append(f"- The bot's median game {verdict} the endless waves: it ends at wave {median_wave:g}; "
                   f"the endless waves begin at wave {endless_from}.")
    for kind, games in by_kind.items():
        if not games or not endless_from:
            continue
        # Per pair of endless waves: of the games that reached the pair, the share that ended in it.
        steps = []
        top = max(g.wave for g in games)
        for start in range(endless_from, top + 1, 2):
            reached = [g for g in games if g.wave >= start]
            if len(reached) < 5:
                break
            ended = sum(1 for g in reached if g.wave <= start + 1)
            steps.append(f"{start}–{start + 1}: {100 * ended / len(reached):.0f}%")
        if steps:
            out.append(f"- The endless waves get harder ({KIND_LABELS[kind]}: share of the games reaching these "
                       f"waves that end in them, with at least five games reaching): " + ", ".join(steps) + ".")
    return out


def spacing_note(templates: Path) -> list[str]:
    """What keeps the ghosts of one side apart, when the tables say so."""
    try:
        data = json.loads((templates / "waves.json").read_text())
        lateral = next(c for c in data["components"] if c["type"] == "LateralSpawningSystem")
    except (OSError, KeyError, ValueError, StopIteration):
        return []
    apart = lateral.get("minSecondsApartOnOneSide", 0)
    kinds = [f'{Path(e["objectToSpawnTemplate"]["template"]).stem.replace("_", " ")} (row {e["preferredRow"]})'
             for e in lateral.get("lateralSpawners", []) if e.get("keepsApartOnItsSide")]
    if not apart or not kinds:
        return []
    return [f"Of the kinds that keep apart ({', '.join(kinds)}), one enters a side at least {apart:g} s after the "
            "last one there, so the gap is longer where the side drawn comes too soon.", ""]


def run_fairness(report: Path, first_seed: int, seeds: int, waves: int, assets: str | None, timeout: float) -> dict:
    """The prover's figure over seeds x waves, from fairness_report's --json."""
    with tempfile.TemporaryDirectory(prefix="murk-fairness-") as folder:
        out = Path(folder) / "fairness.json"
        command = [str(report), "--seeds", str(seeds), "--first-seed", str(first_seed), "--waves", str(waves),
                   "--json", str(out)]
        if assets:
            command += ["--assets", assets]
        try:
            done = subprocess.run(command, capture_output=True, text=True, timeout=timeout * seeds)
        except subprocess.TimeoutExpired:
            return {"failure": "timed out"}
        # 1: some wave is not passable, which is a figure, not a failure.
        if done.returncode not in (0, 1) or not out.exists():
            return {"failure": f"exit status {done.returncode}: {done.stderr.strip()[-400:]}"}
        result = json.loads(out.read_text())
    result["command"] = " ".join(shlex.quote(a) for a in command[:-2] if a)
    return result


def fairness_lines(now: dict, before: dict | None) -> list[str]:
    def row(label: str, r: dict) -> str:
        share = 100 * r["passable"] / r["proved"] if r.get("proved") else 0
        if r.get("tightest_room", -1) >= 0 and r.get("tightest_states") and "tightest_wave" in r:
            room = (f"{r['tightest_room']} of {r['tightest_states']} states, seed {r['tightest_seed']} "
                    f"wave {r['tightest_wave']} at its tick {r['tightest_tick']}")
        else:
            room = r.get("tightest") or "none"
        return (f"| {label} | {r['seeds']} seeds x waves 1-{r['waves']} | {r['passable']} of {r['proved']} "
                f"({share:.0f}%) | {room} | {r['prove_ms_per_wave']:.0f} ms |")
    lines = ["| waves | tried | passable | tightest passable wave: room | proving time per wave |",
             "|---|---|---:|---|---:|"]
    if before:
        lines.append(row(f"before: {before.get('what', 'an earlier tuning')}", before))
    lines.append(row("now (templates/waves.json)", now))
    lines.append("")
    if now.get("unpassable"):
        lines.append("Waves with no way through, now (the first few):")
        lines.append("")
        lines += [f"- seed {u['seed']} wave {u['wave']}: {u['contact']}" for u in now["unpassable"][:8]]
    else:
        lines.append("Every wave tried is passable.")
    if before and before.get("unpassable"):
        lines += ["", "Before, for example:", ""]
        lines += [f"- seed {u['seed']} wave {u['wave']}: {u['contact']}" for u in before["unpassable"][:3]]
    return lines


def git_revision() -> str:
    try:
        done = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True, cwd=ROOT)
        return done.stdout.strip() or "unknown"
    except OSError:
        return "unknown"


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Plays many headless autoplay games and measures the balance.")
    parser.add_argument("--binary", help="the murkhollow program (default: $MURK_BINARY, build/release, newest build/*)")
    parser.add_argument("--kinds", default=",".join(KINDS), help="player kinds, comma-separated (default: bot,random)")
    parser.add_argument("--seeds", type=int, default=20, help="runs per kind, seeds first-seed.. (default 20)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--bot-seconds", type=float, default=900.0,
                        help="game seconds per bot run (default 900: a few games each)")
    parser.add_argument("--random-seconds", type=float, default=240.0,
                        help="game seconds per random-presser run (default 240)")
    parser.add_argument("--jobs", type=int, default=2, help="games run at the same time (default 2)")
    parser.add_argument("--scene", help="scene file to play instead of the main scene")
    parser.add_argument("--assets", help="assets folder to play instead of the source tree's (to try tables out)")
    parser.add_argument("--timeout", type=float, default=300.0, help="real seconds one run may take (default 300)")
    parser.add_argument("--markdown", default=str(ROOT / "docs/balance.md"), help="table output ('' for none)")
    parser.add_argument("--svg", default=str(ROOT / "docs/balance-survival.svg"), help="plot output ('' for none)")
    parser.add_argument("--fairness-report", help="the fairness_report program (default: next to the game's build, "
                                                  "tools/fairness/fairness_report; '' to skip the prover)")
    parser.add_argument("--fairness-waves", type=int, default=40, help="waves proved per seed (default 40)")
    parser.add_argument("--fairness-baseline", default=str(ROOT / "docs/balance-fairness-before.json"),
                        help="an earlier fairness_report --json to show beside this one ('' for none)")
    args = parser.parse_args(argv)

    kinds = [k.strip() for k in args.kinds.split(",") if k.strip()]
    for kind in kinds:
        if kind not in KINDS:
            parser.error(f"--kinds: unknown kind {kind!r} (expected {', '.join(KINDS)})")
    if args.seeds < 1 or args.jobs < 1:
        parser.error("--seeds and --jobs must be at least 1")
    binary = find_binary(args.binary)
    if not binary.exists():
        parser.error(f"--binary: {binary} does not exist")

    seeds = range(args.first_seed, args.first_seed + args.seeds)
    seconds = {"bot": args.bot_seconds, "random": args.random_seconds}
    fairness = None
    if args.fairness_report != "":
        report = Path(args.fairness_report) if args.fairness_report else binary.parent / "tools/fairness/fairness_report"
        if not report.exists():
            parser.error(f"--fairness-report: {report} does not exist (build the fairness_report target, or pass '')")
        fairness = run_fairness(report, args.first_seed, args.seeds, args.fairness_waves, args.assets, args.timeout)
        if fairness.get("failure"):
            print(f"run_balance: fairness_report: {fairness['failure']}", file=sys.stderr)
            return 1
    baseline = None
    if args.fairness_baseline and Path(args.fairness_baseline).exists():
        baseline = json.loads(Path(args.fairness_baseline).read_text())
    results: list[RunResult] = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_one, binary, kind, seed, seconds[kind], args.scene, args.assets, args.timeout)
                   for kind in kinds for seed in seeds]
        for n, future in enumerate(concurrent.futures.as_completed(futures), 1):
            results.append(future.result())
            if sys.stderr.isatty():
                print(f"\r{n}/{len(futures)} runs", end="", file=sys.stderr, flush=True)
    if sys.stderr.isatty():
        print(file=sys.stderr)
    results.sort(key=lambda r: (kinds.index(r.kind), r.seed))

    failures = [r for r in results if r.failure]
    for r in failures:
        print(f"run_balance: {r.kind} seed {r.seed}: {r.failure}", file=sys.stderr)
    errors = sum(r.errors for r in results)

    by_kind = {kind: [g for r in results if r.kind == kind for g in r.games] for kind in kinds}
    unfinished = {kind: sum(r.unfinished for r in results if r.kind == kind) for kind in kinds}
    endless_from = starting_waves(Path(args.assets or ROOT / "assets") / "templates")
    endless_from = endless_from + 1 if endless_from is not None else None
    max_wave = max((g.wave for games in by_kind.values() for g in games), default=1)

    header = ("| player | games | first game: seconds alive | game: seconds alive | wave reached | score "
              "| coins collected | continued |")
    rule = "|---|---:|---:|---:|---:|---:|---:|---:|"
    rows = []
    for kind in kinds:
        games = by_kind[kind]
        first = [g.seconds for g in games if g.index == 0 and g.seconds is not None]
        alive = [g.seconds for g in games if g.seconds is not None]
        continued = sum(1 for g in games if g.continued)
        share = f"{100 * continued / len(games):.0f}%" if games else "–"
        rows.append(f"| {KIND_LABELS[kind]} | {len(games)} | {fmt_quartiles(first, 1)} | {fmt_quartiles(alive, 1)} "
                    f"| {fmt_quartiles([g.wave for g in games])} | {fmt_quartiles([g.score for g in games])} "
                    f"| {fmt_quartiles([g.coins for g in games])} | {share} |")
    curves = {kind: survival(by_kind[kind], max_wave) for kind in kinds}
    survival_header = "| wave | " + " | ".join(KIND_LABELS[k] for k in kinds) + " |"
    survival_rule = "|---:|" + "---:|" * len(kinds)
    survival_rows = []
    for w in range(1, max_wave + 1):
        mark = " (endless)" if endless_from is not None and w == endless_from else ""
        cells = []
        for kind in kinds:
            games = by_kind[kind]
            reached = sum(1 for g in games if g.wave >= w)
            ended = sum(1 for g in games if g.wave == w)
            hazard = f", {100 * ended / reached:.0f}% end here" if reached else ""
            cells.append(f"{100 * curves[kind][w - 1]:.0f}%{hazard}")
        survival_rows.append(f"| {w}{mark} | " + " | ".join(cells) + " |")

    print("Figures are first quartile / median / third quartile.")
    print(header)
    print(rule)
    print("\n".join(rows))
    print()
    print(survival_header)
    print(survival_rule)
    print("\n".join(survival_rows))
    for kind in kinds:
        if unfinished[kind]:
            print(f"{KIND_LABELS[kind]}: {unfinished[kind]} games still running when their run ended (left out)")
    if errors:
        print(f"the game logged {errors} error lines over all runs")
    fair_lines = fairness_lines(fairness, baseline) if fairness else []
    if fair_lines:
        print()
        print("\n".join(fair_lines))

    if failures:
        # A table from part of the runs would read as the measure of the game; the last good
        # one is kept instead.
        print(f"run_balance: {len(failures)} runs gave no report; {args.markdown or 'the table'} and "
              f"{args.svg or 'the plot'} are left as they were", file=sys.stderr)
        return 1
    command = "python3 tools/balance/run_balance.py " + " ".join(shlex.quote(a) for a in argv)
    if args.markdown:
        markdown = Path(args.markdown)
        markdown.parent.mkdir(parents=True, exist_ok=True)
        svg_name = Path(args.svg).name if args.svg else None
        lines = [
            "# Balance",
            "",
            "Measured by playing headless games with the two autoplay players: the bot, which looks a "
            "two seconds ahead and presses to jump ghosts, turn away from them and pick things up, "
            "and the random presser, which presses a random half at random moments and stands in for a new "
            "player. Every run starts from a fresh data folder, so the first game of each run is a new "
            "player's first game; later games of a run keep the coins won before (and pay continues with them).",
            "",
            "Made with:",
            "",
            "```",
            command.strip(),
            "```",
            "",
            f"at revision {git_revision()}: {args.seeds} seeds per player from seed {args.first_seed}, "
            + ", ".join(f"{seconds[k]:.0f} game seconds per {k} run" for k in kinds) + ".",
            "",
            "Figures are first quartile / median / third quartile over the finished games. "
            + (f"The endless waves begin at wave {endless_from}." if endless_from else ""),
            "",
            header,
            rule,
            *rows,
            "",
        ]
        for kind in kinds:
            if unfinished[kind]:
                lines.append(f"{unfinished[kind]} {kind} games were still running when their run ended and are left out.")
        if any(unfinished.values()):
            lines.append("")
        if errors:
            lines += [f"The game logged {errors} error lines over all runs.", ""]
        lines += ["## Against the aims", "", *aims(by_kind, endless_from), ""]
        if fair_lines:
            lines += ["## Fair waves", "",
                      "The fairness prover plays each wave's real ghosts against every choice of the player at every "
                      "tick (nothing, turn, jump, or both), from every start between the walls, either way, on the "
                      "ground or at any tick of a jump. A wave is passable when every start has a way through. Its room is the fewest winning "
                      "states (x on a grid of 1/300, direction, jump phase) at any one tick, out of every state the "
                      "character can be in; the tightest passable wave is the one with the least.",
                      "", *fair_lines, ""]
        table = waves_table(Path(args.assets or ROOT / "assets") / "templates")
        if table:
            lines += ["## The waves as tuned", "",
                      "What templates/waves.json makes of each wave: its duration and how many of each kind it "
                      "places (a range where an opening wave draws it), and the gap between two side entries. "
                      "The last rows are the endless waves at their maximum, which then repeat without end.",
                      "", *table, "", *spacing_note(Path(args.assets or ROOT / "assets") / "templates")]
        lines += [
            "## Survival against wave",
            "",
            "The share of games still alive at each wave (they reached it), and of those, the share that "
            "ended there.",
            "",
        ]
        if svg_name:
            lines += [f"![survival against wave]({svg_name})", ""]
        lines += [survival_header, survival_rule, *survival_rows, ""]
        markdown.write_text("\n".join(lines))
        print(f"wrote {markdown}")
    if args.svg:
        svg = Path(args.svg)
        svg.parent.mkdir(parents=True, exist_ok=True)
        write_svg(svg, curves, endless_from, "Murkhollow: games still alive at each wave")
        print(f"wrote {svg}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
