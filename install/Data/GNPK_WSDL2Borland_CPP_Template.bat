#!/bin/sh
# GenSoapCPPBuilderClient: the C++Builder client of the web service {{__WS_SERVICENAME__}}, made from its WSDL by
# the WSDL importer in the install folder's Tools. This platform ships no importer: without one
# the batch says so and fails.
set -eu
# The batch lies in the project folder and takes every folder from its own path ($0): no path
# is written into this text, where a quote or a ";" in it could end the quoting.
case $0 in
  */*) project=${0%/*} ;;
  *) project=. ;;
esac
case $project in -*) project=./$project ;; esac
# the tool's path is quoted so that no character of it ends the quoting (the generation refuses
# a path with a line break)
importer=$(cat <<'QUILLET_END_OF_PATH'
{{__WSDLIMP__}}
QUILLET_END_OF_PATH
)
wsdl="$project/WebService/Server/{{__WS_SERVICENAME__}}.wsdl"
out="$project/WebService/Clients/C++_Builder"

fail() { echo "GenSoapCPPBuilderClient: $*" >&2; exit 1; }

[ -x "$importer" ] || fail "no WSDL importer is installed ($importer); the C++Builder client was not made"
[ -f "$wsdl" ] || fail "the WSDL $wsdl is missing (the server code was not made)"
mkdir -p "$out"
# the importer writes into a fresh folder, so that only files it really wrote count
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
"$importer" -{{__BORLAND_CPP_LANGUAGE__}} -D"$made" "$wsdl" || fail "$importer failed on $wsdl"
[ -n "$(ls -A "$made")" ] || fail "$importer wrote no client files"
cp -R "$made"/. "$out"/
