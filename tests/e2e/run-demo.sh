#!/bin/sh
# Runs the demo host and checks its exit status and whether it wrote the approved photo: a PNG
# file for status 0, nothing otherwise.
# Usage: run-demo.sh STATUS OUT DEMO [ARG...]   (the photo goes to OUT)
expected=$1
out=$2
shift 2
rm -f "$out"
mkdir -p "$(dirname "$out")"
"$@" --out "$out"
status=$?
if [ "$status" -ne "$expected" ]; then
    echo "run-demo: exit status $status, expected $expected"
    exit 1
fi
if [ "$expected" -eq 0 ]; then
    if ! head -c 4 "$out" 2>/dev/null | grep -q PNG; then
        echo "run-demo: no PNG file at $out"
        exit 1
    fi
elif [ -e "$out" ]; then
    echo "run-demo: $out was written although the demo failed"
    exit 1
fi
