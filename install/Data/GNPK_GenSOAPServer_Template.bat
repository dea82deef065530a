#!/bin/sh
# GenSoapServer: the server code and the WSDL of the web service {{__WS_SERVICENAME__}}, made by
# the gSOAP compiler from the service header. Fails when the WSDL was not written.
set -eu
header='{{__SERVICE_HEADER_FILE__}}'
server='{{__SOAP_SERVER_OUTPUT_FOLDER__}}'
wsdl='{{__PROJECT_WSDL__}}'
compiler='{{__SOAP_COMPILER__}}'
imports='{{__GSOAP_IMPORT_FOLDER__}}'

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
