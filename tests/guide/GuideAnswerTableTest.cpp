#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ExchangeFormat.h"

using namespace quintor::game;
using namespace quintor::engine;

namespace {

// One row of the guide's table of answers: the content of tah.dat and how it reads.
struct GuideRow {
    std::string content;  // unescaped bytes
    std::string readAs;   // "x, y" or "refused"
};

// The guide's escapes in the table: \r \n \t \0 \\ and \xHH.
std::string Unescape(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            bytes += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
        }
    }
    return bytes;
}

// The rows "| `content` | read as | why |" of the section "Accepted and refused answers".
std::vector<GuideRow> ReadGuideTable() {
    std::ifstream guide(QUINTOR_ENGINE_GUIDE);
    std::vector<GuideRow> rows;
    bool inSection = false;
    for (std::string line; std::getline(guide, line);) {
        if (line.rfind("#", 0) == 0) {
            inSection = line.find("Accepted and refused answers") != std::string::npos;
        }
        const size_t end = line.find("` | ");
        if (!inSection || line.rfind("| `", 0) != 0 || end == std::string::npos) {
            continue;
        }
        const size_t readAs = end + 4;
        rows.push_back({Unescape(line.substr(3, end - 3)),
                        line.substr(readAs, line.find(" |", readAs) - readAs)});
    }
    return rows;
}

// Every example of the guide is what the parser makes of it, so the guide cannot promise what
// Quintor does not do.
TEST(GuideAnswerTableTest, EveryExampleReadsAsTheGuideSays) {
    const std::vector<GuideRow> rows = ReadGuideTable();
    ASSERT_FALSE(rows.empty()) << "no table in " << QUINTOR_ENGINE_GUIDE;
    int refused = 0;
    for (const GuideRow& row : rows) {
        SCOPED_TRACE(row.content);
        int x = -99, y = -99;
        const AnswerResult result = ParseAnswer(row.content, x, y);
        if (row.readAs == "refused") {
            ++refused;
            EXPECT_NE(result, AnswerResult::Read);
        } else {
            ASSERT_EQ(result, AnswerResult::Read);
            EXPECT_EQ(std::to_string(x) + ", " + std::to_string(y), row.readAs);
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, static_cast<int>(rows.size()));
}

}  // namespace
