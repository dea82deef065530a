#!/usr/bin/python3
"""Values survive the generated project whole, on the fidelity example (examples/fidelity-*.sql).

The whole database is generated with quillet-cli (no --tables), with the library, the service
and the C# client compiled. Then:
- every <Module>Example prints the rows that the server's own client prints;
- a program built against the library reads 64-bit integers, decimals, long texts, NULLs and a
  fraction of a second whole, and fails naming the column where a value does not fit;
- python-zeep gets every entry's rows as the server holds them, NULL as an absent element;
- through python-zeep, node's soap package and the C# client, Get<Module> and an unchanged
  Update<Module> of every row of every table with a primary key leave every row exactly as the
  server's client printed it before;
- a composite-key update and delete touch one row; an insert without the identity answers the
  number the server gave it; a text longer than its column and a date without a valid flag are
  faults that change nothing.

  fidelity_e2e.py --bin BUILD/bin --server sqlite|postgres|mariadb [--examples DIR] [--keep]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

import zeep
import zeep.helpers

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import service_e2e as base  # noqa: E402
from service_e2e import check, fail, run, xml_name  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = "Fidelity"
base.SERVICE = SERVICE = "FidelityService"
base.TNS = TNS = "urn:" + SERVICE
base.SCRIPT = "fidelity"


class Entry:
    """A generated table or view: its module, the server's name, its columns and the members
    of its service row, one for each column, and the key elements of its by-key operations."""

    def __init__(self, database, client, module, table, kind):
        self.module, self.table, self.kind = module, table, kind
        listed = run([database.cli] + database.login + ["columns", database.name, table],
                     env=dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", "")))
        self.columns = [line.split("\t")[0] for line in listed.split("\n") if line]
        row_type = client.get_type("{%s}%s" % (TNS, xml_name(module.lower() + "_t")))
        self.members = [(name, name.split("-", 1)[0]) for name, _ in row_type.elements]
        check(len(self.members) == len(self.columns),
              "%s: members %s for columns %s" % (table, self.members, self.columns))
        self.keys = []
        try:
            request = client.get_element("{%s}%s" % (TNS, xml_name("Get" + module)))
            self.keys = [name for name, _ in request.type.elements]
        except zeep.exceptions.LookupError:
            pass  # no primary key: no by-key operations


def entries_of(database, client, project):
    """The generated entries: the modules the project's library has examples for."""
    bin_folder = os.path.join(project, "build", "bin")
    modules = sorted(f[:-len("Example")] for f in os.listdir(bin_folder) if f.endswith("Example"))
    listed = run([database.cli] + database.login + ["tables", database.name],
                 env=dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", "")))
    tables = [line.split("\t") for line in listed.split("\n") if line]
    # the module of a table is its name where that is an identifier
    by_name = {name: kind for kind, name in tables}
    entries = []
    for module in modules:
        check(module in by_name, "module %s has no table of that name in %s" % (module, tables))
        entries.append(Entry(database, client, module, module, by_name[module]))
    return entries


def client_text(database, table, columns, order=None):
    """The rows as the server's own client prints them: one line a row, values separated by
    tabs, NULL as the word NULL (sorted when no order is given)."""
    select = "SELECT %s FROM %s" % (", ".join(database.quoted(c) for c in columns),
                                    database.quoted(table))
    if order:
        select += " ORDER BY " + ", ".join(database.quoted(c) for c in order)
    if database.server == "sqlite":
        text = run(["sqlite3", "-batch", "-noheader", "-separator", "\t", "-nullvalue", "NULL",
                    database.file, select])
    elif database.server == "postgres":
        text = run(database.psql + ["-d", database.name, "-A", "-t", "-F", "\t", "-P",
                                    "null=NULL", "-c", select], env=database.client_env)
    else:
        text = run(database.mariadb + [database.name, "--default-character-set=utf8mb4", "-B",
                                       "-N", "-r", "-e", select], env=database.client_env)
    lines = [line for line in text.split("\n") if line != ""]
    return lines if order else sorted(lines)


def snapshot(database, entries):
    return {e.table: client_text(database, e.table, e.columns) for e in entries}


def check_unchanged(before, after, who):
    for table in before:
        lost = [line[:160] for line in before[table] if line not in after[table]]
        made = [line[:160] for line in after[table] if line not in before[table]]
        check(not lost and not made, "%s changed %s: rows\n%s\nbecame\n%s" % (
            who, table, "\n".join(lost), "\n".join(made)))


def check_examples(project, database, entries):
    arguments = database.login + ["--database", database.name]
    env = dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", ""))
    for entry in entries:
        printed = run([os.path.join(project, "build", "bin", entry.module + "Example")] +
                      arguments, env=env).split("\n")
        check(printed[0].split("\t") == entry.columns,
              "%sExample names the columns %s" % (entry.module, printed[0]))
        rows = sorted(line for line in printed[1:] if line != "")
        # the examples print NULL as an empty value
        expected = sorted("\t".join("" if v == "NULL" else v for v in line.split("\t"))
                          for line in client_text(database, entry.table, entry.columns))
        check(rows == expected, "%sExample printed\n%s\nthe server's client\n%s" % (
            entry.module, "\n".join(rows), "\n".join(expected)))
    print("examples: every <Module>Example prints the server's rows")


def parse_date(text):
    day, clock = (text.replace("T", " ").split(" ") + ["00:00:00"])[:2]
    year, month, mday = (int(part) for part in day.split("-"))
    clock = clock.split("+")[0]
    hms, _, fraction = clock.partition(".")
    hour, minute, second = (int(part) for part in hms.split(":"))
    nanosecond = int((fraction + "000000000")[:9]) if fraction else 0
    return (year, month, mday, hour, minute, second, nanosecond)


def expected_value(kind, text):
    if text == "NULL":
        return None
    if kind == "sz":
        return text
    if kind == "i":
        return int(text)
    if kind == "f":
        return float(text)
    if kind == "b":
        return text.lower() in ("1", "t", "true")
    return parse_date(text)


def service_value(kind, value):
    if value is None or kind != "d":
        return value
    if value["valid"] != 1:
        return None
    return (value["year"], value["month"], value["day"], value["hour"], value["minute"],
            value["second"], value["nanosecond"] or 0)


def typed_rows(database, entry):
    kinds = [k for _, k in entry.members]
    return sorted(([expected_value(k, v) for k, v in zip(kinds, line.split("\t"))]
                   for line in client_text(database, entry.table, entry.columns)), key=repr)


def service_rows(entry, answer):
    items = [] if answer is None else (answer if isinstance(answer, list) else answer.item)
    return sorted(([service_value(k, item[name]) for name, k in entry.members]
                   for item in items), key=repr)


def check_lists(database, service, entries):
    for entry in entries:
        got = service_rows(entry, service[xml_name("Get%sList" % entry.module)]())
        expected = typed_rows(database, entry)
        check(got == expected, "Get%sList answered\n%s\nthe server holds\n%s" % (
            entry.module, got, expected))
        # start and count: a page of the rows
        page = service[xml_name("Get%sList" % entry.module)](start=1, count=1)
        check(len(service_rows(entry, page)) == min(1, max(0, len(expected) - 1)),
              "Get%sList(start=1, count=1) answered %s" % (entry.module, page))
    print("Get<Module>List: every row as the server holds it, NULL as an absent element")


def keys_of(entry, item):
    return {name: item[name] for name in entry.keys}


def round_trip_zeep(database, service, entries):
    before = snapshot(database, entries)
    for entry in entries:
        if not entry.keys:
            continue
        answer = service[xml_name("Get%sList" % entry.module)]()
        items = [] if answer is None else (answer if isinstance(answer, list) else answer.item)
        for item in items:
            keys = keys_of(entry, item)
            row = service[xml_name("Get" + entry.module)](**keys)
            check(row is not None and service_rows(entry, [row]) == service_rows(entry, [item]),
                  "Get%s(%s) answered %s" % (entry.module, keys, row))
            changed = service[xml_name("Update" + entry.module)](row=row, **keys)
            check(changed == 1, "Update%s(%s) answered %s" % (entry.module, keys, changed))
    check_unchanged(before, snapshot(database, entries), "zeep's unchanged updates")
    print("zeep: Get and an unchanged Update leave every row as it was")


def round_trip_node(modules, wsdl, url, database, entries):
    before = snapshot(database, entries)
    keyed = {e.module: e.keys for e in entries if e.keys}
    env = dict(os.environ, NODE_PATH=modules)
    result = json.loads(run(["node", os.path.join(HERE, "node_round_trip.js"), wsdl, url,
                             json.dumps(keyed)], env=env))
    for module, count in result.items():
        check(count >= 1, "node: no row of %s was written back" % module)
    check_unchanged(before, snapshot(database, entries), "node's unchanged updates")
    print("node soap: Get and an unchanged Update leave every row as it was")


def round_trip_csharp(project, url, database, entries):
    folder = os.path.join(project, "WebService", "Clients", "C#", "ConsoleApplication1")
    program = os.path.join(folder, "call_client.exe")
    run(["mcs", "-nologo", "-out:" + program, "-r:System.Web.Services", "-r:System.Xml",
         os.path.join(HERE, "call_client.cs"), os.path.join(folder, SERVICE + ".cs")])
    before = snapshot(database, entries)
    for entry in entries:
        if entry.keys:
            # mono's wsdl leaves the "-" of an XML name out of the C# name
            out = run(["mono", program, url, "roundtrip", entry.module.replace("_", "")])
            check(out.strip().isdigit() and int(out) >= 1,
                  "C#: the round trip of %s wrote %r" % (entry.module, out))
    check_unchanged(before, snapshot(database, entries), "C#'s unchanged updates")
    print("C#: Get and an unchanged Update leave every row as it was")


def check_composite_key(database, service, entries):
    entry = next(e for e in entries if e.table == "seat_bookings")
    order = ["flight", "seat"]
    before = client_text(database, "seat_bookings", entry.columns, order)
    keys = {"sz-flight": "QL100", "sz-seat": "1B"}
    row = service.Getseat_bookings(**keys) if hasattr(service, "Getseat_bookings") else \
        service[xml_name("Getseat_bookings")](**keys)
    row["sz-passenger"] = "Bo"
    check(service[xml_name("Updateseat_bookings")](row=row, **keys) == 1,
          "the update of one seat did not answer 1")
    after = client_text(database, "seat_bookings", entry.columns, order)
    changed = [(a, b) for a, b in zip(before, after) if a != b]
    check(len(changed) == 1 and changed[0][1].startswith("QL100\t1B\tBo"),
          "the update of one seat changed %s" % changed)
    check(service[xml_name("Deleteseat_bookings")](**{"sz-flight": "QL200", "sz-seat": "1A"}) == 1,
          "the delete of one seat did not answer 1")
    left = client_text(database, "seat_bookings", entry.columns, order)
    check(left == [line for line in after if not line.startswith("QL200\t1A\t")],
          "the delete of one seat left %s" % left)
    print("composite key: an update and a delete touch one row")


def check_inserts(database, service):
    for table, members in (("tickets", {"sz-label": "second"}), ("counters", {"i-hits": 7})):
        header, rows = database.rows(table)
        stored = service[xml_name("Insert" + table)](row=members)
        header, after = database.rows(table)
        added = [r for r in after if r not in rows]
        check(len(added) == 1, "Insert%s added %s" % (table, added))
        number = int(added[0][header.index("id")])
        check(stored is not None and stored["i-id"] == number,
              "Insert%s answered %s; the server numbered the row %d" % (table, stored, number))
    print("identities: an insert without the number answers the one the server gave")


def check_refusals(database, service, entries):
    before = snapshot(database, entries)
    key = {"i-id": 5000000001}
    row = service.Getledger(**key)
    for change in (lambda r: r.__setitem__("sz-code", "b" * 11),
                   lambda r: r.__setitem__("d-happened", dict(
                       year=2024, month=1, day=1, hour=0, minute=0, second=0, valid=0))):
        bad = service.Getledger(**key)
        change(bad)
        try:
            service.Updateledger(row=bad, **key)
            fail("Updateledger took %s" % bad)
        except zeep.exceptions.Fault:
            pass
    check(row is not None, "Getledger found no row 5000000001")
    try:
        values = dict(zeep.helpers.serialize_object(row))
        values.update({"i-id": 7, "sz-code": "c" * 11})
        service.Insertledger(row=values)
        fail("Insertledger took a text longer than its column")
    except zeep.exceptions.Fault:
        pass
    check_unchanged(before, snapshot(database, entries), "a refused request")
    print("refusals: a text longer than its column and a date without valid change nothing")


# Reads the ledger through the generated library: 64-bit integers, decimals, the long text, the
# NULL flags and the fraction of a second as the records hold them; then the value of a column
# whose member it does not fit, which must fail naming the column.
LIBRARY_CLIENT = r"""
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "keywords.H"
#include "ledger.H"

int main(int argc, char** argv) {
    kt4_connection_t connection;
    std::memset(&connection, 0, sizeof connection);
    std::snprintf(connection.connect_string, sizeof connection.connect_string, "%s", argv[2]);
    std::snprintf(connection.user_name, sizeof connection.user_name, "%s", argv[3]);
    const char* password = std::getenv("QUILLET_PASSWORD");
    std::snprintf(connection.password, sizeof connection.password, "%s", password ? password : "");
    connection.server_type = std::atoi(argv[1]);
    Cledger ledger(&connection);
    ledger_t key, row;
    std::memset(&key, 0, sizeof key);
    key.i_id = 5000000001LL;
    if (ledger.Connect() != KT4_OK || ledger.SelectByPrimaryKey(&key) != KT4_OK ||
        ledger.FetchNext(&row) != 1) {
        std::printf("read failed: %s\n", ledger.GetError());
        return 1;
    }
    std::printf("%lld %.2f %d %lld %zu %s %04d-%02d-%02d %02d:%02d:%02d.%09d\n",
                (long long)row.i_id, row.f_amount, row.f_amount == 1234567.89,
                (long long)row.i_big, std::strlen(row.sz_memo), row.sz_code,
                row.d_happened.date_time.tm_year, row.d_happened.date_time.tm_mon,
                row.d_happened.date_time.tm_mday, row.d_happened.date_time.tm_hour,
                row.d_happened.date_time.tm_min, row.d_happened.date_time.tm_sec,
                (int)row.ns_happened);
    key.i_id = 2;
    ledger.SelectByPrimaryKey(&key);
    ledger.FetchNext(&row);
    int nulls = 0;
    for (int i = 0; i < Cledger::ColumnCount(); ++i)
        nulls += row.is_null[i];
    std::printf("nulls %d memo %s\n", nulls, row.sz_memo ? "set" : "null");
    Ckeywords keywords(&connection);
    keywords_t words;
    long read = keywords.Select() == KT4_OK ? keywords.FetchNext(&words) : -1;
    while (read == 1)
        read = keywords.FetchNext(&words);
    std::printf("keywords %ld %s\n", read, keywords.GetError());
    return 0;
}
"""


def check_library(project, database):
    build = os.path.join(project, "build", "bin")
    program = os.path.join(project, "library_client")
    source = program + ".cpp"
    with open(source, "w") as out:
        out.write(LIBRARY_CLIENT)
    run(["g++", "-std=c++20", "-o", program, source, "-I" + os.path.join(project, "SRC", "INCLUDE"),
         "-I" + os.path.join(project, "SRC", "SQLAPI", "INCLUDE"),
         "-I" + os.path.join(project, "SRC", "KT4", "INCLUDE"), "-L" + build, "-l" + PROJECT,
         "-lKt4Metadata", "-lKt4Client", "-Wl,-rpath," + build])
    codes = {"sqlite": "11", "postgres": "10", "mariadb": "9"}
    target = database.file + "@main" if database.server == "sqlite" else \
        "%s@%s" % (database.env["QUILLET_ADDRESS"], database.name)
    env = dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", ""))
    # a text the record cannot hold: SQLite keeps 50 characters in a varchar(10)
    if database.server == "sqlite":
        run(["sqlite3", database.file, "UPDATE keywords SET \"select\" = '%s' WHERE id = 2" %
             ("s" * 50)])
    lines = run([program, codes[database.server], target,
                 database.env.get("QUILLET_USER", "")], env=env).split("\n")
    check(lines[0] == "5000000001 1234567.89 1 9007199254740993 5000 aééééééééé "
                      "2024-02-29 23:59:59.123456000", "the library read %r" % lines[0])
    check(lines[1] == "nulls 9 memo null", "the library read the NULL row as %r" % lines[1])
    if database.server == "sqlite":
        check(lines[2].startswith("keywords -1 ") and '"select"' in lines[2] and
              '"keywords"' in lines[2] and "50 characters" in lines[2],
              "a text longer than its member read as %r" % lines[2])
        run(["sqlite3", database.file, "UPDATE keywords SET \"select\" = NULL WHERE id = 2"])
    else:
        check(lines[2] == "keywords 0 ", "the keywords read as %r" % lines[2])
    print("library: 64-bit integers, decimals, long texts, NULLs and fractions whole; a value "
          "that does not fit names its column")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--server", default="sqlite")
    parser.add_argument("--examples", default=os.path.join(HERE, "..", "..", "examples"))
    parser.add_argument("--node-cache", default=os.path.join(tempfile.gettempdir(),
                                                             "quillet-node-soap"))
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--reuse", help="a work folder kept by an earlier run: its project is "
                                        "used as it is, without generating it again")
    args = parser.parse_args()

    for needed in ("Data/Project_Template.zip", "Data/GNPK_Template.CPP", "Tools/quillet-make"):
        if not os.path.exists(os.path.join(args.bin, needed)):
            print("skipped: the install folder has no " + needed)
            sys.exit(base.SKIPPED)
    work = args.reuse or tempfile.mkdtemp(prefix="quillet-fidelity-")
    database = base.Database(os.path.join(args.bin, "quillet-cli"), args.server, args.examples,
                             work)
    database.cli = os.path.join(args.bin, "quillet-cli")
    server = None
    try:
        clients = ["cs"] if shutil.which("mono") and shutil.which("mcs") and \
            os.path.exists("/usr/bin/wsdl") else []
        env = dict(os.environ, QUILLET_PASSWORD=getattr(database, "password", ""))
        generate = subprocess.CompletedProcess([], 0, "reused " + work, "") if args.reuse else \
            subprocess.run(
            [database.cli] + database.login +
            ["generate", database.name, "--project", PROJECT, "--service", SERVICE,
             "--output", work, "--no-delphi", "--compile-dll", "--compile-service",
             "--clients", ",".join(clients)],
            env=env, capture_output=True, text=True)
        print(generate.stdout)
        check(generate.returncode == 0 and "Error" not in generate.stdout,
              "quillet-cli generate exited with %d\n%s" % (generate.returncode, generate.stderr))
        project = os.path.join(work, PROJECT)
        server_folder = os.path.join(project, "WebService", "Server")
        wsdl = os.path.join(server_folder, SERVICE + ".wsdl")
        server = base.Server(base.find_program(server_folder, SERVICE + "Console"),
                             dict(os.environ, **database.env))
        client = zeep.Client(wsdl, transport=base.LocalOnlyTransport(),
                             plugins=[base.KeepEmptyTexts()])
        service = client.create_service("{%s}%s" % (TNS, SERVICE), server.url)
        entries = entries_of(database, client, project)
        check({"ledger", "ratings", "seat_bookings", "event_log", "keywords", "keyword_view",
               "tickets", "counters"} <= {e.module for e in entries},
              "the generated entries are %s" % [e.module for e in entries])
        check(not next(e for e in entries if e.module == "event_log").keys,
              "the table without a primary key has by-key operations")

        check_examples(project, database, entries)
        check_library(project, database)
        check_lists(database, service, entries)
        round_trip_zeep(database, service, entries)
        modules = base.node_soap_for_run(args.node_cache)
        if modules:
            round_trip_node(modules, wsdl, server.url, database, entries)
        if clients:
            round_trip_csharp(project, server.url, database, entries)
        elif os.environ.get("CI"):
            fail("mono's wsdl, mcs or mono is not installed")
        else:
            print("C#: skipped (mono's wsdl, mcs or mono is not installed)")
        check_refusals(database, service, entries)
        check_composite_key(database, service, entries)
        check_inserts(database, service)
        print("PASSED")
    finally:
        if server:
            server.stop()
        database.drop()
        if not args.keep and not args.reuse:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept " + work)


if __name__ == "__main__":
    main()
