#!/usr/bin/python3
# Makes values.txt: values of user.DOSATTRIB exactly as Samba's own packer
# writes them (ndr_pack of xattr.DOSATTRIB, Debian's python3-samba), each
# with the value Samba's packer writes after archive, hidden or read-only is
# toggled, and values Samba's reader refuses or accepts as they are.
#
#   /usr/bin/python3 make_values.py > values.txt
#
# Each line: NAME VERSION ATTRIB HEX. VERSION is "-" for a value Samba's
# reader refuses; 65535 is the bare hex string.
from samba.dcerpc import xattr
from samba.ndr import ndr_pack, ndr_unpack

CREATE = 0x01D9A1B2C3D4E5F6
CHANGE = 0x01D9A1B2C3D4E5F7
WRITE = 0x01D9A1B2C3D4E5F8
ITIME = 0x01D9A1B2C3D4E5F9


def info(version, attrib, valid=0x11):
    if version == 0xFFFF:
        i = xattr.DosInfoFFFFCompat()
    elif version == 1:
        i = xattr.DosInfo1()
        i.ea_size, i.size, i.alloc_size = 0, 0x123456789A, 0x1234567000
        i.create_time, i.change_time = CREATE, CHANGE
    elif version == 2:
        i = xattr.DosInfo2Old()
        i.flags, i.ea_size, i.size, i.alloc_size = 0, 0, 4096, 8192
        i.create_time, i.change_time, i.write_time = CREATE, CHANGE, WRITE
        i.name = "Bericht \u00e4"
    elif version == 3:
        i = xattr.DosInfo3()
        i.valid_flags, i.ea_size, i.size, i.alloc_size = valid, 0, 4096, 8192
        i.create_time, i.change_time = CREATE, CHANGE
    elif version == 4:
        i = xattr.DosInfo4()
        i.valid_flags, i.itime, i.create_time = valid, ITIME, CREATE
    else:
        i = xattr.DosInfo5()
        i.valid_flags, i.create_time = valid, CREATE
    i.attrib = attrib
    return i


def pack(version, attrib, valid=0x11):
    d = xattr.DOSATTRIB()
    d.version = version
    d.info = info(version, attrib, valid)
    return ndr_pack(d)


def line(name, version, attrib, blob):
    print(name, version, "0x%x" % attrib, blob.hex())


BASES = [
    ("hex", 0xFFFF, 0x22, 0x11),
    ("hex-readonly", 0xFFFF, 0x21, 0x11),
    ("v1", 1, 0x20, 0x11),
    ("v1-hidden", 1, 0x2, 0x11),
    ("v2", 2, 0x22, 0x11),
    ("v3", 3, 0x20, 0x3D),
    ("v3-system-archive", 3, 0x2024, 0x3D),
    ("v3-attrib-not-valid", 3, 0x20, 0x3C),
    ("v4", 4, 0x22, 0x51),
    ("v5", 5, 0x22, 0x11),
    ("v5-readonly", 5, 0x21, 0x11),
    ("v5-directory", 5, 0x10, 0x11),
]
TOGGLES = [("A", 0x20), ("H", 0x02), ("R", 0x01)]

for name, version, attrib, valid in BASES:
    line(name, version, attrib, pack(version, attrib, valid))
    for letter, bit in TOGGLES:
        line(name + "^" + letter, version, attrib ^ bit, pack(version, attrib ^ bit, valid))

# Values another writer could leave, and what Samba's reader (which, like
# smbd, accepts bytes after the record) makes of them.
v5 = pack(5, 0x22)
v2 = pack(2, 0x22)
v4 = bytearray(pack(4, 0x22))
v4[4] = 5  # the record's selector differs from the version
six = bytearray(v5)
six[2] = six[4] = 6
OTHERS = [
    ("hex-without-nul", b"0x22"),
    ("hex-capital", b"0X2A\0"),
    ("hex-then-one-byte", b"0x22\0\0"),
    ("v5-truncated", v5[:-1]),
    ("v5-with-trailing-bytes", v5 + b"\x07\x07"),
    ("v4-selector-differs", bytes(v4)),
    ("version-6", bytes(six)),
    ("v2-without-name", v2[: v2.index(b"Bericht")]),
    ("v2-name-not-utf8", v2[: v2.index(b"Bericht")] + b"\xc0\xaf\0"),
    ("string-not-ascii", b"\xe4\0" + v5[2:]),
]
for name, blob in OTHERS:
    try:
        d = ndr_unpack(xattr.DOSATTRIB, blob, allow_remaining=True)
        line(name, d.version, d.info.attrib, blob)
    except RuntimeError:
        print(name, "-", "-", blob.hex())
