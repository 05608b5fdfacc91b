#!/usr/bin/env bash
# The desktop window's CPU per frame against its floor, under Xvfb, at 540x960 and 1080x1920.
# For each scene (the game's main scene, and the UI sample with about 170 quads) and size, the
# game runs FRAMES frames: it logs its CPU per frame after a 120-frame warm-up and, with
# PW_WINDOW_QUADS_FILE, the quads of its last frame. The floor program then draws exactly those
# quads for as many frames. Game and floor take RUNS turns each; the quickest run of each side
# counts. Both figures are whole-process getrusage CPU (user + system, every thread, the GL
# driver's included). A last run hides the game's window (Xvfb has no window manager to
# minimise it: x11-map.py unmaps it) and reads the process's CPU from /proc over ten seconds.
#   bash bench/window/measure-window.sh [BUILD_DIR]     (FRAMES=720, RUNS=3 by default)
set -euo pipefail
build=${1:-build/release}
frames=${FRAMES:-720}
runs=${RUNS:-3}
screen='-screen 0 1200x2000x24'
for exe in "$build/puzzlewink" "$build/pw_window_floor"; do
    [[ -x $exe ]] || { echo "measure-window: $exe is missing (make bench builds it)" >&2; exit 1; }
done
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
    echo "measure-window: not measured: needs xvfb-run and xauth (apt-get install xvfb xauth)" >&2
    exit 0
fi
printf '%-10s %-10s %6s %14s %15s %7s\n' scene size quads "game ms/frame" "floor ms/frame" ratio
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }'; }
for scene in Game UISandbox; do
for size in 540x960 1080x1920; do
    tmp=$(mktemp -d)
    game="" floor=""
    # Game and floor take turns, and the quickest run of each counts: other work on the
    # machine only ever adds time.
    for ((run = 0; run < runs; ++run)); do
        rm -rf "$tmp/data"
        PW_WINDOW_QUADS_FILE="$tmp/quads.txt" xvfb-run -a -s "$screen" \
            "$build/puzzlewink" --scene "scenes/$scene.json" --size "$size" --frames "$frames" \
            --data-dir "$tmp/data" \
            >/dev/null 2>&1
        g=$(grep -o '[0-9.]* ms CPU per frame' "$tmp/data/puzzlewink.log" | tail -1 | cut -d' ' -f1)
        f=$(xvfb-run -a -s "$screen" "$build/pw_window_floor" --replay "$tmp/quads.txt" \
                --frames "$frames" | grep -o '[0-9.]* ms CPU' | cut -d' ' -f1)
        game=$(min "$g" "$game")
        floor=$(min "$f" "$floor")
    done
    quads=$(grep -c '^quad' "$tmp/quads.txt")
    awk -v n="$scene" -v s="$size" -v q="$quads" -v g="$game" -v f="$floor" \
        'BEGIN { printf "%-10s %-10s %6d %14.2f %15.2f %6.2fx\n", n, s, q, g, f, g / f }'
    rm -rf "$tmp"
done
done

# Hidden: share one Xvfb between the game and the tool that hides its window.
tmp=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)
xvfb-run -a -s "$screen" bash -c '
    "$1" --frames 1000000 --data-dir "$2/data" >/dev/null 2>&1 &
    game=$!
    cpu() { awk "{ print \$14 + \$15 }" /proc/$game/stat; }
    sleep 3
    python3 "$3/x11-map.py" unmap
    sleep 1
    before=$(cpu)
    sleep 10
    after=$(cpu)
    python3 "$3/x11-map.py" map
    kill -TERM $game   # SDL turns it into a quit: the game closes and logs its counts
    wait $game || true
    awk -v b="$before" -v a="$after" -v hz="$(getconf CLK_TCK)" \
        "BEGIN { printf \"hidden window: %.2f %% of one core over 10 s\\n\", (a - b) * 100 / hz / 10 }"
' measure "$build/puzzlewink" "$tmp" "$here"
grep -o '[0-9]* drawn.*skipped' "$tmp/data/puzzlewink.log" | tail -1 | sed 's/^/hidden window run: /'
rm -rf "$tmp"
