#!/usr/bin/env bash
# Builds and runs the board benchmark on a private MariaDB server of its own
# (durable settings, like a restaurant's server), stopped afterwards.
# Usage: bench/run.sh [days of history, default 1825]
#        bench/run.sh backup [rows, default 1000000]   the script backup beside the dump tool
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
ravio_install_packages
ravio_build -DRAVIO_BUILD_TESTS=OFF
db_dir="$(mktemp -d /tmp/ravio-bench-db-XXXXXX)"
cleanup() { ravio_db_stop "$db_dir"; rm -rf "$db_dir"; }
trap cleanup EXIT INT TERM
ravio_db_start "$db_dir"
if [ "${1:-}" = backup ]; then
  shift
  "$RAVIO_BUILD/bin/backup_bench" "$@"
else
  "$RAVIO_BUILD/bin/board_bench" "$@"
fi
