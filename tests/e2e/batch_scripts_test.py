#!/usr/bin/python3
"""The six shipped batch templates, filled for the sample project and run with /bin/sh the way
the generation run runs them: without the work's input or tool each fails with its reason on
standard error and writes nothing that passes for its output; the Borland batches fail without
a WSDL importer in the install folder and succeed only when it wrote client files. Folder and
tool names with quotes, ";" and "$(...)" reach the batches as paths, never as commands.

  batch_scripts_test.py --bin BUILD/bin
"""
import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile

SERVICE = "ShopService"


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


class Project:
    def __init__(self, install, work):
        self.install = install
        self.output = work
        self.folder = os.path.join(work, "Shop")
        self.wsdl = os.path.join(self.folder, "WebService", "Server", SERVICE + ".wsdl")
        os.makedirs(os.path.dirname(self.wsdl))

    def batch(self, template, name, settings=()):
        """The template filled as the run fills it, written as a batch file of the project."""
        result = subprocess.run(
            [os.path.join(self.install, "quillet-cli"), "--address",
             os.path.join(self.install, "shop.db"), "fill-project", "main",
             os.path.join(self.install, "Data", template), "--project", "Shop", "--service",
             SERVICE, "--output", self.output] + list(settings), capture_output=True)
        if result.returncode != 0:
            fail("filling %s: %s" % (template, result.stderr.decode()))
        path = os.path.join(self.folder, name)
        # the run strips the carriage returns before handing a batch to /bin/sh
        with open(path, "wb") as out:
            out.write(result.stdout.replace(b"\r", b""))
        return path

    def run(self, template, name, env=None):
        result = subprocess.run(["/bin/sh", self.batch(template, name)], capture_output=True,
                                text=True, env=env)
        return result.returncode, result.stderr


