#!/bin/sh
# Runs a server test in a network namespace of its own with the loopback
# interface up. Without the right to make one the test fails, loudly.
if ! unshare -n true 2>/dev/null; then
  echo "in_own_network: unshare -n is not permitted here; the server tests need their own network namespace (run them as root)" >&2
  exit 1
fi
exec unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$@"
