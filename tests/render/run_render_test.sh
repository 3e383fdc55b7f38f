#!/bin/sh
# Draws the demo street under Xvfb (Mesa) and checks the screenshot by regions, once through the
# desktop GL 3.3 core context and once through the phone's OpenGL ES 3.0 context over EGL (the
# same shaders compiled as GLSL ES 3.00); the two pictures must match within a small tolerance.
# Usage: run_render_test.sh RENDER_DEMO CHECKER OUT.png  (the GLES picture is OUT-gles.png)
set -eu
demo=$1
checker=$2
out=$3
gles_out=${out%.png}-gles.png
rm -f "$out" "$gles_out"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is missing (package xvfb); the render test needs it" >&2
    exit 1
fi
# --require-driver makes the demo fail when SDL quietly falls back to another backend.
xvfb-run -a -s "-screen 0 540x960x24" "$demo" --screenshot "$out" --frames 40 --require-driver x11
"$checker" "$out"
# --gles fails unless the context really is OpenGL ES over EGL and the shaders compiled as ES.
xvfb-run -a -s "-screen 0 540x960x24" "$demo" --screenshot "$gles_out" --frames 40 \
    --require-driver x11 --gles
"$checker" "$gles_out"
"$checker" --compare "$out" "$gles_out"
