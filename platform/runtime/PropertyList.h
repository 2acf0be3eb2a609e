// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Property lists in XML and binary form: written through libplist, read by
// readers of our own that need no recursion and refuse hostile input with an
// error (nesting deeper than 512, circular or explosively shared objects).
// Every Value kind except nil, null and objects can be stored, and strings and
// keys of valid UTF-8 without NUL characters; text that is not UTF-8 is
// refused both ways. Reading gives integers as Int32 when they fit, Int64
// otherwise and UInt64 above the signed range (up to 2^64 - 1, written back
// unchanged), reals as Double, URLs as their string; archive
// references (UIDs) and null are refused as Unsupported. Dates are written
// from 1933 to 2069; the XML form keeps them to the second.
namespace PropertyList {

enum class Format { XML, Binary };

inline constexpr const char* kErrorDomain = "PropertyListErrorDomain";
enum ErrorCode { ReadFailed = 1, Damaged = 2, WriteFailed = 3, Unsupported = 4 };

// nil on failure, with *error set. A plain function over bytes, for any caller.
Value fromData(const Data& data, Ref<Error>* error = nullptr);
Data toData(const Value& value, Format format, Ref<Error>* error = nullptr);

// Reads a file. A file that exists but cannot be used (damaged, or holding a
// value no Value carries) is moved aside as "<name>.damaged", so it is never
// overwritten unread, and gives the reader's error with "damagedPath" set.
// So is anything at the path that is no regular file, even through a link (a
// folder, a FIFO, a device, a loop of links), without being opened.
Value readFile(const std::string& path, Ref<Error>* error = nullptr);
// Writes atomically: temporary file, fsync, rename.
bool writeFile(const Value& value, const std::string& path, Format format, Ref<Error>* error = nullptr);

}  // namespace PropertyList
}  // namespace mixlo
