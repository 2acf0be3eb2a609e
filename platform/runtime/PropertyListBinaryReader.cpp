// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_set>
#include <vector>

#include "platform/runtime/PropertyListReading.h"
#include "platform/runtime/Utf8.h"

namespace mixlo::PropertyList::Reading {

namespace {

// The binary form: "bplist00", objects, a table of their offsets, and a
// 32-byte trailer giving the widths of offsets and references, the number of
// objects, the top object and where the table starts. Objects refer to each
// other by index, so a hostile file can share containers (each copy counts
// against a budget) or refer in a circle (refused).
class BinaryReader {
public:
    explicit BinaryReader(const Data& bytes) : bytes_(bytes) {}

    Value read(Ref<Error>* err) {
        Value out;
        if (!readTrailer() || !readTree(out)) {
            setError(err, error(code_, message_));
            return {};
        }
        return out;
    }

private:
    struct Object {
        std::uint8_t kind = 0, info = 0;
        std::uint64_t count = 0;  // of bytes, UTF-16 units or references
        std::size_t body = 0;     // where the payload or the references start
    };
    struct Frame {
        std::uint64_t object;
        Object header;
        bool isDictionary;
        std::uint64_t next = 0;
        Array array{};
        Dictionary dictionary{};
        std::string key{};  // of the value being read
    };

    bool fail(ErrorCode code, std::string message) {
        code_ = code;
        message_ = std::move(message);
        return false;
    }
    bool damaged(const std::string& what) { return fail(Damaged, "The binary property list is damaged: " + what); }

    std::uint64_t readBE(std::size_t at, std::size_t width) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = v << 8 | bytes_[at + i];
        return v;
    }

