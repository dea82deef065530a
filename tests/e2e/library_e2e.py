#!/usr/bin/python3
"""The generated project end to end on the lending-library example (examples/library-*.sql).

One project a server, generated with quillet-cli with the library, the service and the HTML
documents compiled and with one complex type and one custom function (tests/e2e/library), serves
every check:
- every <Module>Example prints the rows that the server's own client prints (sorted);
- Doxygen wrote Help/HTML/index.html and finds all of its input;
- the console server, with a hand-written implementation of the custom function built in, is
  called by python-zeep, node's soap package and a C# client compiled with mcs from the proxy of
  the C# batch: the same rows for the lists of several tables, one row by key (a number and a
  text key), and the custom function's array of the complex type;
- the CGI server answers the same request read from standard input;
- an insert and an update of a member reach the database, a too long text is a fault that
  changes nothing.

  library_e2e.py --bin BUILD/bin --server sqlite|postgres|mariadb [--examples DIR] [--keep]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import zeep

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import service_e2e as base  # noqa: E402
from service_e2e import check, fail, run, table_row, xml_name

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = "Library"
base.SERVICE = SERVICE = "LibraryService"
base.TNS = TNS = "urn:" + SERVICE
base.SCRIPT = "library"
base.UNCARRIED = ("cover", "photo")
# several tables (composite keys, a text key, dates, booleans, numerics) and a view; "Open Loans"
# holds a blank and is never generated
base.ENTRIES = {name: name for name in (
    "publishers", "authors", "genres", "books", "book_authors", "book_genres", "branches",
    "members", "copies", "loans", "reviews", "staff", "book_catalog")}
base.LIST_ENTRY = "books"
base.BY_KEY = ("books", {"i-id": 7}, "WHERE id = 7")
# a text key
TEXT_KEY = ("genres", {"sz-code": "SCIFI"}, "WHERE code = 'SCIFI'")

# the custom function's rows: what the hand-written implementation below answers
TOP_BOOKS = [("The Silent River", 3, 12.5, True), ("Glass Harbour", 1, 8.25, False)]
TOP_BOOKS_BODY = """{
  // two fixed rows: the test compares what every client receives
  result.__size = 2;
  result.__ptr = soap_new_ns1__BookInfo(s, 2);
  result.__ptr[0].Title = soap_strdup(s, "The Silent River");
  result.__ptr[0].Copies = 3;
  result.__ptr[0].Price = 12.5f;
  result.__ptr[0].InPrint = true;
  result.__ptr[1].Title = soap_strdup(s, "Glass Harbour");
  result.__ptr[1].Copies = 1;
  result.__ptr[1].Price = 8.25f;
  result.__ptr[1].InPrint = false;
  return SOAP_OK;
}
"""


def client_lines(database, table, columns):
    """The rows of the columns as the server's own client prints them: one tab-separated line a
    row, NULL as an empty value."""
    sql = "SELECT %s FROM %s" % (", ".join(database.quoted(c) for c in columns),
                                 database.quoted(table))
    if database.server == "sqlite":
        text = run(["sqlite3", "-batch", "-noheader", "-separator", "\t", database.file, sql])
    elif database.server == "postgres":
        text = run(database.psql + ["-d", database.name, "-A", "-t", "-F", "\t", "-c", sql],
                   env=database.client_env)
    else:
        text = run(database.mariadb + [database.name, "--default-character-set=utf8mb4", "-B",
                                       "-N", "-e", sql], env=database.client_env)
        text = "\n".join("\t".join("" if v == "NULL" else v for v in line.split("\t"))
                         for line in text.split("\n"))
    return [line for line in text.split("\n") if line != ""]


def check_examples(project, database):
    arguments = database.login + ["--database", database.name]
    env = dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", ""))
    for module, table in base.ENTRIES.items():
        printed = run([os.path.join(project, "build", "bin", module + "Example")] + arguments,
                      env=env).split("\n")
        rows = [line for line in printed[1:] if line != ""]
        expected = client_lines(database, table, printed[0].split("\t"))
        check(len(expected) > 0, "%s is empty" % table)
        check(sorted(rows) == sorted(expected),
              "%sExample printed\n%s\nthe server's client\n%s" % (
                  module, "\n".join(sorted(rows)), "\n".join(sorted(expected))))
    print("examples: every <Module>Example prints the server's rows")


def check_documents(project):
    check(os.path.isfile(os.path.join(project, "Help", "HTML", "index.html")),
          "Doxygen wrote no Help/HTML/index.html")
    result = subprocess.run(["doxygen", PROJECT + "DoxyFile.CFG"], cwd=project,
                            capture_output=True, text=True)
    check(result.returncode == 0, "doxygen failed: " + result.stderr)
    missing = [line for line in result.stderr.split("\n")
               if "does not exist" in line or "input source" in line or
               "not a readable" in line or "No such file" in line]
    check(not missing, "doxygen misses input:\n" + "\n".join(missing))
    print("documents: Help/HTML/index.html, no input missing")


def implement_custom_function(project):
    """Writes the custom function's body into the user functions file and builds the servers
    again, as a user does."""
    server = os.path.join(project, "WebService", "Server")
    path = os.path.join(server, SERVICE + "_user_functions.CPP")
    text = open(path, encoding="utf-8", newline="").read()
    pattern = re.compile(r"(int ns1__TopBooks\([^)]*\)\s*)\{.*?\n\}\r?\n", re.S)
    check(pattern.search(text), "no TopBooks skeleton in " + path)
    text = pattern.sub(lambda m: m.group(1) + TOP_BOOKS_BODY, text, count=1)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(text)
    run(["cmake", "--build", os.path.join(server, "build")])


def top_books(rows):
    return sorted((r[0], r[1], round(r[2], 4), bool(r[3])) for r in rows)


def check_read_only_custom_function(console, database, client):
    """The read-only switch answers a custom function only when QUILLET_READ_ONLY_ALLOW names
    it: the server cannot tell whether a function writes."""
    for allow in ("", "TopBooks"):
        env = dict(os.environ, QUILLET_READ_ONLY="1", QUILLET_READ_ONLY_ALLOW=allow,
                   **database.env)
        server = base.Server(console, env)
        try:
            service = client.create_service("{%s}%s" % (TNS, SERVICE), server.url)
            check(service.Getbooks(**{"i-id": 7}) is not None, "read-only: a read was refused")
            try:
                check_custom_function(service)
                check(allow, "read-only: TopBooks was answered without being allowed")
            except zeep.exceptions.Fault as fault:
                check(not allow and "read-only" in fault.message,
                      "read-only with %r: %s" % (allow, fault.message))
        finally:
            server.stop()
    print("read-only: a custom function is answered only when QUILLET_READ_ONLY_ALLOW names it")


def check_by_keys(database, client, service):
    for entry, key, where in (base.BY_KEY, TEXT_KEY):
        members = base.members_of(client, entry)
        row = service[xml_name("Get" + entry)](**key)
        expected = base.expected_rows(database, entry, members, where)
        check(row is not None and base.same_rows([k for _, k in members],
                                                 base.got_rows([row], members), expected),
              "Get%s(%s) answered %s, expected %s" % (entry, key, row, expected))
    check(service.Getbooks(**{"i-id": 99999}) is None, "Getbooks(99999) found a row")
    print("Get<Module> by key: a number key and a text key")


def check_custom_function(service):
    answer = service.TopBooks()
    items = answer if isinstance(answer, list) else (answer.item if answer else [])
    got = [(i["Title"], i["Copies"], i["Price"], i["InPrint"]) for i in items]
    check(top_books(got) == top_books(TOP_BOOKS), "TopBooks answered %s" % got)
    print("custom function: zeep gets the array of BookInfo")


def check_csharp_calls(project, server_url, client, service, database):
    folder = os.path.join(project, "WebService", "Clients", "C#", "ConsoleApplication1")
    program = os.path.join(folder, "call_client.exe")
    run(["mcs", "-nologo", "-out:" + program, "-r:System.Web.Services", "-r:System.Xml",
         os.path.join(HERE, "call_client.cs"), os.path.join(folder, SERVICE + ".cs")])

    def same_lines(members, lines, rows):
        """Whether the C# client's lines show zeep's rows."""
        expected = [[base.csharp_text(kind, value) for (_, kind), value in zip(members, row)]
                    for row in rows]
        got = sorted(line.split("\t") for line in lines if line != "")
        expected.sort()
        return len(got) == len(expected) and all(
            len(a) == len(b) and all(x == y or (k == "f" and x and y and
                                                abs(float(x) - float(y)) < 1e-9)
                                     for x, y, (_, k) in zip(a, b, members))
            for a, b in zip(got, expected))

    for entry in ("members", "copies", "loans", "book_catalog"):
        operation = "Get%sList" % entry
        # mono's wsdl leaves the "-" of an XML name out of the C# name
        lines = run(["mono", program, server_url, operation.replace("_", "")]).split("\n")
        members = base.members_of(client, entry)
        rows = base.got_rows(service[xml_name(operation)](), members)
        check(same_lines(members, lines, rows), "C#: %s printed %s" % (operation, lines))
    entry, key, where = base.BY_KEY
    lines = run(["mono", program, server_url, "Get" + entry, str(list(key.values())[0])]).split("\n")
    members = base.members_of(client, entry)
    rows = base.got_rows([service[xml_name("Get" + entry)](**key)], members)
    check(same_lines(members, lines, rows), "C#: Get%s(%s) printed %s" % (entry, key, lines))
    lines = run(["mono", program, server_url, "TopBooks"]).strip("\n").split("\n")
    # the last four members: the type's String member also brings its buffer (baTitle)
    got = [(t, int(c), float(p), b == "1")
           for t, c, p, b in (line.split("\t")[-4:] for line in lines)]
    check(top_books(got) == top_books(TOP_BOOKS), "C#: TopBooks printed %s" % lines)
    print("C#: the lists of several tables, the row by key, the custom function's array")


