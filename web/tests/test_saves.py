"""What the page keeps: the best score and the coins survive a reload (the data folder lives
in the browser's storage), a hidden page pauses the game and saves, and once the service
worker has the files a reload with the server gone starts the game all the same."""
import json
import shutil
import tempfile
import time
import unittest

import page


class SavesTests(unittest.TestCase):
    def setUp(self):
        self.server = page.Server()
        self.addCleanup(self.server.stop)
        self.phone = page.Phone()
        self.addCleanup(self.phone.quit)
        self.work = tempfile.mkdtemp(prefix="murk-saves-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def run_page(self, args):
        """Opens the page with args (a headless run in the page) and returns its report."""
        self.phone.open(self.server.url(args + " --report -"))
        line = self.phone.wait_for_line(lambda l: l.startswith("{") and '"seed"' in l, timeout=120, what="report")
        self.phone.wait_for_line(lambda l: l.startswith("murkhollow: the run ended"), what="end of the run")
        return json.loads(line)

    def kept(self):
        report = self.run_page("--headless --seed 1 --quit-after 0.2")
        return report["highscore"], report["coins"]

    def test_best_score_and_coins_survive_a_reload_and_a_lost_server(self):
        # A seed on which the bot's first game ends, leaving a best score and coins.
        played = ["--autoplay", "--seed", "1", "--quit-after", "300"]
        desktop = json.loads(page.run_desktop(played + ["--report", "-"], self.work))
        self.assertGreater(desktop["highscore"], 0, "the bot's game should leave a best score to keep")
        self.assertGreater(desktop["coins"], 0, "the bot's game should leave coins to keep")

        self.assertEqual(self.kept(), (0, 0), "a fresh browser starts with nothing")
        report = self.run_page("--headless " + " ".join(played))
        self.assertEqual((report["highscore"], report["coins"]), (desktop["highscore"], desktop["coins"]))
        self.assertEqual(self.kept(), (desktop["highscore"], desktop["coins"]), "the reload lost them")

        # The service worker has every file once it is active; then the network may go.
        self.phone.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => done(true));")
        self.server.stop()
        self.phone.open(self.server.url())
        self.phone.wait_for_first_frame()
        self.assertEqual(self.phone.driver.execute_script("return document.getElementById('unsupported').hidden"), True)
        time.sleep(1.0)
        self.assertIsNotNone(page.character_at(self.phone.picture()), "offline, the menu is not drawn")
        self.assertEqual(self.kept(), (desktop["highscore"], desktop["coins"]), "offline, they are gone")

    def test_a_hidden_page_pauses_and_goes_on_when_shown(self):
        self.phone.open(self.server.url("--seed 2"))
        self.phone.wait_for_first_frame()
        time.sleep(0.5)
        # Headless, a page is never really hidden: it is told so as a phone's browser tells it
        # when another app comes to the front, and then that it is back.
        show = ("Object.defineProperty(document, 'visibilityState', {value: arguments[0], configurable: true});"
                "Object.defineProperty(document, 'hidden', {value: arguments[0] === 'hidden', configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange'));")
        self.phone.driver.execute_script(show, "hidden")
        time.sleep(0.5)
        self.phone.driver.execute_script(show, "visible")
        self.phone.wait_for_line(lambda l: "Out of focus: the game pauses" in l, what="pause")
        self.phone.wait_for_line(lambda l: "In focus again: the game goes on" in l, what="the game going on")


if __name__ == "__main__":
    unittest.main(verbosity=2)
