#!/usr/bin/env bash
# Plays a new user on a fresh Debian machine, as the README promises it works:
#   1. a minimal Debian root (mmdebstrap --variant=minbase) from the archive this machine uses;
#   2. a clean clone of this repository's committed state copied into it;
#   3. there: scripts/setup as a user without root or sudo must name the apt-get line to run
#      and fail; then, as root, exactly the README's two commands,
#      `./play --headless --level 1:1 --autopilot` (which must install the game's packages
#      only, and whose --help must print only the help on stdout) and `./test`; then the
#      Debian package is built (scripts/package);
#   4. the package is installed into a second fresh root, and the installed game, run from /
#      with no source tree, prints its version, passes --check-data and wins level 1:1.
# Needs root (it makes roots and enters them with chroot). Every mount is made inside a
# private mount namespace of its own step, so none outlives the step, whatever ends it.
#   scripts/fresh_machine.sh [WORK_DIR]     (default: build-fresh/ in the repository)
# FRESH_MACHINE_KEEP=1 keeps the roots and logs afterwards.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$repo/build-fresh}
started=$(date +%s)

say() { printf 'fresh-machine: [%4ds] %s\n' "$(($(date +%s) - started))" "$*"; }
fail() {
  say "FAILED: $*"
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine: needs root (it builds Debian roots and enters them with chroot)" >&2
  exit 2
fi
if ! git -C "$repo" rev-parse --verify -q HEAD >/dev/null; then
  echo "fresh-machine: $repo is not a git checkout with a commit" >&2
  exit 2
fi

# Nothing is ever mounted below $work outside a step's own namespace; refuse to delete a tree
# that has a mount in it all the same.
remove_work() {
  [ -d "$work" ] || return 0
  if findmnt -rn -o TARGET | grep -q "^$work/"; then
    echo "fresh-machine: something is mounted below $work; not removing it" >&2
    return 1
  fi
  rm -rf "$work"
}
cleanup() {
  local code=$?
  # A step still running is stopped, and with it its PID namespace.
  if [ -n "${step_pid:-}" ]; then
    kill "$step_pid" 2>/dev/null || true
    wait "$step_pid" 2>/dev/null || true
  fi
  if [ "${FRESH_MACHINE_KEEP:-}" = 1 ]; then
    say "kept $work"
  else
    remove_work || true
  fi
  exit "$code"
}
remove_work
mkdir -p "$work/logs"
trap cleanup EXIT
trap 'say "stopped by a signal"; exit 130' INT TERM

# The host's tools: mmdebstrap makes the roots; unshare and findmnt come with util-linux.
if ! command -v mmdebstrap >/dev/null; then
  say "installing mmdebstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap \
    >/dev/null 2>&1 || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null; }
fi

# The Debian archive this machine installs from: its entries for the release, its updates and
# its security fixes, read from apt's own lists (one-line and deb822 forms).
. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
mirrors=()
while IFS= read -r line; do
  [ -n "$line" ] && mirrors+=("$line")
done < <(
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && grep -E '^[[:space:]]*deb[[:space:]]' "$f" |
        sed -E 's/\[[^]]*\]//' | awk '{ comps=""; for (i = 4; i <= NF; i++) comps = comps " " $i;
          print "deb " $2 " " $3 comps }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && (signed == "" || signed ~ /debian-archive-keyring/)) {
            n = split(uris, u, " "); m = split(suites, s, " ")
            for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print "deb " u[i] " " s[j] " " comps
          }
          types = uris = suites = comps = signed = ""
        }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        { key = tolower($1); sub(/^[^:]*:[[:space:]]*/, "") }
        key == "types:" { types = $0 } key == "uris:" { uris = $0 }
        key == "suites:" { suites = $0 } key == "components:" { comps = $0 }
        key == "signed-by:" { signed = $0 }
        END { flush() }' "$f"
    done
  } | awk -v c="$codename" '$3 == c || $3 == c "-updates" || $3 == c "-security"' | sort -u
)
[ ${#mirrors[@]} -gt 0 ] || fail "no Debian archive for $codename in this machine's apt sources"
say "Debian $codename from: ${mirrors[*]}"

# Runs a command inside a root, with /dev, /proc and /sys mounted in a mount namespace that
# ends with the command, in a PID namespace of its own, so that when the command or this script
# is stopped every process it started goes too. The environment is a login's, not this script's.
in_root() {
  local root=$1 user=$2
  shift 2
  unshare --mount --propagation private --pid --fork --kill-child -- /bin/sh -c '
    root=$1; user=$2; shift 2
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" &&
    mount -t proc proc "$root/proc" &&
    mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" || exit 99
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # The certificates this machine trusts go along, as its name server does: a network that
    # inspects HTTPS signs with its own authority, which a new root knows nothing of.
    extra_ca=
    if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
      mkdir -p "$root/etc/ssl" && cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/host-ca.crt"
      extra_ca=/etc/ssl/host-ca.crt
    fi
    home=/root
    [ "$user" = root ] || home=/home/player
    exec chroot --userspec="$user" "$root" /usr/bin/env -i HOME="$home" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
      TERM=dumb ${extra_ca:+NODE_EXTRA_CA_CERTS=$extra_ca} /bin/sh -c "$@"' sh "$root" "$user" "$@"
}

# step NAME LOG ROOT USER COMMAND: one checked step, its output in logs/LOG.
step() {
  local name=$1 log=$work/logs/$2 root=$3 user=$4 cmd=$5 t0
  t0=$(date +%s)
  say "$name"
  # In the background and waited for, so that a signal to this script is acted on at once.
  in_root "$root" "$user" "$cmd" >"$log" 2>&1 &
  step_pid=$!
  if ! wait "$step_pid"; then
    step_pid=
    echo "----- last lines of $log -----"
    tail -n 80 "$log"
    fail "$name"
  fi
  step_pid=
  say "  done in $(($(date +%s) - t0)) s"
}
step_pid=

say "making a minimal Debian root"
mmdebstrap --quiet --variant=minbase "$codename" "$work/base" "${mirrors[@]}" \
  >"$work/logs/mmdebstrap.log" 2>&1 || { tail -n 40 "$work/logs/mmdebstrap.log"; fail "mmdebstrap"; }
cp -a "$work/base" "$work/source-root"
src=$work/source-root

# A clean clone: the committed state only, as a new user would get it.
mkdir -p "$src/home/player"
git clone --quiet --no-hardlinks "$repo" "$src/home/player/apetruck"
rm -rf "$src/home/player/apetruck/.git"
chown -R 1000:1000 "$src/home/player"

step "scripts/setup without root or sudo names the line to run" setup-user.log "$src" 1000:1000 \
  'cd /home/player/apetruck && if ./scripts/setup game; then echo "setup passed as a user"; exit 1; fi'
grep -q "apt-get install -y --no-install-recommends .*make" "$work/logs/setup-user.log" ||
  fail "scripts/setup as a user did not print the apt-get line (logs/setup-user.log)"

# The README's two commands, as root (the user's own machine), with nothing else installed.
# ./play comes first, so that what it installed is the game's set alone.
chown -R 0:0 "$src/home/player/apetruck"
step "./play --headless --level 1:1 --autopilot" play.log "$src" root \
  'cd /home/player/apetruck && ./play --headless --level 1:1 --autopilot'
grep "autopilot: level 1:1 won" "$work/logs/play.log" || fail "level 1:1 was not won"
step "./play installed the game's set only" play-set.log "$src" root \
  '! dpkg-query -W -f="\${Status}" libgtest-dev clang 2>/dev/null | grep -q "ok installed"'
step "./play --help prints only the help on stdout" help.log "$src" root \
  'cd /home/player/apetruck && ./play --help 2>/dev/null | head -n 1 | grep -q "^apetruck: "'
step "./test" test.log "$src" root 'cd /home/player/apetruck && ./test'
grep "tests passed" "$work/logs/test.log"
grep -q "WebBrowser.Level1_1WonAndKept .* Passed" "$work/logs/test.log" ||
  fail "./test did not run the web build's browser test (logs/test.log)"
step "scripts/package" package.log "$src" root 'cd /home/player/apetruck && scripts/package'
deb=$(ls "$src"/home/player/apetruck/build-release/apetruck_*.deb)

# The installed game alone: a second fresh root gets the package and nothing of the source.
mv "$work/base" "$work/install-root"
inst=$work/install-root
cp "$deb" "$inst/tmp/"
step "apt-get install the package" install.log "$inst" root \
  'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/apetruck_*.deb'
step "the installed game: --version, --check-data and level 1:1 from /" installed.log "$inst" root \
  'cd / && ! ls /home/player/apetruck 2>/dev/null && apetruck --version &&
   apetruck --check-data && apetruck --headless --level 1:1 --autopilot'
grep -E "^apetruck [0-9]|autopilot: level 1:1 won" "$work/logs/installed.log" &&
  grep -q "autopilot: level 1:1 won" "$work/logs/installed.log" ||
  fail "the installed game did not win level 1:1"
for f in /usr/share/applications/apetruck.desktop /usr/share/metainfo/apetruck.metainfo.xml \
  /usr/share/icons/hicolor/256x256/apps/apetruck.png /usr/share/apetruck/fonts/DejaVuSans.ttf; do
  [ -f "$inst$f" ] || fail "the package did not install $f"
done
if in_root "$inst" root 'dpkg-query -W -f="\${Package}\n" | grep -- "-dev$"' >"$work/logs/dev.log"; then
  fail "installing the package pulled in -dev packages: $(tr '\n' ' ' <"$work/logs/dev.log")"
fi

say "passed: both README commands on a fresh $codename root, and the installed package"
