"""Splits a path the way the document library does, with Python's ntpath as the reference."""
import ntpath
import sys

path = sys.argv[1]
drive, rest = ntpath.splitdrive(path)
head, tail = ntpath.split(rest)
name, ext = ntpath.splitext(tail)
folder = rest[: len(rest) - len(tail)]
print("|".join([drive, folder, name, ext]))
