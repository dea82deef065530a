#!/usr/bin/python3
"""A project generated through an ODBC data source, end to end.

The lending-library example (examples/library-sqlite.sql) in a SQLite file, reached through
SQLite's ODBC driver by a data source of a private odbc.ini: quillet-cli --server odbc lists it
through the driver's catalogue functions and generates the project with its library and examples
compiled; every <Module>Example, given the same data source as its address, prints the rows that
sqlite3 prints for the same columns.

  odbc_e2e.py --bin BUILD/bin [--examples DIR] [--keep]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from service_e2e import SKIPPED, check, run  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = "Library"
SOURCE = "quillet_library"


def has_sqlite_driver():
    listed = subprocess.run(["odbcinst", "-q", "-d"], capture_output=True, text=True)
    return listed.returncode == 0 and "[SQLite3]" in listed.stdout


def sqlite_lines(database, table, columns):
    sql = "SELECT %s FROM \"%s\"" % (", ".join('"%s"' % c for c in columns), table)
    text = run(["sqlite3", "-batch", "-noheader", "-separator", "\t", database, sql])
    return [line for line in text.split("\n") if line != ""]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--examples", default=os.path.join(HERE, "..", "..", "examples"))
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.bin, "Tools", "quillet-make")):
        print("skipped: the install folder has no Tools/quillet-make")
        sys.exit(SKIPPED)
    if not shutil.which("odbcinst") or not has_sqlite_driver():
        check(os.environ.get("CI") != "true", "SQLite's ODBC driver (libsqliteodbc) is missing")
        print("skipped: SQLite's ODBC driver (libsqliteodbc) is not installed")
        sys.exit(SKIPPED)

    work = tempfile.mkdtemp(prefix="quillet-odbc-")
    try:
        database = os.path.join(work, "library.db")
        run(["sqlite3", "-bail", database],
            input=open(os.path.join(args.examples, "library-sqlite.sql")).read())
        odbc_ini = os.path.join(work, "odbc.ini")
        with open(odbc_ini, "w") as out:
            out.write("[%s]\nDriver=SQLite3\nDatabase=%s\n" % (SOURCE, database))
        env = dict(os.environ, ODBCINI=odbc_ini)
        cli = [os.path.join(args.bin, "quillet-cli"), "--server", "odbc", "--address", SOURCE]

        listed = run(cli + ["tables", "main"], env=env)
        entries = [line.split("\t", 1)[1] for line in listed.split("\n") if line]
        check("books" in entries and "book_catalog" in entries,
              "the catalogue lists no books table or book_catalog view:\n" + listed)
        check(not any(name.startswith("sqlite_") for name in entries),
              "SQLite's own tables are listed:\n" + listed)

        generate = subprocess.run(
            cli + ["generate", "main", "--project", PROJECT, "--output", work, "--no-delphi",
                   "--compile-dll"],
            env=env, capture_output=True, text=True)
        print(generate.stdout)
        check(generate.returncode == 0,
              "quillet-cli generate exited with %d\n%s" % (generate.returncode, generate.stderr))

        binaries = os.path.join(work, PROJECT, "build", "bin")
        # a name with a blank ("Open Loans") is never generated
        for table in (name for name in entries if " " not in name):
            printed = run([os.path.join(binaries, table + "Example"), "--server", "odbc",
                           "--address", SOURCE], env=env).split("\n")
            rows = sorted(line for line in printed[1:] if line != "")
            expected = sorted(sqlite_lines(database, table, printed[0].split("\t")))
            check(len(expected) > 0, "%s is empty" % table)
            check(rows == expected, "%sExample printed\n%s\nsqlite3\n%s" % (
                table, "\n".join(rows), "\n".join(expected)))
        print("examples: every <Module>Example prints the rows through the ODBC data source")
        print("PASSED")
    finally:
        if args.keep:
            print("kept " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
