#!/usr/bin/env python3
"""Throughput and latency of kelvorn-service, one SQLite process and 1, 2 or
4 processes on one PostgreSQL server, each against a floor measured in the
same round: the footer page, which touches no store.

    cmake --build --preset release --target kelvorn-service service_load_client
    bench/service/scale_out.py [--before OTHER/kelvorn-service] [--rounds 4]

Every run starts fresh services on a fresh database, sends an exact number
of requests with service_load_client, stops the services and reads back
with --stats how many pings were kept: that must equal the answers of 200,
or the run is reported as a mismatch. Runs of all configurations alternate
within each round, so that a noisy moment of a shared machine spreads over
all of them; the summary gives the minimum and maximum over the rounds.

Cores are pinned with taskset: the service processes on the first cores
(two each, or four for a lone SQLite process), the PostgreSQL server and the
client on cores of their own. PostgreSQL runs with its durable defaults
(fsync, synchronous commit) on a loopback TCP port, in a throw-away cluster
under a temporary directory; under root it runs as the postgres account.
"""

import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PG_USER = "kelvorn"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def pg_programs():
    versions = sorted(Path("/usr/lib/postgresql").glob("*/bin/postgres"),
                      key=lambda p: int(p.parent.parent.name))
    return versions[-1].parent if versions else None


def as_server_account(argv):
    """PostgreSQL refuses to run as root."""
    if os.geteuid() != 0:
        return argv
    return ["setpriv", "--reuid=postgres", "--regid=postgres", "--clear-groups"] + argv


