# Shared by the set-up, demo and test scripts: sourced, not run.
# Installs the missing Debian packages, builds, and runs a private MariaDB server.

RAVIO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RAVIO_BUILD="${RAVIO_BUILD:-$RAVIO_ROOT/build}"

RAVIO_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql qt6-5compat-dev
  qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  mariadb-server mariadb-client
  libcups2-dev libcurl4-openssl-dev libzip-dev libxlsxwriter-dev
  fonts-dejavu-core fonts-liberation2 qt6-qpa-plugins xvfb xauth poppler-utils
)

say() { printf '%s\n' "$*" >&2; }

ravio_install_packages() {
  local missing=()
  for p in "${RAVIO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

ravio_build() {
  local jobs; jobs=$(nproc 2>/dev/null || echo 2)
  # ccache hits across checkouts in different folders (CI builds a fresh clone)
  export CCACHE_BASEDIR="$RAVIO_ROOT" CCACHE_NOHASHDIR=true
  # Ninja compiles the files of several libraries at once (make waits for
  # each library before starting the next); a folder configured earlier
  # keeps its generator.
  local generator=()
  if [ ! -f "$RAVIO_BUILD/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S "$RAVIO_ROOT" -B "$RAVIO_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  # RAVIO_BUILD_TARGETS (blank-separated) builds only those targets: quicker
  # while working on one part.
  if [ -n "${RAVIO_BUILD_TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$RAVIO_BUILD" -j "$jobs" --target $RAVIO_BUILD_TARGETS
  else
    cmake --build "$RAVIO_BUILD" -j "$jobs"
  fi
}

# A free TCP port on the loopback interface.
ravio_free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$(( 20000 + RANDOM % 30000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"; return 0
    fi
  done
  return 1
}

# ravio_db_start DIR: starts (creating when needed) a private server whose
# data, socket and logs live in DIR. Exports RAVIO_DB_HOST, _PORT, _USER,
# _PASSWORD and _SOCKET. The server's own root account is locked; the
# scripts and programs use the account "ravio" with a password of its own.
ravio_db_start() {
  local dir="$1"
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  local sock="$dir/mysqld.sock"
  if [ ${#sock} -gt 100 ]; then
    sock="$(mktemp -u /tmp/ravio-db-XXXXXX).sock"
  fi
  local user_opt=()
  [ "$(id -u)" -eq 0 ] && user_opt=(--user=root)
  local fresh=0
  if [ ! -d "$dir/data/mysql" ]; then
    fresh=1
    mariadb-install-db --no-defaults --datadir="$dir/data" "${user_opt[@]}" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
      || { say "mariadb-install-db failed, see $dir/install.log"; return 1; }
  fi
  local port; port=$(ravio_free_port) || { say "No free port"; return 1; }
  # a temporary folder of its own: a server starting beside it would
  # remove the temporary tables of a running one from a shared /tmp
  mkdir -p "$dir/tmp"
  cat >"$dir/server.cnf" <<CNF
[mariadbd]
datadir=$dir/data
tmpdir=$dir/tmp
socket=$sock
port=$port
bind-address=127.0.0.1
pid-file=$dir/mysqld.pid
log-error=$dir/error.log
character-set-server=latin2
collation-server=latin2_hungarian_ci
skip-log-bin
innodb_buffer_pool_size=256M
innodb_log_file_size=64M
innodb_flush_log_at_trx_commit=${RAVIO_DB_FLUSH:-1}
innodb_doublewrite=${RAVIO_DB_DOUBLEWRITE:-1}
innodb_file_per_table=${RAVIO_DB_FILE_PER_TABLE:-1}
max_connections=200
CNF
  # Started from a subshell that ends at once, so the server belongs to no
  # program started later from this shell (a program that never reaps it
  # would keep it as a zombie and make a stop wait).
  ( mariadbd --defaults-file="$dir/server.cnf" "${user_opt[@]}" >/dev/null 2>&1 & )
  local i
  for i in $(seq 1 300); do
    [ -S "$sock" ] && mariadb-admin --no-defaults --socket="$sock" -u root ping >/dev/null 2>&1 && break
    [ -S "$sock" ] && [ -f "$dir/client.cnf" ] && mariadb-admin --defaults-file="$dir/client.cnf" ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  if [ "$i" -ge 300 ]; then say "The private MariaDB server did not start, see $dir/error.log"; return 1; fi
  if [ "$fresh" -eq 1 ] || [ ! -f "$dir/client.cnf" ]; then
    local pw; pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
    mariadb --no-defaults --socket="$sock" -u root <<SQL || return 1
CREATE USER IF NOT EXISTS 'ravio'@'localhost' IDENTIFIED BY '$pw';
CREATE USER IF NOT EXISTS 'ravio'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'ravio'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'ravio'@'127.0.0.1' WITH GRANT OPTION;
ALTER USER 'root'@'localhost' ACCOUNT LOCK;
FLUSH PRIVILEGES;
SQL
    ( umask 077; printf '[client]\nuser=ravio\npassword=%s\n' "$pw" >"$dir/client.cnf" )
  fi
  printf '[client]\nsocket=%s\nport=%s\nhost=127.0.0.1\n' "$sock" "$port" >"$dir/where.cnf"
  export RAVIO_DB_HOST=127.0.0.1 RAVIO_DB_PORT="$port" RAVIO_DB_SOCKET="$sock" RAVIO_DB_USER=ravio
  RAVIO_DB_PASSWORD=$(sed -n 's/^password=//p' "$dir/client.cnf")
  export RAVIO_DB_PASSWORD
  export RAVIO_DB_DIR_RUN="$dir"
}

# mariadb client on the private server: ravio_sql DIR [args...]
ravio_sql() {
  local dir="$1"; shift
  mariadb --defaults-extra-file="$dir/client.cnf" --socket="$(sed -n 's/^socket=//p' "$dir/where.cnf")" "$@"
}

ravio_db_stop() {
  local dir="$1"
  [ -f "$dir/mysqld.pid" ] || return 0
  local pid; pid=$(cat "$dir/mysqld.pid" 2>/dev/null)
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}
