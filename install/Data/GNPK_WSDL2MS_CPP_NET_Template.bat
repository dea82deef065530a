#!/bin/sh
# GenSoapCPP_NET_Client: a C++ client of the web service {{__WS_SERVICENAME__}}. There is no
# managed C++ on this platform: gSOAP's wsdl2h reads the WSDL and soapcpp2 writes the client
# proxy (soap{{__WS_SERVICENAME__}}Proxy.h/.cpp) and its serializers. Fails when they were not written.
set -eu
# The batch lies in the project folder and takes every folder from its own path ($0): no path
# is written into this text, where a quote or a ";" in it could end the quoting.
case $0 in
  */*) project=${0%/*} ;;
  *) project=. ;;
esac
case $project in -*) project=./$project ;; esac
wsdl="$project/WebService/Server/{{__WS_SERVICENAME__}}.wsdl"
out="$project/WebService/Clients/C++"
imports="$project/gSoap/Import"
header="$out/{{__WS_SERVICENAME__}}Client.h"

fail() { echo "GenSoapCPP_NET_Client: $*" >&2; exit 1; }

[ -f "$wsdl" ] || fail "the WSDL $wsdl is missing (the server code was not made)"
command -v wsdl2h >/dev/null 2>&1 || fail "gSOAP's wsdl2h is not installed (Debian package gsoap)"
command -v soapcpp2 >/dev/null 2>&1 || fail "gSOAP's soapcpp2 is not installed (Debian package gsoap)"
mkdir -p "$out"
rm -f "$header" "$out/soapC.cpp" "$out/soap{{__WS_SERVICENAME__}}Proxy.cpp"
typemap=/usr/share/gsoap/WS/typemap.dat
if [ -f "$typemap" ]; then
  wsdl2h -t"$typemap" -o "$header" "$wsdl" || fail "wsdl2h failed on $wsdl"
else
  wsdl2h -o "$header" "$wsdl" || fail "wsdl2h failed on $wsdl"
fi
# -C client code only, -j proxy classes, -L no library stubs, -x no sample messages
soapcpp2 -C -j -L -x -d "$out" -I"$imports:/usr/share/gsoap/import" "$header" \
  || fail "soapcpp2 could not compile $header"
[ -f "$out/soapC.cpp" ] && [ -f "$out/soap{{__WS_SERVICENAME__}}Proxy.cpp" ] || fail "soapcpp2 did not write the client code"
