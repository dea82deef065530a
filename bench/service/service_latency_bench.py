#!/usr/bin/python3
"""Latency of good clients of the generated console server, alone and beside slow clients.

Generates the sample shop project on SQLite (servers built), starts its console server and lets
four good clients read a customer by key for a while, each request on a connection of its own.
Then four idle connections (they send nothing) and four trickling ones (a byte now and then) are
held open by another process, replaced whenever the server closes one, and the good clients read
again, and once more alone. The three runs take turns in forty short rounds. Prints the good
clients' latency p50 and p99 of each run and their ratios to the run alone; the second run alone
shows how far two runs alike differ on the machine.

  service_latency_bench.py --bin BUILD/bin [--seconds 20]
"""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import service_e2e as base  # noqa: E402

REQUEST_BODY = ('<?xml version="1.0"?><SOAP-ENV:Envelope '
                'xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
                'xmlns:ns1="urn:ShopService"><SOAP-ENV:Body><ns1:Getcustomers>'
                '<ns1:i-id>2</ns1:i-id></ns1:Getcustomers></SOAP-ENV:Body>'
                '</SOAP-ENV:Envelope>').encode()
REQUEST = (b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
           b"Connection: close\r\nContent-Length: %d\r\n\r\n" % len(REQUEST_BODY)) + REQUEST_BODY
GOOD_CLIENTS = 4
SLOW_CLIENTS = 4
ROUNDS = 40


def one_request(port):
    """Seconds for one whole request: connect, send, read the answer to its end."""
    start = time.perf_counter()
    with socket.create_connection(("127.0.0.1", port), timeout=120) as sock:
        sock.sendall(REQUEST)
        answer = base.read_to_end(sock)
    if not answer.startswith(b"HTTP/1.1 200"):
        raise RuntimeError("the server answered %r" % answer[:100])
    return time.perf_counter() - start


def good_clients(port, seconds):
    latencies = []
    lock = threading.Lock()
    end = time.monotonic() + seconds

    def client():
        mine = []
        while time.monotonic() < end:
            mine.append(one_request(port))
        with lock:
            latencies.extend(mine)

    threads = [threading.Thread(target=client) for _ in range(GOOD_CLIENTS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return latencies


class SlowClients:
    """Idle and trickling connections in a process of their own (so that they take no time from
    the good clients' process), opened and closed on request; a connection that the server
    closes is replaced while they are open."""

    def __init__(self, port):
        self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__),
                                         "--hold-slow-clients", str(port)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def command(self, word):
        self.process.stdin.write(word + "\n")
        self.process.stdin.flush()
        self.process.stdout.readline()  # done

    def stop(self):
        self.process.stdin.close()
        self.process.wait()

    @staticmethod
    def serve(port):
        """The child's work: "open" and "close" from standard input, until it ends."""
        lock = threading.Lock()
        idle, trickling = [], []
        stopping = threading.Event()

        def connect():
            return socket.create_connection(("127.0.0.1", port))

        def trickle():
            while not stopping.wait(1):
                with lock:
                    for i, sock in enumerate(idle):
                        if SlowClients.closed(sock):
                            sock.close()
                            idle[i] = connect()
                    for entry in trickling:
                        sock, sent = entry
                        try:
                            sock.sendall(REQUEST[sent:sent + 1])
                            entry[1] = sent + 1
                        except OSError:
                            entry[1] = len(REQUEST)
                        # never the whole request: the server's deadline ends it, then anew
                        if entry[1] >= len(REQUEST) - 1 or SlowClients.closed(sock):
                            sock.close()
                            entry[0], entry[1] = connect(), 0

        thread = threading.Thread(target=trickle)
        thread.start()
        for line in sys.stdin:
            with lock:
                for sock in idle + [entry[0] for entry in trickling]:
                    sock.close()
                idle.clear()
                trickling.clear()
                if line.strip() == "open":
                    idle.extend(connect() for _ in range(SLOW_CLIENTS))
                    trickling.extend([connect(), 0] for _ in range(SLOW_CLIENTS))
            print("done", flush=True)
        stopping.set()
        thread.join()

    @staticmethod
    def closed(sock):
        """Whether the server has let go: it answered (408) or closed the connection."""
        sock.setblocking(False)
        try:
            sock.recv(65536)
            return True
        except BlockingIOError:
            return False
        except OSError:
            return True
        finally:
            sock.setblocking(True)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin")
    parser.add_argument("--examples", default=os.path.join(HERE, "..", "..", "examples"))
    parser.add_argument("--seconds", type=float, default=20, help="of each run, in all")
    parser.add_argument("--hold-slow-clients", type=int, help=argparse.SUPPRESS)
    args, _ = parser.parse_known_args()  # the other benchmarks' arguments are not ours
    if args.hold_slow_clients:
        SlowClients.serve(args.hold_slow_clients)
        return 0
    work = tempfile.mkdtemp(prefix="quillet-latency-")
    try:
        cli = os.path.join(args.bin, "quillet-cli")
        database = base.Database(cli, "sqlite", args.examples, work)
        generate = subprocess.run(
            [cli] + database.login + ["generate", database.name, "--project", base.PROJECT,
                                      "--service", base.SERVICE, "--output-folder", work,
                                      "--no-delphi", "--no-cpp-sample", "--compile-service"],
            capture_output=True, text=True)
        if generate.returncode != 0:
            print(generate.stdout + generate.stderr, file=sys.stderr)
            return 1
        console = base.find_program(os.path.join(work, base.PROJECT, "WebService", "Server"),
                                    base.SERVICE + "Console")
        server = base.Server(console, dict(os.environ, **database.env), log=os.devnull)
        try:
            good_clients(server.port, 1)  # warm up: connections to the database are kept
            # the two runs take turns in short rounds, so that the machine's other work weighs
            # on both alike
            alone, beside, again = [], [], []
            slow = SlowClients(server.port)
            try:
                for _ in range(ROUNDS):
                    alone += good_clients(server.port, args.seconds / ROUNDS)
                    slow.command("open")
                    beside += good_clients(server.port, args.seconds / ROUNDS)
                    slow.command("close")
                    # the same as the first run: how far two runs alike differ on this machine
                    again += good_clients(server.port, args.seconds / ROUNDS)
            finally:
                slow.stop()
        finally:
            server.stop()
        print("good clients: %d, each request on a new connection; %d idle and %d trickling "
              "connections beside them in the second run" % (GOOD_CLIENTS, SLOW_CLIENTS,
                                                              SLOW_CLIENTS))
        print("%-32s %8s %10s %10s" % ("run", "requests", "p50 (ms)", "p99 (ms)"))
        runs = (("alone", alone), ("beside slow clients", beside), ("alone again", again))
        for name, values in runs:
            print("%-32s %8d %10.2f %10.2f" % (name, len(values), 1000 * percentile(values, 0.5),
                                                1000 * percentile(values, 0.99)))
        print("\nratios to the run alone (same process; \"alone again\" shows the machine's noise):")
        for name, values in runs[1:]:
            print("  %-20s p50 %5.2f x   p99 %5.2f x   mean %5.2f x" % (
                name, percentile(values, 0.5) / percentile(alone, 0.5),
                percentile(values, 0.99) / percentile(alone, 0.99),
                statistics.mean(values) / statistics.mean(alone)))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
