#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short, bounded time.
# FUZZ_SECONDS sets the time per target (default 30); FUZZ_SECONDS=0 skips the run.
set -euo pipefail
seconds=${FUZZ_SECONDS:-60}
[[ "$seconds" == 0 ]] && exit 0
shopt -s nullglob
targets=(fuzz/*.cpp)
[[ ${#targets[@]} -eq 0 ]] && exit 0
names=()
for src in "${targets[@]}"; do names+=("$(basename "$src" .cpp)"); done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}" --target "${names[@]}" >/dev/null
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus="build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  echo "fuzzing $name for ${seconds}s"
  args=("$corpus")
  [[ -d "$seeds" ]] && args+=("$seeds")
  "build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=0 "${args[@]}" 2>build/fuzz/$name.log \
    || { tail -n 40 build/fuzz/$name.log; exit 1; }
done
