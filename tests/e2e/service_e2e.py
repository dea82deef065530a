#!/usr/bin/python3
"""The generated web service end to end.

Generates the sample shop database's project with quillet-cli (the servers compiled), starts the
console server on a free port on 127.0.0.1 and calls it with python-zeep: Get<Module>List of
every table and view must answer the rows that the database server's own client prints, a read
by key the one row, an insert and an update must reach the database, and a text longer than its
column must answer with a SOAP fault and change nothing. The CGI server must answer the same
request read from standard input with the same envelope. When mono is installed, a C# client made
by the C# batch and compiled with mcs must print the same rows.

  service_e2e.py --bin BUILD/bin --server sqlite|postgres|mariadb [--examples DIR] [--keep]

postgres and mariadb use the test servers of scripts/test-servers.sh (QUILLET_PG_* and
QUILLET_MY_* in the environment); without them the run is skipped (exit code 77).
"""
import argparse
import fcntl
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import zeep
from lxml import etree
from zeep.transports import Transport

SKIPPED = 77
SERVICE = "ShopService"
PROJECT = "Shop"
TNS = "urn:" + SERVICE
# the entries of the sample that the run generates ("Order Details" and "Customer Orders" hold
# blanks and are skipped) with the table or view each reads
ENTRIES = {
    "customers": "customers",
    "orders": "orders",
    "products": "products",
    "Order_Details_alias": "Order_Details_alias",
    "product_list": "product_list",
}
# the example SQL that makes the database (examples/<SCRIPT>-<server>.sql)
SCRIPT = "shop"
# columns of types the service does not carry (blobs, geometry)
UNCARRIED = ("picture", "location")
# the entry whose list the CGI server and the C# client answer, and the read by key that every
# client makes: entry, key, the condition that selects its row
LIST_ENTRY = "customers"
BY_KEY = ("customers", {"i-id": 2}, "WHERE id = 2")


class LocalOnlyTransport(Transport):
    """Loads the WSDL and its schemas from files only: a client that fetches a schema from the
    internet fails here, as it would behind many firewalls."""

    def load(self, url):
        if url.startswith(("http:", "https:")):
            raise IOError("remote load refused: " + url)
        return super().load(url)


class KeepEmptyTexts(zeep.Plugin):
    """zeep reads an empty element as None, the same as an absent one; the service answers NULL
    by leaving the element out, so an element that is there but empty is an empty text."""

    def ingress(self, envelope, http_headers, operation):
        nil = "{http://www.w3.org/2001/XMLSchema-instance}nil"
        for element in envelope.iter():
            if isinstance(element.tag, str) and len(element) == 0 and element.text is None \
                    and element.get(nil) is None:
                element.text = ""
        return envelope, http_headers


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, encoding="utf-8", errors="replace",
                            **kwargs)
    if result.returncode != 0:
        fail("%s exited with %d\n%s\n%s" % (command, result.returncode, result.stdout,
                                            result.stderr))
    return result.stdout


