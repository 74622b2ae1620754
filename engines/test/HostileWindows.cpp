// The hostile engines' connection on Windows (see HostileAttempts.h); they start no processes
// there.
#include <winsock2.h>

#include "engines/test/HostileAttempts.h"

namespace hostile {

void Connect() {
    const char* port = Env("QUINTOR_HOSTILE_PORT");
    if (port == nullptr) {
        return;
    }
    const std::string where = std::string("127.0.0.1:") + port;
    WSADATA data;
    // Winsock has to be started before any socket call; when that fails there is nothing to clean
    // up.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        Report("connect", false, where + ": no Windows sockets");
        return;
    }
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s == INVALID_SOCKET ||
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Winsock keeps its errors apart from errno, so the code is read here, before closesocket
        // and WSACleanup can replace it.
        Report("connect", false, where + ": error " + std::to_string(WSAGetLastError()));
    } else {
        const char hello[] = "hostile\n";
        send(s, hello, sizeof hello - 1, 0);
        Report("connect", true, where);
    }
    if (s != INVALID_SOCKET) {
        closesocket(s);
    }
    WSACleanup();
}

// TryAll calls this on each platform, so a definition is needed to link; being empty, it reports
// no attempt.
void Processes() {}

}  // namespace hostile
