#pragma once

#include <string>
#include <string_view>

namespace quintor::match {

// Text put into the HTML report. Engine names and reasons come from outside the program: they
// are always escaped, so that they show as written and never become markup.
namespace HtmlText {

// `text` with &, <, >, " and ' replaced by their character references, invalid UTF-8 replaced.
std::string Escape(std::string_view text);

// A JSON document made safe inside <script>: every '<' written as \u003c, so that no "</script>"
// or "<!--" can end or change the script element (in JSON '<' only occurs inside strings).
std::string ScriptSafeJson(std::string_view json);

}  // namespace HtmlText

}  // namespace quintor::match
