#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while the built-in player plays and saves, many times over
one data folder. After every kill the store must open and no mode's highest open level may go back.

usage: kill_loop.py GAME [--kills N] [--seed S]"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

OPEN_KEYS = {"gun": "LevelOpen1", "bow": "LevelOpen"}
LAST_PLAYED = 20  # the built-in player's last level of a mode


def read_open_levels(game, data_dir):
    """The highest open level of each mode, read by the game itself; None when the store does not open."""
    run = subprocess.run([game, "--headless", "--dump-prefs", "--data-dir", data_dir],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        return None, run.stderr.strip()
    prefs = dict(line.split("=", 1) for line in run.stdout.splitlines() if "=" in line)
    return {mode: int(prefs.get(key, "1")) for mode, key in OPEN_KEYS.items()}, run.stderr.strip()


def play_and_kill(game, data_dir, mode, level, rng, level_seconds):
    """Plays one level and kills the game at a random moment: anywhere in the run, or just after the win,
    while the game leaves the level it saved. Returns whether the kill landed before the game ended by itself."""
    args = [game, "--headless", "--autoplay", f"{mode}:{level}", "--data-dir", data_dir,
            "--seed", str(rng.randrange(1 << 31))]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if rng.random() < 0.5:
        time.sleep(rng.uniform(0, level_seconds))
    else:
        proc.stdout.readline()  # the level's line comes once its win is being saved
        time.sleep(rng.uniform(0, 0.05))
    alive = proc.poll() is None
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    proc.stdout.close()
    return alive


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=None)
    opts = parser.parse_args()
    seed = opts.seed if opts.seed is not None else random.randrange(1 << 31)
    rng = random.Random(seed)
    data_dir = tempfile.mkdtemp(prefix="kill_loop_")
    try:
        best, _ = read_open_levels(opts.game, data_dir)
        if best is None:
            sys.exit("kill_loop: a fresh store does not open")
        # How long one level takes when left alone, to spread the kills over it.
        start = time.monotonic()
        subprocess.run([opts.game, "--headless", "--autoplay", "gun:1", "--data-dir", data_dir],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        level_seconds = time.monotonic() - start
        best, _ = read_open_levels(opts.game, data_dir)
        kills = runs = 0
        while kills < opts.kills:  # a run that ended before its kill does not count
            runs += 1
            if runs > 4 * opts.kills + 20:
                sys.exit(f"kill_loop: seed {seed}: only {kills} of {runs} runs were still going at their kill")
            i = runs - 1
            mode = rng.choice(list(OPEN_KEYS))
            level = min(best[mode], LAST_PLAYED)
            kills += play_and_kill(opts.game, data_dir, mode, level, rng, level_seconds)
            now, errors = read_open_levels(opts.game, data_dir)
            if now is None:
                sys.exit(f"kill_loop: seed {seed}, run {i + 1}: the store does not open after a kill:\n{errors}")
            for m in OPEN_KEYS:
                if now[m] < best[m]:
                    sys.exit(f"kill_loop: seed {seed}, run {i + 1}: {m} went back from level {best[m]} to {now[m]}")
                best[m] = now[m]
        print(f"kill_loop: seed {seed}: {kills} kills in {runs} runs ({level_seconds:.1f} s a level), "
              f"nothing lost; open levels: gun {best['gun']}, bow {best['bow']}")
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    main()
