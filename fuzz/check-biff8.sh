#!/bin/sh
# Replays the BIFF8 corpus (or the inputs given after the folder), saving each
# workbook into the folder, then reads every one of them with xlrd.
set -eu
replay=$1
out=$2
shift 2
rm -rf "$out"
mkdir -p "$out"
LORVANE_BIFF8_OUT="$out" "$replay" "$@"
# The Debian interpreter, which python3-xlrd serves, even where another
# python3 comes first on the PATH.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
"$python" "$(dirname "$0")/biff8_xlrd.py" "$out"
