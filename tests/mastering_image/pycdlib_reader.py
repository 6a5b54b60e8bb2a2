#!/usr/bin/python3
"""Reads an image with pycdlib, a reader that shares no code with ours.

  pycdlib_reader.py extract IMAGE FOLDER iso9660|joliet|udf|iso
      copies one file system's tree into FOLDER (ISO 9660 names without ";1" and a bare ".");
      "iso" reads Joliet when the image has it, else ISO 9660
  pycdlib_reader.py dates IMAGE
      prints every recorded date, one "FILE-SYSTEM WHAT YYYY-MM-DD HH:MM:SS" per line: the
      volume's dates (WHAT "volume-created", ...) and each folder's and file's (WHAT its path;
      a UDF entry whose access, modification and attribute times differ has several lines)
"""
import os
import sys

import pycdlib

KEYS = {"iso9660": "iso_path", "joliet": "joliet_path", "udf": "udf_path"}


def clean(name, fs):
    if fs == "iso9660":
        name = name.split(";")[0]
        if name.endswith("."):
            name = name[:-1]
    return name


def present(iso, fs):
    if fs == "joliet":
        return iso.has_joliet()
    if fs == "udf":
        return iso.has_udf()
    return True


def walk(iso, fs):
    """(raw path, clean relative path, is folder) for every entry, the root first."""
    key = KEYS[fs]
    yield "/", "", True
    for here, folders, files in iso.walk(**{key: "/"}):
        base = "" if here == "/" else here
        clean_base = "/".join(clean(part, fs) for part in base.split("/") if part)
        for name, is_folder in [(f, True) for f in folders] + [(f, False) for f in files]:
            relative = (clean_base + "/" if clean_base else "") + clean(name, fs)
            yield base + "/" + name, relative, is_folder


def extract(iso, folder, fs):
    key = KEYS[fs]
    for raw, relative, is_folder in walk(iso, fs):
        target = os.path.join(folder, relative)
        if is_folder:
            os.makedirs(target, exist_ok=True)
        else:
            with open(target, "wb") as out:
                iso.get_file_from_iso_fp(out, **{key: raw})


def iso_date(d):  # directory record date
    return "%04d-%02d-%02d %02d:%02d:%02d" % (d.years_since_1900 + 1900, d.month, d.day_of_month, d.hour, d.minute,
                                               d.second)


def volume_date(d):
    return "%04d-%02d-%02d %02d:%02d:%02d" % (d.year, d.month, d.dayofmonth, d.hour, d.minute, d.second)


def udf_date(t):
    return "%04d-%02d-%02d %02d:%02d:%02d" % (t.year, t.month, t.day, t.hour, t.minute, t.second)


def dates(iso):
    lines = []
    descriptors = [("iso9660", iso.pvd)]
    if iso.has_joliet():
        descriptors.append(("joliet", iso.joliet_vd))
    if iso.pvd is not None and any(iso.pvds):
        for fs, vd in descriptors:
            lines.append("%s volume-created %s" % (fs, volume_date(vd.volume_creation_date)))
            lines.append("%s volume-modified %s" % (fs, volume_date(vd.volume_modification_date)))
            lines.append("%s volume-effective %s" % (fs, volume_date(vd.volume_effective_date)))
            for raw, relative, _ in walk(iso, fs):
                record = iso.get_record(**{KEYS[fs]: raw})
                lines.append("%s /%s %s" % (fs, relative, iso_date(record.date)))
    if iso.has_udf():
        lines.append("udf volume-recorded %s" % udf_date(iso.udf_main_descs.pvds[0].recording_date))
        lines.append("udf file-set-recorded %s" % udf_date(iso.udf_file_set.recording_date))
        lines.append("udf integrity-recorded %s" % udf_date(iso.udf_logical_volume_integrity.recording_date))
        for raw, relative, _ in walk(iso, "udf"):
            entry = iso.get_record(udf_path=raw)
            # Access, modification and attribute times: one line when they agree.
            times = [udf_date(getattr(entry, what)) for what in ("access_time", "mod_time", "attr_time")]
            for time in sorted(set(times)):
                lines.append("udf /%s %s" % (relative, time))
    print("\n".join(lines))


def main():
    iso = pycdlib.PyCdlib()
    iso.open(sys.argv[2])
    if sys.argv[1] == "extract":
        fs = sys.argv[4]
        if fs == "iso":
            fs = "joliet" if iso.has_joliet() else "iso9660"
        if not present(iso, fs):
            sys.exit("no %s file system" % fs)
        extract(iso, sys.argv[3], fs)
    else:
        dates(iso)
    iso.close()


if __name__ == "__main__":
    main()
