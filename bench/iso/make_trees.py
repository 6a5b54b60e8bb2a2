#!/usr/bin/env python3
"""Generates the three benchmark trees: music CD, many small files, big files.

Usage: make_trees.py ROOT MUSIC_FILES SMALL_FILES BIG_FILES BIG_MB
"""
import os
import random
import sys

CHUNK = os.urandom(64 << 20)  # repeated: incompressible enough, cheap to make


def write_file(path, size):
    with open(path, "wb") as out:
        offset = random.randrange(len(CHUNK))
        while size > 0:
            piece = CHUNK[offset:offset + size]
            out.write(piece)
            size -= len(piece)
            offset = 0


def music(root, count):
    for i in range(count):
        album = os.path.join(root, f"Artist {i // 15:02d} – Album Ünïcode {i // 15}")
        os.makedirs(album, exist_ok=True)
        name = f"{i % 15 + 1:02d} - A rather long song title number {i} (Live at the Café).mp3"
        write_file(os.path.join(album, name), random.randint(4_000_000, 5_000_000))


def small(root, count):
    for i in range(count):
        folder = os.path.join(root, f"level {i % 20:02d}", f"sub {i % 250:03d} ordner ä", f"deep {i % 7}")
        os.makedirs(folder, exist_ok=True)
        name = f"small file {i:05d} with a long name – élan vital {'x' * (i % 40)}.dat"
        write_file(os.path.join(folder, name), random.randint(0, 8192))


def big(root, count, megabytes):
    os.makedirs(root, exist_ok=True)
    for i in range(count):
        write_file(os.path.join(root, f"big video {i}.mkv"), megabytes << 20)


def main():
    root, music_files, small_files, big_files, big_mb = sys.argv[1], *map(int, sys.argv[2:6])
    random.seed(2026)
    music(os.path.join(root, "music"), music_files)
    small(os.path.join(root, "small"), small_files)
    big(os.path.join(root, "big"), big_files, big_mb)


if __name__ == "__main__":
    main()
