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
cluster_dir=""
cleanup() {
  ravio_db_stop "$db_dir"; rm -rf "$db_dir"
  if [ -n "$cluster_dir" ]; then bash "$RAVIO_ROOT/scripts/cluster.sh" stop "$cluster_dir" || true; rm -rf "$cluster_dir"; fi
}
trap cleanup EXIT INT TERM
ravio_db_start "$db_dir"
export RAVIO_TEST_DB_CLIENT_CNF="$db_dir/client.cnf"

# The suite over a local Galera cluster (label cluster) runs after the others
# when a whole run or the label was asked for, and only when the three nodes
# come up within RAVIO_CLUSTER_START_LIMIT seconds: a slow machine skips it
# with a line saying so instead of running out of time. RAVIO_CLUSTER=0
# leaves it out.
want_cluster=0
if [ "${RAVIO_CLUSTER:-1}" != 0 ]; then
  if [ $# -eq 0 ]; then want_cluster=1; else case " $* " in *cluster*) want_cluster=1 ;; esac; fi
fi
start_cluster() {
  cluster_dir="$(mktemp -d /tmp/ravio-test-cluster-XXXXXX)"
  local rc=0
  RAVIO_DB_FLUSH=0 RAVIO_CLUSTER_WAIT="${RAVIO_CLUSTER_START_LIMIT:-120}" \
    timeout "${RAVIO_CLUSTER_START_LIMIT:-120}" bash "$RAVIO_ROOT/scripts/cluster.sh" start "$cluster_dir" || rc=$?
  if [ "$rc" -eq 0 ]; then
    set -a; source "$cluster_dir/cluster.env"; set +a
    return 0
  fi
  bash "$RAVIO_ROOT/scripts/cluster.sh" stop "$cluster_dir" || true
  if [ "$rc" -eq 124 ]; then
    say "The cluster did not start within ${RAVIO_CLUSTER_START_LIMIT:-120} s: the cluster tests are skipped."
    return 1
  fi
  say "The cluster failed to start (see the nodes' error.log in $cluster_dir):"
  tail -n 20 "$cluster_dir"/node*/error.log >&2 || true
  exit 1
}

cd "$RAVIO_BUILD"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ $# -eq 0 ]; then
  ctest --output-on-failure --timeout 300 -j "$jobs" -LE '^cluster$'
  if [ "$want_cluster" -eq 1 ] && start_cluster; then
    ctest --output-on-failure --timeout 300 -L '^cluster$'
  fi
else
  if [ "$want_cluster" -eq 1 ]; then start_cluster || true; fi
  ctest --output-on-failure --timeout 300 -j "$jobs" "$@"
fi
