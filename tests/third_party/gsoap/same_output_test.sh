#!/bin/sh
# The patched soapcpp2 writes the same files as the system's on a small service header: every
# file byte for byte, but for the time each compiler stamps into its C++ sources.
#
#   same_output_test.sh PATCHED_SOAPCPP2 HEADER
set -eu
patched=$1
header=$2
stock=/usr/bin/soapcpp2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# each in a folder of its own, with the same relative output folder: soapcpp2 writes that path
# into its sources
for compiler in stock patched; do
  mkdir -p "$work/$compiler/out"
  eval "program=\$$compiler"
  (cd "$work/$compiler" && "$program" -S -L -x -d out "$header" >log 2>&1) || {
    cat "$work/$compiler/log" >&2
    echo "FAILED: $program could not compile $header" >&2
    exit 1
  }
  for file in "$work/$compiler"/out/*; do
    grep -v '^SOAP_SOURCE_STAMP(' "$file" >"$file.compared"
    rm "$file"
  done
done
files=$(ls "$work/stock/out")
[ "$files" = "$(ls "$work/patched/out")" ] || {
  echo "FAILED: the compilers wrote different files" >&2
  exit 1
}
[ "$(echo "$files" | wc -l)" -eq 7 ] || {
  echo "FAILED: expected seven files (stubs, WSDL, schema, namespace table), got: $files" >&2
  exit 1
}
diff -r "$work/stock/out" "$work/patched/out" >&2 || {
  echo "FAILED: the patched soapcpp2 wrote other text than $stock" >&2
  exit 1
}
echo "the patched and the system's soapcpp2 wrote the same $(echo "$files" | wc -l) files"