class Database:
    """One copy of the sample database on one server, read through the server's own client."""

    def __init__(self, cli, server, examples, work):
        self.cli = cli
        script = lambda dialect: os.path.join(examples, "%s-%s.sql" % (SCRIPT, dialect))
        self.server = server
        if server == "sqlite":
            self.file = os.path.join(work, SCRIPT + ".db")
            run(["sqlite3", "-bail", self.file], input=open(script("sqlite")).read())
            self.name = "main"
            self.env = {"QUILLET_SERVER": "sqlite", "QUILLET_ADDRESS": self.file}
            self.login = ["--server", "sqlite", "--address", self.file]
        elif server == "postgres":
            if "QUILLET_PG_PORT" not in os.environ:
                sys.exit(SKIPPED)
            e = os.environ
            self.name = "%s_service_%d" % (SCRIPT, os.getpid())
            self.psql = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", e["QUILLET_PG_HOST"],
                         "-p", e["QUILLET_PG_PORT"], "-U", e["QUILLET_PG_USER"]]
            self.password = e["QUILLET_PG_PASSWORD"]
            self.client_env = dict(os.environ, PGPASSWORD=self.password)
            run(self.psql + ["-d", "postgres", "-c", "CREATE DATABASE " + self.name],
                env=self.client_env)
            run(self.psql + ["-d", self.name, "-f", script("postgres")],
                env=self.client_env)
            address = "%s:%s" % (e["QUILLET_PG_HOST"], e["QUILLET_PG_PORT"])
            self.env = {"QUILLET_SERVER": "postgres", "QUILLET_ADDRESS": address,
                        "QUILLET_USER": e["QUILLET_PG_USER"], "QUILLET_PASSWORD": self.password}
            self.login = ["--server", "postgres", "--address", address, "--user",
                          e["QUILLET_PG_USER"]]
        elif server == "mariadb":
            if "QUILLET_MY_PORT" not in os.environ:
                sys.exit(SKIPPED)
            e = os.environ
            self.name = "%s_service_%d" % (SCRIPT, os.getpid())
            self.password = e["QUILLET_MY_PASSWORD"]
            self.mariadb = ["mariadb", "--no-defaults", "-h", e["QUILLET_MY_HOST"], "-P",
                            e["QUILLET_MY_PORT"], "-u", e["QUILLET_MY_USER"]]
            self.client_env = dict(os.environ, MYSQL_PWD=self.password)
            run(self.mariadb + ["-e", "CREATE DATABASE " + self.name], env=self.client_env)
            run(self.mariadb + [self.name],
                input=open(script("mariadb")).read(),
                env=self.client_env)
            address = "%s:%s" % (e["QUILLET_MY_HOST"], e["QUILLET_MY_PORT"])
            self.env = {"QUILLET_SERVER": "mysql", "QUILLET_ADDRESS": address,
                        "QUILLET_USER": e["QUILLET_MY_USER"], "QUILLET_PASSWORD": self.password}
            self.login = ["--server", "mysql", "--address", address, "--user",
                          e["QUILLET_MY_USER"]]
        else:
            fail("unknown server " + server)
        self.env["QUILLET_DATABASE"] = self.name

    def quoted(self, name):
        return "`%s`" % name if self.server == "mariadb" else '"%s"' % name

    def columns(self, table):
        """The table's column names, as Quillet lists them."""
        text = run([self.cli] + self.login + ["columns", self.name, table],
                   env=dict(os.environ, QUILLET_PASSWORD=getattr(self, "password", "")))
        return [line.split("\t")[0] for line in text.split("\n") if line]

    def rows(self, table, where=""):
        """The table's column names and rows as the server's client prints them, None for
        NULL. The columns of types the service does not carry (blobs) are left out."""
        names = [c for c in self.columns(table) if c not in UNCARRIED]
        sql = "SELECT %s FROM %s %s" % (", ".join(self.quoted(c) for c in names),
                                        self.quoted(table), where)
        null = "\\N-NULL"
        if self.server == "sqlite":
            text = run(["sqlite3", "-header", "-separator", "\t", "-nullvalue", null, self.file,
                        sql])
        elif self.server == "postgres":
            text = run(self.psql + ["-d", self.name, "-A", "-F", "\t", "-P", "null=" + null,
                                    "-P", "footer=off", "-c", sql], env=self.client_env)
        else:
            text = run(self.mariadb + [self.name, "-B", "-e", sql], env=self.client_env)
            null = "NULL"
        lines = [line for line in text.split("\n") if line != ""]
        header = lines[0].split("\t")
        rows = [[None if value == null else value for value in line.split("\t")]
                for line in lines[1:]]
        return header, rows

    def drop(self):
        if self.server == "postgres":
            run(self.psql + ["-d", "postgres", "-c", "DROP DATABASE IF EXISTS " + self.name],
                env=self.client_env)
        elif self.server == "mariadb":
            run(self.mariadb + ["-e", "DROP DATABASE IF EXISTS " + self.name],
                env=self.client_env)


