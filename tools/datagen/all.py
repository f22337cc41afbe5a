#!/usr/bin/env python3
"""Makes the game's data: runs every generator in order, then the checker.

  python3 tools/datagen/all.py [--root DIR]

Each generator runs from the repository root with no arguments. A generator
that is not in the tree is skipped with a message; the first one that fails
stops the run. The checker runs last and its verdict is the
run's.
"""

import argparse
import os
import subprocess
import sys
import time

GENERATORS = [
    "gen_fonts.py",
    "gen_pictures.py",
    "gen_sprites.py",
    "gen_effects.py",
    "gen_tilemap.py",
    "gen_sounds.py",
    "gen_levels.py",
    "gen_preload.py",
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = parser.parse_args()

    # The generators see no hash seed or locale of the caller's, so their
    # bytes do not depend on who runs them.
    env = dict(os.environ, PYTHONHASHSEED="0", LC_ALL="C.UTF-8", PYTHONDONTWRITEBYTECODE="1")
    for name in GENERATORS:
        script = os.path.join(here, name)
        if not os.path.isfile(script):
            print(f"data: {name} is not in the tree, skipped")
            continue
        print(f"data: {name}", flush=True)
        start = time.monotonic()
        result = subprocess.run([sys.executable, script], cwd=args.root, env=env)
        if result.returncode != 0:
            print(f"data: {name} failed with status {result.returncode}", file=sys.stderr)
            return result.returncode
        print(f"data: {name} done in {time.monotonic() - start:.1f} s", flush=True)
    checker = os.path.join(here, "check.py")
    return subprocess.run([sys.executable, checker, "--root", args.root], cwd=args.root, env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
