#pragma once

#include <memory>
#include <string>

#include "base/Result.h"
#include "match/live/LiveView.h"

namespace quintor::match {

// Where the live view is served: a host (an IPv4 or IPv6 address, or a name) and a port (0: one
// the system picks).
struct ServeAddress {
    std::string host = "127.0.0.1";
    int port = 0;

    // True for an address of this machine alone (127.0.0.0/8, ::1, localhost).
    bool Loopback() const;
    // "HOST:PORT", an IPv6 host in brackets.
    std::string Text() const;
};

// "ADDR:PORT", "[IPV6]:PORT" or "PORT" (on 127.0.0.1); fails with why.
Result<ServeAddress> ParseServeAddress(const std::string& text);

// A token every request must carry (?token=...): at least kMinTokenLength of the characters
// A-Z a-z 0-9 - . _ ~ (those a URL carries as they are); fails with why.
inline constexpr std::size_t kMinTokenLength = 16;
Result<void> CheckServeToken(const std::string& token);
// A new token of 32 hexadecimal digits from the system's random source.
std::string NewServeToken();

// The live view's web server (cpp-httplib), on threads of its own: "/" the live page, "/report"
// the report page, "/events" the view's Server-Sent Events; any other path 404. With a token,
// every request without it (or with another) is refused with 403, whatever its path; the token
// is compared in constant time. The pages may load nothing but their own server's.
class LiveServer {
  public:
    // Binds `address` and starts serving `view`; fails with why (the port is in use, the address
    // is not one of this machine's, the build has no server). @pre `view` outlives the server
    static Result<std::unique_ptr<LiveServer>> Start(LiveView& view, const ServeAddress& address,
                                                     std::string token);
    virtual ~LiveServer() = default;

    // The port bound (the one picked when 0 was asked for).
    virtual int Port() const = 0;
    // The address to open, with the token.
    virtual std::string Url() const = 0;
    // Tells the view's clients that the run has ended, lets the streams take what is queued (for
    // a moment at most), then stops, once each stream's last write is done (a stalled browser's
    // fails within the write timeout of 2 s); also on destruction.
    virtual void Stop() = 0;
};

}  // namespace quintor::match
