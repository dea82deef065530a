#!/usr/bin/python3
"""The generated service is safe to deploy, end to end on the sample shop database (SQLite).

Generation never runs a path as a command: projects generated into folders whose names hold a
quote, ";" or a double quote get their WSDL and clients and run nothing else, and compiling in a
folder that CMake cannot take is refused before anything is written. The project of the checks
below is generated and built in a folder named "John's projects". Its console server:
- listens on 127.0.0.1 unless an address is given;
- with QUILLET_HTTP_USER and QUILLET_HTTP_PASSWORD answers only requests that carry both
  (python-zeep), and writes the password nowhere;
- speaks HTTPS with QUILLET_TLS_CERT and QUILLET_TLS_KEY (python-zeep);
- with QUILLET_READ_ONLY refuses inserts and updates and still answers reads;
- answers a fault that the database or its settings caused with a short text and a request
  number, what the database said only in its log under that number;
- answers good clients while idle and trickling connections are open, and a trickling request
  meets its deadline;
- refuses a request over the size limit with 413 without reading it;
- answers malformed XML with a SOAP Client fault, as the CGI server does;
- stops on SIGTERM and SIGINT at once when idle, and first finishes a request in flight;
- refuses settings it cannot use at its start, naming them; ws_row_cap() reads the row cap;
- runs from its installed copy, which its systemd unit starts.
The CGI server under lighttpd (mod_cgi) gives zeep the rows the console server gives.

  server_hardening_e2e.py --bin BUILD/bin [--examples DIR] [--keep]
"""
import argparse
import base64
import contextlib
import gzip
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import requests
import zeep
from lxml import etree

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import service_e2e as base  # noqa: E402
from service_e2e import PROJECT, SERVICE, TNS, check, fail, run  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ENVELOPE = ('<?xml version="1.0"?><SOAP-ENV:Envelope '
            'xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
            'xmlns:ns1="urn:%s"><SOAP-ENV:Body>%%s</SOAP-ENV:Body></SOAP-ENV:Envelope>' % SERVICE)


def by_key(key):
    return (ENVELOPE % ("<ns1:Getcustomers><ns1:i-id>%s</ns1:i-id></ns1:Getcustomers>" % key)).encode()


def generate(cli, database, output, *options):
    return subprocess.run(
        [cli] + database.login + ["generate", database.name, "--project", PROJECT, "--service",
                                  SERVICE, "--output-folder", output, "--no-delphi",
                                  "--no-cpp-sample"] + list(options),
        capture_output=True, text=True)


def check_output_folders(cli, database, work):
    """Folder names that once ended the batches' quoting: the batches run, nothing else does."""
    marker = os.path.join(work, "PWNED")
    for name in ("x';touch %s;'y" % marker, "semi;colon", 'double"quote'):
        output = os.path.join(work, name)
        os.makedirs(output)
        result = generate(cli, database, output, "--clients", "cpp")
        check(result.returncode == 0, "generating into %r: %s%s" % (name, result.stdout,
                                                                   result.stderr))
        project = os.path.join(output, PROJECT)
        for made in ("WebService/Server/%s.wsdl" % SERVICE, "WebService/Server/soapServer.cpp",
                     "WebService/Clients/C++/soap%sProxy.cpp" % SERVICE):
            check(os.path.isfile(os.path.join(project, made)), "%r: no %s" % (name, made))
    # a tool path with a quote reaches its batch whole: the batch says it cannot run it
    tool = os.path.join(work, "it's;touch %s;'x" % marker, "wsdl")
    result = generate(cli, database, os.path.join(work, "semi;colon"), "--overwrite",
                      "--clients", "cs", "--wsdl", tool)
    check("Error creating web service client C# code" in result.stdout, result.stdout)
    check(not os.path.exists(marker), "a folder name ran a command")
    # what CMake cannot build in is refused before anything is written
    for name in ("c;d", 'c"d'):
        output = os.path.join(work, name)
        result = generate(cli, database, output, "--compile-service")
        check(result.returncode == 1 and "CMake cannot build" in result.stdout,
              "compiling in %r: %s" % (name, result.stdout))
        check(not os.path.exists(output), "the refused run wrote into %r" % name)
    print("output folders: quotes, \";\" and double quotes reach the batches as paths only")


