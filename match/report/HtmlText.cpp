/*
 * Turns outside text and JSON into forms that can stand in the page, each built in one pass into a
 * new string.
 */
#include "match/report/HtmlText.h"

#include "cmdline/Escape.h"

namespace quintor::match {

namespace HtmlText {

std::string Escape(std::string_view text) {
    // Repair comes first, so the loop sees valid UTF-8, where no byte of a multi-byte character
    // can equal one of the five replaced here.
    const std::string valid = cmdline::Escape::ValidUtf8(std::string(text));
    std::string out;
    out.reserve(valid.size());
    for (const char c : valid) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ScriptSafeJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        if (c == '<') {
            out += "\\u003c";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace HtmlText

}  // namespace quintor::match
