/*
 * Reads the ADDR:PORT text of --serve, writes an address back as text, and checks or makes the
 * token of --serve-token. Parsing strips the brackets of an IPv6 host and writing puts them back,
 * so the stored host is bare and the loopback test can compare it directly. Bad input comes back
 * as a failure whose message names the option.
 */
#include <algorithm>
#include <charconv>
#include <random>

#include "match/live/LiveServer.h"

namespace quintor::match {

namespace {

bool TokenChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// The first of the four numbers of a dotted IPv4 address; -1 when `host` is none.
int FirstOctet(const std::string& host) {
    int parts = 0, first = -1;
    std::size_t at = 0;
    // The bound is inclusive so that an empty last part, as in "1.2.3.", is still read and
    // refused; after a complete last part `at` is one past the size.
    while (at <= host.size()) {
        const std::size_t dot = std::min(host.find('.', at), host.size());
        int value = -1;
        const auto [end, error] = std::from_chars(host.data() + at, host.data() + dot, value);
        if (error != std::errc() || end != host.data() + dot || value < 0 || value > 255) {
            return -1;
        }
        if (parts++ == 0) {
            first = value;
        }
        at = dot + 1;
    }
    return parts == 4 ? first : -1;
}

}  // namespace

bool ServeAddress::Loopback() const {
    if (host == "localhost" || host == "::1") {
        return true;
    }
    const std::string v4 = host.starts_with("::ffff:") ? host.substr(7) : host;
    return FirstOctet(v4) == 127;
}

std::string ServeAddress::Text() const {
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return shown + ":" + std::to_string(port);
}

Result<ServeAddress> ParseServeAddress(const std::string& text) {
    ServeAddress address;
    std::string port = text;
    // The last colon splits, so "[::1]:80" gives host "[::1]" and port "80". Without a colon the
    // whole text is the port and the host keeps its default.
    if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        address.host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']') {
            address.host = address.host.substr(1, address.host.size() - 2);
        } else if (address.host.find(':') != std::string::npos) {
            return Fail("--serve " + text + ": an IPv6 address goes in brackets: [ADDR]:PORT");
        }
        if (address.host.empty()) {
            return Fail("--serve " + text + ": the address is missing: ADDR:PORT");
        }
    }
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() ||
        address.port < 0 || address.port > 65535) {
        return Fail("--serve " + text + ": the port must be a number from 0 to 65535: ADDR:PORT");
    }
    return address;
}

Result<void> CheckServeToken(const std::string& token) {
    if (token.size() < kMinTokenLength || !std::all_of(token.begin(), token.end(), TokenChar)) {
        return Fail("--serve-token: a token is at least " + std::to_string(kMinTokenLength) +
                    " characters of A-Z a-z 0-9 - . _ ~ (or \"random\" for a new one)");
    }
    return Success();
}

std::string NewServeToken() {
    std::random_device random;
    constexpr const char* kDigits = "0123456789abcdef";
    std::string token;
    while (token.size() < 32) {
        // Each draw gives eight digits, lowest four bits first, so the 32 digits take four draws.
        const unsigned bits = random();
        for (int shift = 0; shift < 32 && token.size() < 32; shift += 4) {
            token += kDigits[(bits >> shift) & 15];
        }
    }
    return token;
}

}  // namespace quintor::match
