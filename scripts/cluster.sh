#!/usr/bin/env bash
# A local three-node MariaDB Galera cluster on the loopback interface, for
# trying and testing fail-over; each node's data, socket and logs live in a
# folder of its own under DIR (default: .run/cluster of the checkout).
#
#   scripts/cluster.sh start [DIR]    start (creating when needed) the nodes
#   scripts/cluster.sh stop [DIR]     stop them
#   scripts/cluster.sh status [DIR]   each node's state
#   scripts/cluster.sh kill N [DIR]   kill node N (1-3) at once, as a power cut
#
# After start, DIR/cluster.env holds RAVIO_CLUSTER_HOSTS (the host list a
# stored connection names: 127.0.0.1:P1,127.0.0.1:P2,127.0.0.1:P3), the node
# folders and the account "ravio" with its password (DIR/client.cnf).
set -euo pipefail
source "$(dirname "$0")/common.sh"

RAVIO_GALERA_PROVIDER="${RAVIO_GALERA_PROVIDER:-/usr/lib/galera/libgalera_smm.so}"
# Each wait is bounded; a caller wanting less wraps the command in timeout.
RAVIO_CLUSTER_WAIT="${RAVIO_CLUSTER_WAIT:-90}"

cmd="${1:-}"
shift || true
node_arg=""
if [ "$cmd" = kill ]; then node_arg="${1:-}"; shift || true; fi
dir="${1:-${RAVIO_CLUSTER_DIR:-$RAVIO_ROOT/.run/cluster}}"