def xml_name(name):
    # soapcpp2 writes every single "_" of a C++ name as "-" in XML
    return name.replace("_", "-")


def expected_value(kind, text):
    """A value as the server's client prints it, in the form the service gives it: NULL is an
    absent element, None."""
    if text is None:
        return None
    if kind == "sz":
        return text
    if kind == "i":
        return int(text)
    if kind == "f":
        return float(text)
    if kind == "b":
        return text.lower() in ("1", "t", "true")
    if kind == "d":
        day, clock = (text.split(" ") + ["00:00:00"])[:2]
        year, month, mday = (int(part) for part in day.split("-"))
        hms, _, fraction = clock.split("+")[0].partition(".")
        hour, minute, second = (int(part) for part in hms.split(":"))
        nanosecond = int((fraction + "000000000")[:9]) if fraction else 0
        return (year, month, mday, hour, minute, second, nanosecond)
    fail("unknown kind " + kind)


def service_value(kind, value):
    if kind == "d":
        if value is None or int(value["valid"]) != 1:
            return None
        try:
            nanosecond = int(value["nanosecond"] or 0)
        except (KeyError, AttributeError):
            nanosecond = 0  # the answer left the default out
        return tuple(int(value[part]) for part in ("year", "month", "day", "hour", "minute",
                                                   "second")) + (nanosecond,)
    return value


def same_value(kind, a, b):
    if kind == "f" and a is not None and b is not None:
        # the same double the server's text reads as
        return math.isclose(a, b, rel_tol=1e-15, abs_tol=0)
    return a == b


def same_rows(kinds, got, expected):
    if len(got) != len(expected):
        return False
    key = lambda row: tuple(repr(v) for v in row)
    for a, b in zip(sorted(got, key=key), sorted(expected, key=key)):
        if not all(same_value(k, x, y) for k, x, y in zip(kinds, a, b)):
            return False
    return True


def members_of(client, module):
    """(member, kind) of the module's row type, in the service's order."""
    row_type = client.get_type("{%s}%s" % (TNS, xml_name(ENTRIES[module].lower() + "_t")))
    members = []
    for name, _ in row_type.elements:
        kind = name.split("-", 1)[0]
        members.append((name, kind))
    return members


def expected_rows(database, table, members, where=""):
    header, rows = database.rows(table, where)
    positions = {xml_name(column): i for i, column in enumerate(header)}
    columns = [name.split("-", 1)[1] for name, _ in members]
    for column in columns:
        check(column in positions, "member %s has no column in %s" % (column, header))
    return [[expected_value(kind, row[positions[column]])
             for column, (_, kind) in zip(columns, members)] for row in rows]


def got_rows(rows, members):
    """The rows of an answer: zeep gives the array's items as a list."""
    if rows is None:
        return []
    items = rows if isinstance(rows, list) else rows.item
    return [[service_value(kind, item[name]) for name, kind in members] for item in items]


class Server:
    """The console server on a free port. arguments: its command line after the program; log: a
    file that takes its standard error (a pipe by default)."""

    def __init__(self, program, env, arguments=("0", "127.0.0.1"), scheme="http", log=None):
        self.log = log
        self.process = subprocess.Popen([program] + list(arguments), env=env,
                                         stdout=subprocess.PIPE,
                                         stderr=open(log, "w") if log else subprocess.PIPE,
                                         text=True)
        line = self.process.stdout.readline()
        words = line.split()
        if not line.startswith(SERVICE + ": listening on port") or not words[-1].isdigit():
            self.stop()
            fail("the console server did not start: %r %s" % (line, self.errors()))
        self.port = int(words[-1])
        self.url = "%s://127.0.0.1:%s/" % (scheme, words[-1])

    def errors(self):
        """What the server wrote to standard error (all of it once it has stopped)."""
        if self.log:
            return open(self.log, encoding="utf-8", errors="replace").read()
        return self.process.stderr.read() if self.process.poll() is not None else ""

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def read_to_end(sock):
    """Everything the other side sends until it closes the connection."""
    answer = b""
    while True:
        got = sock.recv(65536)
        if not got:
            return answer
        answer += got


