// Internal: the value of the extended attribute user.DOSATTRIB as Samba
// writes and reads it, and nothing else: no files, no system calls.
//
// Two kinds of value exist. The oldest is a bare hex string ("0x22", with or
// without its NUL). Every later one is NDR-marshalled: a NUL-terminated ASCII
// string, the version as a 16-bit number (aligned to 2 bytes from the start
// of the value), the version again as the 16-bit selector of the record, and
// then, aligned to 4 bytes, the record of that version:
//
//   1  attrib, ea_size, size, alloc_size, create_time, change_time
//   2  flags, attrib, ea_size, size, alloc_size, create_time, change_time,
//      write_time, a NUL-terminated UTF-8 name
//   3  valid_flags, attrib, ea_size, size, alloc_size, create_time,
//      change_time
//   4  valid_flags, attrib, itime, create_time
//   5  valid_flags, attrib, create_time
//
// The words are 32 bits, sizes and times 64 bits (times as NTTIME: 100 ns
// since 1601), all little-endian and 4-byte aligned. Samba reads the
// attribute word from the record and ignores the string, which it fills with
// the word in hex for versions 1 to 3 and leaves empty for 4 and 5; it also
// accepts bytes after the record. Samba 4.x writes version 5 with the
// attribute and creation-time flags valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The version number of the bare hex string.
const uint16_t kDosAttribHexOnly = 0xFFFF;

// Flags of valid_flags (versions 3 to 5).
const uint32_t kDosInfoAttribValid = 0x01;
const uint32_t kDosInfoCreateTimeValid = 0x10;

struct DosAttribValue {
    uint16_t version = 0; // 1 to 5, or kDosAttribHexOnly
    uint32_t attrib = 0;  // the attribute word
    size_t recordAt = 0;  // where the record starts (0 for the hex string)
    size_t recordEnd = 0; // where it ends; what follows it is kept as it is
    bool emptyString = false;
};

// Reads a value as Samba reads it. False when it is not a form Samba reads
// (the caller then treats the file as having none, and never rewrites it).
bool ParseDosAttribValue(const char* value, size_t length, DosAttribValue* out);

// The value with the attribute word set to attrib and every other field of
// the record byte for byte as it was: the same version, the string the word
// in hex as before (an empty string stays empty), the record moved to the
// alignment that string gives it, and the bytes after the record kept.
// False, leaving out alone, when old is not a form Samba reads.
bool RewriteDosAttribValue(const std::string& old, uint32_t attrib, std::string* out);

// A new value in Samba 4.x's default form: an empty string, version 5, the
// attribute and creation-time flags valid.
std::string NewDosAttribValue(uint32_t attrib, uint64_t createTime);

// A host time as NTTIME.
uint64_t NtTimeFromUnix(int64_t seconds, long nanoseconds);