@contextlib.contextmanager
def serving(console, env, **options):
    server = base.Server(console, env, **options)
    try:
        yield server
    finally:
        server.stop()


def zeep_service(wsdl, url, auth=None, verify=None):
    session = requests.Session()
    session.trust_env = False  # the test's own certificate, not the machine's bundle or proxies
    session.auth = auth
    if verify:
        session.verify = verify
    client = zeep.Client(wsdl, transport=base.LocalOnlyTransport(session=session))
    return client, client.create_service("{%s}%s" % (TNS, SERVICE), url)


def check_rows(database, client, service, what):
    members = base.members_of(client, "customers")
    got = base.got_rows(service.GetcustomersList(), members)
    expected = base.expected_rows(database, "customers", members)
    check(base.same_rows([k for _, k in members], got, expected),
          "%s: GetcustomersList answered %s, the database holds %s" % (what, got, expected))


def post(url, body, headers=None, timeout=60):
    """(status, headers, body) of a POST; HTTP errors are answers too."""
    request = urllib.request.Request(url, data=body, headers=dict(
        {"Content-Type": "text/xml; charset=utf-8"}, **(headers or {})))
    try:
        with urllib.request.urlopen(request, timeout=timeout) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


def fault_code(body):
    codes = etree.fromstring(base.soap_body(body)).findall(".//faultcode")
    return codes[0].text if codes else None


def bound_address(port):
    """The local address of the socket listening on port, as /proc/net/tcp writes it."""
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        for line in open(table).readlines()[1:]:
            fields = line.split()
            address, hex_port = fields[1].split(":")
            if int(hex_port, 16) == port and fields[3] == "0A":
                return address
    return None


def check_listen_address(console, env):
    with serving(console, env, arguments=("0",)) as server:
        check(bound_address(server.port) == "0100007F",
              "without an address the server listens on %s" % bound_address(server.port))
    with serving(console, dict(env, QUILLET_LISTEN_ADDRESS="0.0.0.0"), arguments=("0",)) as server:
        check(bound_address(server.port) == "00000000",
              "QUILLET_LISTEN_ADDRESS=0.0.0.0 listens on %s" % bound_address(server.port))
    print("listen address: 127.0.0.1 unless one is given")


def check_authentication(console, env, database, wsdl, work):
    password = "pw-" + secrets.token_hex(8)
    log = os.path.join(work, "auth.log")
    with serving(console, dict(env, QUILLET_HTTP_USER="reader", QUILLET_HTTP_PASSWORD=password),
                 log=log) as server:
        for user, given in ((None, None), ("reader", "wrong"), ("someone", password),
                            ("reader", password + "x")):
            headers = {}
            if user:
                token = base64.b64encode(("%s:%s" % (user, given)).encode()).decode()
                headers["Authorization"] = "Basic " + token
            status, answer_headers, _ = post(server.url, by_key(2), headers)
            check(status == 401 and "Basic" in (answer_headers.get("WWW-Authenticate") or ""),
                  "user %r with %r: HTTP %d" % (user, given, status))
        client, service = zeep_service(wsdl, server.url, auth=("reader", password))
        check_rows(database, client, service, "authenticated")
        cmdline = open("/proc/%d/cmdline" % server.process.pid, "rb").read()
        check(password.encode() not in cmdline, "the password is in the command line")
    check(password not in server.errors(), "the password is in the server's log")
    print("authentication: 401 without the user and password, rows with them; no password "
          "written out")


def check_tls(console, env, database, wsdl, work):
    key, certificate = os.path.join(work, "key.pem"), os.path.join(work, "cert.pem")
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
         certificate, "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1"])
    with serving(console, dict(env, QUILLET_TLS_CERT=certificate, QUILLET_TLS_KEY=key),
                 scheme="https") as server:
        client, service = zeep_service(wsdl, server.url, verify=certificate)
        for what in ("over TLS", "over TLS again"):
            check_rows(database, client, service, what)
        try:
            post(server.url.replace("https:", "http:"), by_key(2), timeout=10)
            fail("the TLS server answered plain HTTP")
        except (OSError, urllib.error.URLError, ConnectionError):
            pass
    print("TLS: zeep reads the rows over HTTPS; plain HTTP gets no answer")


