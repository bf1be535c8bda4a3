#!/bin/sh
# Every level with every vehicle, each started on its own and driven by the autopilot
# headless (the campaign plays each level once, with the vehicle the menu selects). One line
# a run, in level order; exits non-zero when a run is lost, unfinished or won with less than
# 20% of its countdown left.
#
#   scripts/every_vehicle.sh [path/to/apetruck]
#
# Runs as many at once as there are cores (JOBS=N for another number). A run is about
# 10-40 s of one core.
set -eu
app=${1:-build/app/apetruck}
jobs=${JOBS:-$(nproc)}
vehicles=$("$app" --headless --vehicle 99 2>&1 | sed -n 's/.*there are \([0-9]*\) vehicles.*/\1/p')
if [ -z "$vehicles" ]; then
  echo "every_vehicle: $app did not say how many vehicles it has" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mode in 1 2 3; do
  for level in 1 2 3 4 5 6 7 8 9 10; do
    v=0
    while [ "$v" -lt "$vehicles" ]; do
      echo "$mode:$level $v"
      v=$((v + 1))
    done
  done
done | xargs -P "$jobs" -L 1 sh -c '
  dir=$(mktemp -d -p "$1") && out=$("$0" --headless --level "$2" --vehicle "$3" --autopilot \
    --data-dir "$dir" 2>&1); status=$?
  line=$(echo "$out" | grep "^autopilot:" || echo "autopilot: level $2 did not report")
  [ "$status" -eq 0 ] || line="$line (FAILED)"
  echo "$2 vehicle $3: ${line#autopilot: }" >"$1/$(echo "$2" | tr : _)_$3.txt"
' "$app" "$work"
sort -t: -k1,1n -k2,2n "$work"/*.txt | tee "$work/all"
failed=$(grep -c "(FAILED)" "$work/all" || true)
echo "every_vehicle: $(wc -l <"$work/all") runs, $failed failed"
[ "$failed" -eq 0 ]
