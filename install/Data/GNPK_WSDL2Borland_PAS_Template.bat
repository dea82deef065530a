#!/bin/sh
# GenSoapDelphiClient: the Delphi client of the web service {{__WS_SERVICENAME__}}, made from its WSDL by
# the WSDL importer in the install folder's Tools. This platform ships no importer: without one
# the batch says so and fails.
set -eu
importer='{{__WSDLIMP__}}'
wsdl='{{__PROJECT_WSDL__}}'
out='{{__BORLAND_OUTPUT_PAS_FOLDER__}}'

fail() { echo "GenSoapDelphiClient: $*" >&2; exit 1; }

[ -x "$importer" ] || fail "no WSDL importer is installed ($importer); the Delphi client was not made"
[ -f "$wsdl" ] || fail "the WSDL $wsdl is missing (the server code was not made)"
mkdir -p "$out"
# the importer writes into a fresh folder, so that only files it really wrote count
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
"$importer" -{{__BORLAND_PAS_LANGUAGE__}} -D"$made" "$wsdl" || fail "$importer failed on $wsdl"
[ -n "$(ls -A "$made")" ] || fail "$importer wrote no client files"
cp -R "$made"/. "$out"/
