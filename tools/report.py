#!/usr/bin/env python3
"""A designer's report from the game's analytics: one self-contained HTML page (no scripts, no
network) from one or many analytics.jsonl files, one file per player.

    python3 tools/report.py [--last-level N] OUT.html players/*/analytics.jsonl

The game sends no pass for its last level, so that level's pass rate is shown as unknown and it is
never the shaded row; N defaults to the highest level of the catalogue (content/data/Stages.json
beside this tool), which also names the stage behind a level number where the two differ.

Per level: players who started it and passed it, the pass rate, the median and 90th-percentile
time from its start to its pass, wrong answers before the pass, hints used, and where players
stopped (the funnel), as a table and as bar charts; ad impressions and revenue by format and
placement; daily-reward claims by day slot (and how many were doubled); sessions per player.
Only the Python standard library is used.
"""

import html
import json
import math
import os
import sys
from collections import Counter, defaultdict
from datetime import datetime


def parse_time(text):
    try:
        return datetime.fromisoformat(text.replace("Z", "+00:00")).timestamp()
    except (AttributeError, ValueError):
        return None


def read_events(path):
    """The events of one player's file, in file order; lines that are not events are skipped."""
    events = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            try:
                e = json.loads(line)
            except ValueError:
                continue
            if isinstance(e, dict) and isinstance(e.get("event"), str):
                params = e.get("params")
                e["params"] = params if isinstance(params, dict) else {}
                e["t"] = parse_time(e.get("time"))
                events.append(e)
    return events


def percentile(values, fraction):
    """Nearest-rank percentile of a non-empty list."""
    ordered = sorted(values)
    rank = max(1, math.ceil(fraction * len(ordered)))
    return ordered[rank - 1]


def as_int(text, default=None):
    try:
        return int(str(text))
    except ValueError:
        return default


class Player:
    """What one player's events say: a level starts with "Level_start"; the level is the one after
    the highest passed (the game starts the next locked level), and "level_pass" names it. Level
    numbers may skip (the catalogue's numbers need not follow on), so "the one after" is the next
    number any player passed, from `next_level`."""

    def __init__(self, events, next_level=lambda level: level + 1):
        self.started = set()
        self.passed = {}  # level -> (seconds to pass or None, wrong answers, hint used)
        self.sessions = 0
        self.impressions = []  # (format, unit, revenue)
        self.placements = Counter()  # (kind, placement, status) -> count
        self.claims = Counter()  # (day slot, doubled) -> count
        highest = 0
        start_time = None
        for e in events:
            name, p = e["event"], e["params"]
            if name == "Level_start":
                self.started.add(next_level(highest))
                start_time = e["t"]
            elif name == "level_pass":
                level = as_int(p.get("Level"))
                if level is None:
                    continue
                self.started.add(level)
                took = e["t"] - start_time if e["t"] is not None and start_time is not None else None
                wrong = max(0, as_int(p.get("FailCount"), 0))
                self.passed.setdefault(level, (took, wrong, p.get("UseHint") == "_yes"))
                highest = max(highest, level)
            elif name == "session_start":
                self.sessions += 1
            elif name == "ad_impression":
                revenue = p.get("value")
                self.impressions.append((str(p.get("ad_format", "?")), str(p.get("ad_unit_name", "?")),
                                         float(revenue) if isinstance(revenue, (int, float)) else 0.0))
            elif name == "daily_reward_claim":
                day = as_int(p.get("Day"))
                if day is not None:
                    self.claims[(day, p.get("Double") == "_yes")] += 1
            elif name in ("ads_inter", "ads_reward"):
                self.placements[(name, str(p.get("AdsPosition", "?")), str(p.get("AdsStatus", "?")))] += 1
        self.stopped_at = max(self.started) if self.started and max(self.started) not in self.passed else None


def level_after(event_lists):
    """The level that follows each level number: the next number passed by any player, or the
    number plus one past the highest (the last level sends no pass)."""
    passed = sorted({lv for events in event_lists for e in events if e["event"] == "level_pass"
                     for lv in [as_int(e["params"].get("Level"))] if lv is not None})

    def next_level(level):
        later = [lv for lv in passed if lv > level]
        return later[0] if later else (max(passed + [level]) + 1)
    return next_level


