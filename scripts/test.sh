#!/usr/bin/env bash
# Sets everything up and runs all tests against a private MariaDB server,
# which is stopped afterwards whatever happened. Extra arguments go to ctest
# (for example: scripts/test.sh -L orders, or -R tst_board$).
set -euo pipefail
source "$(dirname "$0")/common.sh"

ravio_install_packages
ravio_build -DRAVIO_BUILD_TESTS=ON

# A throw-away server tuned for speed: tests never need durability.
export RAVIO_DB_FLUSH=0 RAVIO_DB_DOUBLEWRITE=0 RAVIO_DB_FILE_PER_TABLE=0
db_dir="$(mktemp -d /tmp/ravio-test-db-XXXXXX)"
cleanup() { ravio_db_stop "$db_dir"; rm -rf "$db_dir"; }
trap cleanup EXIT INT TERM
ravio_db_start "$db_dir"
export RAVIO_TEST_DB_CLIENT_CNF="$db_dir/client.cnf"

cd "$RAVIO_BUILD"
ctest --output-on-failure --timeout 300 -j "$(nproc 2>/dev/null || echo 2)" "$@"
