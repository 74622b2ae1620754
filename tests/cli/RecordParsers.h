/*
 * Two recursive-descent readers share one cursor over a borrowed text. JsonReader chooses a
 * routine by the first character of a value and builds a tree of JsonValue; SgfReader collects the
 * properties of consecutive nodes into a flat list. Both are entered through a static Parse, which
 * makes a reader for a single text and returns a result that owns its strings. Their private steps
 * return false at the first mismatch without moving the cursor back, so a caller has to give up at
 * once, and Parse then drops the partial result.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Strict readers of the match records for tests: a JSON value reader (RFC 8259, UTF-8 checked)
// and an SGF game-tree reader. Independent of the writers, so a writer fault shows as a parse
// failure or a different value.

// A position in a text, with the blank skipping both formats share.
class TextScanner {
  protected:
    // The text is viewed, not copied, so it must stay alive until Parse returns.
    explicit TextScanner(std::string_view text) : m_s(text) {}

    void Blanks() {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' ||
                                      m_s[m_pos] == '\n' || m_s[m_pos] == '\r')) {
            ++m_pos;
        }
    }
    // Skips blanks, then takes `c` if it comes next.
    bool Eat(char c) {
        // The blanks stay skipped even when `c` is not there, but nothing else is consumed, so a
        // caller can try one character after another, as in Eat(',') followed by Eat('}').
        Blanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Skips blanks; true if the text ends there.
    bool AtEnd() {
        Blanks();
        return m_pos == m_s.size();
    }

    std::string_view m_s;
    // Never passes m_s.size(): the code checks the bound before it takes a character. Word relies
    // on this, since substr throws for a start beyond the end.
    std::size_t m_pos = 0;
};

// `kind` tells which member was filled. The others keep their defaults, so reading the wrong one
// gives false, 0 or an empty container, not an error.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    // Sorted by key; the order of the members in the text is not kept.
    std::map<std::string, JsonValue> fields;

    // at() throws std::out_of_range for a missing key or index, so a test that expects an absent
    // field stops there and does not go on with a default.
    const JsonValue& operator[](const std::string& key) const { return fields.at(key); }
    const JsonValue& operator[](std::size_t i) const { return items.at(i); }
    // Drops the fraction (2.9 gives 2) and does not look at `kind`; the number must fit in an int.
    int Int() const { return static_cast<int>(number); }
};

class JsonReader : TextScanner {
  public:
    // The value that makes up the whole of `text` (blanks around it allowed), or nothing.
    static std::optional<JsonValue> Parse(std::string_view text) {
        JsonReader r(text);
        JsonValue v;
        if (!r.Value(v)) {
            return std::nullopt;
        }
        // Text left after the value, such as the 2 in "1 2", makes the whole parse fail.
        return r.AtEnd() ? std::optional<JsonValue>(v) : std::nullopt;
    }

  private:
    explicit JsonReader(std::string_view text) : TextScanner(text) {}

    bool Word(std::string_view w) {
        // substr shortens itself at the end of the text, so a cut-off "nul" compares unequal
        // without a bounds check. What follows the word is left to the caller: in "nullx" the x
        // fails as neither a separator nor the end.
        if (m_s.substr(m_pos, w.size()) != w) {
            return false;
        }
        m_pos += w.size();
        return true;
    }
    // `v` must be freshly made: the routines below append to its text, items and fields, and
    // "false" relies on `boolean` still having its default.
    bool Value(JsonValue& v) {
        Blanks();
        if (m_pos >= m_s.size()) {
            return false;
        }
        switch (m_s[m_pos]) {
            case '{':
                return Object(v);
            case '[':
                return Array(v);
            case '"':
                v.kind = JsonValue::Kind::String;
                return String(v.text);
            case 'n':
                v.kind = JsonValue::Kind::Null;
                return Word("null");
            case 't':
                v.kind = JsonValue::Kind::Bool;
                v.boolean = true;
                return Word("true");
            case 'f':
                v.kind = JsonValue::Kind::Bool;
                return Word("false");
            default:
                return Number(v);
        }
    }
    bool Object(JsonValue& v) {
        v.kind = JsonValue::Kind::Object;
        // Steps over the brace that Value has only looked at.
        ++m_pos;
        if (Eat('}')) {
            return true;
        }
        do {
            std::string key;
            JsonValue item;
            // String expects the quote right at the cursor, unlike Eat and Value, which skip
            // blanks themselves.
            Blanks();
            // The operands run in the order of the text: key, colon, value. A repeated key is
            // refused because emplace would silently keep the first value. After a comma another
            // key is required, so {"a":1,} fails here.
            if (!String(key) || !Eat(':') || !Value(item) || v.fields.count(key) != 0) {
                return false;
            }
            v.fields.emplace(key, item);
        } while (Eat(','));
        return Eat('}');
    }
    bool Array(JsonValue& v) {
        v.kind = JsonValue::Kind::Array;
        ++m_pos;
        if (Eat(']')) {
            return true;
        }
        do {
            JsonValue item;
            // In [1,] the bracket after the comma reaches Value, falls through to Number, which
            // takes no character, and so fails.
            if (!Value(item)) {
                return false;
            }
            v.items.push_back(item);
        } while (Eat(','));
        return Eat(']');
    }
    bool Number(JsonValue& v) {
        v.kind = JsonValue::Kind::Number;
        const std::size_t start = m_pos;
        if (m_pos < m_s.size() && m_s[m_pos] == '-') {
            ++m_pos;
        }
        while (m_pos < m_s.size() &&
               ((m_s[m_pos] >= '0' && m_s[m_pos] <= '9') || m_s[m_pos] == '.' ||
                m_s[m_pos] == 'e' || m_s[m_pos] == 'E' || m_s[m_pos] == '+')) {
            ++m_pos;
        }
        // Value sends every unrecognised first character here; one that cannot belong to a number
        // leaves the cursor in place and is refused.
        if (m_pos == start) {
            return false;
        }
        v.number = std::stod(std::string(m_s.substr(start, m_pos - start)));
        return true;
    }
    bool Hex4(unsigned& out) {
        if (m_pos + 4 > m_s.size()) {
            return false;
        }
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_s[m_pos++];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) {
                return false;
            }
            out = out * 16 + d;
        }
        return true;
    }
    // Three bytes are enough, as Hex4 yields at most 0xFFFF. For example 0xE9 becomes C3 A9, and
    // 0x20AC becomes E2 82 AC.
    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Appends the unescaped text to `out`, which must come in empty, with the cursor on the
    // opening quote.
    bool String(std::string& out) {
        if (m_pos >= m_s.size() || m_s[m_pos] != '"') {
            return false;
        }
        ++m_pos;
        while (m_pos < m_s.size()) {
            // Unsigned, because where char is signed the bytes from 0x80 up would be negative and
            // fail the control character test below.
            const auto c = static_cast<unsigned char>(m_s[m_pos++]);
            if (c == '"') {
                return ValidUtf8(out);
            }
            if (c < 0x20) {
                return false;  // control characters must be escaped
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (m_pos >= m_s.size()) {
                return false;
            }
            const char e = m_s[m_pos++];
            unsigned cp = 0;
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    if (!Hex4(cp) || (cp >= 0xD800 && cp <= 0xDFFF)) {
                        return false;  // the writers never need surrogate pairs
                    }
                    AppendUtf8(out, cp);
                    break;
                default:
                    return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }
    // Well-formed UTF-8, checked by decoding each sequence.
    static bool ValidUtf8(std::string_view s) {
        // The smallest code point that needs n continuation bytes. A lower result is an overlong
        // form: C0 80 decodes to 0, below 0x80, and is refused.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // The number of continuation bytes announced by the lead byte; -1 for a stray
            // continuation byte or a lead of F8 and above.
            const int n = b < 0x80             ? 0
                          : (b & 0xE0) == 0xC0 ? 1
                          : (b & 0xF0) == 0xE0 ? 2
                          : (b & 0xF8) == 0xF0 ? 3
                                               : -1;
            // i + n is the index of the sequence's last byte, so a sequence cut off by the end of
            // the string is refused before it is read.
            if (n < 0 || i + n >= s.size()) {
                return false;
            }
            // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for n = 1, 2
            // and 3. Each continuation byte then adds six bits.
            std::uint32_t cp = n == 0 ? b : b & (0x3F >> n);
            for (int k = 1; k <= n; ++k) {
                const auto cb = static_cast<unsigned char>(s[i + k]);
                if ((cb & 0xC0) != 0x80) {
                    return false;
                }
                cp = (cp << 6) | (cb & 0x3F);
            }
            if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                return false;
            }
            i += n + 1;
        }
        return true;
    }
};

// One SGF node: property identifier to its values, in order.
using SgfNode = std::multimap<std::string, std::string>;

class SgfReader : TextScanner {
  public:
    // The nodes of the single game tree (no variations) that makes up `text` (blanks around it
    // allowed), or nothing.
    static std::optional<std::vector<SgfNode>> Parse(std::string_view text) {
        SgfReader r(text);
        std::vector<SgfNode> nodes;
        if (!r.Eat('(')) {
            return std::nullopt;
        }
        while (r.Eat(';')) {
            SgfNode node;
            if (!r.Properties(node)) {
                return std::nullopt;
            }
            nodes.push_back(node);
        }
        // A variation opens with '(' where a node or this bracket is due, so it ends the parse
        // here.
        if (!r.Eat(')')) {
            return std::nullopt;
        }
        // "()" has no node and is refused, while "(;)" gives one empty node.
        if (!r.AtEnd() || nodes.empty()) {
            return std::nullopt;
        }
        return nodes;
    }

  private:
    explicit SgfReader(std::string_view text) : TextScanner(text) {}

    // Reads properties until no capital letter follows, leaving that character for Parse to judge
    // as ';', ')' or an error.
    bool Properties(SgfNode& node) {
        for (;;) {
            Blanks();
            std::string id;
            while (m_pos < m_s.size() && m_s[m_pos] >= 'A' && m_s[m_pos] <= 'Z') {
                id += m_s[m_pos++];
            }
            if (id.empty()) {
                return true;
            }
            if (!Eat('[')) {
                return false;
            }
            // One entry for each bracketed value: AB[aa][bb] gives two entries under AB, which the
            // multimap keeps in the order of the text.
            do {
                std::string value;
                if (!ValueText(value)) {
                    return false;
                }
                node.emplace(id, value);
            } while (Eat('['));
        }
    }
    // Reads up to and including the closing ']'; a backslash takes the next character as is.
    bool ValueText(std::string& out) {
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos++];
            if (c == ']') {
                return true;
            }
            if (c == '\\') {
                if (m_pos >= m_s.size()) {
                    return false;
                }
                out += m_s[m_pos++];
            } else {
                out += c;
            }
        }
        return false;
    }
};
