// SPDX-License-Identifier: GPL-3.0-or-later
#include <charconv>
#include <limits>
#include <vector>

#include "platform/runtime/PropertyListReading.h"
#include "platform/runtime/Utf8.h"

namespace mixlo::PropertyList::Reading {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '-' || c == '.';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Integers from -2^63 to 2^64 - 1, decimal or 0x-prefixed hexadecimal.
std::optional<Value> integerFrom(std::string_view s) {
    s = trimmed(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (!negative) return unsignedIntegerValue(magnitude);
    if (magnitude > std::uint64_t(1) << 63) return std::nullopt;
    return integerValue(static_cast<std::int64_t>(0 - magnitude));
}

std::optional<Value> realFrom(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return Value(d);
}

// "YYYY-MM-DDTHH:MM:SSZ", in UTC.
std::optional<Value> dateFrom(std::string_view s) {
    s = trimmed(s);
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z')
        return std::nullopt;
    auto field = [&](std::size_t at, std::size_t width, int& out) {
        auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + width, out);
        return ec == std::errc() && end == s.data() + at + width && s[at] != '-' && s[at] != '+';
    };
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (!field(0, 4, y) || !field(5, 2, m) || !field(8, 2, d) || !field(11, 2, hh) || !field(14, 2, mm) ||
        !field(17, 2, ss))
        return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31 || hh > 23 || mm > 59 || ss > 60) return std::nullopt;
    // Days since 1970-01-01 of a proleptic Gregorian date.
    const int yy = y - (m <= 2);
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const double days = era * 146097.0 + doe - 719468.0;
    return Value(Date{days * 86400.0 + hh * 3600.0 + mm * 60.0 + ss});
}

std::optional<Value> dataFrom(std::string_view s) {
    Data out;
    out.reserve(s.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0, padding = 0;
    for (char c : s) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (isSpace(c))
            continue;
        else if (c == '=') {
            ++padding;
            continue;
        } else {
            return std::nullopt;
        }
        if (padding) return std::nullopt;  // data after the padding
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1 || padding > 2) return std::nullopt;
    if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return Value(std::move(out));
}

// The XML form, read with a cursor and an explicit stack of open containers.
// Comments, processing instructions, the document type (with any internal
// subset) and attributes are skipped; text is taken with its character
// references and CDATA sections.
class XMLReader {
public:
    explicit XMLReader(std::string_view text) : text_(text) {}

    Value read(Ref<Error>* err) {
        Value out;
        if (!document(out)) {
            setError(err, error(code_, message_));
            return {};
        }
        return out;
    }

private:
    struct Tag {
        std::string_view name;
        bool closing = false, empty = false;
    };
    struct Frame {
        bool isDictionary;
        Array array{};
        Dictionary dictionary{};
        std::optional<std::string> key{};  // read, waiting for its value
    };

    bool fail(ErrorCode code, std::string message) {
        code_ = code;
        message_ = std::move(message);
        return false;
    }
    bool damaged(const std::string& what) { return fail(Damaged, "The XML property list is damaged: " + what); }

