#pragma once

#include <string>

namespace quintor::match {

// The frame of the HTML report: its style, its sections and the script that draws the charts
// and replays the games from the data. Everything inline: the page needs no network.
namespace ReportPage {

// What the page is made of. Every member is HTML already escaped; `dataJson` is safe inside
// <script> (HtmlText::ScriptSafeJson).
struct Sections {
    std::string title;       // names the engines or the tournament
    std::string meta;        // the games, the rule and board, the schedule, the openings
    std::string warnings;    // <li> items; empty: no warning section
    std::string standings;   // the figures, the standings, the crosstable
    std::string eloNote;     // what the Elo chart shows
    std::string failures;    // the failure table and its reasons
    std::string times;       // the move-time table
    std::string replayNote;  // which games replay
    std::string dataJson;
};

// The page.
std::string Page(const Sections& sections);

}  // namespace ReportPage

}  // namespace quintor::match
