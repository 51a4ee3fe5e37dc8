#!/usr/bin/env bash
# sandbox-db.sh - run a private, throw-away MariaDB server for lootmaker tests.
#
# Usage:
#   sandbox-db.sh start DIR               start a server under DIR, print its TCP port
#   sandbox-db.sh load  DIR FILE.sql...   load SQL files into database `game` (as root)
#   sandbox-db.sh sql   DIR "STATEMENT"   run SQL on `game` as root (tab-separated, no headers)
#   sandbox-db.sh stop  DIR [--clean]     shut the server down (--clean: delete DIR too)
#   sandbox-db.sh status DIR              exit 0 if the server answers, 1 otherwise
#
# Everything lives under DIR: data/, mysqld.sock, mysqld.pid, mysqld.err, tmp/,
# plus the files written for the program and its tests:
#   DIR/env           shell-sourceable: SANDBOX_PORT SANDBOX_SOCKET SANDBOX_DIR
#                     SANDBOX_USER SANDBOX_PASSWORD SANDBOX_DB (and a few extras)
#   DIR/odbcinst.ini  registers the MariaDB ODBC driver as "MySQL ODBC 3.51 Driver"
#                     (use with ODBCSYSINI=DIR)
#   DIR/odbc.ini      empty (no DSNs)
#   DIR/db.ini        host=127.0.0.1;PORT=N / user / password / database, CR LF ended
#
# Only the port goes to stdout of `start`; progress and errors go to stderr, so
#   port=$(scripts/sandbox-db.sh start /tmp/sb)   works.
#
# Environment overrides (optional):
#   SANDBOX_PASSWORD  password of the `loot` user (default: loot-pass;{x})
#   SANDBOX_USER      name of the application user (default: loot)
#   SANDBOX_DB        database name (default: game)
#   SANDBOX_START_TIMEOUT  seconds to wait for the server (default: 60)
#   MARIADB_ODBC_DRIVER    path of libmaodbc.so (default: searched for)
#   SANDBOX_DEFAULT_DURABILITY=1  flush the redo log at every commit, as MariaDB does by
#                          default (benchmarks); otherwise once a second, which tests run faster on
#
# Many sandboxes may run at the same time, each in its own DIR.

set -euo pipefail