def check_read_only(console, env, database, wsdl):
    with serving(console, dict(env, QUILLET_READ_ONLY="1")) as server:
        client, service = zeep_service(wsdl, server.url)
        check(service.Getcustomers(**{"i-id": 2}) is not None, "a read was refused")
        before = database.rows("customers")
        writes = (lambda: service.Insertcustomers(row=base.table_row(
                      client, "customers", {"name": "Nobody", "country": "NO"})),
                  lambda: service.Updatecustomers(**{"i-id": 1}, row=base.table_row(
                      client, "customers", {"id": 1, "name": "Nobody", "country": "NO"})))
        for write in writes:
            try:
                write()
                fail("a write was answered in read-only mode")
            except zeep.exceptions.Fault as fault:
                check("read-only" in fault.message, "unexpected fault " + fault.message)
        check(database.rows("customers") == before, "a refused write changed the table")
    print("read-only: inserts and updates refused, reads answered")


def check_fault_texts(console, env, wsdl, work):
    """(settings, texts the caller must not see): the log has them, under the request's number."""
    cases = [({"QUILLET_ADDRESS": os.path.join(work, "secret-store", "missing.db")},
              ["secret-store"]),
             ({"QUILLET_SERVER": "nonsense-server"}, ["nonsense-server"])]
    e = os.environ
    if "QUILLET_PG_PORT" in e:
        cases.append(({"QUILLET_SERVER": "postgres",
                       "QUILLET_ADDRESS": "%s:%s" % (e["QUILLET_PG_HOST"], e["QUILLET_PG_PORT"]),
                       "QUILLET_USER": e["QUILLET_PG_USER"], "QUILLET_DATABASE": "postgres",
                       "QUILLET_PASSWORD": "wrong-" + secrets.token_hex(4)},
                      ["password authentication failed", e["QUILLET_PG_USER"]]))
    for number, (settings, hidden) in enumerate(cases):
        log = os.path.join(work, "faults-%d.log" % number)
        with serving(console, dict(env, **settings), log=log) as server:
            _, service = zeep_service(wsdl, server.url)
            try:
                service.GetcustomersList()
                fail("%s: no fault" % settings)
            except zeep.exceptions.Fault as fault:
                shown = fault.message + (etree.tostring(fault.detail, encoding="unicode")
                                         if fault.detail is not None else "")
        request = re.search(r"\(request (\d+)\)", shown)
        check(request is not None, "%s: the fault has no request number: %s" % (settings, shown))
        for text in hidden:
            check(text not in shown, "%s: the fault shows %r: %s" % (settings, text, shown))
        logged = server.errors()
        check("request %s: " % request.group(1) in logged and hidden[0] in logged,
              "%s: the log misses request %s: %s" % (settings, request.group(1), logged))
    print("faults: a short text and a request number; the details only in the log")


def trickle(sock, data, pause):
    """Sends data a byte at a time until the server answers or closes; (bytes sent, answer)."""
    sock.settimeout(pause)
    for sent in range(len(data)):
        try:
            sock.sendall(data[sent:sent + 1])
        except OSError:
            return sent, b""
        try:
            return sent + 1, sock.recv(4096)
        except socket.timeout:
            pass
    return len(data), b""


def check_slow_clients(console, env, database, wsdl):
    request = by_key(2)
    head = b"POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n\r\n"
    whole = head % len(request) + request
    with serving(console, dict(env, QUILLET_REQUEST_TIMEOUT="120")) as server:
        idle = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(4)]
        trickling = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(4)]
        for sock in trickling:
            sock.sendall(whole[:10])
        client, service = zeep_service(wsdl, server.url)
        check_rows(database, client, service, "beside idle and trickling connections")
        # answered while the others are still open, not after the server gave up on them
        for sock in idle + trickling:
            sock.setblocking(False)
            try:
                check(sock.recv(1) != b"", "a slow connection was closed before the good one")
            except BlockingIOError:
                pass
            sock.close()
    with serving(console, dict(env, QUILLET_REQUEST_TIMEOUT="2")) as server:
        sock = socket.create_connection(("127.0.0.1", server.port))
        sent, answer = trickle(sock, whole, 0.25)
        check(sent < len(whole), "a trickling request of %d bytes was read to its end" % sent)
        check(answer == b"" or answer.startswith(b"HTTP/1.1 408"), "the deadline: %r" % answer)
        sock.close()
    print("slow clients: good ones are answered beside idle and trickling connections; a "
          "trickling request meets its deadline")


