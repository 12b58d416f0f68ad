#!/usr/bin/env bash
# Installs the Debian packages the desktop window build and its virtual-display tests need (the
# window monkey drives the window with xdotool, captures it with xwd, minimises it through twm and
# moves its clock with faketime), only those that are missing (the rest of the build needs scripts/deps.sh).
# Usage: scripts/deps-desktop.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

exec bash "$root/scripts/deps.sh" \
  libglfw3-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core libopenal-dev \
  libegl-mesa0 libgles2 libgl1-mesa-dri xvfb xauth \
  xdotool x11-apps twm faketime iproute2
