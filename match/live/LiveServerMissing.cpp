#include "match/live/LiveServer.h"

namespace quintor::match {

// A build without cpp-httplib (the Windows one) has no live view.
Result<std::unique_ptr<LiveServer>> LiveServer::Start(LiveView&, const ServeAddress& address,
                                                      std::string) {
    return Fail("--serve " + address.Text() +
                ": this build of quintor-match has no live view (it was made without cpp-httplib)");
}

}  // namespace quintor::match
