#!/usr/bin/env bash
# The desktop window against its floors, under Xvfb.
#
# Frames: for each frame a player sees and each size, the game runs FRAMES frames and logs its
# CPU per frame after a 120-frame warm-up and, with PW_WINDOW_QUADS_FILE, the quads of its last
# frame; the floor program then draws exactly those quads for as many frames (the replay floor).
# The frames:
#   popup      a first launch: Level_1 under the daily-reward popup
#   level      a plain level (Level_2), reached by autoplaying Level_1 into the data folder
#   magnifier  a masked level (Level_6, the magnifier), reached the same way
# Game and floor take RUNS turns each; the quickest run of each side counts. Both figures are
# whole-process getrusage CPU (user + system, every thread, the GL driver's included).
#
# Start-up: the wall time from launching the game to its first present, against the floor
# program opening the same window and presenting one frame (--startup), at each size: medians of
# STARTUP_RUNS (9) turns each.
#
# A last run hides the game's window (Xvfb has no window manager to minimise it: x11-map.py
# unmaps it) and reads the process's CPU from /proc over ten seconds.
#   bash bench/window/measure-window.sh [BUILD_DIR]     (FRAMES=720, RUNS=3 by default;
#   WINDOW_FRAMES="magnifier" and SIZES="540x960" pick rows; WINDOW_FRAMES="" measures only
#   the start-up and the hidden window)
set -euo pipefail
build=${1:-build/release}
frames=${FRAMES:-720}
runs=${RUNS:-3}
screen='-screen 0 1200x2500x24'
sizes=${SIZES:-"540x960 1080x1920 1080x2400"}
for exe in "$build/puzzlewink" "$build/pw_window_floor"; do
    [[ -x $exe ]] || { echo "measure-window: $exe is missing (make bench builds it)" >&2; exit 1; }
done
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
    echo "measure-window: not measured: needs xvfb-run and xauth (apt-get install xvfb xauth)" >&2
    exit 0
fi
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a + 0 < b + 0) ? a : b }'; }

# Leaves in $2 the data folder that opens frame $1. No ads are served, so a returning player
# sees the level rather than an app-open ad.
prepare() {
    rm -rf "$2"
    mkdir -p "$2"
    local until=""
    case $1 in
        popup) return 0 ;;
        level) until=Level_2 ;;
        magnifier) until=Level_6 ;;
    esac
    "$build/puzzlewink" --headless --autoplay --autoplay-until "$until" --data-dir "$2" \
        --ads fill=0 >/dev/null 2>&1 ||
        { echo "measure-window: cannot autoplay up to $until" >&2; exit 1; }
}

printf '%-10s %-10s %6s %10s %14s %15s %7s\n' frame size quads masked "game ms/frame" \
    "floor ms/frame" ratio
for frame in ${WINDOW_FRAMES-popup level magnifier}; do
for size in $sizes; do
    tmp=$(mktemp -d)
    game="" floor=""
    # Game and floor take turns, and the quickest run of each counts: other work on the
    # machine only ever adds time.
    for ((run = 0; run < runs; ++run)); do
        prepare "$frame" "$tmp/data"
        PW_WINDOW_QUADS_FILE="$tmp/quads.txt" xvfb-run -a -s "$screen" \
            "$build/puzzlewink" --size "$size" --frames "$frames" --data-dir "$tmp/data" \
            --ads fill=0 >/dev/null 2>&1
        g=$(grep -o '[0-9.]* ms CPU per frame' "$tmp/data/puzzlewink.log" | tail -1 | cut -d' ' -f1)
        offscreen=$(grep -o '([0-9]* off-screen)' "$tmp/data/puzzlewink.log" | tail -1 | tr -dc 0-9)
        f=$(xvfb-run -a -s "$screen" "$build/pw_window_floor" --replay "$tmp/quads.txt" \
                --frames "$frames" | grep -o '[0-9.]* ms CPU' | cut -d' ' -f1)
        game=$(min "$g" "$game")
        floor=$(min "$f" "$floor")
    done
    quads=$(grep -c '^quad' "$tmp/quads.txt")
    awk -v n="$frame" -v s="$size" -v q="$quads" -v m="$offscreen/$frames" -v g="$game" \
        -v f="$floor" \
        'BEGIN { printf "%-10s %-10s %6d %10s %14.2f %15.2f %6.2fx\n", n, s, q, m, g, f, g / f }'
    rm -rf "$tmp"
done
done

# Start-up: one Xvfb for all the runs, so only the programs' own start is timed. Game and floor
# take turns; the median of each side counts (a start is short, and one quick or slow run says
# little about the next).
startup_runs=${STARTUP_RUNS:-9}
for size in $sizes; do
    tmp=$(mktemp -d)
    xvfb-run -a -s "$screen" bash -c '
        build=$1 size=$2 runs=$3 tmp=$4
        game=() floor=()
        for ((run = 0; run < runs; ++run)); do
            rm -rf "$tmp/data"
            t0=$(date +%s%N)
            "$build/puzzlewink" --size "$size" --frames 1 --data-dir "$tmp/data" >/dev/null 2>&1
            t1=$(grep -o "first present at [0-9]*" "$tmp/data/puzzlewink.log" | grep -o "[0-9]*$")
            game+=($(( (t1 - t0) / 1000 )))
            t0=$(date +%s%N)
            t1=$("$build/pw_window_floor" --size "$size" --startup | grep -o "[0-9]*")
            floor+=($(( (t1 - t0) / 1000 )))
        done
        median() { printf "%s\n" "$@" | sort -n | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }"; }
        g=$(median "${game[@]}") f=$(median "${floor[@]}")
        awk -v s="$size" -v g="$g" -v f="$f" -v n="$runs" "BEGIN { printf \"start-up to the first present, %s: game %.1f ms, bare SDL2 window %.1f ms, %.2fx (medians of %d)\\n\", s, g / 1000, f / 1000, g / f, n }"
    ' measure "$build" "$size" "$startup_runs" "$tmp"
    rm -rf "$tmp"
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
