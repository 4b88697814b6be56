#!/bin/sh
# Stands in for the database server's dump tool: records its arguments (one
# a line), the mode and contents of the option file it was given, and
# exits with FAKE_DUMP_EXIT (0 when unset), writing FAKE_DUMP_STDERR to its
# error output.
log=${FAKE_DUMP_LOG:?}
: > "$log"
for a in "$@"; do
  printf 'ARG %s\n' "$a" >> "$log"
  case $a in
    --defaults-extra-file=*)
      f=${a#--defaults-extra-file=}
      printf 'MODE %s\n' "$(stat -c %a "$f")" >> "$log"
      sed 's/^/OPT /' "$f" >> "$log"
      ;;
    --result-file=*)
      printf -- '-- dump\n' > "${a#--result-file=}"
      ;;
  esac
done
[ -n "${FAKE_DUMP_STDERR:-}" ] && printf '%s\n' "$FAKE_DUMP_STDERR" >&2
exit "${FAKE_DUMP_EXIT:-0}"
