#!/usr/bin/env bash
# No folder includes from a folder above it in the layout: the core under the windows, the
# program's shell under the list windows, the entry routine over both. A folder reaches upward
# only through an interface declared in its own or a lower folder.
#
#   include_order_test.sh SOURCE_FOLDER
set -euo pipefail
root=${1:?the source folder}
order=(platform storage ports protocol reader app lists program)
status=0
for ((i = 0; i < ${#order[@]}; ++i)); do
  folder=${order[i]}
  [ -d "$root/$folder" ] || continue
  for higher in "${order[@]:i+1}"; do
    if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$higher/" --include='*.h' --include='*.cpp' \
         "$root/$folder"; then
      echo "$folder/ includes from $higher/, which stands above it" >&2
      status=1
    fi
  done
done
exit "$status"
