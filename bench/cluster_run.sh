#!/usr/bin/env bash
# Order close and hand-over on one private server and on a local three-node
# Galera cluster (scripts/cluster.sh), both with durable settings; both are
# stopped afterwards. Usage: bench/cluster_run.sh [runs, default 101]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
ravio_install_packages
ravio_build -DRAVIO_BUILD_TESTS=OFF
db_dir="$(mktemp -d /tmp/ravio-bench-db-XXXXXX)"
cluster_dir="$(mktemp -d /tmp/ravio-bench-cluster-XXXXXX)"
cleanup() {
  ravio_db_stop "$db_dir"; rm -rf "$db_dir"
  bash "$RAVIO_ROOT/scripts/cluster.sh" stop "$cluster_dir" || true; rm -rf "$cluster_dir"
}
trap cleanup EXIT INT TERM
ravio_db_start "$db_dir"
"$RAVIO_BUILD/bin/cluster_bench" "$@"
bash "$RAVIO_ROOT/scripts/cluster.sh" start "$cluster_dir"
set -a; source "$cluster_dir/cluster.env"; set +a
RAVIO_BENCH_HOSTS="$RAVIO_CLUSTER_HOSTS" RAVIO_BENCH_USER="$RAVIO_CLUSTER_USER" \
  RAVIO_BENCH_PASSWORD="$RAVIO_CLUSTER_PASSWORD" "$RAVIO_BUILD/bin/cluster_bench" "$@"
