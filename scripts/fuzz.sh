#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for
# about a minute from its seed corpus; a crash, a leak or a timeout fails.
#   scripts/fuzz.sh            (SORVIK_FUZZ_SECONDS sets the time per target)
# scripts/test.sh runs it for 30 s a target where clang is installed; every
# test run also replays each target over its seeds (tests/fuzz_replay).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed" >&2
  exit 1
fi
build="$root/build-fuzz"
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSORVIK_BUILD_FUZZ=ON -DBUILD_TESTING=OFF -DSORVIK_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzz_xlsx_reader fuzz_ai_reply -j "${SORVIK_FUZZ_JOBS:-$(nproc)}"
seconds="${SORVIK_FUZZ_SECONDS:-60}"
# Each target runs on one core: with two or more they run side by side, each
# for its whole time, and report one after the other.
targets=(xlsx_reader ai_reply)
side_by_side=$(($(nproc) >= 2))
pids=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  run=("$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
    -max_len=65536 -print_final_stats=1 "$corpus" "$build/fuzz/seeds/$target")
  if ((side_by_side)); then
    "${run[@]}" >"$build/fuzz-$target.log" 2>&1 &
    pids+=($!)
  else
    "${run[@]}"
  fi
done
failed=0
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  cat "$build/fuzz-${targets[$i]}.log"
  if ((status != 0)); then
    echo "fuzz.sh: fuzz_${targets[$i]} failed (exit $status)" >&2
    failed=1
  fi
done
exit $failed
