#!/usr/bin/env bash
# Checks that dependencies point one way: a lower layer includes nothing of a higher one.
#   platform/   includes nothing of velmora/, app/ or minigames/
#   velmora/    includes nothing of app/ or minigames/, and of platform/ only its core
#               (platform/core: values, events, the display list and the runtime's clock)
#   minigames/  includes nothing of app/
# The tests of platform/ and velmora/ keep the rules of the folder they test. An include that
# climbs out of its folder ("../") is refused everywhere, since it would hide where it points.
# Usage: check_layers.sh [ROOT] (default: the repository this script is in). Prints each wrong
# include as FILE:LINE: the line, and exits 1 when there is any.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root"

status=0
# refuse FOLDER PATTERN [EXCEPT] WHY: every include in FOLDER whose path starts with PATTERN is
# wrong, unless it starts with EXCEPT.
refuse() {
  local folder="$1" pattern="$2" except="$3" why="$4" found
  [ -d "$folder" ] || return 0
  local include='[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'
  found="$(grep -rnE --include='*.h' --include='*.cpp' "^$include($pattern)" "$folder" || true)"
  if [ -n "$except" ] && [ -n "$found" ]; then
    found="$(echo "$found" | grep -vE "^[^:]+:[0-9]+:$include($except)" || true)"
  fi
  if [ -n "$found" ]; then
    echo "$why:"
    echo "$found" | sed 's/^/  /'
    status=1
  fi
}

for folder in platform tests/platform; do
  refuse "$folder" 'velmora/|app/|minigames/' '' "$folder/ includes a higher layer"
done
for folder in velmora tests/velmora; do
  refuse "$folder" 'app/|minigames/' '' "$folder/ includes a higher layer"
  refuse "$folder" 'platform/' 'platform/core/' "$folder/ includes a part of platform/ other than its core"
done
refuse minigames 'app/' '' "minigames/ includes a higher layer"
for folder in platform velmora minigames app tests bench tools; do
  refuse "$folder" '[^">]*\.\./' '' "$folder/ includes through \"../\""
done

if [ "$status" -eq 0 ]; then echo "layers: every include points down"; fi
exit "$status"
