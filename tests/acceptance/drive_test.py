#!/usr/bin/env python3
"""Tests of the play-through's own process handling (standard library only):
a helper it starts always ends, and ending one never fails the run."""

import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402


def helper(ignore_term):
    """A helper that has said it is ready, so a signal sent after finds its
    handling in place."""
    script = ('trap "" TERM; ' if ignore_term else "") + "echo ready; exec sleep 600"
    process = subprocess.Popen(["sh", "-c", script], stdout=subprocess.PIPE, text=True)
    assert process.stdout.readline() == "ready\n"
    process.stdout.close()
    return process


class EndProcessTest(unittest.TestCase):
    def test_a_window_manager_that_ignores_the_request_is_killed(self):
        manager = drive.WindowManager.__new__(drive.WindowManager)
        manager.process = helper(ignore_term=True)
        manager.output = open(os.devnull, "w")
        manager.stop()
        self.assertEqual(manager.process.returncode, -signal.SIGKILL)
        self.assertTrue(manager.output.closed)

    def test_a_helper_that_ends_when_asked_is_not_killed(self):
        process = helper(ignore_term=False)
        drive.end_process(process)
        self.assertEqual(process.returncode, -signal.SIGTERM)

    def test_a_helper_killed_at_once_or_already_ended(self):
        process = helper(ignore_term=True)
        drive.end_process(process, ask=False)
        self.assertEqual(process.returncode, -signal.SIGKILL)
        drive.end_process(process)
        self.assertEqual(process.returncode, -signal.SIGKILL)


if __name__ == "__main__":
    unittest.main()
