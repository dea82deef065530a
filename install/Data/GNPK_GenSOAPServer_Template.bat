#!/bin/sh
# GenSoapServer: the server code and the WSDL of the web service {{__WS_SERVICENAME__}}, made by
# the gSOAP compiler from the service header. Fails when the WSDL was not written.
set -eu
# The batch lies in the project folder and takes every folder from its own path ($0): no path
# is written into this text, where a quote or a ";" in it could end the quoting.
case $0 in
  */*) project=${0%/*} ;;
  *) project=. ;;
esac
case $project in -*) project=./$project ;; esac
header="$project/{{__PROJECT_NAME__}}_WebService.h"
server="$project/WebService/Server"
wsdl="$server/{{__WS_SERVICENAME__}}.wsdl"
compiler="$project/gSoap/soapcpp2"
imports="$project/gSoap/Import"

fail() { echo "GenSoapServer: $*" >&2; exit 1; }

[ -f "$header" ] || fail "the service header $header is missing"
mkdir -p "$server"
# the WSDL of an earlier run must not pass for this run's
rm -f "$wsdl"
if [ -x "$compiler" ]; then
  run_compiler() { "$compiler" "$@"; }
elif [ -f "$compiler" ]; then
  run_compiler() { sh "$compiler" "$@"; }
elif command -v soapcpp2 >/dev/null 2>&1; then
  run_compiler() { soapcpp2 "$@"; }
else
  fail "the gSOAP compiler soapcpp2 was not found (Debian package gsoap)"
fi
# -S server code only, -L no library stubs, -x no sample messages
run_compiler -S -L -x -d "$server" -I"$imports:/usr/share/gsoap/import" "$header" \
  || fail "soapcpp2 could not compile $header"
[ -f "$wsdl" ] || fail "soapcpp2 did not write $wsdl"
