"""What the browser build's tests share: the site served on 127.0.0.1 (a server the test can
stop, for the offline run), headless Chromium at a phone's size with real touch events, the
console's lines, and the page's picture."""
import io
import json
import os
import shutil
import sys
import tempfile
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "web"))
import serve  # noqa: E402

SITE = serve.SITE
# A phone held upright: 390x844 CSS pixels at pixel ratio 2.
PHONE_WIDTH, PHONE_HEIGHT, PHONE_RATIO = 390, 844, 2


Server = serve.Server


class Phone:
    """Headless Chromium emulating a phone, with its own fresh profile."""

    def __init__(self, profile=None):
        self.profile = profile or tempfile.mkdtemp(prefix="murk-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--autoplay-policy=user-gesture-required",
                     f"--user-data-dir={self.profile}", f"--window-size={PHONE_WIDTH},{PHONE_HEIGHT}"]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(options=options, service=Service(driver))
        self.driver.set_script_timeout(120)
        self.cdp("Emulation.setDeviceMetricsOverride", width=PHONE_WIDTH, height=PHONE_HEIGHT,
                 deviceScaleFactor=PHONE_RATIO, mobile=True)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.lines = []

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def open(self, url):
        self.lines = []
        self.driver.get(url)

    def console(self):
        """Every console line so far (they are handed over once, so they are kept here)."""
        for entry in self.driver.get_log("browser"):
            message = entry.get("message", "")
            # "URL LINE:COL "text"": the text is the JSON string at the end.
            start = message.find(' "')
            if start >= 0 and message.endswith('"'):
                try:
                    message = json.loads(message[start + 1:])
                except ValueError:
                    pass
            self.lines.append(message)
        return self.lines

    def wait_for_line(self, predicate, timeout=60, what="a console line"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for line in self.console():
                if predicate(line):
                    return line
            time.sleep(0.1)
        raise AssertionError(f"no {what} within {timeout} s; the console said:\n" + "\n".join(self.lines[-40:]))

    def wait_for_first_frame(self, timeout=60):
        """Until the game has drawn (the loading screen is gone and a frame has been shown)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.driver.execute_script("return document.getElementById('loading').hidden && "
                                          "!!window.Module && !!Module.calledRun"):
                return
            time.sleep(0.05)
        raise AssertionError("the game did not start; the console said:\n" + "\n".join(self.console()[-40:]))

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(id, x, y)] in CSS pixels."""
        self.cdp("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                              for i, x, y in points])

    def tap(self, x, y, hold=0.08, finger=0):
        self.touch("touchStart", [(finger, x, y)])
        time.sleep(hold)
        self.touch("touchEnd", [])

    def picture(self):
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def desktop_program():
    return os.environ.get("MURK_DESKTOP_PROGRAM", os.path.join(ROOT, "build", "release", "murkhollow"))


def run_desktop(args, data_dir):
    """The desktop build, headless, with `args`; returns its standard output."""
    import subprocess
    command = [desktop_program(), "--headless", "--data-dir", data_dir, *args]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False, timeout=300)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} ended with {done.returncode}:\n{done.stderr.decode()[-3000:]}")
    return done.stdout.decode()


def small(picture, size=(39, 84)):
    return picture.convert("RGB").resize(size, Image.BOX)


def difference(a, b):
    """Mean absolute difference per channel (0..255) of two pictures, seen at a coarse scale
    so that the antialiasing of two renderers does not count, but a different screen does."""
    from PIL import ImageChops, ImageStat
    return sum(ImageStat.Stat(ImageChops.difference(small(a), small(b))).mean) / 3


def character_at(picture):
    """Where the character is in a picture of the game (its hood's green), or None.

    The walls' vines are green too: only the stage between them is looked at."""
    width, height = picture.size
    left, right = int(width * 0.07), int(width * 0.93)
    top, bottom = int(height * 0.05), int(height * 0.70)
    region = picture.crop((left, top, right, bottom)).resize(((right - left) // 2, (bottom - top) // 2))
    xs = ys = count = 0
    pixels = region.load()
    for y in range(region.size[1]):
        for x in range(region.size[0]):
            r, g, b = pixels[x, y]
            if g > 150 and r < 110 and 110 < b < 210 and g - b > 15:
                xs += x
                ys += y
                count += 1
    if count < 20:
        return None
    return (left + 2 * xs / count, top + 2 * ys / count)
