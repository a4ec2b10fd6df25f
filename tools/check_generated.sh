#!/usr/bin/env bash
# Runs every asset generator again, into a temporary folder, and compares what they write with
# the committed assets byte for byte: the artwork and sounds in assets/ are what the generators
# in tools/ make (after a change to a generator, run it and commit what it wrote). The checkout's
# assets are only read. Needs python3 (standard library only).
# Usage: tools/check_generated.sh [ROOT] (default: the repository this script is in)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# make_artwork.py keeps the files that the task generators add to the list of symbol files.
cp "$root/assets/manifest.json" "$out/"
export TALLIMOO_ASSETS_OUT="$out"
for generator in "$root"/tools/make_artwork.py "$root"/tools/tasks/task*.py "$root"/tools/make_knock.py \
                 "$root"/tools/make_music.py; do
  python3 -B "$generator" >/dev/null
done

made="$(cd "$out" && find . -type f | sort)"
committed="$(cd "$root/assets" && find . -type f ! -name README.md | sort)"
status=0
if [ "$made" != "$committed" ]; then
  echo "the generators make other files than those committed in assets/:"
  diff <(echo "$committed") <(echo "$made") | sed 's/^</  committed only:/; s/^>/  made only:/' | grep -v '^---\|^[0-9]' || true
  status=1
fi
while read -r file; do
  [ -f "$root/assets/$file" ] || continue
  if ! cmp -s "$out/$file" "$root/assets/$file"; then
    echo "assets/${file#./} differs from what its generator makes"
    status=1
  fi
done <<<"$made"
[ $status -eq 0 ] && echo "the generators make the committed assets, byte for byte"
exit $status
