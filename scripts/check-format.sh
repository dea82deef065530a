#!/usr/bin/env bash
# Fails when a C++ source or header of the project differs from what clang-format makes of it
# with the committed configuration. Template files (bench/generator/templates) and what ships
# into generated projects (install/) are generator input, not the project's own code.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v -e '^bench/generator/templates/' -e '^install/')
else
  mapfile -t files < <(find app cli metadata packaging tests bench -name '*.cpp' -o -name '*.h' |
                       grep -v -e '^bench/generator/templates/' -e '^install/')
fi
"$CLANG_FORMAT" --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files are formatted"
