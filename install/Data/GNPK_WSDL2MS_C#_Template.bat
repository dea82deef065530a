#!/bin/sh
# GenSoapCSClient: the C# proxy of the web service {{__WS_SERVICENAME__}}, made from its WSDL by
# the WSDL tool (mono's wsdl). Fails when the proxy source was not written.
set -eu
tool='{{__MSVS_WSDL__}}'
wsdl='{{__PROJECT_WSDL__}}'
out='{{__MSVS_CLIENT_C#_OUTPUT_FOLDER__}}'
proxy="$out/{{__WS_SERVICENAME__}}.cs"

fail() { echo "GenSoapCSClient: $*" >&2; exit 1; }

[ -f "$wsdl" ] || fail "the WSDL $wsdl is missing (the server code was not made)"
if [ -z "$tool" ]; then tool=$(command -v wsdl) || fail "no WSDL tool is set and mono's wsdl is not installed (Debian package mono-devel)"; fi
[ -x "$tool" ] || fail "the WSDL tool $tool cannot be run"
mkdir -p "$out"
rm -f "$proxy"
"$tool" -nologo -language:{{__MSVS_OUTPUT_LANGUAGE_CS__}} -out:"$proxy" "$wsdl" || fail "$tool failed on $wsdl"
[ -f "$proxy" ] || fail "$tool did not write $proxy"
