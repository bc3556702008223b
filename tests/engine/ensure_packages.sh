#!/bin/sh
# Makes sure the engine and the game data that the real-data and engine tests use are there:
# Debian's dsda-doom, zdbsp (the translucency test's node builder), freedoom and freedm. Where they are missing and this runs as root with apt-get,
# they are installed, so that one test command sets up everything on a fresh machine; anywhere
# else the tests that need them skip with a message of their own.
set -u
have() { [ -x /usr/games/dsda-doom ] && command -v zdbsp >/dev/null 2>&1 &&
         [ -f /usr/share/games/doom/freedoom2.wad ] &&
         [ -f /usr/share/games/doom/freedoom1.wad ] && [ -f /usr/share/games/doom/freedm.wad ]; }
if have; then
  echo "dsda-doom, zdbsp, freedoom and freedm are installed"
  exit 0
fi
if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1 || [ -n "${RADEZIZ_NO_INSTALL:-}" ]; then
  echo "SKIPPED: dsda-doom, freedoom or freedm is missing; install them with: apt-get install dsda-doom zdbsp freedoom freedm"
  exit 77
fi
echo "installing dsda-doom, zdbsp, freedoom and freedm with apt-get"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y --no-install-recommends dsda-doom zdbsp freedoom freedm </dev/null ||
  { apt-get update </dev/null && apt-get install -y --no-install-recommends dsda-doom zdbsp freedoom freedm </dev/null; }
if have; then exit 0; fi
echo "SKIPPED: apt-get could not install dsda-doom, zdbsp, freedoom and freedm"
exit 77
