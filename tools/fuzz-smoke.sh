#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short, bounded time from its seeds.
# FUZZ_SECONDS sets the time per target (default 20); FUZZ_SECONDS=0 skips building and running.
set -euo pipefail
seconds=${FUZZ_SECONDS:-20}
[[ "$seconds" == 0 ]] && exit 0
shopt -s nullglob
targets=(fuzz/*.cpp)
[[ ${#targets[@]} -eq 0 ]] && exit 0
names=()
for src in "${targets[@]}"; do names+=("$(basename "$src" .cpp)"); done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}" --target "${names[@]}" >/dev/null
# The data-folder and catalogue readers must meet files deep and large enough to reach their
# nesting bound and size cap, past libFuzzer's default input length.
declare -A max_len=([ad_settings_fuzz]=1100000 [remote_config_fuzz]=1100000
                    [notifications_fuzz]=1100000 [stages_catalogue_fuzz]=1100000)
for name in "${names[@]}"; do
  corpus="build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  echo "fuzzing $name for ${seconds}s"
  args=("$corpus")
  [[ -n "${max_len[$name]:-}" ]] && args+=("-max_len=${max_len[$name]}")
  [[ -d "$seeds" ]] && args+=("$seeds")
  # Crash files go to build/fuzz, not the source tree.
  "build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=0 \
    -artifact_prefix="build/fuzz/$name-" "${args[@]}" 2>"build/fuzz/$name.log" \
    || { tail -n 40 "build/fuzz/$name.log"; echo "fuzz-smoke: $name failed; replay with" \
           "build/fuzz/$name build/fuzz/$name-crash-..." >&2; exit 1; }
done