def peak_memory_kb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def check_size_limit(console, env):
    with serving(console, dict(env, QUILLET_MAX_REQUEST_BYTES="4096")) as server:
        status, _, body = post(server.url, by_key("1" * 3000))
        check(status == 500 and fault_code(body) == "SOAP-ENV:Client",
              "a request under the limit: HTTP %d %r" % (status, body[:200]))
        status, _, _ = post(server.url, by_key("1" * 5000))
        check(status == 413, "a request over the limit: HTTP %d" % status)
        # sent in chunks, without a length: refused once the limit is passed
        status, _, _ = post(server.url, iter([by_key("1" * 5000)]),
                            {"Transfer-Encoding": "chunked"})
        check(status == 413, "a chunked request over the limit: HTTP %d" % status)
        # compressed requests are refused, so that no gzip bomb is inflated
        status, _, _ = post(server.url, gzip.compress(by_key(2)), {"Content-Encoding": "gzip"})
        check(status == 415, "a compressed request: HTTP %d" % status)
    with serving(console, env) as server:
        # 100 MB announced: refused after the header, nothing of it kept
        sock = socket.create_connection(("127.0.0.1", server.port))
        sock.sendall(b"POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n"
                     b"Content-Length: 104857600\r\n\r\n" + b"<" * 65536)
        sock.settimeout(30)
        answer = sock.recv(4096)
        check(answer.startswith(b"HTTP/1.1 413"), "100 MB announced: %r" % answer[:100])
        sock.close()
        check(peak_memory_kb(server.process.pid) < 64 * 1024,
              "the server's memory peaked at %d kB" % peak_memory_kb(server.process.pid))
    print("size limit: 413 over it, whether announced or chunked; 415 for a compressed request")


MALFORMED = [
    b"this is not XML",
    b"<a><b></a>",
    b'<?xml version="1.0"?><SOAP-ENV:Envelope '
    b'xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Bod',
    by_key(2).replace(b"</ns1:i-id>", b""),
    by_key(2)[:-20],
]


def cgi_answer(cgi, env, body):
    result = subprocess.run([cgi], input=body, capture_output=True, timeout=60, env=dict(
        env, REQUEST_METHOD="POST", CONTENT_TYPE="text/xml", CONTENT_LENGTH=str(len(body)),
        GATEWAY_INTERFACE="CGI/1.1"))
    return result.stdout


def check_malformed_xml(console, cgi, env):
    with serving(console, env) as server:
        for body in MALFORMED:
            status, _, answer = post(server.url, body)
            check(status == 500 and fault_code(answer) == "SOAP-ENV:Client",
                  "console, %r: HTTP %d %r" % (body[:60], status, answer[:200]))
    for body in MALFORMED:
        answer = cgi_answer(cgi, env, body)
        check(answer.startswith(b"Status: 500") and fault_code(answer) == "SOAP-ENV:Client",
              "CGI, %r: %r" % (body[:60], answer[:200]))
    print("malformed XML: a Client fault from the console and the CGI server")


def check_signals(console, env):
    for number in (signal.SIGTERM, signal.SIGINT):
        server = base.Server(console, env)
        server.process.send_signal(number)
        try:
            check(server.process.wait(timeout=20) == 0, "exit code after %s" % number.name)
        except subprocess.TimeoutExpired:
            server.stop()
            fail("an idle server went on after %s" % number.name)
    # a request in flight is finished before the server ends
    request = by_key(2)
    server = base.Server(console, env)
    sock = socket.create_connection(("127.0.0.1", server.port))
    sock.sendall(b"POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n"
                 b"Content-Length: %d\r\n\r\n" % len(request) + request[:50])
    time.sleep(0.5)  # the server has the request's first bytes
    server.process.send_signal(signal.SIGTERM)
    time.sleep(0.5)
    check(server.process.poll() is None, "the server ended with a request in flight")
    sock.sendall(request[50:])
    sock.settimeout(30)
    answer = base.read_to_end(sock)
    check(answer.startswith(b"HTTP/1.1 200") and b"sz-name" in answer,
          "the request in flight: %r" % answer[:200])
    check(server.process.wait(timeout=20) == 0, "exit code after the request in flight")
    print("signals: SIGTERM and SIGINT end an idle server; a request in flight is answered first")


