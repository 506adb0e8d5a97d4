#!/usr/bin/env bash
# The end-to-end journeys (tests/e2e/journeys.py) against a built program, on
# a private X server (Xvfb), session bus and accessibility bus, all of which
# end with the run. Pictures of failed steps and the program's log go to
# OUTDIR.
#   tests/e2e/run.sh BUILD_DIR [OUTDIR] [JOURNEY...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: tests/e2e/run.sh BUILD_DIR [OUTDIR] [JOURNEY...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1/bin")
out=$(realpath -m "${2:-$1/e2e}")
shift $(( $# >= 2 ? 2 : 1 ))
rm -rf "$out" && mkdir -p "$out"

work=$(mktemp -d)
pids=()
# The process that owns a name on a bus: the launcher and the registry are
# started by the buses, and end with this run too.
bus_pid() {
  dbus-send "$1" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$2" 2>/dev/null | awk '{print $2}'
}
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do [ -n "${pids[i]}" ] && kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    [ -n "$pid" ] || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT INT TERM

# Everything the program and the buses write stays in the run's folder.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS

# An X server on a free display; it writes the display number when ready.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth /dev/null >"$out/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "e2e: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$XDG_RUNTIME_DIR/bus")
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
pids+=("$(sed -n 2p <<<"$bus")")

# The accessibility bus: its launcher is started by the session bus on the
# first call, so there is exactly one (a launcher of our own raced the
# activated one, and the program and the journeys could end up on two buses).
a11y=""
for _ in $(seq 100); do
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | tr -d ' ') || true
  [ -n "$a11y" ] && break
  sleep 0.1
done
[ -n "$a11y" ] || { echo "e2e: no accessibility bus" >&2; exit 1; }
pids+=("$(bus_pid --session org.a11y.Bus)")
# The registry is started on the first call too; a program that registers
# while it is still starting is never listed.
for _ in $(seq 100); do
  dbus-send --bus="$a11y" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
    org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
  sleep 0.1
done
pids+=("$(bus_pid --bus="$a11y" org.a11y.atspi.Registry)")
# The bus's address on the X root window, as a launcher with X support
# leaves it: Qt reads it while it starts and connects before its first use of
# the bus. Found only through the session bus, the address arrives after Qt's
# first try to register, and a program that loses that race is never listed.
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$a11y"

status=0
E2E_OUT="$out" E2E_WORK="$work" ZELKOR_BIN="$bin" /usr/bin/python3 -B "$here/journeys.py" "$@" || status=$?
# CI shows only what is printed: the end of the program's own log with it.
if [ "$status" -ne 0 ] && [ -s "$out/program.log" ]; then
  echo "e2e: the end of the program's log ($out/program.log):"
  tail -n 40 "$out/program.log"
fi
exit "$status"
