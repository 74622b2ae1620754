#pragma once

#include <string_view>

namespace quintor::match {

// The text of openings/default.txt, compiled into the program (the build generates its
// definition from the file), so `--openings default` works wherever the program is installed.
std::string_view DefaultOpeningsText();

}  // namespace quintor::match
