#!/usr/bin/env bash
# Sets everything up and starts the main program on a private local database
# with demo data. Everything lives below .run/ in the checkout:
#   .run/db           the private MariaDB server (data, socket, logs)
#   .run/workstation  the workstation folder (INI file, printer registry, logs)
#   .run/futar        the dispatch station's workstation folder (--futar)
#   .run/spool        every print job (plain-text tickets as bytes, graphic ones as PDF)
# Options:
#   --futar           start the dispatch station (Futar) instead, on the same demo
#                     database: run it beside a running main program
#   --offscreen FILE  run without a display and save a screenshot to FILE
#   --fiscal          hand-overs register on a simulated Fiscat fiscal printer
#                     (ravio-fiscal-sim, loopback only; what it receives goes
#                     to .run/fiscal-sim.log)
#   --menu            start the weekly menu program (RavioMenu) instead
#   --reset           drop the demo database and load it again
#   --stop            stop the private server and exit
set -euo pipefail
source "$(dirname "$0")/common.sh"

run_dir="$RAVIO_ROOT/.run"
db_dir="$run_dir/db"
ws_dir="$run_dir/workstation"
db_name=ravio_demo
offscreen=""
reset=0
fiscal=0
program=RavioFutar
while [ $# -gt 0 ]; do
  case "$1" in
    --futar) program=Futar; ws_dir="$run_dir/futar"; shift ;;
    --offscreen) offscreen="${2:-$run_dir/screenshot.png}"; shift 2 || shift ;;
    --reset) reset=1; shift ;;
    --fiscal) fiscal=1; shift ;;
    --menu) program=RavioMenu; shift ;;
    --stop) ravio_db_stop "$db_dir"; exit 0 ;;
    *) say "Unknown option: $1"; exit 2 ;;
  esac
done

# One copy of each program at a time: a second start says so instead of
# opening another copy (the main program and the dispatch station may run
# side by side).
pid_file="$run_dir/demo.pid"
[ "$program" = Futar ] && pid_file="$run_dir/futar.pid"
if [ -z "$offscreen" ] && [ -f "$pid_file" ]; then
  running=$(cat "$pid_file" 2>/dev/null || true)
  if [ -n "$running" ] && kill -0 "$running" 2>/dev/null \
     && tr '\0' ' ' <"/proc/$running/cmdline" 2>/dev/null | grep -q "bin/$program"; then
    say "The demo's $program is already running (process $running). Close it first, or stop its server: scripts/demo.sh --stop"
    exit 1
  fi
fi

ravio_install_packages
ravio_build -DRAVIO_BUILD_TESTS=OFF

# The server keeps running between demo runs; start it when it is not up.
if [ -f "$db_dir/mysqld.pid" ] && kill -0 "$(cat "$db_dir/mysqld.pid")" 2>/dev/null; then
  export RAVIO_DB_HOST=127.0.0.1 RAVIO_DB_USER=ravio
  RAVIO_DB_PORT=$(sed -n 's/^port=//p' "$db_dir/where.cnf")
  RAVIO_DB_PASSWORD=$(sed -n 's/^password=//p' "$db_dir/client.cnf")
  export RAVIO_DB_PORT RAVIO_DB_PASSWORD
else
  ravio_db_start "$db_dir"
fi

if [ "$reset" -eq 1 ]; then
  ravio_sql "$db_dir" -e "DROP DATABASE IF EXISTS $db_name"
fi
if [ -z "$(ravio_sql "$db_dir" -N -e "SHOW DATABASES LIKE '$db_name'")" ]; then
  say "Creating the demo database $db_name"
  "$RAVIO_BUILD/bin/ravio-setup" create-database --host 127.0.0.1 --port "$RAVIO_DB_PORT" \
    --user ravio --password-env RAVIO_DB_PASSWORD --database "$db_name" --demo
fi

mkdir -p "$ws_dir"
export RAVIO_HOME="$ws_dir"
# Two stored connections (the same database under two names), so the start
# shows the database choice, then the login (admin / pirosfa).
# The connection string (with its password) travels in the environment, never
# on a command line other users could read.
# The dispatch station, a workstation of its own at the packing counter,
# keeps one connection to the same database: it goes straight to the login.
names=("Demó étterem" "Demó étterem - második pult")
[ "$program" = Futar ] && names=("Demó étterem")
for name in "${names[@]}"; do
  RAVIO_DEMO_CONNECTION="$db_name;127.0.0.1;$RAVIO_DB_PORT;ravio;$RAVIO_DB_PASSWORD;$name" \
    "$RAVIO_BUILD/bin/ravio-setup" store-connection --workstation "$ws_dir" --connection-env RAVIO_DEMO_CONNECTION
done

# No printer hardware needed: the two demo printers (kitchen and counter)
# print into the spool folder, which lists them in its printers.txt.
export RAVIO_PRINT_SPOOL="${RAVIO_PRINT_SPOOL:-$run_dir/spool}"
mkdir -p "$RAVIO_PRINT_SPOOL"
"$RAVIO_BUILD/bin/ravio-setup" demo-printers --workstation "$ws_dir" --spool "$RAVIO_PRINT_SPOOL"

# The fiscal printer: the simulator lives as long as this demo's program
# (it watches this process, which the program takes over).
if [ "$fiscal" -eq 1 ]; then
  port_file="$run_dir/fiscal-sim.ports"
  rm -f "$port_file"
  ( "$RAVIO_BUILD/bin/ravio-fiscal-sim" --fiscat-port 0 --molsoft-port 0 --port-file "$port_file" \
      --watch-pid $$ >"$run_dir/fiscal-sim.log" 2>&1 & )
  for _ in $(seq 1 100); do [ -s "$port_file" ] && break; sleep 0.05; done
  fiscat_port=$(sed -n 's/^fiscat=//p' "$port_file" 2>/dev/null || true)
  [ -n "$fiscat_port" ] || { say "The fiscal printer simulator did not start, see $run_dir/fiscal-sim.log"; exit 1; }
  "$RAVIO_BUILD/bin/ravio-setup" demo-fiscal --workstation "$ws_dir" --kind 3 --device-port "$fiscat_port"
  say "Hand-overs register on the simulated Fiscat printer (127.0.0.1:$fiscat_port); it logs to $run_dir/fiscal-sim.log"
else
  "$RAVIO_BUILD/bin/ravio-setup" demo-fiscal --workstation "$ws_dir" --kind 0
fi

if [ -n "$offscreen" ]; then
  QT_QPA_PLATFORM=offscreen exec "$RAVIO_BUILD/bin/$program" --screenshot "$offscreen"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  say "No display found (DISPLAY is empty): run 'scripts/demo.sh --offscreen shot.png' to start the program offscreen and save a screenshot of its window."
  exit 1
fi
echo $$ >"$pid_file"   # the program takes this process over
exec "$RAVIO_BUILD/bin/$program"
