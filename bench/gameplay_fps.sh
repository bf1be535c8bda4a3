#!/bin/sh
# The gameplay scene on the software rasteriser: 1280x720 under a virtual X server, two
# cores, two rasteriser threads. The autopilot drives level 1:1 through the town (about
# 40 s, the run ends when the level is won).
#
#   bench/gameplay_fps.sh [path/to/apetruck] [extra flags...]
#
# Two runs back to back: the first with an empty data folder (the navigation mesh comes
# from the one shipped in data/navmesh, or is built and cached when the town changed), the
# second with the folder the first left. Each prints the frames a second, the median
# and p99 frame time, the three slowest frames, the gameplay scene's load (scene switch to
# the end of its first frame) and the peak resident memory. LEVEL=M:L picks another level,
# CORES another pair of cores.
set -eu
app=${1:-build/app/apetruck}
[ $# -gt 0 ] && shift
cores=${CORES:-0,1}
level=${LEVEL:-1:1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
run() {
  out="$work/$1.log"
  shift
  LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cores" \
    /usr/bin/time -f 'peak_kb=%M wall_s=%e' "$app" --level "$level" --autopilot --frames 6000 \
    --size 1280x720 --frame-stats --data-dir "$work/data" "$@" >"$out" 2>&1 || true
  stats=$(grep 'frame stats' "$out" | tail -n 1)
  if [ -z "$stats" ]; then
    cat "$out"
    echo "gameplay_fps: the run did not finish" >&2
    exit 1
  fi
  echo "$stats" | awk -v what="$label" -v peak="$(sed -n 's/.*peak_kb=\([0-9]*\).*/\1/p' "$out")" \
    -v game="$(sed -n 's/.*frames, \([0-9.]*\) s of game time.*/\1/p' "$out" | tail -n 1)" '{
    frames = $4; median = 0; p99 = 0; load = "-"; built = "-"
    for (i = 1; i <= NF; ++i) {
      if ($i == "median") median = $(i + 1)
      if ($i == "p99") p99 = $(i + 1)
      if ($i == "GamePlay") { load = $(i + 1); built = $(i + 5) }
    }
    slow = $0; sub(/.*slowest: /, "", slow); sub(/;.*/, "", slow)
    printf "%s: %d frames in %.1f s of game: %.1f fps; frame median %s ms, p99 %s ms; " \
      "load %s ms (built in %s ms); peak memory %.0f MB\n  slowest: %s\n",
      what, frames, game, frames / game, median, p99, load, built, peak / 1024, slow }'
}
label="first run (empty data folder)" run cold "$@"
label="second run (the same data folder)" run warm "$@"