def summarise(players):
    levels = sorted({lv for p in players for lv in p.started | set(p.passed)})
    rows = []
    for lv in levels:
        started = sum(1 for p in players if lv in p.started)
        passes = [p.passed[lv] for p in players if lv in p.passed]
        times = [t for t, _, _ in passes if t is not None]
        rows.append({
            "level": lv,
            "started": started,
            "passed": len(passes),
            "rate": len(passes) / started if started else 0.0,
            "median": percentile(times, 0.5) if times else None,
            "p90": percentile(times, 0.9) if times else None,
            "wrong": sum(w for _, w, _ in passes),
            "hints": sum(1 for _, _, h in passes if h),
            "stopped": sum(1 for p in players if p.stopped_at == lv),
        })
    ads = defaultdict(lambda: [0, 0.0])
    for p in players:
        for fmt, unit, revenue in p.impressions:
            ads[(fmt, unit)][0] += 1
            ads[(fmt, unit)][1] += revenue
    placements = Counter()
    claims = defaultdict(lambda: [0, 0, 0])  # day -> [claims, doubled, players]
    for p in players:
        placements.update(p.placements)
        for (day, doubled), count in p.claims.items():
            claims[day][0] += count
            claims[day][1] += count if doubled else 0
        for day in {day for day, _ in p.claims}:
            claims[day][2] += 1
    return {"players": len(players), "levels": rows, "ads": dict(ads), "placements": placements,
            "claims": dict(claims), "sessions": Counter(p.sessions for p in players)}


def bar_chart(title, labels, values, fmt):
    """An inline SVG bar chart, one bar per label."""
    width, bar, gap, top, bottom = 720, 14, 4, 28, 8
    height = top + bottom + len(labels) * (bar + gap)
    known = [v for v in values if v is not None]
    peak = max(known) if known and max(known) > 0 else 1
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'role="img" aria-label="{html.escape(title)}">',
             f'<text x="0" y="18" font-size="14" font-weight="bold">{html.escape(title)}</text>']
    for i, (label, value) in enumerate(zip(labels, values)):
        y = top + i * (bar + gap)
        w = 0 if value is None else int(500 * value / peak)
        parts.append(f'<text x="0" y="{y + bar - 3}" font-size="11">{html.escape(str(label))}</text>')
        parts.append(f'<rect x="90" y="{y}" width="{w}" height="{bar}" fill="#4a7bd0"/>')
        parts.append(f'<text x="{96 + w}" y="{y + bar - 3}" font-size="11">'
                     f'{"–" if value is None else fmt(value)}</text>')
    parts.append("</svg>")
    return "".join(parts)


def seconds(v):
    return "–" if v is None else f"{v:.1f} s"


