#!/usr/bin/env bash
# Builds the program and starts it from the staged program folder.
#
#   ./run.sh                 with a simulated NR210 meter (address 1, password
#                            111111) on a pseudo-terminal, set up as the port
#                            the program opens
#   ./run.sh --meter FAMILY  with a simulated meter of that family: nr210,
#                            jx6 or jx4 (address 1, password 0), or the NR530
#                            converter nr530 (address 1, password 12345678)
#   ./run.sh --port PATH     on a real line: PATH (e.g. /dev/ttyUSB0) becomes
#                            the port the program opens
#   ./run.sh --configured    with the ports of the user's own port map
#
# Ending the script (Ctrl+C, TERM, HUP) ends the program and the simulator.
set -euo pipefail
VARKELL_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$VARKELL_ROOT/tools/common.sh"

usage() {
  sed -n '4,15p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit "${1:-1}"
}

# The meter families the demo simulator offers.
demo_families=(nr210 jx6 jx4 nr530)

mode=demo
line=""
meter=nr210
case "${1:-}" in
  "") ;;
  --meter) [ $# -eq 2 ] || usage; meter="$2"
           [[ " ${demo_families[*]} " == *" $meter "* ]] || usage ;;
  --port) [ $# -eq 2 ] || usage; mode=line; line="$2" ;;
  --configured) [ $# -eq 1 ] || usage; mode=configured ;;
  -h|--help) usage 0 ;;
  *) usage ;;
esac

if [ "$mode" = line ] && [ ! -c "$line" ]; then
  echo "No serial line at $line" >&2
  exit 1
fi

varkell_install_packages
dir="$VARKELL_ROOT/build"
varkell_build "$dir"

stage="$dir/stage"
program="$stage/Varkell_Professional"
if [ ! -x "$program" ]; then
  echo "The host program is not built yet: $program" >&2
  exit 1
fi

work="$(mktemp -d)"
simulator=""
program_pid=""
cleanup() {
  for pid in "$program_pid" "$simulator"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
# A signal to the script alone ends the program with it: the program must not
# go on using a line whose simulator is gone.
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 130' INT

# Runs the program in the background, so that the traps above run at once
# rather than once the program has ended; its status is the script's.
run_program() {
  "$@" &
  program_pid=$!
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  return "$status"
}

if [ "$mode" = configured ]; then
  status=0
  run_program "$program" || status=$?
  exit "$status"
fi

# The program opens the COM number of its settings ([Port] PortNumber, 1 by
# default); a temporary port map points that number at the line.
config="$stage/config.ini"
if [ ! -f "$config" ]; then
  printf '[Settings]\r\nConnectTip=1\r\n[Port]\r\nPortNumber=1\r\n' > "$config"
fi
ini_value() {  # section key: the value from config.ini, names in any case; CR, LF or CR LF end lines
  tr '\r' '\n' < "$config" | awk -F= -v section="[$1]" -v key="$2" '
    { name = tolower($1); gsub(/[ \t]/, "", name) }
    /^[ \t]*\[/ { inside = (name == tolower(section)); next }
    inside && name == tolower(key) { value = $2; gsub(/[ \t]/, "", value); print value; exit }'
}
port="$(ini_value Port PortNumber)"
[[ "$port" =~ ^[1-9][0-9]{0,2}$ ]] && [ "$port" -le 255 ] || port=1
case "$(ini_value Settings ConnectTip)" in
  3|5) echo "Note: the settings name a modem line; choose a direct line in \"Способ связи\"." >&2 ;;
esac

if [ "$mode" = demo ]; then
  "$dir/sim/demo/varkell_demo_meter" "$meter" > "$work/line" &
  simulator=$!
  for _ in $(seq 100); do
    [ -s "$work/line" ] && break
    kill -0 "$simulator" 2>/dev/null || { echo "The simulated meter did not start" >&2; exit 1; }
    sleep 0.1
  done
  line="$(head -n 1 "$work/line")"
  [ -c "$line" ] || { echo "The simulated meter gave no line" >&2; exit 1; }
fi

mkdir -m 700 "$work/ports"
ln -s "$line" "$work/ports/COM$port"
echo "COM$port is $line" >&2
status=0
VARKELL_PORT_MAP="$work/ports" run_program "$program" || status=$?
exit "$status"