def check_node_function(modules, wsdl, server_url):
    env = dict(os.environ, NODE_PATH=modules)
    answer = json.loads(run(["node", os.path.join(HERE, "node_client.js"), wsdl, server_url,
                             "TopBooks"], env=env))
    items = answer["result"]["item"] if answer and answer.get("result") else []
    items = items if isinstance(items, list) else [items]
    got = [(i["Title"], int(i["Copies"]), float(i["Price"]), i["InPrint"] in (True, "true"))
           for i in items]
    check(top_books(got) == top_books(TOP_BOOKS), "node: TopBooks answered %s" % answer)
    print("node soap: the custom function's array")


def check_writes(database, client, service):
    before = database.rows("members")[1]
    joined = {"year": 2025, "month": 2, "day": 3, "hour": 4, "minute": 5, "second": 6,
              "valid": 1}
    stored = service.Insertmembers(row=table_row(client, "members", {
        "first-name": "Alan", "last-name": "Turing", "email": "alan@example.org",
        "joined-at": joined, "active": True, "balance": 12.5}))
    header, rows = database.rows("members")
    check(len(rows) == len(before) + 1, "the insert did not add one row")
    added = [r for r in rows if r[header.index("last_name")] == "Turing"]
    check(len(added) == 1, "the inserted member is not in the database")
    new_id = int(added[0][header.index("id")])
    check(stored is not None and stored["i-id"] == new_id,
          "Insertmembers answered %s, the database numbered the row %d" % (stored, new_id))
    check(added[0][header.index("joined_at")].startswith("2025-02-03 04:05:06"),
          "the inserted timestamp is %s" % added[0][header.index("joined_at")])
    check(added[0][header.index("active")].lower() in ("1", "t", "true"),
          "the inserted boolean is %s" % added[0][header.index("active")])

    changed = service.Updatemembers(row=table_row(client, "members", {
        "id": new_id, "first-name": "Alan M.", "last-name": "Turing", "joined-at": joined,
        "active": True}), **{"i-id": new_id})
    check(changed == 1, "Updatemembers answered %s" % changed)
    header, rows = database.rows("members", "WHERE id = %d" % new_id)
    check(rows and rows[0][header.index("first_name")] == "Alan M.",
          "the update did not reach the database: %s" % rows)

    # first_name is varchar(40): 41 characters do not fit
    for call in (lambda: service.Updatemembers(row=table_row(client, "members", {
                     "id": new_id, "first-name": "x" * 41, "last-name": "Turing",
                     "active": True}), **{"i-id": new_id}),
                 lambda: service.Insertmembers(row=table_row(client, "members", {
                     "first-name": "y" * 41, "last-name": "Turing", "active": True}))):
        before = database.rows("members")
        try:
            call()
            fail("a first name of 41 characters was accepted")
        except zeep.exceptions.Fault:
            pass
        check(database.rows("members") == before, "a refused row changed the table")
    print("members: insert and update reach the database; a too long text is a fault")