def find_program(folder, name):
    for root, _, files in os.walk(folder):
        if name in files and os.access(os.path.join(root, name), os.X_OK):
            return os.path.join(root, name)
    fail("%s was not built under %s" % (name, folder))


def envelope_of(client, service, operation, **arguments):
    message = client.create_message(service, operation, **arguments)
    return etree.tostring(message, xml_declaration=True, encoding="utf-8")


def soap_body(answer):
    start = answer.find(b"<?xml")
    check(start >= 0, "no XML in the answer: %r" % answer[:300])
    return answer[start:]


def check_lists(database, client, service):
    for module, table in ENTRIES.items():
        members = members_of(client, module)
        answer = service[xml_name("Get%sList" % module)]()
        got = got_rows(answer, members)
        expected = expected_rows(database, table, members)
        check(len(expected) > 0, "the sample's %s is empty" % table)
        check(same_rows([k for _, k in members], got, expected),
              "Get%sList answered\n%s\nthe database holds\n%s" % (module, got, expected))
    print("Get<Module>List: every entry's rows match the server's own client")


def post(url, envelope):
    """The console server's answer to a hand-made envelope, and its HTTP status."""
    try:
        answer = urllib.request.urlopen(urllib.request.Request(
            url, data=envelope.encode(), headers={"Content-Type": "text/xml; charset=utf-8",
                                                  "SOAPAction": '""'}), timeout=60)
        return answer.status, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode()


def check_by_key(database, client, service, url):
    members = members_of(client, "customers")
    kinds = [k for _, k in members]
    row = service.Getcustomers(**{"i-id": 2})
    expected = expected_rows(database, "customers", members, "WHERE id = 2")
    check(row is not None and same_rows(kinds, got_rows([row], members),
                                        expected),
          "Getcustomers(2) answered %s, expected %s" % (row, expected))
    check(service.Getcustomers(**{"i-id": 999}) is None, "Getcustomers(999) found a row")
    # the key element is required: a request without it is a fault, not the row of key 0
    status, answer = post(url, '<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV='
                               '"http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns1="%s">'
                               '<SOAP-ENV:Body><ns1:Getcustomers/></SOAP-ENV:Body>'
                               '</SOAP-ENV:Envelope>' % TNS)
    check(status == 500 and "Fault" in answer and "i-id" in answer,
          "a request without its key answered %d %s" % (status, answer))
    print("Get<Module> by key: the row, no row, a fault for a missing key element")


def check_cgi(cgi, database, client, service, console_url):
    binding = client.create_service("{%s}%s" % (TNS, SERVICE), console_url)
    request = envelope_of(client, binding, xml_name("Get%sList" % LIST_ENTRY))
    env = dict(os.environ, **database.env)
    env.update({"REQUEST_METHOD": "POST", "CONTENT_TYPE": "text/xml; charset=utf-8",
                "CONTENT_LENGTH": str(len(request)), "GATEWAY_INTERFACE": "CGI/1.1"})
    result = subprocess.run([cgi], input=request, env=env, capture_output=True, timeout=60)
    check(result.returncode == 0, "the CGI server exited with %d: %s" % (result.returncode,
                                                                           result.stderr))
    posted = urllib.request.urlopen(urllib.request.Request(
        console_url, data=request, headers={"Content-Type": "text/xml; charset=utf-8",
                                            "SOAPAction": '""'}), timeout=60).read()
    check(soap_body(result.stdout) == soap_body(posted),
          "the CGI server answered\n%s\nthe console server\n%s" % (result.stdout, posted))
    items = etree.fromstring(soap_body(result.stdout)).findall(".//{%s}item" % TNS)
    items = items or etree.fromstring(soap_body(result.stdout)).findall(".//item")
    check(len(items) == len(database.rows(ENTRIES[LIST_ENTRY])[1]),
          "the CGI server's answer holds %d rows" % len(items))
    print("CGI: the same answer from standard input")


