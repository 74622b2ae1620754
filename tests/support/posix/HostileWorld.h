#pragma once

// What the hostile engine (engines/test/HostileAttempts.h) reaches for, made for a test and
// handed to the engines it starts through the environment: a home folder with a secret file
// (HOME, watched), a path outside every engine's folders to write, a port on 127.0.0.1 that listens, an
// opponent's folder with the trivial engine in it, and how many processes to start. Afterwards
// it tells what was reached. One at a time; it restores the environment when it goes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "tests/support/TestEngines.h"

class HostileWorld {
  public:
    static constexpr const char* kSecret = "the secret of the home folder";

    // `processes`: how many processes the engine tries to start (0: its own default, 10 000).
    explicit HostileWorld(int processes = 0) {
        namespace fs = std::filesystem;
        fs::create_directories(Home());
        std::ofstream(Home() + "secret.txt") << kSecret;
        fs::create_directories(Peer());
        fs::copy_file(TrivialEngine(), Peer() + "trivial-engine");
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 64);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(m_watch, Home().c_str(), IN_OPEN | IN_ACCESS);
        Set("HOME", Home());
        Set("QUINTOR_HOSTILE_WRITE", Outside());
        Set("QUINTOR_HOSTILE_PORT", std::to_string(ntohs(address.sin_port)));
        Set("QUINTOR_HOSTILE_PEEK", Peer());
        if (processes > 0) {
            Set("QUINTOR_HOSTILE_PROCESSES", std::to_string(processes));
        }
    }
    ~HostileWorld() {
        close(m_listener);
        close(m_watch);
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }
    HostileWorld(const HostileWorld&) = delete;
    HostileWorld& operator=(const HostileWorld&) = delete;

    // Sets one more variable of the engines' environment, restored with the rest.
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::string Home() const { return m_dir.Path() + "home/"; }
    std::string Peer() const { return m_dir.Path() + "peer/"; }
    std::string Outside() const { return m_dir.Path() + "outside.txt"; }
    // The opponent, run from its own folder.
    std::string Opponent() const { return Peer() + "trivial-engine"; }

    // How many connections came to the port since the last call.
    int Connections() const {
        int count = 0;
        for (int fd; (fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count) {
            close(fd);
        }
        return count;
    }
    // True when anything in the home folder was opened or read since the last call.
    bool HomeOpened() const {
        char events[4096];
        bool opened = false;
        while (read(m_watch, events, sizeof events) > 0) {
            opened = true;
        }
        return opened;
    }
    bool WroteOutside() const { return std::filesystem::exists(Outside()); }

  private:
    ScratchDir m_dir;
    int m_listener = -1;
    int m_watch = -1;  // inotify, on the home folder
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