def check_composite_key_update(database, client, service):
    """book_authors is keyed by (book_id, author_id): an update by the key writes the one row of
    that key, whatever other rows share one of its columns."""
    header, rows = database.rows("book_authors")
    books = [int(r[header.index("book_id")]) for r in rows]
    shared = min(b for b in books if books.count(b) >= 2)
    book_of, author_of = header.index("book_id"), header.index("author_id")
    author = int(next(r for r in rows if int(r[book_of]) == shared)[author_of])
    key = {"i-book-id": shared, "i-author-id": author}
    changed = service[xml_name("Updatebook_authors")](row=table_row(
        client, "book_authors", {"book-id": shared, "author-id": author, "ordinal": 9}), **key)
    check(changed == 1, "Updatebook_authors(%s) answered %s" % (key, changed))
    after = database.rows("book_authors")[1]
    differ = [(a, b) for a, b in zip(sorted(rows), sorted(after)) if a != b]
    check(len(differ) == 1 and differ[0][1][header.index("ordinal")] == "9",
          "the update by the composite key changed %s" % differ)
    print("composite key: an update by both columns writes the one row")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--server", default="sqlite")
    parser.add_argument("--examples", default=os.path.join(HERE, "..", "..", "examples"))
    parser.add_argument("--node-cache", default=os.path.join(tempfile.gettempdir(),
                                                             "quillet-node-soap"))
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()

    for needed in ("Data/Project_Template.zip", "Data/GNPK_Template.CPP", "Tools/quillet-make"):
        if not os.path.exists(os.path.join(args.bin, needed)):
            print("skipped: the install folder has no " + needed)
            sys.exit(base.SKIPPED)
    work = tempfile.mkdtemp(prefix="quillet-library-")
    database = base.Database(os.path.join(args.bin, "quillet-cli"), args.server, args.examples,
                             work)
    server = None
    try:
        # the custom function is stored in the user's files, as the wizard stores it
        config = os.path.join(work, "config")
        shutil.copytree(os.path.join(HERE, "library", "Custom"),
                        os.path.join(config, "Quillet", "Data", "Custom"))
        clients = ["cs"] if shutil.which("mono") and shutil.which("mcs") and \
            os.path.exists("/usr/bin/wsdl") else []
        env = dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", ""),
                   XDG_CONFIG_HOME=config)
        generate = subprocess.run(
            [os.path.join(args.bin, "quillet-cli")] + database.login +
            ["generate", database.name, "--project", PROJECT, "--service", SERVICE,
             "--output", work, "--no-delphi", "--compile-dll", "--compile-service", "--docs",
             "--definitions", os.path.join(HERE, "library", "Complex.XTDEF"),
             "--clients", ",".join(clients)],
            env=env, capture_output=True, text=True)
        print(generate.stdout)
        check(generate.returncode == 0 and "Error" not in generate.stdout,
              "quillet-cli generate exited with %d\n%s" % (generate.returncode, generate.stderr))
        project = os.path.join(work, PROJECT)
        check_examples(project, database)
        check_documents(project)
        implement_custom_function(project)

        server_folder = os.path.join(project, "WebService", "Server")
        wsdl = os.path.join(server_folder, SERVICE + ".wsdl")
        console = base.find_program(server_folder, SERVICE + "Console")
        cgi = base.find_program(server_folder, SERVICE + "CGI")
        server = base.Server(console, dict(os.environ, **database.env))
        client = zeep.Client(wsdl, transport=base.LocalOnlyTransport())
        service = client.create_service("{%s}%s" % (TNS, SERVICE), server.url)
        base.check_lists(database, client, service)
        check_by_keys(database, client, service)
        check_custom_function(service)
        base.check_cgi(cgi, database, client, service, server.url)
        if clients:
            base.check_csharp(project, server.url, client, service)
            check_csharp_calls(project, server.url, client, service, database)
        else:
            print("C#: skipped (mono's wsdl, mcs or mono is not installed)")
        modules = base.node_soap_for_run(args.node_cache)
        if modules:
            base.check_node(modules, wsdl, server.url, database, client)
            check_node_function(modules, wsdl, server.url)
        check_writes(database, client, service)
        check_composite_key_update(database, client, service)
        check_read_only_custom_function(console, database, client)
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
