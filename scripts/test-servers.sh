#!/usr/bin/env bash
# Starts and stops the throwaway PostgreSQL and MariaDB servers that the tests talk to.
#
#   scripts/test-servers.sh start   # initialise data folders, start both servers, write the env file
#   scripts/test-servers.sh stop    # stop both servers and remove their data folders
#   scripts/test-servers.sh env     # print the env file (source it to reach the servers)
#
# Both servers listen on 127.0.0.1 only, on non-default ports, with data under
# $QUILLET_SERVERS_DIR (default: a folder under /tmp). Each gets a login user with a
# password made up at start; the env file holds what a test needs to connect.
set -euo pipefail

DIR=${QUILLET_SERVERS_DIR:-/tmp/quillet-test-servers}
PG_PORT=${QUILLET_PG_PORT:-55432}
MY_PORT=${QUILLET_MY_PORT:-53306}
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
USER_NAME=quillet

as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

start_pg() {
  [ -n "$PG_BIN" ] || { echo "test-servers: PostgreSQL is not installed" >&2; return 1; }
  mkdir -p "$DIR/pg"
  [ "$(id -u)" = 0 ] && chown postgres:postgres "$DIR/pg"
  as_pg "$PG_BIN/initdb" -D "$DIR/pg/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 >"$DIR/pg-initdb.log" 2>&1
  as_pg "$PG_BIN/pg_ctl" -D "$DIR/pg/data" -l "$DIR/pg/log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $PG_PORT -k $DIR/pg -c fsync=off -c max_connections=200" \
    start >/dev/null
  as_pg psql -X -q -h "$DIR/pg" -p "$PG_PORT" -U postgres -d postgres \
    -c "CREATE ROLE $USER_NAME LOGIN SUPERUSER PASSWORD '$PASSWORD'"
}

start_my() {
  command -v mariadbd >/dev/null || [ -x /usr/sbin/mariadbd ] || { echo "test-servers: MariaDB is not installed" >&2; return 1; }
  mkdir -p "$DIR/my"
  local user_opt=()
  if [ "$(id -u)" = 0 ]; then chown mysql:mysql "$DIR/my"; user_opt=(--user=mysql); fi
  mariadb-install-db --no-defaults "${user_opt[@]}" --datadir="$DIR/my/data" --skip-test-db \
    --auth-root-authentication-method=socket >"$DIR/my-install.log" 2>&1
  /usr/sbin/mariadbd --no-defaults "${user_opt[@]}" --datadir="$DIR/my/data" --bind-address=127.0.0.1 \
    --port="$MY_PORT" --socket="$DIR/my/sock" --pid-file="$DIR/my/pid" --log-error="$DIR/my/err" \
    --skip-name-resolve --innodb-flush-log-at-trx-commit=0 --max-connections=300 --max-allowed-packet=1G \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_bin >/dev/null 2>&1 &
  echo $! >"$DIR/my.server-pid"
  for _ in $(seq 600); do
    mariadb-admin --no-defaults -uroot -S "$DIR/my/sock" ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  mariadb --no-defaults -uroot -S "$DIR/my/sock" -e \
    "CREATE USER '$USER_NAME'@'127.0.0.1' IDENTIFIED BY '$PASSWORD';
     GRANT ALL ON *.* TO '$USER_NAME'@'127.0.0.1' WITH GRANT OPTION;"
}

write_odbc_ini() {
  # A private copy of the driver list with the PostgreSQL driver's per-connection log off.
  mkdir -p "$DIR/odbc"
  if [ -f /etc/odbcinst.ini ]; then
    sed 's/^CommLog=1/CommLog=0/' /etc/odbcinst.ini >"$DIR/odbc/odbcinst.ini"
  else
    : >"$DIR/odbc/odbcinst.ini"
  fi
  : >"$DIR/odbc/odbc.ini"
}

stop_servers() {
  if [ -d "$DIR/pg/data" ] && [ -n "$PG_BIN" ]; then
    as_pg "$PG_BIN/pg_ctl" -D "$DIR/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  if [ -f "$DIR/my.server-pid" ]; then
    local pid; pid=$(cat "$DIR/my.server-pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$DIR"
}

case "${1:-}" in
  start)
    stop_servers
    mkdir -p "$DIR"; chmod 755 "$DIR"
    PASSWORD=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    write_odbc_ini
    start_pg
    start_my
    cat >"$DIR/env" <<ENV
export QUILLET_PG_HOST=127.0.0.1
export QUILLET_PG_PORT=$PG_PORT
export QUILLET_PG_USER=$USER_NAME
export QUILLET_PG_PASSWORD=$PASSWORD
export QUILLET_PG_SOCKET_DIR=$DIR/pg
export QUILLET_MY_HOST=127.0.0.1
export QUILLET_MY_PORT=$MY_PORT
export QUILLET_MY_USER=$USER_NAME
export QUILLET_MY_PASSWORD=$PASSWORD
export QUILLET_MY_SOCKET=$DIR/my/sock
export ODBCSYSINI=$DIR/odbc
ENV
    chmod 600 "$DIR/env"
    echo "test-servers: PostgreSQL on 127.0.0.1:$PG_PORT, MariaDB on 127.0.0.1:$MY_PORT (env: $DIR/env)"
    ;;
  stop)
    stop_servers
    ;;
  env)
    cat "$DIR/env"
    ;;
  *)
    echo "usage: $0 start|stop|env" >&2
    exit 2
    ;;
esac
