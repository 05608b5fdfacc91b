"""tools/report.py on a fixture of three players with known figures."""
import json
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest
from html.parser import HTMLParser

HERE = os.path.dirname(os.path.abspath(__file__))
REPORT = os.path.join(HERE, "..", "report.py")


def event(t, name, **params):
    return json.dumps({"time": f"2027-01-01T10:00:{t:06.3f}Z", "event": name, "params": params})


# Player A passes 1 (10 s, no hint) and 2 (20 s, a hint, 2 wrong), stops at 3.
# Player B passes 1 (30 s, 1 wrong), stops at 2. Player C starts 1 and stops there.
# Daily rewards: A claims day 1 doubled and day 2 single, B day 1 single.
PLAYERS = {
    "a": [event(0, "session_start", Level="1", FailCount="0"), event(1, "Level_start"),
          event(11, "level_pass", Level="1", FailCount="0", UseHint="_no"), event(12, "Level_start"),
          event(32, "level_pass", Level="2", FailCount="2", UseHint="_yes"), event(33, "Level_start"),
          event(34, "ad_impression", ad_format="INTER", ad_unit_name="inter", value=0.5, currency="USD"),
          event(35, "ads_inter", AdsStatus="_success", AdsPosition="level_2"),
          event(36, "daily_reward_claim", Day="1", Double="_yes"),
          event(37, "daily_reward_claim", Day="2", Double="_no")],
    "b": [event(0, "session_start", Level="1", FailCount="0"), event(1, "Level_start"),
          event(31, "level_pass", Level="1", FailCount="1", UseHint="_no"), event(32, "Level_start"),
          "not json", event(40, "session_start", Level="2", FailCount="0"),
          event(41, "daily_reward_claim", Day="1", Double="_no")],
    "c": [event(1, "Level_start")],
}


class Cells(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.days, self.row, self.cell = {}, {}, None, None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "tr" and "data-level" in a:
            self.row = self.rows.setdefault(int(a["data-level"]), {})
        if tag == "tr" and "data-day" in a:
            self.row = self.days.setdefault(int(a["data-day"]), {})
        if tag == "td" and self.row is not None and "class" in a:
            self.cell = a["class"]

    def handle_data(self, data):
        if self.cell:
            self.row[self.cell] = data
            self.cell = None

    def handle_endtag(self, tag):
        if tag == "tr":
            self.row = None


def run_report(players, *flags):
    """The report page of `players` (name -> event lines) and its parsed cells."""
    with tempfile.TemporaryDirectory() as d:
        files = []
        for name, lines in players.items():
            path = os.path.join(d, name + ".jsonl")
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")
            files.append(path)
        out = os.path.join(d, "report.html")
        subprocess.run([sys.executable, REPORT, *flags, out, *files], check=True, capture_output=True)
        with open(out, encoding="utf-8") as f:
            page = f.read()
    cells = Cells()
    cells.feed(page)
    return page, cells


class ReportTest(unittest.TestCase):
    def test_levels_whose_numbers_skip_are_followed_by_the_next_number_passed(self):
        # Level 11 does not exist: after 10 comes 12, where F stops.
        _, cells = run_report({
            "e": [event(0, "Level_start"), event(5, "level_pass", Level="10", FailCount="0", UseHint="_no"),
                  event(6, "Level_start"), event(9, "level_pass", Level="12", FailCount="0", UseHint="_no"),
                  event(10, "Level_start")],
            "f": [event(0, "Level_start"), event(4, "level_pass", Level="10", FailCount="0", UseHint="_no"),
                  event(5, "Level_start")]})
        self.assertNotIn(11, cells.rows)
        self.assertEqual((cells.rows[12]["started"], cells.rows[12]["passed"], cells.rows[12]["stopped"]),
                         ("2", "1", "1"))
        self.assertEqual((cells.rows[13]["started"], cells.rows[13]["stopped"]), ("1", "1"))

    def test_figures_of_the_fixture(self):
        page, cells = run_report(PLAYERS)
        self.assertNotIn("<script", page)
        self.assertNotIn("http", page.split("</svg>")[-1])  # nothing fetched
        self.assertEqual(cells.rows[1], {"started": "3", "passed": "2", "rate": "67 %",
                                         "median": "10.0 s", "p90": "30.0 s", "wrong": "1",
                                         "hints": "0", "stopped": "1"})
        self.assertEqual(cells.rows[2]["started"], "2")
        self.assertEqual(cells.rows[2]["passed"], "1")
        self.assertEqual(cells.rows[2]["median"], "20.0 s")
        self.assertEqual(cells.rows[2]["hints"], "1")
        self.assertEqual(cells.rows[2]["wrong"], "2")
        self.assertEqual(cells.rows[2]["stopped"], "1")
        self.assertEqual(cells.rows[3], {"started": "1", "passed": "0", "rate": "0 %",
                                         "median": "–", "p90": "–", "wrong": "0", "hints": "0",
                                         "stopped": "1"})
        self.assertIn("<td>INTER / inter</td><td>1</td><td>0.5000</td>", page)
        self.assertIn("<td>ads_inter / level_2</td><td>_success</td><td>1</td>", page)
        self.assertIn('<p id="players">3 players</p>', page)
        self.assertEqual(cells.days, {1: {"claims": "2", "doubled": "1", "players": "2"},
                                      2: {"claims": "1", "doubled": "0", "players": "1"}})

    def test_the_last_level_has_no_known_pass_rate_and_is_never_the_hardest(self):
        page, cells = run_report(PLAYERS, "--last-level", "3")
        self.assertEqual((cells.rows[3]["rate"], cells.rows[3]["passed"], cells.rows[3]["started"]),
                         ("–", "–", "1"))
        self.assertIn('<tr class="hard" data-level="2">', page)  # 50 %, the lowest known rate
        self.assertNotIn('<tr class="hard" data-level="3">', page)
        self.assertIn("Level_3 is the last level", page)

    def test_a_level_number_names_the_stage_behind_it_where_the_two_differ(self):
        found = importlib.util.spec_from_file_location("report", REPORT)
        report = importlib.util.module_from_spec(found)
        found.loader.exec_module(report)
        names = {41: "Level_41", 42: "Level_43", 43: "Level_42"}
        self.assertEqual([report.level_label(lv, names) for lv in (41, 42, 43, 44)],
                         ["Level_41", "Level_42 (Level_43)", "Level_43 (Level_42)", "Level_44"])


if __name__ == "__main__":
    unittest.main()