    bool at(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
    bool skipPast(std::string_view end, const char* what) {
        auto found = text_.find(end, pos_);
        if (found == std::string_view::npos) return damaged(std::string(what) + " is not closed");
        pos_ = found + end.size();
        return true;
    }

    // Whitespace, comments and processing instructions between elements.
    bool skipMisc() {
        for (;;) {
            while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
            if (at("<!--")) {
                if (!skipPast("-->", "a comment")) return false;
            } else if (at("<?")) {
                if (!skipPast("?>", "a processing instruction")) return false;
            } else {
                return true;
            }
        }
    }

    bool skipDoctype() {
        pos_ += 9;  // "<!DOCTYPE"
        bool inSubset = false;
        char quote = 0;
        for (; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (inSubset && at("<!--")) {
                if (!skipPast("-->", "a comment")) return false;
                --pos_;
            } else if (c == '[') {
                inSubset = true;
            } else if (c == ']') {
                inSubset = false;
            } else if (c == '>' && !inSubset) {
                ++pos_;
                return true;
            }
        }
        return damaged("the document type is not closed");
    }

    bool tag(Tag& out) {
        if (pos_ >= text_.size() || text_[pos_] != '<') return damaged("text where an element belongs");
        ++pos_;
        out = {};
        if (pos_ < text_.size() && text_[pos_] == '/') {
            out.closing = true;
            ++pos_;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
        out.name = text_.substr(start, pos_ - start);
        if (out.name.empty()) return damaged("an element without a name");
        for (;;) {
            while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
            if (pos_ >= text_.size()) return damaged("an element is not closed");
            if (text_[pos_] == '>') {
                ++pos_;
                return true;
            }
            if (!out.closing && at("/>")) {
                pos_ += 2;
                out.empty = true;
                return true;
            }
            if (out.closing) return damaged("a closing element with attributes");
            // name = "value" or 'value'
            const std::size_t nameStart = pos_;
            while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
            while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
            if (pos_ == nameStart || pos_ >= text_.size() || text_[pos_] != '=')
                return damaged("a malformed attribute");
            ++pos_;
            while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
                return damaged("a malformed attribute");
            const auto close = text_.find(text_[pos_], pos_ + 1);
            if (close == std::string_view::npos) return damaged("an attribute value is not closed");
            pos_ = close + 1;
        }
    }

    bool entity(std::string& out) {
        const auto semicolon = text_.find(';', pos_);
        if (semicolon == std::string_view::npos || semicolon - pos_ > 12)
            return damaged("a malformed character reference");
        const std::string_view name = text_.substr(pos_ + 1, semicolon - pos_ - 1);
        pos_ = semicolon + 1;
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "apos")
            out += '\'';
        else if (name == "quot")
            out += '"';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t c = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), c, hex ? 16 : 10);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
                return damaged("a malformed character reference");
            // NUL is no XML character; the others are refused as XML refuses them.
            if (c == 0) return damaged("a string holds a NUL character");
            if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return damaged("a character reference to no character");
            appendUtf8(out, c);
        } else {
            return damaged("an unknown entity \"" + std::string(name) + "\"");
        }
        return true;
    }

    // The text of a leaf element up to its closing tag.
    bool content(std::string_view name, std::string& out) {
        out.clear();
        for (;;) {
            const auto stop = text_.find_first_of(std::string_view("<&\0", 3), pos_);
            if (stop == std::string_view::npos) return damaged("<" + std::string(name) + "> is not closed");
            out.append(text_.substr(pos_, stop - pos_));
            pos_ = stop;
            if (text_[pos_] == '\0') return damaged("a string holds a NUL character");
            if (text_[pos_] == '&') {
                if (!entity(out)) return false;
            } else if (at("<![CDATA[")) {
                const auto end = text_.find("]]>", pos_ + 9);
                if (end == std::string_view::npos) return damaged("a CDATA section is not closed");
                const std::string_view raw = text_.substr(pos_ + 9, end - pos_ - 9);
                if (raw.find('\0') != std::string_view::npos) return damaged("a string holds a NUL character");
                out.append(raw);
                pos_ = end + 3;
            } else if (at("<!--")) {
                if (!skipPast("-->", "a comment")) return false;
            } else if (at("<?")) {
                if (!skipPast("?>", "a processing instruction")) return false;
            } else {
                Tag end;
                if (!tag(end)) return false;
                if (!end.closing || end.name != name) return damaged("an element inside <" + std::string(name) + ">");
                // Text no writer could store back is refused here, once, whatever element holds it.
                if (!isValidUtf8(out)) return damaged("<" + std::string(name) + "> holds text that is not UTF-8");
                return true;
            }
        }
    }

    // A leaf value from its element; false with the failure set.
    bool leaf(const Tag& t, Value& out) {
        std::string text;
        if (!t.empty && !content(t.name, text)) return false;
        std::optional<Value> v;
        if (t.name == "string")
            v = Value(std::move(text));
        else if (t.name == "integer")
            v = integerFrom(text);
        else if (t.name == "real")
            v = realFrom(text);
        else if (t.name == "date")
            v = dateFrom(text);
        else if (t.name == "data")
            v = dataFrom(text);
        else if (t.name == "true" || t.name == "false") {
            if (!trimmed(text).empty()) return damaged("<" + std::string(t.name) + "> holds text");
            v = Value(t.name == "true");
        } else {
            return damaged("an unknown element <" + std::string(t.name) + ">");
        }
        if (!v)
            return damaged("<" + std::string(t.name) + "> holds \"" + std::string(trimmed(text).substr(0, 40)) + "\"");
        out = std::move(*v);
        return true;
    }

    // A finished value goes into the open container, or becomes the result.
    bool place(std::vector<Frame>& stack, Value value, Value& result) {
        if (stack.empty()) {
            result = std::move(value);
            return true;
        }
        Frame& frame = stack.back();
        if (!frame.isDictionary) {
            frame.array.push_back(std::move(value));
            return true;
        }
        if (!frame.key) return damaged("a dictionary value without a key");
        frame.dictionary.set(*frame.key, std::move(value));
        frame.key.reset();
        return true;
    }

    // A dictionary holding only "CF$UID" is how the XML form writes an archive's reference.
    bool closeDictionary(Frame& frame, Value& out) {
        if (frame.key) return damaged("a dictionary key without a value");
        const Value* uid = frame.dictionary.size() == 1 ? frame.dictionary.find("CF$UID") : nullptr;
        if (uid && (uid->kind() == Value::Kind::Int32 || uid->kind() == Value::Kind::Int64))
            return fail(Unsupported,
                        "The property list holds a unique identifier (an archive's reference), which cannot be read");
        out = Value(std::move(frame.dictionary));
        return true;
    }

    bool value(Value& result) {
        std::vector<Frame> stack;
        do {
            if (!skipMisc()) return false;
            Tag t;
            if (!tag(t)) return false;
            Value done;
            if (t.closing) {
                if (stack.empty() || t.name != (stack.back().isDictionary ? "dict" : "array"))
                    return damaged("an unexpected </" + std::string(t.name) + ">");
                if (stack.back().isDictionary) {
                    if (!closeDictionary(stack.back(), done)) return false;
                } else {
                    done = Value(std::move(stack.back().array));
                }
                stack.pop_back();
            } else if (t.name == "key") {
                if (stack.empty() || !stack.back().isDictionary || stack.back().key)
                    return damaged("a key where a value belongs");
                std::string key;
                if (!t.empty && !content(t.name, key)) return false;
                stack.back().key = std::move(key);
                continue;
            } else if (t.name == "array" || t.name == "dict") {
                const bool isDictionary = t.name == "dict";
                if (!t.empty) {
                    if (static_cast<int>(stack.size()) >= kMaximumDepth) return damaged("nested too deeply");
                    stack.push_back({isDictionary});
                    continue;
                }
                done = isDictionary ? Value(Dictionary{}) : Value(Array{});
            } else if (!leaf(t, done)) {
                return false;
            }
            if (!place(stack, std::move(done), result)) return false;
        } while (!stack.empty());
        return true;
    }

    bool document(Value& out) {
        if (at("\xEF\xBB\xBF")) pos_ += 3;
        if (!skipMisc()) return false;
        if (at("<!DOCTYPE")) {
            if (!skipDoctype() || !skipMisc()) return false;
        }
        const std::size_t start = pos_;
        Tag t;
        if (!tag(t)) return false;
        if (t.name == "plist" && !t.closing) {
            if (t.empty) return damaged("<plist> holds no value");
            if (!value(out) || !skipMisc() || !tag(t)) return false;
            if (!t.closing || t.name != "plist") return damaged("<plist> holds more than one value");
        } else {
            pos_ = start;  // a value without the <plist> element around it
            if (!value(out)) return false;
        }
        if (!skipMisc()) return false;
        if (pos_ != text_.size()) return damaged("text after the end");
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    ErrorCode code_ = Damaged;
    std::string message_;
};

}  // namespace

Value readXML(std::string_view text, Ref<Error>* err) { return XMLReader(text).read(err); }

}  // namespace mixlo::PropertyList::Reading
