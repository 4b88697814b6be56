#!/usr/bin/env bash
# The schema and demo files must load through the stock mariadb client in name
# order into an empty database. Needs the RAVIO_DB_* variables of scripts/test.sh.
set -euo pipefail
db_root="$1"
: "${RAVIO_TEST_DB_CLIENT_CNF:?run through scripts/test.sh}"
name="ravio_t_client_$$"
client=(mariadb --defaults-extra-file="$RAVIO_TEST_DB_CLIENT_CNF" --socket="$RAVIO_DB_SOCKET" --default-character-set=utf8mb4)
"${client[@]}" -e "CREATE DATABASE $name CHARACTER SET latin2 COLLATE latin2_hungarian_ci"
trap '"${client[@]}" -e "DROP DATABASE IF EXISTS $name"' EXIT
for f in "$db_root"/schema/*.sql "$db_root"/demo/*.sql; do
  "${client[@]}" "$name" <"$f" || { echo "FAILED: $f"; exit 1; }
done
version=$("${client[@]}" -N "$name" -e "SELECT MAX(verzio) FROM verzio")
[ "$version" = "26.0.0.708" ] || { echo "verzio is '$version'"; exit 1; }
# Accented demo texts must arrive intact through the client as well.
kitchen=$("${client[@]}" -N "$name" -e "SELECT raktar_nev FROM raktar WHERE raktar = 0")
[ "$kitchen" = "Demó konyha" ] || { echo "raktar_nev is '$kitchen'"; exit 1; }
# The demo receipt is booked into the ledger and the stock follows it.
receipt=$("${client[@]}" -N "$name" -e "SELECT CONCAT(m.konyvelve, ' ', k.db) FROM vw_mozgas m JOIN keszlet k ON k.raktar = m.raktar AND k.gyujto = 6 WHERE m.mozgazstr = 'B00001'")
[ "$receipt" = "I 20.000" ] || { echo "demo receipt is '$receipt'"; exit 1; }
echo "schema loads with the mariadb client"