# A free loopback port below the system's range of outgoing ports, so that
# no connection the nodes open between them takes it before its node starts.
cluster_free_port() {
  local low; low=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
  [ "$low" -gt 12000 ] 2>/dev/null || low=32768
  local port
  for _ in $(seq 1 200); do
    port=$(( 10000 + RANDOM % (low - 10000) ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"; return 0
    fi
  done
  return 1
}

node_sql() {   # node_sql N [args...]: the mariadb client on node N as ravio
  local n="$1"; shift
  mariadb --defaults-extra-file="$dir/client.cnf" --socket="$(cat "$dir/node$n/socket")" "$@"
}

node_root_sql() {
  local n="$1"; shift
  mariadb --no-defaults --socket="$(cat "$dir/node$n/socket")" -u root "$@"
}

node_state() {   # prints wsrep_local_state_comment and wsrep_ready of node N
  local n="$1"
  node_sql "$n" -N -B -e "SELECT MAX(IF(variable_name='wsrep_local_state_comment', variable_value, NULL)),
      MAX(IF(variable_name='wsrep_ready', variable_value, NULL)),
      MAX(IF(variable_name='wsrep_cluster_size', variable_value, NULL))
    FROM information_schema.global_status" 2>/dev/null
}

wait_ready() {   # wait_ready N: until node N is Synced and ready, bounded
  local n="$1" i
  for i in $(seq 1 $((RAVIO_CLUSTER_WAIT * 5))); do
    if [ -f "$dir/client.cnf" ]; then
      case "$(node_state "$n")" in Synced*ON*) return 0 ;; esac
    else
      mariadb-admin --no-defaults --socket="$(cat "$dir/node$n/socket")" -u root ping >/dev/null 2>&1 && return 0
    fi
    if ! node_running "$n"; then
      say "Node $n stopped while starting, see $dir/node$n/error.log"; return 1
    fi
    sleep 0.2
  done
  say "Node $n did not become ready in ${RAVIO_CLUSTER_WAIT}s, see $dir/node$n/error.log"
  return 1
}

write_config() {   # write_config N PORT GCOMM IST SST CLUSTER_ADDRESS
  local n="$1" port="$2" gcomm="$3" ist="$4" sst="$5" address="$6" nd="$dir/node$1"
  local sock="$nd/mysqld.sock"
  [ ${#sock} -gt 100 ] && sock="$(mktemp -d /tmp/ravio-node-XXXXXX)/mysqld.sock"
  echo "$sock" >"$nd/socket"
  echo "$port" >"$nd/port"
  cat >"$nd/server.cnf" <<CNF
[mariadbd]
datadir=$nd/data
socket=$sock
port=$port
bind-address=127.0.0.1
pid-file=$nd/mysqld.pid
log-error=$nd/error.log
character-set-server=latin2
collation-server=latin2_hungarian_ci
default_storage_engine=InnoDB
innodb_buffer_pool_size=96M
innodb_log_file_size=32M
innodb_flush_log_at_trx_commit=${RAVIO_DB_FLUSH:-1}
innodb_doublewrite=${RAVIO_DB_DOUBLEWRITE:-1}
max_connections=200
log_bin_trust_function_creators=1
binlog_format=ROW
innodb_autoinc_lock_mode=2
wsrep_on=ON
wsrep_provider=$RAVIO_GALERA_PROVIDER
wsrep_cluster_name=ravio
wsrep_cluster_address=gcomm://$address
wsrep_node_name=node$n
wsrep_node_address=127.0.0.1
wsrep_node_incoming_address=127.0.0.1:$port
wsrep_provider_options="gmcast.listen_addr=tcp://127.0.0.1:$gcomm;ist.recv_addr=127.0.0.1:$ist;gcache.size=32M;evs.keepalive_period=PT1S;evs.inactive_check_period=PT1S;evs.suspect_timeout=PT3S;evs.inactive_timeout=PT6S;evs.install_timeout=PT6S"
wsrep_sst_method=rsync
wsrep_sst_receive_address=127.0.0.1:$sst
wsrep_slave_threads=2
CNF
}

# As root the nodes run as the unprivileged "nobody": the state transfer's
# rsync daemon would otherwise drop to that user and could not write.
node_user_opt() {
  if [ "$(id -u)" -eq 0 ]; then echo "--user=${RAVIO_CLUSTER_OS_USER:-nobody}"; fi
}

start_node() {   # start_node N [--wsrep-new-cluster]
  local n="$1"; shift
  local user_opt=()
  if [ "$(id -u)" -eq 0 ]; then
    user_opt=("$(node_user_opt)")
    chown -R "${RAVIO_CLUSTER_OS_USER:-nobody}:" "$dir/node$n"
    local s; s=$(dirname "$(cat "$dir/node$n/socket")")
    case "$s" in /tmp/ravio-node-*) chown "${RAVIO_CLUSTER_OS_USER:-nobody}:" "$s" ;; esac
  fi
  # a subshell that ends at once: the node belongs to no later program
  rm -f "$dir/node$n/mysqld.pid"
  ( mariadbd --defaults-file="$dir/node$n/server.cnf" "${user_opt[@]}" "$@" >/dev/null 2>&1 &
    echo $! >"$dir/node$n/launch.pid" )
}

node_pid() {
  local pid; pid=$(cat "$dir/node$1/launch.pid" 2>/dev/null || true)
  [ -n "$pid" ] && [ "$pid" -gt 1 ] 2>/dev/null && echo "$pid"
}

node_running() {
  local pid; pid=$(node_pid "$1") || return 1
  kill -0 "$pid" 2>/dev/null
}

stop_node() {
  local n="$1" pid
  pid=$(node_pid "$n") || return 0
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}

cluster_start() {
  [ -x "$(command -v mariadbd)" ] || { say "mariadbd is not installed"; return 1; }
  [ -f "$RAVIO_GALERA_PROVIDER" ] || { say "No Galera provider at $RAVIO_GALERA_PROVIDER (package galera-4)"; return 1; }
  command -v rsync >/dev/null || { say "rsync is needed for the nodes' state transfer"; return 1; }
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  chmod 755 "$dir"   # the nodes' own user must reach its folder
  local n fresh=0
  if node_running 1 || node_running 2 || node_running 3; then
    say "The cluster in $dir is running already"; return 0
  fi
  if [ ! -d "$dir/node1/data/mysql" ]; then
    fresh=1
    rm -rf "$dir/node1" "$dir/node2" "$dir/node3" "$dir/client.cnf"
    mkdir -p "$dir/node1" "$dir/node2" "$dir/node3"
    [ "$(id -u)" -eq 0 ] && chown -R "${RAVIO_CLUSTER_OS_USER:-nobody}:" "$dir/node1"
    local user_opt=()
    [ "$(id -u)" -eq 0 ] && user_opt=("$(node_user_opt)")
    mariadb-install-db --no-defaults --datadir="$dir/node1/data" "${user_opt[@]}" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
      || { say "mariadb-install-db failed, see $dir/install.log"; return 1; }
  fi
  local ports=() p
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do
    while :; do
      p=$(cluster_free_port) || { say "No free port"; return 1; }
      case " ${ports[*]} " in *" $p "*) ;; *) break ;; esac
    done
    ports+=("$p")
  done
  local address="127.0.0.1:${ports[1]},127.0.0.1:${ports[5]},127.0.0.1:${ports[9]}"
  for n in 1 2 3; do
    local b=$(( (n - 1) * 4 ))
    write_config "$n" "${ports[$b]}" "${ports[$((b + 1))]}" "${ports[$((b + 2))]}" "${ports[$((b + 3))]}" "$address"
  done
  if [ "$fresh" -eq 1 ]; then
    # The first node alone gets the account; then the others start from a
    # copy of its stopped state, so they join without a state transfer.
    start_node 1 --wsrep-new-cluster
    wait_ready 1 || return 1
    local pw; pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
    node_root_sql 1 <<SQL || return 1
CREATE USER IF NOT EXISTS 'ravio'@'localhost' IDENTIFIED BY '$pw';
CREATE USER IF NOT EXISTS 'ravio'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'ravio'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'ravio'@'127.0.0.1' WITH GRANT OPTION;
ALTER USER 'root'@'localhost' ACCOUNT LOCK;
SQL
    ( umask 077; printf '[client]\nuser=ravio\npassword=%s\n' "$pw" >"$dir/client.cnf" )
    stop_node 1
    for n in 2 3; do
      rm -rf "$dir/node$n/data"
      cp -a "$dir/node1/data" "$dir/node$n/data"
      rm -f "$dir/node$n/data/gvwstate.dat"
      sed -i 's/^safe_to_bootstrap: *1/safe_to_bootstrap: 0/' "$dir/node$n/data/grastate.dat"
    done
  fi
  # The first node starts a new cluster; on a restart, the node that was
  # stopped last is the one allowed to (safe_to_bootstrap).
  local boot=1
  for n in 1 2 3; do
    grep -q '^safe_to_bootstrap: *1' "$dir/node$n/data/grastate.dat" 2>/dev/null && boot=$n
  done
  if [ "$fresh" -eq 0 ] && ! grep -q '^safe_to_bootstrap: *1' "$dir/node$boot/data/grastate.dat" 2>/dev/null \
     && [ -f "$dir/node$boot/data/grastate.dat" ]; then
    sed -i 's/^safe_to_bootstrap: *0/safe_to_bootstrap: 1/' "$dir/node$boot/data/grastate.dat"
  fi
  start_node "$boot" --wsrep-new-cluster
  wait_ready "$boot" || return 1
  for n in 1 2 3; do
    [ "$n" -eq "$boot" ] || start_node "$n"
  done
  for n in 1 2 3; do
    [ "$n" -eq "$boot" ] || wait_ready "$n" || return 1
  done
  local pw; pw=$(sed -n 's/^password=//p' "$dir/client.cnf")
  ( umask 077
    {
      echo "RAVIO_CLUSTER_DIR=$dir"
      echo "RAVIO_CLUSTER_HOSTS=127.0.0.1:$(cat "$dir/node1/port"),127.0.0.1:$(cat "$dir/node2/port"),127.0.0.1:$(cat "$dir/node3/port")"
      echo "RAVIO_CLUSTER_USER=ravio"
      echo "RAVIO_CLUSTER_PASSWORD=$pw"
    } >"$dir/cluster.env" )
  say "Cluster running: $(sed -n 's/^RAVIO_CLUSTER_HOSTS=//p' "$dir/cluster.env") (account ravio, password in $dir/client.cnf)"
}

cluster_stop() {
  [ -d "$dir" ] || return 0
  local n
  # the last one stopped may start the cluster again
  for n in 3 2 1; do stop_node "$n"; done
  rm -f "$dir/cluster.env"
}

cluster_status() {
  local n
  for n in 1 2 3; do
    if node_running "$n"; then
      printf 'node%s 127.0.0.1:%s %s\n' "$n" "$(cat "$dir/node$n/port")" "$(node_state "$n" | tr '\t' ' ')"
    else
      printf 'node%s stopped\n' "$n"
    fi
  done
}

case "$cmd" in
  start) cluster_start ;;
  stop) cluster_stop ;;
  status) cluster_status ;;
  kill)
    case "$node_arg" in 1|2|3) ;; *) say "usage: $0 kill 1|2|3 [DIR]"; exit 2 ;; esac
    pid=$(node_pid "$node_arg") && kill -9 "$pid" 2>/dev/null || true ;;
  *) say "usage: $0 start|stop|status|kill N [DIR]"; exit 2 ;;
esac
