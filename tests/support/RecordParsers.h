#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Strict readers of the records the tools write, for tests and the soak: JSON through nlohmann's
// parser, and an SGF game-tree reader. Independent of the writers, so a writer fault shows as a
// parse failure or a different value.

using Json = nlohmann::json;

// The JSON value that makes up the whole of `text` (blanks around it allowed), or nothing: RFC
// 8259 as nlohmann reads it (UTF-8 checked, control characters escaped), and no key twice in one
// object, which nlohmann itself would let pass.
inline std::optional<Json> ParseJson(std::string_view text) {
    std::vector<std::set<std::string>> keys;  // the keys met so far, per open object
    bool repeated = false;
    const Json::parser_callback_t note = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !keys.empty()) {
            keys.pop_back();
        } else if (event == Json::parse_event_t::key && !keys.empty()) {
            repeated = !keys.back().insert(parsed.get<std::string>()).second || repeated;
        }
        return true;
    };
    Json value = Json::parse(text.begin(), text.end(), note, false);
    if (value.is_discarded() || repeated) {
        return std::nullopt;
    }
    return value;
}

// One SGF node: property identifier to its values, in order.
using SgfNode = std::multimap<std::string, std::string>;

class SgfReader {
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
        if (!r.Eat(')')) {
            return std::nullopt;
        }
        if (!r.AtEnd() || nodes.empty()) {
            return std::nullopt;
        }
        return nodes;
    }

  private:
    explicit SgfReader(std::string_view text) : m_s(text) {}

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
            do {
                std::string value;
                if (!ValueText(value)) {
                    return false;
                }
                node.emplace(id, value);
            } while (Eat('['));
        }
    }
    void Blanks() {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t' ||
                                      m_s[m_pos] == '\n' || m_s[m_pos] == '\r')) {
            ++m_pos;
        }
    }
    // Skips blanks, then takes `c` if it comes next.
    bool Eat(char c) {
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

    std::string_view m_s;
    std::size_t m_pos = 0;
};
