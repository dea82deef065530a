#!/bin/sh
# GenSoapVBClient: the VB.NET proxy of the web service {{__WS_SERVICENAME__}}, made from its WSDL by
# the WSDL tool (mono's wsdl). Fails when the proxy source was not written.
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
tool=$(cat <<'QUILLET_END_OF_PATH'
{{__MSVS_WSDL__}}
QUILLET_END_OF_PATH
)
wsdl="$project/WebService/Server/{{__WS_SERVICENAME__}}.wsdl"
out="$project/WebService/Clients/VB/ConsoleApplication1"
proxy="$out/{{__WS_SERVICENAME__}}.vb"

fail() { echo "GenSoapVBClient: $*" >&2; exit 1; }

[ -f "$wsdl" ] || fail "the WSDL $wsdl is missing (the server code was not made)"
if [ -z "$tool" ]; then tool=$(command -v wsdl) || fail "no WSDL tool is set and mono's wsdl is not installed (Debian package mono-devel)"; fi
[ -x "$tool" ] || fail "the WSDL tool $tool cannot be run"
mkdir -p "$out"
rm -f "$proxy"
"$tool" -nologo -language:{{__MSVS_OUTPUT_LANGUAGE_VB__}} -out:"$proxy" "$wsdl" || fail "$tool failed on $wsdl"
[ -f "$proxy" ] || fail "$tool did not write $proxy"
