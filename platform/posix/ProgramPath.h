#pragma once

#include <string>
#include <string_view>

namespace quintor::platform {

// The path of the program `name` found on $PATH (the first that may be run); empty when none is.
std::string FindOnPath(std::string_view name);

}  // namespace quintor::platform
