#!/usr/bin/python3
# Reads values of user.DOSATTRIB with Samba's own reader (ndr_unpack of
# xattr.DOSATTRIB, Debian's python3-samba) and prints one line for each line
# of standard input: "ok", or what is wrong.
#
#   OLDHEX NEWHEX ATTRIB        NEWHEX must read as OLDHEX does, in the same
#                               version, with the attribute word ATTRIB and
#                               every other field unchanged
#   new NEWHEX ATTRIB CREATE    NEWHEX must be Samba 4.x's default form:
#                               version 5, attribute and creation time valid
import sys

from samba.dcerpc import xattr
from samba.ndr import ndr_unpack

FIELDS = ["flags", "valid_flags", "ea_size", "size", "alloc_size", "create_time", "change_time", "write_time",
          "itime", "name"]


def fields(d):
    return {f: getattr(d.info, f) for f in FIELDS if hasattr(d.info, f)}


def check(words):
    if words[0] == "new":
        d = ndr_unpack(xattr.DOSATTRIB, bytes.fromhex(words[1]))
        got = (d.version, d.attrib_hex, d.info.valid_flags, d.info.attrib, d.info.create_time)
        want = (5, "", 0x11, int(words[2], 16), int(words[3]))
        return "ok" if got == want else "got %r, want %r" % (got, want)
    old = ndr_unpack(xattr.DOSATTRIB, bytes.fromhex(words[0]), allow_remaining=True)
    new = ndr_unpack(xattr.DOSATTRIB, bytes.fromhex(words[1]), allow_remaining=True)
    if new.version != old.version:
        return "version %d became %d" % (old.version, new.version)
    if new.info.attrib != int(words[2], 16):
        return "attribute word 0x%x, want %s" % (new.info.attrib, words[2])
    if fields(new) != fields(old):
        return "fields %r became %r" % (fields(old), fields(new))
    return "ok"


for line in sys.stdin:
    try:
        print(check(line.split()))
    except RuntimeError as e:
        print("refused: %s" % (e,))
