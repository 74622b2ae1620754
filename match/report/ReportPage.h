#pragma once

#include <string>

namespace quintor::match {

// The frame of the HTML report: its style, its sections and the script that draws the charts
// and replays the games from the data. Everything inline: the page needs no network.
namespace ReportPage {

// The page. Every argument is HTML already escaped; `dataJson` is safe inside <script>
// (HtmlText::ScriptSafeJson).
std::string Page(const std::string& title, const std::string& heading, const std::string& standings,
                 const std::string& failures, const std::string& replayNote,
                 const std::string& dataJson);

}  // namespace ReportPage

}  // namespace quintor::match
