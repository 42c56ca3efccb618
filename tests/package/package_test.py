"""The Debian package of this build: its fields and files, then the game unpacked into an empty folder and run
there headless for a few frames, on the assets it carries.

Usage: package_test.py BUILD_DIR CPACK
"""
import configparser
import os
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR, CPACK = sys.argv[1:3] if len(sys.argv) == 3 else (None, None)
GAME = "usr/games/target-range"
ASSETS = "usr/share/games/target-range/assets"


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="tr-package-")
        out = os.path.join(cls.tmp.name, "out")
        made = subprocess.run([CPACK, "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out],
                              capture_output=True, text=True)
        if made.returncode != 0:
            raise AssertionError(f"cpack failed:\n{made.stdout}{made.stderr}")
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        assert len(debs) == 1, f"one package expected in {out}, found {debs}"
        cls.deb = os.path.join(out, debs[0])
        cls.root = os.path.join(cls.tmp.name, "root")
        os.mkdir(cls.root)
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def test_fields_name_the_game_and_the_libraries_it_needs(self):
        self.assertEqual(self.field("Package"), "target-range")
        self.assertEqual(self.field("Section"), "games")
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        for library in ("libsdl2-2.0-0", "libopenal1", "libsqlite3-0", "libcurl4", "libepoxy0", "libc6",
                        "fonts-dejavu-core"):
            self.assertIn(library, depends)
        self.assertTrue(any(d.startswith("libbullet") for d in depends), depends)

    def test_the_desktop_entry_starts_the_installed_game_with_its_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(self.root, "usr/share/applications/target-range.desktop"))
        desktop = entry["Desktop Entry"]
        self.assertEqual(desktop["Type"], "Application")
        self.assertEqual(desktop["Exec"], "/" + GAME)
        self.assertIn("Game", desktop["Categories"].split(";"))
        for size in (48, 128, 256):
            with open(os.path.join(self.root, f"usr/share/icons/hicolor/{size}x{size}/apps",
                                   desktop["Icon"] + ".png"), "rb") as icon:
                head = icon.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (size, size))

    def test_the_unpacked_game_runs_on_its_own_assets(self):
        game = os.path.join(self.root, GAME)
        self.assertTrue(os.access(game, os.X_OK))
        self.assertTrue(os.path.isfile(os.path.join(self.root, ASSETS, "scenes/build.json")))
        with tempfile.TemporaryDirectory(prefix="tr-package-data-") as data:
            ran = subprocess.run([game, "--headless", "--frames", "30", "--data-dir", data, "--scene", "MainMenu"],
                                 capture_output=True, text=True, timeout=120)
            self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)
            with open(os.path.join(data, "log.txt")) as f:
                log = f.read()
        self.assertIn(f"assets from {os.path.join(self.root, ASSETS)}\n", log)
        self.assertIn("scene: MainMenu", log)


if __name__ == "__main__":
    if BUILD_DIR is None:
        sys.exit(__doc__.strip().splitlines()[-1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
