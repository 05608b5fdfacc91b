#!/usr/bin/env bash
# Plays the careless player (puzzlewink --monkey) seed after seed until SECONDS of wall time have
# passed or a run finds a fault; each run plays five game minutes from a fresh data folder.
# Usage: tools/monkey.sh PUZZLEWINK SECONDS [FIRST_SEED]
set -u
game=$1
seconds=${2:-600}
seed=${3:-$(( $(date +%s) % 1000000 ))}
frames=${MONKEY_FRAMES:-18000}
work=$(mktemp -d "${TMPDIR:-/tmp}/puzzlewink-monkey-XXXXXX")
trap 'rm -rf "$work"' EXIT
end=$(( $(date +%s) + seconds ))
runs=0
while [ "$(date +%s)" -lt "$end" ]; do
    rm -rf "$work/data"
    if ! "$game" --headless --monkey "$seed" --frames "$frames" --data-dir "$work/data"; then
        echo "monkey: seed $seed found a fault after $runs clean runs (log: kept in $work.log)"
        cp "$work/data/puzzlewink.log" "$work.log" 2>/dev/null
        exit 1
    fi
    runs=$((runs + 1))
    seed=$((seed + 1))
done
echo "monkey: $runs runs of $frames frames without a fault"
