#!/usr/bin/env python3
"""Hostile peers for the shell tests: many connections from one pinned source address that
hold server slots without finishing anything, and bursts of speed probes. Loopback only.

  hostile_peers.py idle-tls HOST PORT SOURCE COUNT SECONDS
      COUNT TLS connections that handshake (when let in) and then say nothing for SECONDS.
  hostile_peers.py trickle HOST PORT SOURCE COUNT INTERVAL SECONDS
      COUNT plain connections sending a request head one byte every INTERVAL seconds.
  hostile_peers.py ask HOST PORT SOURCE COUNT SECONDS
      COUNT permission requests that wait SECONDS for their answers; prints them.
  hostile_peers.py probes HOST PORT COUNT BYTES
      COUNT speed probes of BYTES at once, each from its own address 127.0.1.N.

Each mode prints one summary line and exits within its time bound."""

import asyncio
import ipaddress
import ssl
import sys


def loopback(address):
    if not ipaddress.ip_address(address).is_loopback:
        raise SystemExit(f"refusing non-loopback address {address}")
    return address


def tls_context():
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


async def open_peer(host, port, source, tls, timeout=30):
    return await asyncio.wait_for(
        asyncio.open_connection(host, port, local_addr=(source, 0),
                                ssl=tls_context() if tls else None,
                                server_hostname=host if tls else None),
        timeout=timeout)


async def idle_tls(host, port, source, count, seconds):
    writers = []

    async def one():
        try:
            _, writer = await open_peer(host, port, source, True)
            writers.append(writer)
        except (OSError, ssl.SSLError, asyncio.TimeoutError, ConnectionError):
            pass

    await asyncio.gather(*(one() for _ in range(count)))
    print(f"idle-tls: {len(writers)} of {count} handshaken", flush=True)
    await asyncio.sleep(seconds)
    for writer in writers:
        writer.transport.abort()


async def trickle(host, port, source, count, interval, seconds):
    head = b"POST / HTTP/1.1\r\nheader: Eve // 0f8fad5b\r\nContent-Length: 1\r\n\r\n1"
    sent = [0]

    async def one():
        try:
            _, writer = await open_peer(host, port, source, False)
        except (OSError, asyncio.TimeoutError):
            return
        try:
            for byte in head:
                writer.write(bytes([byte]))
                await writer.drain()
                sent[0] += 1
                await asyncio.sleep(interval)
        except (OSError, ConnectionError):
            pass
        finally:
            writer.transport.abort()

    try:
        await asyncio.wait_for(asyncio.gather(*(one() for _ in range(count))), timeout=seconds)
    except asyncio.TimeoutError:
        pass
    print(f"trickle: {sent[0]} bytes sent", flush=True)


async def ask(host, port, source, count, seconds):
    answers = []

    async def one(i):
        try:
            reader, writer = await open_peer(host, port, source, False)
            writer.write(b"POST / HTTP/1.1\r\nheader: Eve%d // 0f8fad5b-d9cb-469f-a165-70867728950%d\r\n"
                         b"Content-Length: 1\r\n\r\n1" % (i, i % 10))
            await writer.drain()
            answers.append((await reader.read(4096)).split(b"\r\n\r\n")[-1].decode() or "<closed>")
            writer.transport.abort()
        except (OSError, ConnectionError):
            answers.append("<refused>")

    try:
        await asyncio.wait_for(asyncio.gather(*(one(i) for i in range(count))), timeout=seconds)
    except asyncio.TimeoutError:
        pass
    counts = {answer: answers.count(answer) for answer in sorted(set(answers))}
    print(f"ask: {counts}, {count - len(answers)} waiting", flush=True)


async def probes(host, port, count, size):
    results = []
    block = bytes(64 * 1024)

    async def one(i):
        source = f"127.0.1.{i % 250 + 1}"
        try:
            # Later probes wait in the server's backlog until earlier ones are measured.
            reader, writer = await open_peer(host, port, source, True, timeout=90)
            writer.write(b"POST / HTTP/1.1\r\nHost: %s\r\nContent-Length: %d\r\n\r\n" % (host.encode(), size))
            left = size
            while left > 0:
                writer.write(block[:min(left, len(block))])
                left -= min(left, len(block))
                await writer.drain()
            answer = await asyncio.wait_for(reader.read(4096), timeout=120)
            results.append("answered" if answer.startswith(b"HTTP/1.1 200") else "refused")
            writer.transport.abort()
        except (OSError, ssl.SSLError, asyncio.TimeoutError, ConnectionError):
            results.append("failed")

    await asyncio.gather(*(one(i) for i in range(count)))
    print(f"probes: {results.count('answered')} answered, {results.count('refused')} refused, "
          f"{results.count('failed')} failed", flush=True)


def main(argv):
    mode, host, port = argv[1], loopback(argv[2]), int(argv[3])
    rest = argv[4:]
    if mode == "idle-tls":
        asyncio.run(idle_tls(host, port, loopback(rest[0]), int(rest[1]), float(rest[2])))
    elif mode == "trickle":
        asyncio.run(trickle(host, port, loopback(rest[0]), int(rest[1]), float(rest[2]), float(rest[3])))
    elif mode == "ask":
        asyncio.run(ask(host, port, loopback(rest[0]), int(rest[1]), float(rest[2])))
    elif mode == "probes":
        asyncio.run(probes(host, port, int(rest[0]), int(rest[1])))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
