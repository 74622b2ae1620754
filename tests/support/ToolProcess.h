#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/WaitFor.h"

// A command-line tool of the project run as a child process with its standard output and error
// captured in files of `dir` and TMPDIR set to `dir`, so its exchange directories land there too.
class ToolProcess {
  public:
    struct Result {
        int status = -1;  // the exit status, or 128 + the signal that ended it
        std::string out;
        std::string err;
    };

    ToolProcess(const std::string& exe, const std::vector<std::string>& args,
                const std::string& dir)
        : m_dir(dir) {
        std::vector<std::string> argStore{exe};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStore) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> envStore{"TMPDIR=" + dir};
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("TMPDIR=", 0) != 0) {
                envStore.emplace_back(*e);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : envStore) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const std::string outPath = dir + "stdout.txt";
        const std::string errPath = dir + "stderr.txt";
        m_pid = fork();
        if (m_pid == 0) {
            if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) {
                _exit(127);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }

    ~ToolProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t Pid() const { return m_pid; }
    void Signal(int sig) const { kill(m_pid, sig); }

    // Waits for the end (killing the process after `limit`, which fails the status check of any
    // test) and collects the output. The default only catches a hang: far above any run's time,
    // as a dozen sample-engine games take a minute on a busy shared machine; below CTest's limit.
    Result Wait(std::chrono::seconds limit = std::chrono::seconds(300)) {
        Result r;
        int wstatus = 0;
        if (!WaitFor([&] { return waitpid(m_pid, &wstatus, WNOHANG) != 0; }, limit)) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &wstatus, 0);
            r.err = "<killed: did not end in time>\n";
        }
        m_pid = -1;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        r.out = ReadFile(m_dir + "stdout.txt");
        r.err += ReadFile(m_dir + "stderr.txt");
        return r;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    std::string m_dir;
    pid_t m_pid = -1;
};
