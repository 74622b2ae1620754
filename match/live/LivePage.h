#pragma once

#include <string>

namespace quintor::match {

// The page of the live view: the boards of the games being played (or, watching record files,
// of the latest finished ones), kept current by the view's Server-Sent Events, above the report
// page of the run, which is the same page as --report and is loaded again as it changes. All
// inline: it loads nothing but its own server's report and events, with the token it was
// opened with.
namespace LivePage {

// `title`: the run's (the engines), as text; `watching`: a view of record files.
std::string Page(const std::string& title, bool watching);

}  // namespace LivePage

}  // namespace quintor::match