    bool readTrailer() {
        const std::size_t size = bytes_.size();
        if (size < 8 + 1 + 32) return damaged("too short");
        const std::size_t trailer = size - 32;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        count_ = readBE(trailer + 8, 8);
        const std::uint64_t top = readBE(trailer + 16, 8);
        table_ = readBE(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return damaged("offsets or references wider than 8 bytes");
        if (count_ == 0 || top >= count_) return damaged("no top object");
        if (table_ < 9 || table_ > trailer || (trailer - table_) / offsetSize_ < count_)
            return damaged("the offset table lies outside the file");
        top_ = top;
        // A sound file names every value once, so its tree has no more values than
        // the file has bytes; shared scalars may repeat their payload.
        valueBudget_ = size;
        payloadBudget_ = std::max<std::uint64_t>(std::uint64_t(64) << 20, std::uint64_t(4) * size);
        return true;
    }

    bool header(std::uint64_t object, Object& out) {
        const std::size_t offset = readBE(table_ + object * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= table_) return damaged("an object lies outside the object area");
        const std::uint8_t marker = bytes_[offset];
        out.kind = marker >> 4;
        out.info = marker & 0xF;
        out.body = offset + 1;
        out.count = out.info;
        const bool sized = out.kind == 0x4 || out.kind == 0x5 || out.kind == 0x6 || out.kind == 0xA ||
                           out.kind == 0xC || out.kind == 0xD;
        if (sized && out.info == 0xF) {
            if (out.body >= table_ || (bytes_[out.body] >> 4) != 0x1 || (bytes_[out.body] & 0xF) > 3)
                return damaged("a length is no integer");
            const std::size_t width = std::size_t(1) << (bytes_[out.body] & 0xF);
            if (table_ - out.body - 1 < width) return damaged("a length runs past the objects");
            out.count = readBE(out.body + 1, width);
            out.body += 1 + width;
        }
        std::uint64_t unit = 1;
        if (out.kind == 0x6) unit = 2;
        if (out.kind == 0xA || out.kind == 0xC) unit = refSize_;
        if (out.kind == 0xD) unit = 2 * std::uint64_t(refSize_);
        if (sized && out.count > (table_ - out.body) / unit) return damaged("an object runs past the objects");
        return true;
    }

    bool spend(std::uint64_t payload) {
        if (++values_ > valueBudget_ || (payloadBytes_ += payload) > payloadBudget_)
            return damaged("shared objects expand beyond any sound file's size");
        return true;
    }

    // A scalar object, or false (with the failure set) for anything else.
    bool scalar(const Object& o, Value& out) {
        auto fits = [&](std::size_t width) { return table_ - o.body >= width; };
        switch (o.kind) {
        case 0x0:
            if (o.info == 0x8 || o.info == 0x9) {
                out = Value(o.info == 0x9);
                return spend(0);
            }
            if (o.info == 0x0) return fail(Unsupported, "The property list holds a null value, which cannot be read");
            return damaged("an unknown simple value");
        case 0x1: {
            if (o.info > 4 || !fits(std::size_t(1) << o.info)) return damaged("a malformed integer");
            const std::size_t width = std::size_t(1) << o.info;
            if (width < 16) {
                // Narrower than 8 bytes is unsigned; 8 bytes is two's complement.
                out = integerValue(static_cast<std::int64_t>(readBE(o.body, width)));
                return spend(0);
            }
            // 16-byte integers carry the unsigned 64-bit range in their low half
            // (a high half of zero); others are read as their low half's signed value.
            const std::uint64_t low = readBE(o.body + 8, 8);
            out = readBE(o.body, 8) == 0 ? unsignedIntegerValue(low) : integerValue(static_cast<std::int64_t>(low));
            return spend(0);
        }
        case 0x2:
            if (o.info == 2 && fits(4)) {
                out = Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(readBE(o.body, 4)))));
                return spend(0);
            }
            if (o.info == 3 && fits(8)) {
                out = Value(std::bit_cast<double>(readBE(o.body, 8)));
                return spend(0);
            }
            return damaged("a malformed real");
        case 0x3:
            if (o.info != 3 || !fits(8)) return damaged("a malformed date");
            out = Value(Date{kReferenceDateSince1970 + std::bit_cast<double>(readBE(o.body, 8))});
            return spend(0);
        case 0x4:
            out = Value(Data(bytes_.begin() + o.body, bytes_.begin() + o.body + o.count));
            return spend(o.count);
        case 0x5:
        case 0x6: {
            std::string text;
            if (!string(o, text)) return false;
            out = Value(std::move(text));
            return spend(o.count);
        }
        case 0x8:
            return fail(Unsupported,
                        "The property list holds a unique identifier (an archive's reference), which cannot be read");
        default:
            return damaged("an unknown kind of object");
        }
    }

    // ASCII or UTF-16 text as UTF-8. NUL and bytes that are not UTF-8 are
    // refused: the writer could not store them back.
    bool string(const Object& o, std::string& out) {
        if (o.kind == 0x5) {
            out.assign(reinterpret_cast<const char*>(bytes_.data() + o.body), o.count);
            if (out.find('\0') != std::string::npos) return damaged("a string holds a NUL character");
            if (!isValidUtf8(out)) return damaged("a string is not UTF-8");
            return true;
        }
        if (o.kind != 0x6) return damaged("a dictionary key is no string");
        out.clear();
        for (std::uint64_t i = 0; i < o.count; ++i) {
            std::uint32_t c = static_cast<std::uint32_t>(readBE(o.body + 2 * i, 2));
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < o.count) {
                std::uint32_t low = static_cast<std::uint32_t>(readBE(o.body + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            if (c == 0) return damaged("a string holds a NUL character");
            if (c >= 0xD800 && c < 0xE000) return damaged("a string holds half of a UTF-16 pair");
            appendUtf8(out, c);
        }
        return true;
    }

    bool enter(std::uint64_t object, std::vector<Frame>& path, Value& scalarOut, bool& isContainer) {
        Object o;
        if (!header(object, o)) return false;
        isContainer = o.kind == 0xA || o.kind == 0xC || o.kind == 0xD;
        if (!isContainer) return scalar(o, scalarOut);
        if (static_cast<int>(path.size()) >= kMaximumDepth) return damaged("nested too deeply");
        if (!onPath_.insert(object).second) return damaged("a container holds itself");
        if (!spend(0)) return false;
        path.push_back({object, o, o.kind == 0xD});
        return true;
    }

    std::uint64_t reference(const Frame& f, std::uint64_t index) const {
        return readBE(f.header.body + index * refSize_, refSize_);
    }

    // Depth first with an explicit stack, so nesting costs heap, not stack.
    bool readTree(Value& out) {
        std::vector<Frame> path;
        bool isContainer = false;
        if (!enter(top_, path, out, isContainer)) return false;
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.next == frame.header.count) {
                Value done = frame.isDictionary ? Value(std::move(frame.dictionary)) : Value(std::move(frame.array));
                onPath_.erase(frame.object);
                path.pop_back();
                if (path.empty()) {
                    out = std::move(done);
                    break;
                }
                add(path.back(), std::move(done));
                continue;
            }
            if (frame.isDictionary) {
                std::uint64_t keyObject = reference(frame, frame.next);
                Object key;
                if (keyObject >= count_ || !header(keyObject, key)) return damaged("a key refers to no object");
                if (!string(key, frame.key) || !spend(key.count)) return false;
            }
            const std::uint64_t child =
                reference(frame, frame.isDictionary ? frame.header.count + frame.next : frame.next);
            if (child >= count_) return damaged("a reference to no object");
            Value value;
            if (!enter(child, path, value, isContainer)) return false;
            if (!isContainer) add(path.back(), std::move(value));
        }
        return true;
    }

    void add(Frame& frame, Value value) {
        ++frame.next;
        if (frame.isDictionary)
            frame.dictionary.set(frame.key, std::move(value));
        else
            frame.array.push_back(std::move(value));
    }

    const Data& bytes_;
    std::size_t offsetSize_ = 0, refSize_ = 0;
    std::uint64_t count_ = 0, top_ = 0, table_ = 0;
    std::uint64_t values_ = 0, valueBudget_ = 0, payloadBytes_ = 0, payloadBudget_ = 0;
    std::unordered_set<std::uint64_t> onPath_;
    ErrorCode code_ = Damaged;
    std::string message_;
};

}  // namespace

Value readBinary(const Data& bytes, Ref<Error>* err) { return BinaryReader(bytes).read(err); }

}  // namespace mixlo::PropertyList::Reading
