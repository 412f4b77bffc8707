#!/usr/bin/python3
"""Measures the browser build (not a test: the figures go into the notes, with how they were
taken). Run from the repository root after `make web` and `make build`:

    web/tools/measure.py [RUNS]

- download size: every file the service worker keeps, raw and gzip -9 each;
- time to the first frame in headless Chromium at a phone's size: from the navigation's start
  to the loading screen giving way to the running game (its first frame), a fresh browser
  profile each run (cold) and a reload from the service worker's files (warm);
- CPU per frame: all of Chromium's processes (renderer, its software GL, the browser) over
  SECONDS of the bot playing in the page, against the desktop build's window under Xvfb playing
  the same seed, each divided by the frames shown. Medians of RUNS paired runs, with the spread.
"""
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import page  # noqa: E402

SECONDS = 20
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_of(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / TICKS


def chromium_pids(phone):
    """Every process under the browser driver: Chromium and all of its children."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    found, todo = set(), [phone.driver.service.process.pid]
    while todo:
        pid = todo.pop()
        for child, parent in parents.items():
            if parent == pid and child not in found:
                found.add(child)
                todo.append(child)
    return found


def first_frame(phone, url):
    phone.open(url)
    deadline = time.time() + 60
    while time.time() < deadline:
        at = phone.driver.execute_script(
            "return (document.getElementById('loading').hidden && window.Module && Module.calledRun)"
            " ? performance.now() : null;")
        if at is not None:
            return at / 1000
        time.sleep(0.01)
    raise RuntimeError("no first frame")


def web_cpu_per_frame(server):
    phone = page.Phone()
    try:
        phone.open(server.url(f"--autoplay --seed 5 --quit-after {SECONDS + 3}"))
        phone.wait_for_first_frame()
        time.sleep(1.0)
        pids = chromium_pids(phone)
        phone.driver.execute_script(
            "window.murkFrames = 0; (function count() { window.murkFrames++; requestAnimationFrame(count); })();")
        before = cpu_of(pids)
        time.sleep(SECONDS)
        frames = phone.driver.execute_script("return window.murkFrames;")
        return (cpu_of(pids) - before) / frames * 1000, frames
    finally:
        phone.quit()


def desktop_cpu_per_frame(work):
    # The window's loop draws one frame per vsync or per 1/60 s: frames = 60 a second.
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/usr/bin/time", "-f", "%U %S",
               page.desktop_program(), "--autoplay", "--seed", "5", "--quit-after", str(SECONDS),
               "--data-dir", work]
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    user, system = map(float, done.stderr.decode().strip().splitlines()[-1].split())
    return (user + system) / (SECONDS * 60) * 1000


def spread(values):
    return f"median {statistics.median(values):.2f} (min {min(values):.2f}, max {max(values):.2f})"


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    raw = packed = 0
    for root, _, files in os.walk(page.SITE):
        for name in sorted(files):
            if name == "version.txt":
                continue
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            size, small = len(data), len(gzip.compress(data, 9))
            raw, packed = raw + size, packed + small
            print(f"  {os.path.relpath(os.path.join(root, name), page.SITE):28} {size:9d} {small:9d}")
    print(f"download: {raw} bytes raw, {packed} gzip -9 (each file on its own)")

    server = page.Server()
    try:
        cold, warm = [], []
        for _ in range(runs):
            phone = page.Phone()
            try:
                cold.append(first_frame(phone, server.url()))
                phone.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1]; navigator.serviceWorker.ready.then(() => done(1));")
                warm.append(first_frame(phone, server.url()))
            finally:
                phone.quit()
        print(f"first frame, s: cold {spread(cold)}; warm {spread(warm)}")
        web, desktop = [], []
        import tempfile
        for _ in range(runs):
            ms, frames = web_cpu_per_frame(server)
            web.append(ms)
            with tempfile.TemporaryDirectory() as work:
                desktop.append(desktop_cpu_per_frame(work))
        print(f"CPU per frame, ms: page {spread(web)}; desktop window {spread(desktop)}")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
