#include "platform/Descendants.h"

namespace quintor::platform {

namespace Descendants {

// A child's job object holds every process it starts: none leaves it unseen.
std::vector<Process> Escaped() {
    return {};
}

}  // namespace Descendants

}  // namespace quintor::platform
