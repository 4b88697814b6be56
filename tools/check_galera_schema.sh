#!/usr/bin/env bash
# The rules a MariaDB Galera cluster needs, checked over the schema files:
# every table has a primary key and is InnoDB (temporary tables, which never
# leave their session, may be anything), and no statement takes a table lock
# or a named lock (LOCK TABLES, GET_LOCK), which Galera does not replicate.
# Usage: check_galera_schema.sh DIR...   Exits 1 and names each fault.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 DIR..." >&2; exit 2; }
status=0
for dir in "$@"; do
  for f in "$dir"/*.sql; do
    [ -e "$f" ] || continue
    awk -v file="$f" '
      function finish() {
        if (intable && !temporary) {
          if (body !~ /PRIMARY[ \t\n]+KEY/)
            { printf "%s:%d: table %s has no primary key\n", file, start, name; bad = 1 }
          if (body ~ /ENGINE[ \t]*=/ && body !~ /ENGINE[ \t]*=[ \t]*INNODB/)
            { printf "%s:%d: table %s is not InnoDB\n", file, start, name; bad = 1 }
        }
        intable = 0; body = ""
      }
      {
        line = $0
        sub(/--.*/, "", line)              # comments say what they like
        u = toupper(line)
        if (u ~ /(^|[^A-Z_])GET_LOCK[ \t]*\(/)
          { printf "%s:%d: GET_LOCK is not replicated by Galera\n", file, NR; bad = 1 }
        if (u ~ /(^|[^A-Z_])LOCK[ \t]+TABLES?([^A-Z_]|$)/)
          { printf "%s:%d: LOCK TABLES is not replicated by Galera\n", file, NR; bad = 1 }
        if (!intable && u ~ /CREATE[ \t]+(OR[ \t]+REPLACE[ \t]+)?(TEMPORARY[ \t]+)?TABLE/) {
          intable = 1; start = NR; body = ""
          temporary = (u ~ /TEMPORARY/)
          name = u; sub(/.*TABLE[ \t]+(IF[ \t]+NOT[ \t]+EXISTS[ \t]+)?/, "", name); sub(/[ \t(].*/, "", name)
        }
        if (intable) {
          body = body " " u
          if (u ~ /;/) finish()
        }
      }
      END { if (intable) finish(); exit bad }
    ' "$f" || status=1
  done
done
[ "$status" -eq 0 ] && echo "Galera rules hold over $*"
exit "$status"
