/*
 * Makes text fit to be written as a JSON string, as an SGF value or within one line of output.
 * JsonString and SgfValue first pass it through ValidUtf8, which walks it a character at a time
 * with SequenceLength, and then escape the result. Printable skips that repair and works on the
 * bytes as they are.
 */
#include "cmdline/Escape.h"

#include <cstdint>

namespace quintor::cmdline {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 if it is not one.
std::size_t SequenceLength(std::string_view s) {
    const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    // The first byte is read without a size check, so `s` must not be empty; ValidUtf8 calls this
    // only while text is left.
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;   // range of the second byte, which rules out overlong forms,
    std::uint8_t high = 0xBF;  // surrogates and code points above U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 9F BF would be U+07FF in three bytes instead of two, and ED A0 80 the surrogate
        // U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

namespace Escape {

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is dropped, so a good character after a broken one is kept: the bytes
            // E2 82 41 give two replacements and then "A".
            text.remove_prefix(1);
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return out;
}

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : ValidUtf8(text)) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    out += "\\u00";
                    out += kHex[u >> 4];
                    out += kHex[u & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string SgfValue(std::string_view text) {
    std::string out;
    for (const char c : ValidUtf8(text)) {
        // An unescaped ']' would end the SGF value early: "a]b" becomes "a\]b".
        if (c == ']' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // A backslash is not doubled, so the result is for reading and cannot be turned back: a
        // line break and the typed text "\x0a" look the same.
        if (b < 0x20 || b == 0x7F) {
            out += {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace Escape

}  // namespace quintor::cmdline
