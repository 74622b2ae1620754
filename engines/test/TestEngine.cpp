// The test engines: one program, built once per behaviour with TEST_ENGINE_MODE naming it.
// Each misbehaves in one way the referee has to survive:
//   silent      ends without writing an answer
//   garbage     writes binary garbage as its answer
//   occupied    answers the first occupied cell (the first empty one on an empty board)
//   outside     answers "20,3", a column beyond the board
//   hang        answers the first empty cell, then never ends
//   hang-child  starts a child process, then both never end; writes nothing
//   escape      moves into its parent's process group, then never ends; writes nothing
//   detach      starts a child that leaves the engine's group and session (setsid) and never
//               ends, then dies of SIGSEGV once the child has left; writes nothing
//   crash       dies of SIGSEGV without writing
//   fail-exit   writes a line to standard error and exits with status 3 without writing
//   env         writes $QUINTOR_TEST_ANSWER with the escapes \r \n \t \\ \0 and \xHH decoded;
//               writes nothing when it is not set
//   report      writes facts about how it was started into "report.txt" and answers "0,0"; the
//               arguments after its own path follow, one "arg <argument>" line each
//   spoil       answers the first empty cell, then spoils its exchange directory as
//               $QUINTOR_TEST_SPOIL says: "open" (mode 0777, the default), "board-dir",
//               "board-link" (to $QUINTOR_TEST_VICTIM, else /dev/null) or "board-fifo" (a
//               directory, a symbolic link or a FIFO in place of plocha.dat)
//   memory      takes MB mebibytes (its first argument, default 64) and writes every page of
//               them, so that its resident size really grows, then answers the first empty cell
// The hang, escape and detach engines write their process ids (the engine's, then the child's)
// into "pids.txt".
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kMode = TEST_ENGINE_MODE;
constexpr int kSize = 20;

void WriteFile(const char* path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The first cell of the board file whose character is (or, with want = false, is not) '-'.
std::string FirstCell(bool wantEmpty) {
    std::FILE* f = std::fopen("plocha.dat", "rb");
    int x = 0, y = 0, c = 0;
    while (f != nullptr && (c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            ++y;
            x = 0;
        } else if (c != '\r') {
            if ((c == '-') == wantEmpty) {
                break;
            }
            ++x;
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    return c == EOF ? std::string() : std::to_string(x) + "," + std::to_string(y);
}

std::string Decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char e = s[++i];
        if (e == 'x' && i + 2 < s.size()) {
            const std::string hex(s.substr(i + 1, 2));
            out += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
            i += 2;
        } else {
            out += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
        }
    }
    return out;
}

void Hang() {
    for (;;) {
        pause();
    }
}

// Starts a child that leaves our group and session and hangs, then crashes once it has left.
void Detach() {
    int left[2];
    if (pipe(left) != 0) {
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        WriteFile("pids.txt", std::to_string(getppid()) + " " + std::to_string(getpid()));
        close(left[1]);
        Hang();
    }
    close(left[1]);
    char none;
    while (read(left[0], &none, 1) < 0 && errno == EINTR) {
    }
    raise(SIGSEGV);
}

// One "arg <argument>" line for each argument after the program's own path.
std::string Arguments(int argc, char** argv) {
    std::string lines;
    for (int i = 1; i < argc; ++i) {
        lines += "arg " + std::string(argv[i]) + "\n";
    }
    return lines;
}

// Open descriptors (the listing's own excepted), group leadership, argument count, what
// standard input is, and the arguments.
std::string Report(int argc, char** argv) {
    std::string fds;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (const dirent* e = readdir(d)) {
            if (e->d_name[0] != '.' && std::atoi(e->d_name) != dirfd(d)) {
                fds += std::string(e->d_name) + " ";
            }
        }
        closedir(d);
    }
    char in[256] = {};
    const ssize_t n = readlink("/proc/self/fd/0", in, sizeof in - 1);
    return "fds " + fds + "\npgid " + std::to_string(getpgid(0) == getpid()) + "\nargc " +
           std::to_string(argc) + "\nstdin " + std::string(in, n > 0 ? static_cast<size_t>(n) : 0) +
           "\n" + Arguments(argc, argv);
}

// Spoils the current directory after the answer, as $QUINTOR_TEST_SPOIL says.
void Spoil() {
    const char* how = std::getenv("QUINTOR_TEST_SPOIL");
    const std::string_view kind = how != nullptr ? how : "open";
    if (kind == "open") {
        chmod(".", 0777);
        return;
    }
    unlink("plocha.dat");
    if (kind == "board-dir") {
        mkdir("plocha.dat", 0700);
    } else if (kind == "board-link") {
        const char* victim = std::getenv("QUINTOR_TEST_VICTIM");
        symlink(victim != nullptr ? victim : "/dev/null", "plocha.dat");
    } else if (kind == "board-fifo") {
        mkfifo("plocha.dat", 0600);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (kMode == "garbage") {
        WriteFile("tah.dat", std::string("\x01\xff\xfe garbage\0\x7f", 13));
    } else if (kMode == "occupied") {
        const std::string taken = FirstCell(false);
        WriteFile("tah.dat", taken.empty() ? FirstCell(true) : taken);
    } else if (kMode == "outside") {
        WriteFile("tah.dat", std::to_string(kSize) + ",3");
    } else if (kMode == "hang") {
        WriteFile("tah.dat", FirstCell(true));
        WriteFile("pids.txt", std::to_string(getpid()));
        Hang();
    } else if (kMode == "hang-child") {
        const pid_t child = fork();
        if (child == 0) {
            Hang();
        }
        WriteFile("pids.txt", std::to_string(getpid()) + " " + std::to_string(child));
        Hang();
    } else if (kMode == "escape") {
        setpgid(0, getpgid(getppid()));
        WriteFile("pids.txt", std::to_string(getpid()));
        Hang();
    } else if (kMode == "detach") {
        Detach();
    } else if (kMode == "crash") {
        raise(SIGSEGV);
    } else if (kMode == "fail-exit") {
        std::fputs("no opening book\n", stderr);
        return 3;
    } else if (kMode == "env") {
        if (const char* answer = std::getenv("QUINTOR_TEST_ANSWER")) {
            WriteFile("tah.dat", Decode(answer));
        }
    } else if (kMode == "spoil") {
        WriteFile("tah.dat", FirstCell(true));
        Spoil();
    } else if (kMode == "report") {
        WriteFile("report.txt", Report(argc, argv));
        WriteFile("tah.dat", "0,0");
    } else if (kMode == "memory") {
        const std::size_t bytes = static_cast<std::size_t>(argc > 1 ? std::atoi(argv[1]) : 64) << 20;
        // Volatile, so that the compiler cannot leave out memory that is never read.
        volatile char* held = static_cast<volatile char*>(std::malloc(bytes));
        for (std::size_t at = 0; held != nullptr && at < bytes; at += 4096) {
            held[at] = 1;
        }
        WriteFile("tah.dat", FirstCell(true));
    }
    return 0;
}
