#!/usr/bin/env python3
"""Regenerates every generated scene, template, model and sound into a scratch folder and fails, naming each file,
when the result is not what assets/ holds: a generator changed without its output, or an output edited by hand.
Usage: content_test.py SOURCE_DIR"""

import filecmp
import os
import subprocess
import sys
import tempfile

FOLDERS = ("scenes", "templates", "models", "sounds")
# Written by hand; every other file in these folders must come out of a generator.
HAND_WRITTEN = {"scenes/Sandbox.json", "scenes/Targets.json"}
SCENE_GENERATORS = ("frontend.py", "gameplay.py", "environments.py", "targets.py")
MODEL_GENERATORS = ("target_models.py", "weapon_models.py", "bird_models.py", "prop_models.py")
# Generated source files: where the scratch folder has them -> where the tree keeps them.
GENERATED_CODE = {"level_rows.h": "game/level/level_rows.h"}


def generate(root, out):
    """Runs the generators side by side (the sounds take longest); returns the failures' messages."""
    for folder in FOLDERS:
        os.makedirs(os.path.join(out, folder))
    env = dict(os.environ, TR_ASSETS_OUT=out)
    commands = [[sys.executable, "-B", os.path.join(root, "tools", "scenes", g)] for g in SCENE_GENERATORS]
    commands += [[sys.executable, "-B", os.path.join(root, "tools", "models", g)] for g in MODEL_GENERATORS]
    commands.append([sys.executable, "-B", os.path.join(root, "tools", "sounds", "make_sounds.py"),
                     "--out", os.path.join(out, "sounds")])
    runs = [subprocess.Popen(c, env=env, cwd=out, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            for c in commands]
    failures = []
    for command, run in zip(commands, runs):
        _, err = run.communicate()
        if run.returncode != 0:
            failures.append(f"{os.path.relpath(command[2], root)} failed:\n{err}")
    return failures


def files_under(base):
    found = set()
    for folder in FOLDERS:
        for name in os.listdir(os.path.join(base, folder)):
            found.add(f"{folder}/{name}")
    return found


def compare(committed_dir, generated_dir):
    committed = files_under(committed_dir) - HAND_WRITTEN
    generated = files_under(generated_dir)
    problems = []
    for name in sorted(generated | committed):
        if name not in committed:
            problems.append(f"assets/{name}: generated but not committed")
        elif name not in generated:
            problems.append(f"assets/{name}: committed but no generator writes it")
        elif not filecmp.cmp(os.path.join(committed_dir, name), os.path.join(generated_dir, name), shallow=False):
            problems.append(f"assets/{name}: differs from what its generator writes")
    return problems


def compare_code(root, generated_dir):
    problems = []
    for scratch, kept in GENERATED_CODE.items():
        made = os.path.join(generated_dir, scratch)
        if not os.path.exists(made):
            problems.append(f"{kept}: no generator writes it")
        elif not filecmp.cmp(os.path.join(root, kept), made, shallow=False):
            problems.append(f"{kept}: differs from what its generator writes")
    return problems


def main():
    root = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="content_") as out:
        problems = generate(root, out) or compare(os.path.join(root, "assets"), out) + compare_code(root, out)
    for p in problems:
        print(p)
    if problems:
        sys.exit("generated content is out of step: run the generators in tools/ and commit their output")
    print("every generated scene, template, model and sound matches its generator")


if __name__ == "__main__":
    main()