def write_tool(path, script):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(script)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def check_server_code_reuse(project, write_header):
    """The server batch compiles the header again only when it changed (but for its time-stamp
    line) or a file of the last run is gone; a new compile leaves no serializer file of an
    earlier one."""
    server = os.path.dirname(project.wsdl)
    kept = os.path.join(server, "soapServer.cpp")

    def mark():
        with open(kept, "a") as out:
            out.write("// this run's\n")

    def marked():
        with open(kept) as text:
            return text.read().endswith("// this run's\n")

    def run(what):
        code, err = project.run("GNPK_GenSOAPServer_Template.bat", "GenSoapServer.bat")
        if code != 0 or not os.path.exists(project.wsdl):
            fail("GenSoapServer, %s: exit %d, stderr %r" % (what, code, err))

    stale = os.path.join(server, "soapC_999.cpp")
    cases = [  # (what changes, whether the server code is kept)
        ("only the time stamp", lambda: write_header("12/13/26 10:05:00", ["Ping"]), True),
        ("another operation", lambda: write_header("12/13/26 10:05:00", ["Ping", "Echo"]), False),
        ("nothing", lambda: None, True),
        ("soapH.h gone", lambda: os.remove(os.path.join(server, "soapH.h")), False),
        ("a serializer file of an earlier run", lambda: open(stale, "w").close(), True),
    ]
    for what, change, kept_expected in cases:
        mark()
        change()
        run(what)
        if marked() != kept_expected:
            fail("GenSoapServer after %s: the server code was %s" %
                 (what, "compiled again" if kept_expected else "kept"))
    if not os.path.exists(stale):
        fail("GenSoapServer with nothing changed removed a file")
    write_header("12/13/26 10:10:00", ["Ping"])
    run("the operation removed again")
    with open(project.wsdl) as wsdl:
        if "Echo" in wsdl.read() or os.path.exists(stale):
            fail("GenSoapServer kept code of an earlier compile")
    if not [name for name in os.listdir(server) if name.startswith("soapC_")]:
        fail("GenSoapServer wrote no serializer files soapC_NNN.cpp")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)

    work = tempfile.mkdtemp(prefix="quillet-batches-")
    # a copy of the install folder's files, so that a WSDL importer can be put into its Tools
    install = os.path.join(work, "install")
    os.makedirs(os.path.join(install, "Tools"))
    # quillet-cli finds its install folder from its own file, so it is copied, not linked
    for name in os.listdir(args.bin):
        if name == "quillet-cli":
            shutil.copy2(os.path.join(args.bin, name), os.path.join(install, name))
        elif name != "Tools":
            os.symlink(os.path.join(args.bin, name), os.path.join(install, name))
    try:
        project = Project(install, os.path.join(work, "out"))
        header = os.path.join(project.folder, "Shop_WebService.h")

        # (template, batch, expected words on stderr) of batches whose input is missing
        missing_input = [
            ("GNPK_GenSOAPServer_Template.bat", "GenSoapServer.bat", "service header"),
            ("GNPK_WSDL2MS_C#_Template.bat", "GenSoapCSClient.bat", "WSDL"),
            ("GNPK_WSDL2MS_VB_Template.bat", "GenSoapVBClient.bat", "WSDL"),
            ("GNPK_WSDL2MS_CPP_NET_Template.bat", "GenSoapCPP_NET_Client.bat", "WSDL"),
        ]
        for template, name, words in missing_input:
            code, err = project.run(template, name)
            if code == 0 or words not in err:
                fail("%s without its input: exit %d, stderr %r" % (name, code, err))

        # a header soapcpp2 refuses: no WSDL, so the batch fails
        with open(header, "w") as out:
            out.write("int ns1__Broken(struct undeclared *x, int &result);\n")
        code, err = project.run("GNPK_GenSOAPServer_Template.bat", "GenSoapServer.bat")
        if code == 0 or os.path.exists(project.wsdl):
            fail("GenSoapServer with a broken header: exit %d, stderr %r" % (code, err))

        # a small service: the server batch makes the WSDL, which the client batches read
        def write_header(stamp, operations):
            with open(header, "w", newline="") as out:
                out.write("// Shop: the interface of the web service.\r\n"
                          "// Generated by Quillet on %s. Author: .\r\n"
                          "//gsoap ns1 service name: %s\r\n//gsoap ns1 service style: document\r\n"
                          "//gsoap ns1 service encoding: literal\r\n"
                          "//gsoap ns1 schema namespace: urn:%s\r\n" % (stamp, SERVICE, SERVICE))
                for operation in operations:
                    out.write("int ns1__%s(int value, int &result);\r\n" % operation)
        write_header("12/13/26 10:00:00", ["Ping"])
        code, err = project.run("GNPK_GenSOAPServer_Template.bat", "GenSoapServer.bat")
        if code != 0 or not os.path.exists(project.wsdl):
            fail("GenSoapServer: exit %d, stderr %r" % (code, err))
        check_server_code_reuse(project, write_header)

        # folders whose names hold a quote, ";", a double quote or "$(...)": the batches take
        # them as paths and run nothing else
        marker = os.path.join(work, "PWNED")
        for name in ("x';touch %s;'y" % marker, "John's projects", 'a;b"c', "$(touch %s)" % marker):
            other = Project(install, os.path.join(work, name))
            with open(os.path.join(other.folder, "Shop_WebService.h"), "w") as out:
                out.write(open(header).read())
            code, err = other.run("GNPK_GenSOAPServer_Template.bat", "GenSoapServer.bat")
            if code != 0 or not os.path.exists(other.wsdl):
                fail("GenSoapServer in %r: exit %d, stderr %r" % (name, code, err))
            code, err = other.run("GNPK_WSDL2MS_CPP_NET_Template.bat", "GenSoapCPP_NET_Client.bat")
            if code != 0:
                fail("GenSoapCPP_NET_Client in %r: exit %d, stderr %r" % (name, code, err))
        # a tool path with quotes reaches the batch whole
        tool = os.path.join(work, "it's;touch %s;'x" % marker, "wsdl")
        batch = project.batch("GNPK_WSDL2MS_C#_Template.bat", "GenSoapCSClient.bat",
                              ["--wsdl-tool", tool])
        result = subprocess.run(["/bin/sh", batch], capture_output=True, text=True)
        if result.returncode == 0 or tool not in result.stderr:
            fail("GenSoapCSClient with a quoted tool path: exit %d, stderr %r"
                 % (result.returncode, result.stderr))
        if os.path.exists(marker):
            fail("a folder or tool name ran a command")

        # the WSDL tool of the C# and VB batches: a path that does not exist fails them
        for template, name in (("GNPK_WSDL2MS_C#_Template.bat", "GenSoapCSClient.bat"),
                               ("GNPK_WSDL2MS_VB_Template.bat", "GenSoapVBClient.bat")):
            batch = project.batch(template, name, ["--wsdl-tool", "/nowhere/wsdl"])
            result = subprocess.run(["/bin/sh", batch], capture_output=True, text=True)
            if result.returncode == 0 or "/nowhere/wsdl" not in result.stderr:
                fail("%s with a missing WSDL tool: exit %d, stderr %r"
                     % (name, result.returncode, result.stderr))

        borland = [
            ("GNPK_WSDL2Borland_PAS_Template.bat", "GenSoapDelphiClient.bat",
             os.path.join(project.folder, "WebService", "Clients", "Delphi")),
            ("GNPK_WSDL2Borland_CPP_Template.bat", "GenSoapCPPBuilderClient.bat",
             os.path.join(project.folder, "WebService", "Clients", "C++_Builder")),
        ]
        importer = os.path.join(install, "Tools", "WSDLImp")
        for template, name, _ in borland:
            code, err = project.run(template, name)
            if code == 0 or "no WSDL importer" not in err:
                fail("%s without an importer: exit %d, stderr %r" % (name, code, err))
        # an importer that writes nothing does not make the batch succeed
        write_tool(importer, "#!/bin/sh\nexit 0\n")
        for template, name, _ in borland:
            code, err = project.run(template, name)
            if code == 0 or "wrote no client files" not in err:
                fail("%s with an importer that wrote nothing: exit %d, stderr %r"
                     % (name, code, err))
        # one that writes a unit into the folder named after -D does
        write_tool(importer, '#!/bin/sh\nfor a; do case "$a" in -D*) dir=${a#-D};; esac; done\n'
                             ': > "$dir/Service.out"\n')
        for template, name, folder in borland:
            code, err = project.run(template, name)
            if code != 0 or not os.path.exists(os.path.join(folder, "Service.out")):
                fail("%s with an importer: exit %d, stderr %r" % (name, code, err))
        print("PASSED")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