def catalogue_names():
    """Level number -> stage name in the repository's catalogue ({} when it cannot be read). The
    analytics name levels by number; a stage added later may sit before one made earlier, so its
    number and its name differ."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "data", "Stages.json")
    try:
        with open(path, encoding="utf-8") as f:
            stages = json.load(f).get("list", [])
    except (OSError, ValueError, AttributeError):
        return {}
    return {s["level"]: s["name"] for s in stages
            if isinstance(s, dict) and isinstance(s.get("level"), int) and isinstance(s.get("name"), str)}


def level_label(level, names):
    name = names.get(level)
    return f"Level_{level}" if name in (None, f"Level_{level}") else f"Level_{level} ({html.escape(name)})"


def render(summary, last_level=None, names=None):
    names = names or {}
    rows = summary["levels"]
    out = ["<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">",
           "<title>Puzzlewink: player report</title><style>",
           "body{font:14px sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin:12px 0}",
           "td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}th{background:#eef}",
           "td:first-child,th:first-child{text-align:left}.hard{background:#fdd}</style></head><body>",
           f"<h1>Player report</h1><p id=\"players\">{summary['players']} players</p>",
           "<h2>Levels</h2><table id=\"levels\"><tr><th>level</th><th>started</th><th>passed</th>"
           "<th>pass rate</th><th>median time to pass</th><th>90th percentile</th>"
           "<th>wrong answers</th><th>hints used</th><th>stopped here</th></tr>"]
    # The last level's pass is never sent: its rate is unknown, not zero.
    known = [r for r in rows if r["started"] and r["level"] != last_level]
    hardest = min(r["rate"] for r in known) if known else None
    for r in rows:
        last = r["level"] == last_level
        cls = ' class="hard"' if r in known and r["rate"] == hardest else ""
        rate = "–" if last else f'{100 * r["rate"]:.0f} %'
        out.append(f'<tr{cls} data-level="{r["level"]}"><td>{level_label(r["level"], names)}</td>'
                   f'<td class="started">{r["started"]}</td><td class="passed">{"–" if last else r["passed"]}</td>'
                   f'<td class="rate">{rate}</td><td class="median">{seconds(r["median"])}</td>'
                   f'<td class="p90">{seconds(r["p90"])}</td><td class="wrong">{r["wrong"]}</td>'
                   f'<td class="hints">{r["hints"]}</td><td class="stopped">{r["stopped"]}</td></tr>')
    out.append("</table>")
    if any(r["level"] == last_level for r in rows):
        out.append(f'<p id="last">Level_{last_level} is the last level: the game sends no pass for it, '
                   "so its pass rate is not known.</p>")
    labels = [f"Level_{r['level']}" for r in rows]  # the table names the stage behind each number
    out.append(bar_chart("Pass rate", labels, [None if r["level"] == last_level else r["rate"] for r in rows],
                         lambda v: f"{100 * v:.0f} %"))
    out.append(bar_chart("Median time to pass", labels, [r["median"] for r in rows], seconds))
    out.append(bar_chart("Players who stopped here", labels, [r["stopped"] for r in rows], str))
    out.append("<h2>Ad impressions</h2><table id=\"ads\"><tr><th>format / unit</th><th>impressions</th>"
               "<th>revenue (USD)</th></tr>")
    for (fmt, unit), (count, revenue) in sorted(summary["ads"].items()):
        out.append(f"<tr><td>{html.escape(fmt)} / {html.escape(unit)}</td><td>{count}</td>"
                   f"<td>{revenue:.4f}</td></tr>")
    out.append("</table><h2>Ad results by placement</h2><table id=\"placements\"><tr><th>kind / placement"
               "</th><th>result</th><th>count</th></tr>")
    for (kind, place, status), count in sorted(summary["placements"].items()):
        out.append(f"<tr><td>{html.escape(kind)} / {html.escape(place)}</td><td>{html.escape(status)}</td>"
                   f"<td>{count}</td></tr>")
    out.append("</table><h2>Sessions per player</h2><table id=\"sessions\"><tr><th>sessions</th>"
               "<th>players</th></tr>")
    for n, count in sorted(summary["sessions"].items()):
        out.append(f"<tr><td>{n}</td><td>{count}</td></tr>")
    out.append("</table><h2>Daily-reward claims</h2><table id=\"daily\"><tr><th>day</th><th>claims</th>"
               "<th>doubled by an ad</th><th>players</th></tr>")
    for day, (count, doubled, who) in sorted(summary["claims"].items()):
        out.append(f'<tr data-day="{day}"><td>Day {day}</td><td class="claims">{count}</td>'
                   f'<td class="doubled">{doubled}</td><td class="players">{who}</td></tr>')
    out.append("</table>")
    days = sorted(summary["claims"])
    if days:
        out.append(bar_chart("Daily-reward claims by day", [f"Day {d}" for d in days],
                             [summary["claims"][d][0] for d in days], str))
    out.append("</body></html>")
    return "\n".join(out)


def main(argv):
    names = catalogue_names()
    last_level = max(names) if names else None
    if len(argv) > 1 and argv[1] == "--last-level":
        try:
            last_level = int(argv[2])
        except (IndexError, ValueError):
            print("report: --last-level needs a level number", file=sys.stderr)
            return 2
        argv = argv[:1] + argv[3:]
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    event_lists = []
    for path in argv[2:]:
        try:
            event_lists.append(read_events(path))
        except OSError as e:
            print(f"report: cannot read {path}: {e.strerror}", file=sys.stderr)
            return 1
    next_level = level_after(event_lists)
    players = [Player(events, next_level) for events in event_lists]
    with open(argv[1], "w", encoding="utf-8") as f:
        f.write(render(summarise(players), last_level, names))
    print(f"report: {len(players)} players -> {argv[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
