#!/usr/bin/env bash
# Installs what the build needs, builds the player and projector-tool, packs the
# demo project into a projector and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$(nproc)" --target projector projector-tool demo-projector

demo=build/release/demo/DemoShow
# "looks" plays the second show: a shaped window with a splash picture and a logo.
if [ "${1:-}" = "looks" ]; then
  demo=build/release/demo/DemoLooks
  shift
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-demo: no display; running under Xvfb"
  exec xvfb-run -a "$demo" "$@"
fi
exec "$demo" "$@"