PROG=${0##*/}

# Defaults. The default password deliberately holds ';' '{' '}' to exercise
# connection-string quoting. It is assigned on its own line because a '}'
# inside ${VAR:-...} would end the expansion early.
DEFAULT_PASSWORD='loot-pass;{x}'
APP_PASSWORD=${SANDBOX_PASSWORD:-$DEFAULT_PASSWORD}
APP_USER=${SANDBOX_USER:-loot}
APP_DB=${SANDBOX_DB:-game}
START_TIMEOUT=${SANDBOX_START_TIMEOUT:-60}
DRIVER_NAME='MySQL ODBC 3.51 Driver'

MARIADBD=$(command -v mariadbd || true)
[[ -n $MARIADBD ]] || MARIADBD=/usr/sbin/mariadbd
[[ -x $MARIADBD ]] || MARIADBD=$(command -v mysqld || echo /usr/sbin/mysqld)
INSTALL_DB=$(command -v mariadb-install-db || command -v mysql_install_db || true)
CLIENT=$(command -v mariadb || command -v mysql || true)
ADMIN=$(command -v mariadb-admin || command -v mysqladmin || true)

die() { printf '%s: error: %s\n' "$PROG" "$*" >&2; exit 1; }
note() { printf '%s: %s\n' "$PROG" "$*" >&2; }

usage() {
    sed -n '2,/^$/{s/^# \{0,1\}//;p}' "$0" >&2
    exit "${1:-2}"
}

# --- paths ---------------------------------------------------------------

# abs_dir DIR [create]: print the absolute, symlink-free path of DIR.
abs_dir() {
    local d=$1
    [[ -n $d ]] || die "DIR must not be empty"
    if [[ ${2:-} == create ]]; then
        mkdir -p -- "$d" || die "cannot create $d"
    fi
    [[ -d $d ]] || die "no such directory: $d"
    (cd -- "$d" && pwd -P)
}

set_paths() {
    DIR=$1
    DATADIR=$DIR/data
    SOCKET=$DIR/mysqld.sock
    PIDFILE=$DIR/mysqld.pid
    ERRLOG=$DIR/mysqld.err
    TMPDIR_DB=$DIR/tmp
    PORTFILE=$DIR/port
    LOCKFILE=$DIR/.sandbox.lock
}

# --- helpers -------------------------------------------------------------

# Root client through the socket; root@localhost has no password.
root_client() {
    "$CLIENT" --no-defaults --protocol=socket --socket="$SOCKET" -uroot \
        --default-character-set=utf8mb4 "$@"
}

ping_server() {
    "$ADMIN" --no-defaults --protocol=socket --socket="$SOCKET" -uroot \
        --connect-timeout=2 ping >/dev/null 2>&1
}

server_pid() {
    local pid=''
    if [[ -s $PIDFILE ]]; then
        read -r pid <"$PIDFILE" || true
    fi
    [[ $pid =~ ^[0-9]+$ ]] && printf '%s\n' "$pid"
    return 0
}

# True if process $1 exists and is not a zombie (an exited server whose
# parent has not reaped it yet counts as gone).
pid_alive() {
    local pid=${1:-} stat
    [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 1
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

port_in_use() {
    local p=$1
    # Something accepting connections on loopback?
    if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
        return 0
    fi
    # Any listener (any address) on that port?
    if command -v ss >/dev/null 2>&1; then
        if ss -Hltn "sport = :$p" 2>/dev/null | grep -q .; then
            return 0
        fi
    fi
    return 1
}

pick_port() {
    local i p
    for ((i = 0; i < 200; i++)); do
        p=$((20000 + (RANDOM * 32768 + RANDOM) % 40001))
        if ! port_in_use "$p"; then
            printf '%s\n' "$p"
            return 0
        fi
    done
    die "could not find a free TCP port in 20000-60000"
}

# SQL string literal quoting: backslash and single quote.
sql_str() {
    local s=$1
    s=${s//\\/\\\\}
    s=${s//\'/\\\'}
    printf "'%s'" "$s"
}

# Shell single-quote quoting for the env file.
sh_quote() {
    local s=$1
    printf "'%s'" "${s//\'/\'\\\'\'}"
}

find_odbc_driver() {
    local f
    if [[ -n ${MARIADB_ODBC_DRIVER:-} ]]; then
        [[ -f $MARIADB_ODBC_DRIVER ]] || die "MARIADB_ODBC_DRIVER=$MARIADB_ODBC_DRIVER does not exist"
        printf '%s\n' "$MARIADB_ODBC_DRIVER"
        return 0
    fi
    if command -v dpkg >/dev/null 2>&1; then
        f=$(dpkg -L odbc-mariadb 2>/dev/null | grep -E '/libmaodbc\.so$' | head -n1 || true)
        if [[ -n $f && -f $f ]]; then
            printf '%s\n' "$f"
            return 0
        fi
    fi
    for f in /usr/lib/*/odbc/libmaodbc.so /usr/lib/odbc/libmaodbc.so \
             /usr/lib64/libmaodbc.so /usr/lib/libmaodbc.so \
             /usr/local/lib/libmaodbc.so /usr/local/lib/mariadb/libmaodbc.so; do
        if [[ -f $f ]]; then
            printf '%s\n' "$f"
            return 0
        fi
    done
    note "warning: libmaodbc.so not found; odbcinst.ini will name a bare library"
    printf 'libmaodbc.so\n'
}

print_log_tail() {
    if [[ -f $ERRLOG ]]; then
        note "---- last lines of $ERRLOG ----"
        tail -n 40 -- "$ERRLOG" >&2 || true
        note "-------------------------------"
    fi
}

# --- start -----------------------------------------------------------------

init_datadir() {
    [[ -d $DATADIR/mysql ]] && return 0
    [[ -n $INSTALL_DB ]] || die "mariadb-install-db not found"
    rm -rf -- "$DATADIR"
    mkdir -p -- "$DATADIR"
    note "initialising $DATADIR"
    if ! "$INSTALL_DB" --no-defaults --user=root \
            --datadir="$DATADIR" \
            --auth-root-authentication-method=normal \
            --skip-test-db --skip-name-resolve \
            --lower-case-table-names=1 \
            --innodb-use-native-aio=0 \
            --tmpdir="$TMPDIR_DB" \
            >"$DIR/install-db.log" 2>&1; then
        cat -- "$DIR/install-db.log" >&2 || true
        rm -rf -- "$DATADIR"
        die "mariadb-install-db failed"
    fi
}

# launch_server PORT: start mariadbd in the background; sets SERVER_PID.
launch_server() {
    local port=$1 durability=(--innodb-flush-log-at-trx-commit=2)
    [[ ${SANDBOX_DEFAULT_DURABILITY:-} == 1 ]] && durability=()
    rm -f -- "$SOCKET" "$SOCKET.lock" "$PIDFILE"
    # setsid: the server leaves our process group, and it must not hold our
    # stdout/stderr open (callers capture the port with $(...)).
    setsid "$MARIADBD" --no-defaults \
        --datadir="$DATADIR" \
        --socket="$SOCKET" \
        --port="$port" \
        --bind-address=127.0.0.1 \
        --skip-networking=0 \
        --lower-case-table-names=1 \
        --user=root \
        --pid-file="$PIDFILE" \
        --log-error="$ERRLOG" \
        --tmpdir="$TMPDIR_DB" \
        --innodb-buffer-pool-size=256M \
        --innodb-use-native-aio=0 \
        "${durability[@]}" \
        --character-set-server=utf8mb4 \
        --collation-server=utf8mb4_general_ci \
        --skip-name-resolve \
        --skip-log-bin \
        --max-connections=200 \
        </dev/null >>"$DIR/mysqld.out" 2>&1 9>&- &
    SERVER_PID=$!
}

# wait_server: 0 = up, 1 = died because the port was taken, dies otherwise.
wait_server() {
    local start=$SECONDS log_offset=$1
    while ((SECONDS - start < START_TIMEOUT)); do
        if ping_server; then
            return 0
        fi
        if ! pid_alive "$SERVER_PID"; then
            wait "$SERVER_PID" 2>/dev/null || true
            if tail -c +"$((log_offset + 1))" -- "$ERRLOG" 2>/dev/null |
                grep -qiE 'Address already in use|Bind on TCP/IP port|errno: 98'; then
                return 1
            fi
            print_log_tail
            die "mariadbd exited during start-up"
        fi
        sleep 0.1
    done
    print_log_tail
    kill "$SERVER_PID" 2>/dev/null || true
    die "server did not answer within ${START_TIMEOUT}s"
}

setup_accounts() {
    local pw host
    pw=$(sql_str "$APP_PASSWORD")
    {
        printf '%s\n' "SET SESSION sql_log_bin=0;"
        # Anonymous accounts would shadow 'loot'@'localhost' style logins.
        printf '%s\n' "DELETE FROM mysql.global_priv WHERE User='';"
        printf '%s\n' "DELETE FROM mysql.db WHERE User='';"
        # root@<hostname> is only noise under --skip-name-resolve.
        printf '%s\n' "DELETE FROM mysql.global_priv WHERE User='root' AND Host NOT IN ('localhost','127.0.0.1','::1');"
        printf '%s\n' "DELETE FROM mysql.proxies_priv WHERE Host NOT IN ('localhost','127.0.0.1','::1','%');"
        printf '%s\n' "FLUSH PRIVILEGES;"
        printf '%s\n' "CREATE DATABASE IF NOT EXISTS \`$APP_DB\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"
        for host in 127.0.0.1 localhost %; do
            printf "CREATE USER IF NOT EXISTS '%s'@'%s' IDENTIFIED BY %s;\n" "$APP_USER" "$host" "$pw"
            printf "ALTER USER '%s'@'%s' IDENTIFIED BY %s;\n" "$APP_USER" "$host" "$pw"
            printf "GRANT ALL PRIVILEGES ON \`%s\`.* TO '%s'@'%s';\n" "$APP_DB" "$APP_USER" "$host"
        done
        printf '%s\n' "FLUSH PRIVILEGES;"
    } | root_client --batch || die "account set-up failed"
}

write_files() {
    local port=$1 driver pwline
    driver=$(find_odbc_driver)
    {
        printf '# written by %s; source this file\n' "$PROG"
        printf 'SANDBOX_DIR=%s\n' "$(sh_quote "$DIR")"
        printf 'SANDBOX_PORT=%s\n' "$port"
        printf 'SANDBOX_HOST=127.0.0.1\n'
        printf 'SANDBOX_SOCKET=%s\n' "$(sh_quote "$SOCKET")"
        printf 'SANDBOX_USER=%s\n' "$(sh_quote "$APP_USER")"
        printf 'SANDBOX_PASSWORD=%s\n' "$(sh_quote "$APP_PASSWORD")"
        printf 'SANDBOX_DB=%s\n' "$(sh_quote "$APP_DB")"
        printf 'SANDBOX_DBINI=%s\n' "$(sh_quote "$DIR/db.ini")"
        printf 'SANDBOX_ODBCSYSINI=%s\n' "$(sh_quote "$DIR")"
        printf 'SANDBOX_ODBC_DRIVER=%s\n' "$(sh_quote "$DRIVER_NAME")"
        printf 'export SANDBOX_DIR SANDBOX_PORT SANDBOX_HOST SANDBOX_SOCKET SANDBOX_USER SANDBOX_PASSWORD SANDBOX_DB SANDBOX_DBINI SANDBOX_ODBCSYSINI SANDBOX_ODBC_DRIVER\n'
    } >"$DIR/env.tmp"
    mv -f -- "$DIR/env.tmp" "$DIR/env"

    {
        printf '[%s]\n' "$DRIVER_NAME"
        printf 'Description = MariaDB Connector/ODBC (sandbox)\n'
        printf 'Driver = %s\n' "$driver"
        printf '\n'
    } >"$DIR/odbcinst.ini"
    : >"$DIR/odbc.ini"

    if [[ $APP_PASSWORD == *,* ]]; then
        pwline="password=\"$APP_PASSWORD\""
    else
        pwline="password=$APP_PASSWORD"
    fi
    printf '%s\r\n' "host=127.0.0.1;PORT=$port" "user=$APP_USER" "$pwline" \
        "database=$APP_DB" >"$DIR/db.ini"
}

cmd_start() {
    [[ $# -eq 1 ]] || usage
    [[ -n $CLIENT && -n $ADMIN ]] || die "mariadb client tools not found"
    [[ -x $MARIADBD ]] || die "mariadbd not found"
    local absdir
    absdir=$(abs_dir "$1" create) || exit 1
    set_paths "$absdir"
    # unix socket paths are limited to 107 bytes
    ((${#SOCKET} <= 107)) || die "DIR too long for a unix socket path: $SOCKET"
    mkdir -p -- "$TMPDIR_DB"

    exec 9>"$LOCKFILE"
    flock -w 120 9 || die "timed out waiting for lock on $DIR"

    if ping_server; then
        die "a server is already running for $DIR (port $(cat "$PORTFILE" 2>/dev/null || echo '?'))"
    fi
    local oldpid
    oldpid=$(server_pid)
    if pid_alive "$oldpid" && grep -q mariadbd "/proc/$oldpid/cmdline" 2>/dev/null &&
        tr '\0' '\n' <"/proc/$oldpid/cmdline" | grep -qxF -- "--datadir=$DATADIR"; then
        die "mariadbd (pid $oldpid) for $DIR is running but not answering; stop it first"
    fi

    init_datadir

    local port attempt offset
    for ((attempt = 1; attempt <= 10; attempt++)); do
        port=$(pick_port)
        offset=$(stat -c %s -- "$ERRLOG" 2>/dev/null || echo 0)
        launch_server "$port"
        if wait_server "$offset"; then
            break
        fi
        note "port $port was taken, retrying"
        port=''
    done
    [[ -n $port ]] || die "could not bind a port after 10 attempts"

    setup_accounts
    printf '%s\n' "$port" >"$PORTFILE"
    write_files "$port"
    note "server up: dir=$DIR port=$port socket=$SOCKET pid=$(server_pid)"
    printf '%s\n' "$port"
}

# --- other commands ----------------------------------------------------------

need_running() {
    ping_server || die "no server answering on $SOCKET (did you run: $PROG start $DIR ?)"
}

cmd_load() {
    [[ $# -ge 2 ]] || usage
    local absdir
    absdir=$(abs_dir "$1") || exit 1
    set_paths "$absdir"
    shift
    need_running
    local f
    for f in "$@"; do
        if [[ $f == - ]]; then
            root_client --batch "$APP_DB" || die "loading stdin failed"
        else
            [[ -r $f ]] || die "cannot read $f"
            root_client --batch "$APP_DB" <"$f" || die "loading $f failed"
        fi
    done
}

cmd_sql() {
    [[ $# -eq 2 ]] || usage
    local absdir
    absdir=$(abs_dir "$1") || exit 1
    set_paths "$absdir"
    need_running
    root_client -N -B "$APP_DB" -e "$2"
}

cmd_status() {
    [[ $# -eq 1 ]] || usage
    local absdir
    absdir=$(abs_dir "$1") || exit 1
    set_paths "$absdir"
    if ping_server; then
        printf 'running: port=%s pid=%s\n' "$(cat "$PORTFILE" 2>/dev/null || echo '?')" "$(server_pid)"
        return 0
    fi
    printf 'not running\n'
    return 1
}

cmd_stop() {
    local clean=0 arg dir=''
    for arg in "$@"; do
        case $arg in
            --clean) clean=1 ;;
            -*) usage ;;
            *) [[ -z $dir ]] || usage; dir=$arg ;;
        esac
    done
    [[ -n $dir ]] || usage
    if [[ ! -d $dir ]]; then
        note "$dir does not exist; nothing to stop"
        return 0
    fi
    local absdir
    absdir=$(abs_dir "$dir") || exit 1
    set_paths "$absdir"

    exec 9>"$LOCKFILE"
    flock -w 120 9 || die "timed out waiting for lock on $DIR"

    local pid i
    pid=$(server_pid)
    if ping_server; then
        "$ADMIN" --no-defaults --protocol=socket --socket="$SOCKET" -uroot \
            --shutdown-timeout=60 shutdown >/dev/null 2>&1 || true
    fi
    if pid_alive "$pid"; then
        # Only signal it if it really is this sandbox's server.
        if tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "--datadir=$DATADIR"; then
            # give mariadb-admin's shutdown 5 s, then SIGTERM, then up to 60 s
            for ((i = 0; i < 650; i++)); do
                pid_alive "$pid" || break
                if ((i == 50)); then kill -TERM "$pid" 2>/dev/null || true; fi
                sleep 0.1
            done
            if pid_alive "$pid"; then
                note "server $pid did not stop; killing it"
                kill -KILL "$pid" 2>/dev/null || true
                for ((i = 0; i < 50; i++)); do pid_alive "$pid" || break; sleep 0.1; done
            fi
        fi
    fi
    rm -f -- "$PIDFILE" "$SOCKET" "$SOCKET.lock" "$PORTFILE"
    exec 9>&-
    if ((clean)); then
        rm -rf -- "$DIR"
        note "stopped and removed $DIR"
    else
        note "stopped $DIR"
    fi
}

# --- main ------------------------------------------------------------------

[[ $# -ge 1 ]] || usage
cmd=$1
shift
case $cmd in
    start) cmd_start "$@" ;;
    load) cmd_load "$@" ;;
    sql) cmd_sql "$@" ;;
    stop) cmd_stop "$@" ;;
    status) cmd_status "$@" ;;
    -h | --help | help) usage 0 ;;
    *) usage ;;
esac