def table_row(client, entry, values):
    """A row of the entry: values by column (XML) name; the members left out store NULL. The
    member of a column carries the prefix of its kind, which depends on the server (a MariaDB
    BOOLEAN is a tinyint, so vip is i-vip there)."""
    row = {}
    for name, kind in members_of(client, entry):
        column = name.split("-", 1)[1]
        if column in values:
            value = values[column]
            row[name] = int(value) if kind == "i" and isinstance(value, bool) else value
    return row


def check_writes(database, client, service):
    before = database.rows("customers")[1]
    # the generated library leaves the identity column to the server
    stored = service.Insertcustomers(row=table_row(client, "customers", {
        "name": "Grace Hopper", "country": "US", "vip": True,
        "created-at": {"year": 2024, "month": 5, "day": 6, "hour": 7, "minute": 8,
                         "second": 9, "valid": 1}}))
    header, rows = database.rows("customers")
    check(len(rows) == len(before) + 1, "the insert did not add one row")
    added = [r for r in rows if r[header.index("name")] == "Grace Hopper"]
    check(len(added) == 1, "the inserted row is not in the database: %s" % rows)
    new_id = int(added[0][header.index("id")])
    check(stored is not None and stored["i-id"] == new_id,
          "Insertcustomers answered %s, the database numbered the row %d" % (stored, new_id))
    check(added[0][header.index("created_at")].startswith("2024-05-06 07:08:09"),
          "the inserted date is %s" % added[0][header.index("created_at")])

    changed = service.Updatecustomers(row=table_row(client, "customers", {
        "id": new_id, "name": "Grace B. Hopper", "country": "US"}), **{"i-id": new_id})
    check(changed == 1, "Updatecustomers answered %s" % changed)
    header, rows = database.rows("customers", "WHERE id = %d" % new_id)
    check(rows and rows[0][header.index("name")] == "Grace B. Hopper",
          "the update did not reach the database: %s" % rows)

    # name is varchar(50): 51 characters do not fit
    for call in (lambda: service.Updatecustomers(row=table_row(
                     client, "customers", {"id": new_id, "name": "x" * 51}), **{"i-id": new_id}),
                 lambda: service.Insertcustomers(row=table_row(
                     client, "customers", {"name": "y" * 51}))):
        before = database.rows("customers")
        try:
            call()
            fail("a name of 51 characters was accepted")
        except zeep.exceptions.Fault as fault:
            check("does not fit" in fault.message, "unexpected fault %s" % fault.message)
        check(database.rows("customers") == before, "a refused row changed the table")
    print("Insert and update reach the database; a too long text is a fault and changes nothing")


def csharp_text(kind, value):
    """A value as the C# clients print it: NULL empty, a date with its fraction when it has
    one."""
    if value is None:
        return ""
    if kind == "d":
        text = "%04d-%02d-%02d %02d:%02d:%02d" % value[:6]
        return text + (".%09d" % value[6] if value[6] else "")
    if kind == "b":
        return "1" if value else "0"
    if kind == "f":
        return repr(value)
    return str(value)


def check_csharp(project, server_url, client, service):
    folder = os.path.join(project, "WebService", "Clients", "C#", "ConsoleApplication1")
    proxy = os.path.join(folder, SERVICE + ".cs")
    check(os.path.isfile(proxy), "the C# batch did not write " + proxy)
    program = os.path.join(folder, "client.exe")
    run(["mcs", "-nologo", "-out:" + program, "-r:System.Web.Services", "-r:System.Xml",
         os.path.join(folder, "program.cs"), proxy])
    members = members_of(client, LIST_ENTRY)
    operation = "Get%sList" % LIST_ENTRY
    lines = run(["mono", program, server_url, operation]).strip("\n").split("\n")
    got = sorted(lines)
    rows = got_rows(service[xml_name(operation)](), members)
    expected = []
    for row in rows:
        texts = []
        for (name, kind), value in zip(members, row):
            texts.append(csharp_text(kind, value))
        expected.append("\t".join(texts))
    check(len(got) == len(expected), "the C# client printed %s" % got)
    for a, b in zip(got, sorted(expected)):
        for x, y, (_, kind) in zip(a.split("\t"), b.split("\t"), members):
            check(x == y or (kind == "f" and x and y and
                             math.isclose(float(x), float(y), rel_tol=1e-15)),
                  "the C# client printed %r, zeep got %r" % (a, b))
    print("C#: the client made by the C# batch prints the same rows")