def check_settings(console, env, project, work):
    """Settings that are not usable stop the server at its start, naming the setting; the row
    cap reaches the list operations through ws_row_cap()."""
    for name, value, named in (("QUILLET_ROW_CAP", "many", "QUILLET_ROW_CAP"),
                               ("QUILLET_DB_STATEMENT_TIMEOUT", "soon",
                                "QUILLET_DB_STATEMENT_TIMEOUT"),
                               ("QUILLET_THREADS", "0", "QUILLET_THREADS"),
                               ("QUILLET_READ_ONLY", "perhaps", "QUILLET_READ_ONLY"),
                               ("QUILLET_HTTP_USER", "reader", "QUILLET_HTTP_PASSWORD"),
                               ("QUILLET_TLS_CERT", os.path.join(work, "cert.pem"),
                                "QUILLET_TLS_KEY")):
        result = subprocess.run([console, "0"], env=dict(env, **{name: value}),
                                capture_output=True, text=True, timeout=30)
        check(result.returncode == 2 and named in result.stderr,
              "%s=%s: exit %d %s" % (name, value, result.returncode, result.stderr))
    source = os.path.join(work, "row_cap.cpp")
    with open(source, "w") as out:
        out.write('#include <cstdio>\n#include "ws_database.h"\n'
                  'int main() { std::printf("%ld", ws_row_cap()); }\n')
    program = os.path.join(work, "row_cap")
    run(["g++", "-std=c++20", "-o", program, source,
         "-I" + os.path.join(project, "WebService", "Server"),
         "-I" + os.path.join(project, "SRC", "SQLAPI", "INCLUDE"),
         "-I" + os.path.join(project, "SRC", "KT4", "INCLUDE")])
    for value, expected in ((None, "0"), ("250", "250")):
        cap_env = dict(os.environ)
        cap_env.pop("QUILLET_ROW_CAP", None)
        if value:
            cap_env["QUILLET_ROW_CAP"] = value
        got = run([program], env=cap_env)
        check(got == expected, "ws_row_cap() with %s gives %s" % (value, got))
    print("settings: unusable ones stop the server at its start; ws_row_cap() reads "
          "QUILLET_ROW_CAP")