class PostgresCluster:
    def __init__(self, cores):
        self.bin = pg_programs()
        if self.bin is None:
            raise SystemExit("PostgreSQL programs not found under /usr/lib/postgresql/*/bin")
        self.root = Path(tempfile.mkdtemp(prefix="kelvorn-bench-pg-"))
        os.chmod(self.root, 0o777)
        self.port = free_port()
        data = self.root / "data"
        log = open(self.root / "server.log", "w")
        subprocess.run(as_server_account([str(self.bin / "initdb"), "-D", str(data), "-U", PG_USER,
                                          "-A", "trust", "-E", "UTF8", "--locale=C", "-N"]),
                       check=True, stdout=log, stderr=log)
        self.process = subprocess.Popen(
            ["taskset", "-c", cores] + as_server_account(
                [str(self.bin / "postgres"), "-D", str(data), "-p", str(self.port), "-k",
                 str(self.root), "-c", "listen_addresses=127.0.0.1", "-c",
                 "max_connections=200"]),
            stdout=log, stderr=log)
        for _ in range(600):
            if self.psql("SELECT 1", check=False).returncode == 0:
                break
            time.sleep(0.1)
        else:
            raise SystemExit("PostgreSQL did not start; see " + str(self.root / "server.log"))
        self.databases = 0

    def psql(self, sql, check=True):
        return subprocess.run([str(self.bin / "psql"), "-h", "127.0.0.1", "-p", str(self.port),
                               "-U", PG_USER, "-d", "postgres", "-qAtc", sql],
                              capture_output=True, text=True, check=check)

    def fresh_database(self):
        self.databases += 1
        name = "bench%d" % self.databases
        self.psql("CREATE DATABASE " + name)
        return "postgresql://%s@127.0.0.1:%d/%s" % (PG_USER, self.port, name)

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def start_service(binary, cores, db, extra):
    process = subprocess.Popen(
        ["taskset", "-c", cores, binary, "--port", "0", "--push-port", "0", "--db", db,
         "--threads", "96"] + extra,
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline()
    if not line:
        raise SystemExit("%s did not start on %s" % (binary, db))
    return process, json.loads(line)["port"]


def stop_service(process):
    process.send_signal(signal.SIGTERM)
    if process.wait(timeout=60) != 0:
        raise SystemExit("a service ended with %d" % process.returncode)


def kept_pings(binary, db):
    stats = subprocess.run([binary, "--stats", "--db", db], capture_output=True, text=True,
                           check=True)
    return json.loads(stats.stdout)["installs"]["count"]


def run_load(client, cores, ports, connections, requests, kind):
    result = subprocess.run(
        ["taskset", "-c", cores, client, "--ports", ",".join(map(str, ports)),
         "--connections", str(connections), "--requests", str(requests), "--kind", kind],
        capture_output=True, text=True)
    return json.loads(result.stdout)


def measure(args, config, pg):
    """One run of one configuration; a dict of what was seen."""
    workdir = Path(tempfile.mkdtemp(prefix="kelvorn-bench-"))
    try:
        if config["db"] == "sqlite":
            db = str(workdir / "service.db")
            service_cores = [args.sqlite_cores]
        else:
            db = pg.fresh_database()
            service_cores = ["%d-%d" % (2 * i, 2 * i + 1) for i in range(config["processes"])]
        binary = config["binary"]
        started = [start_service(binary, cores, db, []) for cores in service_cores]
        ports = [port for _, port in started]
        # A short warm-up of the kind measured, left out of the counts below.
        warm = run_load(args.client, args.client_cores, ports, config["connections"], 2000,
                        config["kind"])
        load = run_load(args.client, args.client_cores, ports, config["connections"],
                        args.requests, config["kind"])
        for process, _ in started:
            stop_service(process)
        ok = load["statuses"].get("200", 0)
        row = {k: config[k] for k in ("name", "db", "processes", "connections", "kind")}
        row.update(rps=load["rps"], p50_us=load["p50_us"], p99_us=load["p99_us"],
                   ok=ok, errors=load["errors"], statuses=load["statuses"])
        if config["kind"] == "ping":
            expected = ok + warm["statuses"].get("200", 0)
            row["kept"] = kept_pings(binary, db)
            row["counts_match"] = (row["kept"] == expected and ok == args.requests
                                   and load["errors"] == 0)
        return row
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def configurations(args):
    out = []
    for connections in (16, 64):
        out.append(dict(name="floor", binary=args.service, db="sqlite", processes=1,
                        connections=connections, kind="page"))
        if args.before:
            out.append(dict(name="before", binary=args.before, db="sqlite", processes=1,
                            connections=connections, kind="ping"))
        out.append(dict(name="after", binary=args.service, db="sqlite", processes=1,
                        connections=connections, kind="ping"))
    if not args.no_postgres:
        for processes in (1, 2, 4):
            for connections in (16, 64):
                out.append(dict(name="floor", binary=args.service, db="postgres",
                                processes=processes, connections=connections, kind="page"))
                if args.before and processes == 1:
                    out.append(dict(name="before", binary=args.before, db="postgres",
                                    processes=1, connections=connections, kind="ping"))
                out.append(dict(name="after", binary=args.service, db="postgres",
                                processes=processes, connections=connections, kind="ping"))
    return out


def span(values, fmt):
    return (fmt % min(values)) + "–" + (fmt % max(values))


def summary(rows):
    keys = []
    for row in rows:
        key = (row["db"], row["processes"], row["connections"], row["name"])
        if key not in keys:
            keys.append(key)
    lines = ["| store | processes | connections | run | requests/s | p99 ms | counts |",
             "|---|---|---|---|---|---|---|"]
    for key in keys:
        mine = [r for r in rows if (r["db"], r["processes"], r["connections"], r["name"]) == key]
        counts = "—" if mine[0]["kind"] == "page" else (
            "exact in %d/%d" % (sum(r["counts_match"] for r in mine), len(mine)))
        lines.append("| %s | %d | %d | %s | %s | %s | %s |" % (
            key[0], key[1], key[2], key[3] if key[3] != "floor" else "floor (page)",
            span([r["rps"] for r in mine], "%.0f"),
            span([r["p99_us"] / 1000 for r in mine], "%.2f"), counts))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    release = ROOT / "build" / "release"
    parser.add_argument("--service", default=str(release / "service" / "kelvorn-service"))
    parser.add_argument("--client",
                        default=str(release / "bench" / "service" / "service_load_client"))
    parser.add_argument("--before", help="another kelvorn-service to compare with")
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--requests", type=int, default=120000)
    parser.add_argument("--sqlite-cores", default="0-3")
    parser.add_argument("--postgres-cores", default="8-10")
    parser.add_argument("--client-cores", default="11-14")
    parser.add_argument("--no-postgres", action="store_true")
    parser.add_argument("--out", help="file for every run, one JSON object a line")
    args = parser.parse_args()

    # A stop by SIGTERM still ends the services and the cluster below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    pg = None if args.no_postgres else PostgresCluster(args.postgres_cores)
    rows = []
    out = open(args.out, "w") if args.out else None
    try:
        for round_number in range(1, args.rounds + 1):
            for config in configurations(args):
                row = measure(args, config, pg)
                row["round"] = round_number
                rows.append(row)
                print(json.dumps(row), file=out or sys.stderr, flush=True)
    finally:
        if pg:
            pg.stop()
    print(summary(rows))
    return 0 if all(r.get("counts_match", True) for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