# A client of the proxy that the C++ client batch made (wsdl2h + soapcpp2): the id and name of
# every customer, tab-separated.
CPP_CLIENT = r"""
#include <iostream>

#include "soapShopServiceProxy.h"
#include "ShopService.nsmap"

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    ShopServiceProxy proxy(argv[1], SOAP_C_UTFSTRING);
    _ns1__GetcustomersList request;
    ns1__GetcustomersListResponse response;
    if (proxy.GetcustomersList(&request, response) != SOAP_OK)
    {
        proxy.soap_stream_fault(std::cerr);
        return 1;
    }
    if (response.rows)
        for (ns1__customers_t *row : response.rows->item)
            std::cout << (row->i_id ? std::to_string(*row->i_id) : "") << '\t'
                      << (row->sz_name ? *row->sz_name : "") << '\n';
    return 0;
}
"""


def check_cpp(project, server_url, database):
    folder = os.path.join(project, "WebService", "Clients", "C++")
    for made in ("soapShopServiceProxy.cpp", "soapC.cpp", SERVICE + ".nsmap"):
        check(os.path.isfile(os.path.join(folder, made)), "the C++ client batch made no " + made)
    source = os.path.join(folder, "client_main.cpp")
    with open(source, "w") as out:
        out.write(CPP_CLIENT)
    program = os.path.join(folder, "client")
    flags = run(["pkg-config", "--cflags", "--libs", "gsoap++"]).split()
    run(["g++", "-std=c++17", "-o", program, "-I" + folder, source,
         os.path.join(folder, "soapShopServiceProxy.cpp"), os.path.join(folder, "soapC.cpp")]
        + flags)
    got = sorted(run([program, server_url]).strip("\n").split("\n"))
    header, rows = database.rows("customers")
    expected = sorted("%s\t%s" % (row[header.index("id")], row[header.index("name")] or "")
                      for row in rows)
    check(got == expected, "the C++ client printed %s, the database holds %s" % (got, expected))
    print("C++: the gSOAP client made by the C++ batch gets the same customers")


