"""The real server serving the built site, and the desktop client beside it, for one test."""

import base64
import hashlib
import hmac
import os
import queue
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import threading
import time
import urllib.request

START_SECONDS = 15
REPLY_SECONDS = 30

# A short game, so that a bet, its spin and its win fit in one test: bets close 10 s before the
# end of a 20 s countdown, and the next game's countdown starts 25 s after this one's.
GAME_TIMING = {"betting": 20, "game": 25, "close": 10}


def timing_for_entry(after_seconds, left=(18.5, 20.5)):
    """A timing whose current game, AFTER_SECONDS from now, has LEFT seconds of countdown: the
    client takes bets from 16 s left, and a game entered above 20 s left makes the last number
    glow. Games are laid from the epoch, so the game's length picks the phase."""
    at = time.time() + after_seconds
    for game in range(21, 60):
        timing = dict(GAME_TIMING, game=game)
        if left[0] <= seconds_left(timing, at) <= left[1]:
            return timing
    return GAME_TIMING


def seconds_left(timing, at):
    game = timing["game"]
    return game - (at - timing["betting"]) % game


def _lines_into(stream, lines):
    for line in iter(stream.readline, b""):
        lines.put(line.decode(errors="replace").rstrip("\n"))
    lines.put(None)


def make_store_keys(folder):
    """A sandbox store's RSA key pair: the private key's PEM file (mode 0600), the public key
    as base64 DER."""
    pem = os.path.join(folder, "sandbox-store-key.pem")
    old = os.umask(0o077)
    try:
        subprocess.run(["openssl", "genpkey", "-quiet", "-algorithm", "RSA", "-pkeyopt",
                        "rsa_keygen_bits:2048", "-out", pem], check=True, timeout=60)
    finally:
        os.umask(old)
    der = subprocess.run(["openssl", "pkey", "-in", pem, "-pubout", "-outform", "DER"],
                         check=True, capture_output=True, timeout=60).stdout
    return pem, base64.b64encode(der).decode()


class _Process:
    """A process started on entering a with-block and stopped on leaving it, also when its
    start fails half-way."""

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()


class WebSite(_Process):
    """roulette-server on a free loopback port with --web-root SITE and a fresh database."""

    def __init__(self, server, site, timing=GAME_TIMING):
        self._server = server
        self._site = site
        self._timing = timing
        self._process = None
        self.folder = None
        self.port = None
        self.log_path = None

    @property
    def url(self):
        return "http://127.0.0.1:%d/" % self.port

    @property
    def database(self):
        return os.path.join(self.folder, "server.db")

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="roulette-site-")
        self.store_pem, self.store_key = make_store_keys(self.folder)
        self.log_path = os.path.join(self.folder, "server.log")
        argv = [self._server, "--listen", "127.0.0.1:0", "--db", self.database,
                "--web-root", self._site, "--argon2-cost", "minimum",
                "--signups-per-hour", "0", "--signups-per-day", "0",
                "--sandbox-store-key", self.store_pem, "--store-key", self.store_key,
                "--betting-seconds", str(self._timing["betting"]),
                "--game-seconds", str(self._timing["game"]),
                "--close-seconds", str(self._timing["close"])]
        with open(self.log_path, "wb") as log:
            self._process = subprocess.Popen(argv, stdin=subprocess.DEVNULL,
                                             stdout=subprocess.PIPE, stderr=log)
        lines = queue.Queue()
        threading.Thread(target=_lines_into, args=(self._process.stdout, lines),
                         daemon=True).start()
        deadline = time.monotonic() + START_SECONDS
        while self.port is None:
            try:
                line = lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                line = None
            if line is None:
                raise RuntimeError("roulette-server did not start:\n" + self.log())
            if "ready on " in line:
                self.port = int(line.rsplit(":", 1)[1])
        self._wait_until_it_answers(deadline)

    def _wait_until_it_answers(self, deadline):
        while True:
            try:
                with urllib.request.urlopen(self.url, timeout=2) as reply:
                    reply.read()
                    return
            except OSError as error:
                if time.monotonic() > deadline:
                    raise RuntimeError("roulette-server does not answer %s: %s\n%s" % (
                        self.url, error, self.log()))
                time.sleep(0.1)

    def stop(self):
        if self._process is not None:
            self._process.send_signal(signal.SIGTERM)
            try:
                self._process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait(timeout=10)
            self._process.stdout.close()
            self._process = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def log(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()[-4000:]
        except (OSError, TypeError):
            return ""

    def seconds_left(self):
        """The current game's countdown as the server counts it."""
        return seconds_left(self._timing, time.time())

    def current_game(self):
        return (int(time.time()) - self._timing["betting"]) // self._timing["game"] + 1

    def number_of(self, game):
        """The number game GAME draws (37 for 00), from the draw secret in the server's file."""
        with sqlite3.connect("file:%s?mode=ro" % self.database, uri=True, timeout=5) as db:
            secret = db.execute("select value from meta where key = 'draw_secret'").fetchone()[0]
        seed = hmac.new(bytes.fromhex(secret), str(game).encode(), hashlib.sha256).digest()
        return int.from_bytes(seed[:8], "big") % 38


class DesktopClient(_Process):
    """build/bin/roulette --automation against the site's server, one command line at a time."""

    def __init__(self, client, site):
        self._client = client
        self._site = site
        self._process = None
        self._replies = queue.Queue()
        self.folder = None

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="roulette-desktop-")
        environment = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.log_path = os.path.join(self.folder, "client.log")
        with open(self.log_path, "wb") as log:
            self._process = subprocess.Popen(
                [self._client, "--automation", "--renderer", "software", "--server",
                 self._site.url, "--data-dir", os.path.join(self.folder, "data"),
                 "--store-key", self._site.store_key,
                 "--sandbox-store-key", self._site.store_pem],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, env=environment)
        threading.Thread(target=_lines_into, args=(self._process.stdout, self._replies),
                         daemon=True).start()

    def command(self, line, timeout=REPLY_SECONDS):
        self._process.stdin.write(line.encode() + b"\n")
        self._process.stdin.flush()
        try:
            reply = self._replies.get(timeout=timeout)
        except queue.Empty:
            raise RuntimeError("the desktop client gave no reply to %r in %g s" % (line, timeout))
        if reply is None:
            raise RuntimeError("the desktop client ended at %r:\n%s" % (line, self.log()))
        return reply

    def log(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()[-4000:]
        except (OSError, TypeError):
            return ""

    def stop(self):
        if self._process is not None:
            try:
                self._process.stdin.write(b"quit\n")
                self._process.stdin.close()
                self._process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self._process.kill()
                self._process.wait(timeout=10)
            self._process.stdout.close()
            self._process = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None