def check_installed_copy(project, database, env, wsdl, work):
    server_folder = os.path.join(project, "WebService", "Server")
    prefix = os.path.join(work, "opt")
    run(["cmake", "--install", os.path.join(server_folder, "build"), "--prefix", prefix])
    installed = os.path.join(prefix, "bin", SERVICE + "Console")
    with serving(installed, env) as server:
        client, service = zeep_service(wsdl, server.url)
        check_rows(database, client, service, "the installed server")
    unit = open(os.path.join(server_folder, SERVICE + "Console.service"),
                encoding="utf-8").read().replace("\r", "")
    for line in ("DynamicUser=yes", "EnvironmentFile=/etc/%s/%s.env" % (PROJECT, SERVICE),
                 "ExecStart=/opt/%s/bin/%sConsole" % (PROJECT, SERVICE)):
        check(line in unit.split("\n"), "the unit has no line %r" % line)
    if shutil.which("systemd-analyze"):
        copy = os.path.join(work, SERVICE + "Console.service")
        with open(copy, "w") as out:
            out.write(unit.replace("/opt/%s/bin/" % PROJECT, prefix + "/bin/"))
        result = subprocess.run(["systemd-analyze", "verify", copy], capture_output=True,
                                text=True)
        check(result.returncode == 0, "systemd-analyze verify: " + result.stderr)
    print("installed: the servers run from cmake --install's prefix; the systemd unit checks")


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def check_lighttpd(cgi, env, database, wsdl, console, work):
    lighttpd = shutil.which("lighttpd") or "/usr/sbin/lighttpd"
    if not os.path.exists(lighttpd):
        if os.environ.get("CI"):
            fail("lighttpd is not installed (scripts/install-deps.sh --test)")
        print("lighttpd: skipped (not installed)")
        return
    root = os.path.join(work, "www")
    os.makedirs(root)
    # a link: the program finds its libraries beside the file it really is
    os.symlink(cgi, os.path.join(root, SERVICE + ".cgi"))
    port = free_port()
    settings = ", ".join('"%s" => "%s"' % (k, v) for k, v in env.items()
                         if k.startswith("QUILLET_"))
    config = os.path.join(work, "lighttpd.conf")
    with open(config, "w") as out:
        out.write('server.document-root = "%s"\nserver.bind = "127.0.0.1"\nserver.port = %d\n'
                  'server.modules = ("mod_cgi", "mod_setenv")\nserver.errorlog = "%s"\n'
                  'cgi.assign = (".cgi" => "")\nsetenv.add-environment = (%s)\n'
                  % (root, port, os.path.join(work, "lighttpd.log"), settings))
    web = subprocess.Popen([lighttpd, "-D", "-f", config], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port)):
                break
            time.sleep(0.1)
        url = "http://127.0.0.1:%d/%s.cgi" % (port, SERVICE)
        client, service = zeep_service(wsdl, url)
        check_rows(database, client, service, "the CGI server under lighttpd")
        with serving(console, env) as server:
            _, console_service = zeep_service(wsdl, server.url)
            members = base.members_of(client, "customers")
            check(base.got_rows(service.GetcustomersList(), members) ==
                  base.got_rows(console_service.GetcustomersList(), members),
                  "lighttpd's CGI and the console server answer different rows")
        status, _, answer = post(url, MALFORMED[1])
        check(status == 500 and fault_code(answer) == "SOAP-ENV:Client",
              "malformed XML through lighttpd: HTTP %d %r" % (status, answer[:200]))
    finally:
        web.terminate()
        web.wait(timeout=20)
    print("lighttpd: the CGI server gives zeep the console server's rows")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--examples", default=os.path.join(HERE, "..", "..", "examples"))
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--project", help="a project this test generated and kept: its servers "
                        "are checked again, nothing is generated")
    args = parser.parse_args()
    for needed in ("Data/Project_Template.zip", "Tools/quillet-make"):
        if not os.path.exists(os.path.join(args.bin, needed)):
            print("skipped: the install folder has no " + needed)
            sys.exit(base.SKIPPED)
    cli = os.path.join(args.bin, "quillet-cli")
    work = tempfile.mkdtemp(prefix="quillet-hardening-")
    try:
        database = base.Database(cli, "sqlite", args.examples, work)
        if args.project:
            project = os.path.abspath(args.project)
        else:
            check_output_folders(cli, database, work)
            output = os.path.join(work, "John's projects")
            os.makedirs(output)
            result = generate(cli, database, output, "--compile-service")
            check(result.returncode == 0, "generating into \"John's projects\": %s%s"
                  % (result.stdout, result.stderr))
            project = os.path.join(output, PROJECT)
        server_folder = os.path.join(project, "WebService", "Server")
        wsdl = os.path.join(server_folder, SERVICE + ".wsdl")
        console = base.find_program(server_folder, SERVICE + "Console")
        cgi = base.find_program(server_folder, SERVICE + "CGI")
        env = dict(os.environ, **database.env)

        check_listen_address(console, env)
        check_authentication(console, env, database, wsdl, work)
        check_tls(console, env, database, wsdl, work)
        check_read_only(console, env, database, wsdl)
        check_fault_texts(console, env, wsdl, work)
        check_slow_clients(console, env, database, wsdl)
        check_size_limit(console, env)
        check_malformed_xml(console, cgi, env)
        check_signals(console, env)
        check_settings(console, env, project, work)
        check_installed_copy(project, database, env, wsdl, work)
        check_lighttpd(cgi, env, database, wsdl, console, work)
        print("PASSED")
    finally:
        if args.keep:
            print("kept " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
