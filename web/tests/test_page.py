"""The browser build's page in headless Chromium at a phone's size, played with real touch
events: the menu's picture, a game with touches on both halves played to its end, two fingers
at once; every touch game is recorded in the page and replayed by the desktop build, which
must end with the same report."""
import json
import os
import re
import shutil
import tempfile
import time
import unittest

from selenium.common.exceptions import NoSuchWindowException

import page

# Where the menu's and the explanation's buttons are, as fractions of the screen (the layout
# is anchored to the bottom and the middle of a portrait screen).
PLAY = (0.5, 0.809)
OKAY = (0.5, 0.628)
RATE_US = (0.5, 0.915)
IDEAS = (0.68, 0.915)
MENU_LIKENESS = 6.0  # the menu against the desktop's: about 1; against another screen: 30


def css(where):
    return where[0] * page.PHONE_WIDTH, where[1] * page.PHONE_HEIGHT


class PageTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = page.Server()
        cls.work = tempfile.mkdtemp(prefix="murk-page-")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.phone = page.Phone()
        self.addCleanup(self.phone.quit)

    def report_line(self):
        line = self.phone.wait_for_line(lambda l: l.startswith("{") and '"seed"' in l, timeout=180,
                                        what="report")
        self.phone.wait_for_line(lambda l: l.startswith("murkhollow: the run ended"), what="end of the run")
        return json.loads(line)

    def start_game(self, args):
        self.phone.open(self.server.url(args))
        self.phone.wait_for_first_frame()
        time.sleep(1.0)
        self.canvas = tuple(self.phone.driver.execute_script("return [Module.canvas.width, Module.canvas.height];"))
        self.phone.tap(*css(PLAY))
        time.sleep(0.8)
        self.phone.tap(*css(OKAY))
        time.sleep(1.2)

    def replay_on_desktop(self, record_path, seed, quit_after):
        record = self.phone.driver.execute_script(
            "return FS.readFile(arguments[0], {encoding: 'utf8'});", record_path)
        # The size the touches were taken in: the canvas's, at the device's pixel ratio (the
        # record's own header names the window size the program asked for before the page
        # gave it its real one).
        window = "%dx%d" % self.canvas
        local = os.path.join(self.work, os.path.basename(record_path))
        with open(local, "w", encoding="utf-8") as f:
            f.write(record)
        data = tempfile.mkdtemp(dir=self.work)
        out = page.run_desktop(["--input", local, "--seed", str(seed), "--window", window,
                                "--quit-after", str(quit_after), "--report", "-"], data)
        return record, json.loads(out)

    def test_the_menu_shows_as_on_the_desktop(self):
        self.phone.open(self.server.url())
        self.phone.wait_for_first_frame()
        time.sleep(1.0)
        shown = self.phone.picture()
        self.assertEqual(shown.size, (page.PHONE_WIDTH * page.PHONE_RATIO, page.PHONE_HEIGHT * page.PHONE_RATIO),
                         "the game draws at the phone's pixel ratio")
        data = tempfile.mkdtemp(dir=self.work)
        expected = os.path.join(self.work, "menu.png")
        page.run_desktop(["--window", "%dx%d" % shown.size, "--seed", "1", "--quit-after", "1.5",
                          "--screenshot", expected], data)
        from PIL import Image
        likeness = page.difference(shown, Image.open(expected))
        self.assertLess(likeness, MENU_LIKENESS, "the page's first screen is not the menu")

    def test_touches_jump_and_turn_and_a_game_plays_to_its_end(self):
        seed, quit_after = 7, 45
        record_path = "/save/murkhollow/touches.rec"
        self.start_game(f"--seed {seed} --record {record_path} --quit-after {quit_after} --report -")

        def where():
            at = page.character_at(self.phone.picture())
            self.assertIsNotNone(at, "the character is not on the screen")
            return at

        width = page.PHONE_WIDTH

        def running():
            """The way it runs (1 right, -1 left), seen while it is far enough from the wall it
            runs to that no wall turns it before the next touch lands."""
            for _ in range(40):
                a = where()
                b = where()
                way = 1 if b[0] > a[0] else -1
                ahead = shown_width - b[0] if way > 0 else b[0]
                if abs(b[0] - a[0]) > 10 and ahead > 0.45 * shown_width:
                    return way, b
            self.fail("the character does not run across the stage")

        shown_width = width * page.PHONE_RATIO
        way, on_ground = running()
        # Toward the side it runs to: a jump.
        self.phone.tap(0.5 * width + way * 0.25 * width, 0.5 * page.PHONE_HEIGHT)
        highest = min(where()[1] for _ in range(4))
        self.assertLess(highest, on_ground[1] - 40, "a touch on the side it runs toward did not make it jump")
        time.sleep(1.0)
        # The other side: it turns around.
        way, _ = running()
        self.phone.tap(0.5 * width - way * 0.25 * width, 0.5 * page.PHONE_HEIGHT)
        a = where()
        b = where()
        self.assertEqual(1 if b[0] > a[0] else -1, -way, "a touch on the other side did not turn it around")

        report = self.report_line()
        self.assertTrue(report["games"], "no game was played")
        self.assertGreaterEqual(report["games"][0]["deaths"], 1, "the game did not end")
        self.assertEqual(report["errors"], 0)
        record, desktop = self.replay_on_desktop(record_path, seed, quit_after)
        self.assertIn("touch-begin", record)
        self.assertEqual(report, desktop, "the desktop build, given the page's touches, played another game")

    def test_two_fingers_at_once_each_keep_their_half(self):
        seed, quit_after = 8, 12
        record_path = "/save/murkhollow/two-fingers.rec"
        self.start_game(f"--seed {seed} --record {record_path} --quit-after {quit_after} --report -")
        y = 0.5 * page.PHONE_HEIGHT
        self.phone.touch("touchStart", [(1, 0.2 * page.PHONE_WIDTH, y), (2, 0.8 * page.PHONE_WIDTH, y)])
        time.sleep(0.3)
        self.phone.touch("touchMove", [(1, 0.3 * page.PHONE_WIDTH, y), (2, 0.7 * page.PHONE_WIDTH, y)])
        time.sleep(0.3)
        self.phone.touch("touchEnd", [(2, 0.7 * page.PHONE_WIDTH, y)])
        time.sleep(0.3)
        self.phone.touch("touchEnd", [])
        report = self.report_line()
        record, desktop = self.replay_on_desktop(record_path, seed, quit_after)

        begins = {}
        for line in record.splitlines():
            words = line.split()
            if len(words) >= 5 and words[1] == "touch-begin":
                begins.setdefault(words[0], []).append((words[2], float(words[3])))
        together = [fingers for fingers in begins.values() if len(fingers) == 2]
        self.assertTrue(together, "the two fingers did not arrive in the same tick:\n" + record)
        (id_a, x_a), (id_b, x_b) = together[-1]
        self.assertNotEqual(id_a, id_b)
        half = self.canvas[0] / 2
        self.assertTrue((x_a < half) != (x_b < half), "the fingers are not on both halves")
        self.assertEqual(report, desktop, "the desktop build, given the same two fingers, played another game")

    def test_links_open_through_the_browser(self):
        self.phone.open(self.server.url("--seed 3 --quit-after 6 --report -"))
        self.phone.wait_for_first_frame()
        # Every page the game asks the browser to open is noted, then opened as usual.
        self.phone.driver.execute_script(
            "window.murkOpened = []; const open = window.open;"
            "window.open = function (url, ...rest) { window.murkOpened.push(url); return open.call(window, url, ...rest); };")
        game = self.phone.driver.current_window_handle
        time.sleep(1.0)

        def back_to_the_game(opened):
            # The opened page comes to the front and the game's is hidden (it pauses, as on a
            # phone); closing it brings the game back.
            deadline = time.time() + 10
            while len(self.phone.driver.execute_script("return window.murkOpened;")) < opened:
                self.assertLess(time.time(), deadline, "the game asked the browser to open nothing")
                time.sleep(0.1)
            for handle in self.phone.driver.window_handles:
                if handle == game:
                    continue
                try:
                    self.phone.driver.switch_to.window(handle)
                    self.phone.driver.close()
                except NoSuchWindowException:
                    pass  # a page the browser has nothing to show in (mailto:) may close by itself first
            self.phone.driver.switch_to.window(game)
            return len(self.phone.driver.window_handles)

        self.phone.tap(*css(RATE_US))
        back_to_the_game(1)
        time.sleep(0.8)
        self.phone.tap(*css(IDEAS))
        back_to_the_game(2)
        report = self.report_line()
        opened = self.phone.driver.execute_script("return window.murkOpened;")
        self.assertEqual(opened, report["links"], "the links the game opened are not the ones the browser got")
        self.assertEqual(len(opened), 2, opened)
        self.assertTrue(opened[0].startswith("https://"), opened)
        self.assertTrue(opened[1].startswith("mailto:"), opened)

    def test_a_browser_without_tail_calls_gets_a_plain_page(self):
        self.phone.cdp("Page.addScriptToEvaluateOnNewDocument",
                       source="WebAssembly.validate = function () { return false; };")
        self.phone.open(self.server.url())
        time.sleep(1.0)
        text = self.phone.driver.execute_script(
            "const p = document.getElementById('unsupported'); return p.hidden ? '' : p.textContent;")
        self.assertIn("newer browser", text)
        self.assertFalse(self.phone.driver.execute_script("return !!(window.Module && Module.calledRun);"),
                         "the game should not be started where it cannot run")


if __name__ == "__main__":
    unittest.main(verbosity=2)
