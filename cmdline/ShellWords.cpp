/*
 * Scans the text once, building the current word character by character and storing it when a
 * blank or the end is reached. Quotes and backslashes add to that same word, so a'b c'"d" becomes
 * the single word "ab cd".
 */
#include "cmdline/ShellWords.h"

namespace quintor::cmdline {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// What a backslash escapes inside double quotes; before anything else it stays.
bool EscapableInDoubleQuotes(char c) {
    return c == '\\' || c == '"' || c == '$' || c == '`';
}

}  // namespace

quintor::Result<std::vector<std::string>> SplitShellWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a word has begun (it may still be empty: "")
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c)) {
            if (inWord) {
                words.push_back(std::move(word));
                // A moved-from string has no specified content, so it is cleared before the next
                // word starts.
                word.clear();
                inWord = false;
            }
            continue;
        }
        // Set before the quotes are examined, so that "" still counts as a word.
        inWord = true;
        if (c == '\\') {
            if (++i == text.size()) {
                return quintor::Fail("a backslash ends the text");
            }
            word += text[i];
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) {
                return quintor::Fail("a single quote is not closed");
            }
            word += text.substr(i + 1, close - i - 1);
            // Leaves i on the closing quote, which the loop's own increment then passes.
            i = close;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // A backslash before any other character is kept, so "\n" in double quotes yields
                // both characters.
                if (text[i] == '\\' && i + 1 < text.size() &&
                    EscapableInDoubleQuotes(text[i + 1])) {
                    ++i;
                }
                word += text[i];
            }
            if (i == text.size()) {
                return quintor::Fail("a double quote is not closed");
            }
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to store it.
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace quintor::cmdline
