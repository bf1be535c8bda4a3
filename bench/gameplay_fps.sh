#!/bin/sh
# The gameplay scene on the software rasteriser: 1280x720 under a virtual X server, two
# cores, two rasteriser threads, the autopilot driving each level for 20 s.
#
#   bench/gameplay_fps.sh [--load N] [--rounds R] [--seconds S] [--app PATH]... [LEVEL...]
#                         [-- extra game flags]
#
# LEVEL is MODE:LEVEL (default 1:1 2:5 3:8). --app may be given more than once (default
# build/app/apetruck): the apps take turns level by level, round by round, so load from
# other work on the machine meets them alike. --load N starts N busy processes on the
# measured cores before the first run and stops them after the last, to see what the
# governor does on a loaded machine. Every run starts from an empty data folder. Each run
# prints the median, p95 and p99 frame time, the scene scales and extras the graphics
# governor chose (the share of frames at each scale, without shadows, without detail maps)
# the peak resident memory and the gameplay scene's load (scene switch to the end of its
# first frame); after several rounds, the median of each over the rounds.
# CORES picks the cores (default 0,1).
set -eu
cores=${CORES:-0,1}
load=0
rounds=1
seconds=20
apps=""
levels=""
while [ $# -gt 0 ]; do
  case "$1" in
    --load) load=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --app) apps="$apps $2"; shift 2 ;;
    --) shift; break ;;
    -*) echo "gameplay_fps: unknown option $1" >&2; exit 2 ;;
    *) levels="$levels $1"; shift ;;
  esac
done
[ -n "$apps" ] || apps=build/app/apetruck
[ -n "$levels" ] || levels="1:1 2:5 3:8"
for app in $apps; do
  [ -x "$app" ] || { echo "gameplay_fps: $app is not an executable" >&2; exit 2; }
done
work=$(mktemp -d)
busy=""
stop_load() {
  for pid in $busy; do kill "$pid" 2>/dev/null || true; done
  busy=""
}
trap 'stop_load; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
i=0
while [ "$i" -lt "$load" ]; do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  busy="$busy $!"
  i=$((i + 1))
done
echo "gameplay_fps: cores $cores, $load busy processes, $rounds round(s) of $seconds s; $(uptime | sed 's/.*load/load/')"
frames=$((seconds * 60))
n=0
round=1
while [ "$round" -le "$rounds" ]; do
  for level in $levels; do
    for app in $apps; do
      n=$((n + 1))
      out="$work/run$n.log"
      mkdir "$work/data$n"
      LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cores" \
        /usr/bin/time -f 'peak_kb=%M' "$app" --level "$level" --autopilot --frames "$frames" \
        --size 1280x720 --frame-stats --data-dir "$work/data$n" "$@" >"$out" 2>&1 || true
      stats=$(grep 'frame stats' "$out" | tail -n 1)
      if [ -z "$stats" ]; then
        cat "$out"
        echo "gameplay_fps: the run of $level with $app did not finish" >&2
        exit 1
      fi
      peak=$(sed -n 's/.*peak_kb=\([0-9]*\).*/\1/p' "$out" | tail -n 1)
      echo "$stats" | awk -v level="$level" -v app="$app" -v peak="$peak" -v round="$round" '{
        median = "-"; p95 = "-"; p99 = "-"; load = "-"
        for (i = 1; i <= NF; ++i) {
          if ($i == "GamePlay") load = $(i + 1)
          if ($i == "median") median = $(i + 1)
          if ($i == "p95") p95 = $(i + 1)
          if ($i == "p99") p99 = $(i + 1)
        }
        graphics = "graphics -"
        if (index($0, "graphics ") > 0) graphics = substr($0, index($0, "graphics "))
        sub(/,$/, "", median); sub(/,$/, "", p95); sub(/,$/, "", p99)
        printf "%s %s round %d: median %s ms, p95 %s ms, p99 %s ms; peak %.0f MB; load %s ms; %s\n",
          level, app, round, median, p95, p99, peak / 1024, load, graphics
        printf "%s\t%s\t%s\t%s\t%s\t%.1f\n", level, app, median, p95, p99, peak / 1024 \
          >> "'"$work/table"'"
      }'
    done
  done
  round=$((round + 1))
done
stop_load
if [ "$rounds" -gt 1 ]; then
  echo "median over $rounds rounds:"
  sort -t "$(printf '\t')" -k1,1 -k2,2 -s "$work/table" | awk -F '\t' '
    function med(list, count,   i, j, t, v) {
      split(list, v, " ")
      if (v[1] == "-") return "-"
      for (i = 1; i <= count; ++i)
        for (j = i + 1; j <= count; ++j)
          if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      if (count % 2 == 1) return v[(count + 1) / 2]
      return sprintf("%.3f", (v[count / 2] + v[count / 2 + 1]) / 2)
    }
    function flush() {
      if (key == "") return
      printf "%s: median %s ms, p95 %s ms, p99 %s ms, peak %s MB\n", key, med(m, c),
        med(p5, c), med(p9, c), med(pk, c)
    }
    { k = $1 " " $2
      if (k != key) { flush(); key = k; m = p5 = p9 = pk = ""; c = 0 }
      m = m " " $3; p5 = p5 " " $4; p9 = p9 " " $5; pk = pk " " $6; ++c }
    END { flush() }'
fi
