"""The same game in both builds: for each seed, the browser build's headless autoplay run
(the site's own murkhollow.js, under node) writes the same report as the desktop build's,
byte for byte."""
import os
import shutil
import subprocess
import tempfile
import unittest

import page

# (seed, seconds of game time, the bot's kind): the planning bot plays whole games with
# continues; the random presser dies early and often, through other code paths.
CASES = [(seed, 150, "") for seed in range(1, 17)] + [(seed, 90, "random") for seed in range(17, 23)]


def node():
    return shutil.which("node") or "/usr/bin/node"


class SameGameTests(unittest.TestCase):
    def test_reports_equal_the_desktop_builds_byte_for_byte(self):
        work = tempfile.mkdtemp(prefix="murk-same-")
        self.addCleanup(shutil.rmtree, work, True)
        for seed, seconds, kind in CASES:
            with self.subTest(seed=seed, kind=kind or "planner"):
                args = ["--headless", "--autoplay", "--seed", str(seed), "--quit-after", str(seconds),
                        "--report", "-"]
                environment = dict(os.environ)
                environment.pop("MURK_AUTOPLAY_KIND", None)
                if kind:
                    environment["MURK_AUTOPLAY_KIND"] = kind
                data = tempfile.mkdtemp(dir=work)
                desktop = subprocess.run([page.desktop_program(), "--data-dir", data, *args], env=environment,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300)
                # Node's own fetch cannot read the .wasm from a file: the program's loader then
                # reads it the way it does under node.
                web = subprocess.run([node(), "--no-experimental-fetch", "murkhollow.js", *args], cwd=page.SITE,
                                     env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
                self.assertEqual(desktop.returncode, 0)
                self.assertEqual(web.returncode, 0, web.stderr.decode()[-2000:])
                self.assertTrue(desktop.stdout.startswith(b"{"), desktop.stdout[:200])
                self.assertEqual(web.stdout, desktop.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
