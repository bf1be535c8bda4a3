#!/bin/sh
# Frame rate and peak memory of the windowed game on the software rasteriser: the sandbox
# at 1280x720 under a virtual X server, two cores, two rasteriser threads, 20 s of driving.
#
#   bench/window_fps.sh [path/to/apetruck] [extra flags...]
#
# Prints the frames drawn, frames a second and the peak resident memory. Set DRIVER=offscreen
# to draw with SDL's offscreen driver instead of the X server.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-build/app/apetruck}
[ $# -gt 0 ] && shift
cores=${CORES:-0,1}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {
  LP_NUM_THREADS=2 taskset -c "$cores" /usr/bin/time -f 'peak_kb=%M wall_s=%e' \
    "$app" --scene Sandbox --size 1280x720 --script "$here/drive_20s.txt" "$@" >"$out" 2>&1
}
if [ "${DRIVER:-x11}" = offscreen ]; then
  SDL_VIDEODRIVER=offscreen run "$@"
else
  LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cores" \
    /usr/bin/time -f 'peak_kb=%M wall_s=%e' "$app" --scene Sandbox --size 1280x720 \
    --script "$here/drive_20s.txt" "$@" >"$out" 2>&1
fi
frames=$(sed -n 's/.*apetruck: \([0-9]*\) frames.*/\1/p' "$out" | tail -n 1)
peak=$(sed -n 's/.*peak_kb=\([0-9]*\).*/\1/p' "$out" | tail -n 1)
wall=$(sed -n 's/.*wall_s=\([0-9.]*\).*/\1/p' "$out" | tail -n 1)
game=$(sed -n 's/.*frames, \([0-9.]*\) s of game time.*/\1/p' "$out" | tail -n 1)
if [ -z "$frames" ] || [ -z "$peak" ]; then
  cat "$out"
  echo "window_fps: the run did not finish" >&2
  exit 1
fi
grep 'frame stats' "$out" || true
awk -v f="$frames" -v g="${game:-20.5}" -v w="$wall" -v p="$peak" 'BEGIN {
  printf "frames %d in %.1f s of game (%.1f s wall): %.1f fps; peak memory %.0f MB\n",
    f, g, w, f / g, p / 1024 }'
