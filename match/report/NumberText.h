#pragma once

#include <string>

namespace quintor::match {

// Numbers as the match summary prints them.
namespace NumberText {

// `value` through the printf `format` (one double conversion).
std::string Fixed(const char* format, double value);
// An Elo figure with its sign and one decimal: "+12.3", "-4.0", "+inf", "-inf".
std::string SignedElo(double elo);

}  // namespace NumberText

}  // namespace quintor::match