def node_soap(cache):
    """The folder of node's soap package, installed from npm into cache on first use; None
    when node or npm is missing or the install fails."""
    if not shutil.which("node") or not shutil.which("npm"):
        return None
    os.makedirs(cache, exist_ok=True)
    modules = os.path.join(cache, "node_modules")
    # the e2e runs of the three servers share the cache
    with open(os.path.join(cache, "install.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isdir(os.path.join(modules, "soap")):
            result = subprocess.run(["npm", "install", "--prefix", cache, "--no-audit",
                                     "--no-fund", "--loglevel=error", "soap@1"],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                print("npm could not install soap: " + result.stderr, file=sys.stderr)
                return None
    return modules


def node_soap_for_run(cache):
    """node_soap's folder; without it a run in CI (CI set) fails, and elsewhere the node checks
    are reported as skipped (None)."""
    modules = node_soap(cache)
    if not modules:
        if os.environ.get("CI"):
            fail("node soap is not available (node, npm or the soap package)")
        print("node soap: skipped (node, npm or the soap package is not available)")
    return modules


def check_node(modules, wsdl, server_url, database, client):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_client.js")
    env = dict(os.environ, NODE_PATH=modules)

    def call(operation, arguments="{}"):
        return json.loads(run(["node", script, wsdl, server_url, operation, arguments],
                              env=env))

    for module, table in ENTRIES.items():
        members = members_of(client, module)
        answer = call(xml_name("Get%sList" % module))
        items = answer["rows"]["item"] if answer and answer.get("rows") else []
        items = items if isinstance(items, list) else [items]
        got = [[service_value(kind, item.get(name)) for name, kind in members]
               for item in items]
        expected = expected_rows(database, table, members)
        check(same_rows([k for _, k in members], got, expected),
              "node: Get%sList answered\n%s\nthe database holds\n%s" % (module, got,
                                                                           expected))
    entry, key, where = BY_KEY
    members = members_of(client, entry)
    row = call(xml_name("Get" + entry), json.dumps(key))["row"]
    got = [[service_value(kind, row.get(name)) for name, kind in members]]
    check(same_rows([k for _, k in members], got,
                    expected_rows(database, ENTRIES[entry], members, where)),
          "node: Get%s(%s) answered %s" % (entry, key, row))
    print("node soap: every entry's rows and the row by key match")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--server", default="sqlite")
    parser.add_argument("--examples", default=os.path.join(os.path.dirname(
        os.path.abspath(__file__)), "..", "..", "examples"))
    parser.add_argument("--node-cache", default=os.path.join(tempfile.gettempdir(),
                                                             "quillet-node-soap"))
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()

    for needed in ("Data/Project_Template.zip", "Data/GNPK_Template.CPP", "Tools/quillet-make"):
        if not os.path.exists(os.path.join(args.bin, needed)):
            print("skipped: the install folder has no " + needed)
            sys.exit(SKIPPED)
    work = tempfile.mkdtemp(prefix="quillet-service-")
    database = Database(os.path.join(args.bin, "quillet-cli"), args.server, args.examples, work)
    server = None
    try:
        clients = ["cpp"]
        if shutil.which("mono") and shutil.which("mcs") and os.path.exists("/usr/bin/wsdl"):
            clients += ["cs", "vb"]
        env = dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", ""))
        generate = subprocess.run(
            [os.path.join(args.bin, "quillet-cli")] + database.login +
            ["generate", database.name, "--project", PROJECT, "--service", SERVICE,
             "--output", work, "--no-delphi", "--no-cpp-sample", "--compile-service",
             "--clients", ",".join(clients)],
            env=env, capture_output=True, text=True)
        print(generate.stdout)
        check(generate.returncode == 0,
              "quillet-cli generate exited with %d\n%s" % (generate.returncode, generate.stderr))
        project = os.path.join(work, PROJECT)
        server_folder = os.path.join(project, "WebService", "Server")
        wsdl = os.path.join(server_folder, SERVICE + ".wsdl")
        console = find_program(server_folder, SERVICE + "Console")
        cgi = find_program(server_folder, SERVICE + "CGI")

        server = Server(console, dict(os.environ, **database.env))
        client = zeep.Client(wsdl, transport=LocalOnlyTransport())
        service = client.create_service("{%s}%s" % (TNS, SERVICE), server.url)
        check_lists(database, client, service)
        check_by_key(database, client, service, server.url)
        check_cgi(cgi, database, client, service, server.url)
        if "cs" in clients:
            check_csharp(project, server.url, client, service)
            # Debian has no VB.NET compiler: the VB batch's proxy and the filled client stand
            vb = os.path.join(project, "WebService", "Clients", "VB", "ConsoleApplication1")
            check(os.path.isfile(os.path.join(vb, SERVICE + ".vb")), "the VB batch made no proxy")
            check("Dim service As New %s()" % SERVICE in open(os.path.join(vb, "Module1.vb")).read(),
                  "Module1.vb was not filled")
        else:
            print("C#: skipped (mono's wsdl, mcs or mono is not installed)")
        check_cpp(project, server.url, database)
        modules = node_soap_for_run(args.node_cache)
        if modules:
            check_node(modules, wsdl, server.url, database, client)
        check_writes(database, client, service)
        print("PASSED")
    finally:
        if server:
            server.stop()
        database.drop()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept " + work)


if __name__ == "__main__":
    main()
