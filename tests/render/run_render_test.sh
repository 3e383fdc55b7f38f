#!/bin/sh
# Draws the demo street under Xvfb (Mesa) and checks the screenshot by regions.
# Usage: run_render_test.sh RENDER_DEMO CHECKER OUT.png
set -eu
demo=$1
checker=$2
out=$3
rm -f "$out"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is missing (package xvfb); the render test needs it" >&2
    exit 1
fi
# --require-driver makes the demo fail when SDL quietly falls back to another backend.
xvfb-run -a -s "-screen 0 540x960x24" "$demo" --screenshot "$out" --frames 40 --require-driver x11
"$checker" "$out"
