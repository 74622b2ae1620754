#pragma once

#include <string>
#include <vector>

namespace quintor::platform {

// The account the program runs as, from its process token.
namespace CurrentUser {

// The user's security identifier as bytes (a SID); empty when the token cannot be read.
std::vector<unsigned char> Sid();

// The same identifier in its string form ("S-1-5-21-…-1000"); empty when unknown.
std::wstring SidString();

// The security descriptor text of a private directory: owned by the user, with an access list
// that admits the user alone and that nothing above it can widen.
std::wstring PrivateDirDescriptor();

}  // namespace CurrentUser

}  // namespace quintor::platform
