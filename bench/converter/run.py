#!/usr/bin/env python3
"""DVD to Video through the window against ffmpeg run by hand on the same DVD, in one run.

Makes a DVD (ffmpeg + dvdauthor) and its image (ziduvo-cli iso), then converts it three ways:
ffmpeg on the joined title objects (what a user would type), `ziduvo-cli convert` on the image,
and the program's window driven through its automation socket (load the image, convert to MP4,
wait for the report). Prints the times and their ratios to ffmpeg. Needs a display (run it under
xvfb-run) and no other running instance of the program.

Usage: bench/converter/run.py BUILD_DIR [VIDEO_SECONDS] [ROUNDS]"""
import glob
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time


def run(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def make_dvd(work, seconds):
    title = os.path.join(work, "title.mpg")
    run(["ffmpeg", "-y", "-f", "lavfi", "-i", "testsrc=size=720x480:rate=30000/1001", "-f", "lavfi",
         "-i", "sine=frequency=440:sample_rate=48000", "-t", str(seconds), "-target", "ntsc-dvd", title])
    folder = os.path.join(work, "bench dvd")
    env = dict(os.environ, VIDEO_FORMAT="NTSC")
    run(["dvdauthor", "-o", folder, "-t", title], env=env)
    run(["dvdauthor", "-o", folder, "-T"], env=env)
    os.makedirs(os.path.join(folder, "AUDIO_TS"), exist_ok=True)
    return folder


class Window:
    """The program with its automation socket, in private data and settings folders."""

    def __init__(self, build, work):
        self.sock_path = os.path.join(work, "automation.sock")
        env = dict(os.environ, ZIDUVO_AUTOMATION=self.sock_path, XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"))
        self.reports = os.path.join(work, "data", "Tarnwell CD Ziduvo", "Report")
        self.process = subprocess.Popen([os.path.join(build, "ziduvo")], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(self.sock_path):
                break
            time.sleep(0.05)
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.connect(self.sock_path)
        self.reader = self.sock.makefile("r")

    def do(self, command):
        self.sock.sendall((command + "\n").encode())
        answer = self.reader.readline().strip()
        if not answer.startswith("ok"):
            raise RuntimeError(command + ": " + answer)
        return answer[3:]

    def wait(self, done, seconds=600):
        end = time.time() + seconds
        while time.time() < end:
            if done():
                return
            time.sleep(0.02)
        raise RuntimeError("timed out")

    def close(self):
        self.process.terminate()
        self.process.wait()


def quoted(path):
    return '"' + path.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    work = tempfile.mkdtemp(prefix="ziduvo-convert-bench ")
    try:
        dvd = make_dvd(work, seconds)
        image = os.path.join(work, "bench dvd.iso")
        run([os.path.join(build, "ziduvo-cli"), "iso", "--fs", "iso9660,udf", "-o", image, dvd])
        out = os.path.join(work, "out")
        os.makedirs(out)
        vobs = sorted(glob.glob(os.path.join(dvd, "VIDEO_TS", "VTS_*_*.VOB")))
        window = Window(build, work)
        window.do("click OptConvert")
        times = {"ffmpeg": [], "cli": [], "window": []}
        try:
            for _ in range(rounds):
                start = time.time()
                run(["ffmpeg", "-y", "-i", "concat:" + "|".join(vobs), "-c:v", "libx264", "-c:a", "aac",
                     os.path.join(out, "by hand.mp4")])
                times["ffmpeg"].append(time.time() - start)

                start = time.time()
                run([os.path.join(build, "ziduvo-cli"), "convert", "--to", "mp4", "-o", out, image],
                    env=dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data")))
                times["cli"].append(time.time() - start)

                window.do("answer " + quoted(image))
                window.do("click BtnLoadISO")
                window.wait(lambda: "UIExtractISOProcessWnd" not in window.do("windows") and
                            window.do("enabled BtnExtractISO") == "true")
                reports = len(os.listdir(window.reports)) if os.path.isdir(window.reports) else 0
                start = time.time()
                window.do("answer " + quoted(out))
                window.do("click BtnExtractISO")
                window.wait(lambda: os.path.isdir(window.reports) and len(os.listdir(window.reports)) > reports)
                times["window"].append(time.time() - start)
                time.sleep(1)  # report names have one-second stamps
        finally:
            window.close()
        best = {k: min(v) for k, v in times.items()}
        print(f"DVD of {seconds} s, 720x480, best of {rounds}:")
        for name in ("ffmpeg", "cli", "window"):
            print(f"  {name:7s} {best[name]:7.2f} s   ratio to ffmpeg {best[name] / best['ffmpeg']:.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
