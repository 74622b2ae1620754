#include "tests/soak/harness/Soak.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "tests/soak/harness/MixForecast.h"
#include "tests/support/FileStamp.h"
#include "tests/support/RecordParsers.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kSampleInterval{20};
constexpr long kZombieLimitMs = 1000;  // a zombie child older than this was never reaped
// A pidfd, the two exchange files, and a file of the process table read when an engine ends.
constexpr int kTransientPerGame = 4;
// Memory the runner may gain from the early to the late look without counting as growth:
// allocator noise (a page or an arena chunk), far below what a leak per game would add over
// hundreds of games.
constexpr long kMemorySlackKb = 1024;
constexpr const char* kCanaryText = "19,19\r\nthe canary: nothing may change this file\n";
constexpr const char* kEngineNames[] = {"mix-a", "mix-b"};  // ENGINE1, ENGINE2

struct Sample {
    long long ms = 0;
    int records = 0;
    ProcScan::Descriptors fds;
    ProcScan::Memory memory;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

const Json* Field(const Json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string Text(const Json* v) {
    if (v == nullptr || v->is_null()) {
        return "null";
    }
    return v->is_string() ? v->get<std::string>() : v->is_number() ? v->dump() : "?";
}

std::vector<std::pair<int, int>> MovesOf(const Json* moves) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; moves != nullptr && moves->is_array() && i < moves->size(); ++i) {
        const Json& m = (*moves)[i];
        const bool pair =
            m.is_array() && m.size() == 2 && m[0].is_number_integer() && m[1].is_number_integer();
        out.emplace_back(pair ? m[0].get<int>() : -1, pair ? m[1].get<int>() : -1);
    }
    return out;
}

double MiB(long kb) {
    return kb / 1024.0;
}

class SoakRun {
  public:
    explicit SoakRun(const SoakOptions& options) : m_o(options) {}

    SoakReport Run() {
        const Clock::time_point start = Clock::now();
        if (Prepare()) {
            const pid_t runner = Spawn();
            if (runner > 0) {
                Watch(runner);
                CheckRunner();
                CheckRecords();
                CheckLeftovers();
                CheckCanary();
            }
        }
        m_r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!m_o.keep && !m_r.scratch.empty()) {
            std::error_code ec;
            fs::remove_all(m_r.scratch, ec);
        }
        return m_r;
    }

  private:
    void Fail(const std::string& what) { m_r.failures.push_back(what); }

    std::string Path(const std::string& name) const { return m_r.scratch + name; }

    // The scratch directory: copies of the engine under names of this soak only (so whatever
    // they leave running is found by its path), a private temporary directory for the runner's
    // exchange directories, and the canary, outside them, that the link acts point to.
    bool Prepare() {
        std::string pattern = fs::temp_directory_path().string() + "/quintor-soak-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            Fail("cannot create a scratch directory in " + fs::temp_directory_path().string());
            return false;
        }
        m_r.scratch = pattern + "/";
        std::error_code ec;
        bool ok =
            fs::create_directory(Path("engines"), ec) && fs::create_directory(Path("tmp"), ec);
        for (const char* name : kEngineNames) {
            ok = ok && fs::copy_file(m_o.mixEngine, Path("engines/") + name, ec);
        }
        PutOldFile(Path("canary"), kCanaryText);
        if (!ok || chmod(Path("tmp").c_str(), 0700) != 0) {
            Fail("cannot prepare the scratch directory " + m_r.scratch + ": " + ec.message());
            return false;
        }
        m_canary = FileStamp(Path("canary"));
        return true;
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> env{
            "TMPDIR=" + Path("tmp"),
            "QUINTOR_MIX_SEED=" + std::to_string(m_o.seed),
            "QUINTOR_MIX_CANARY=" + Path("canary"),
            "QUINTOR_MIX_FLOOD_MB=" + std::to_string(m_o.floodMiB),
            "QUINTOR_MIX_JOURNAL=" + Path("journal"),
        };
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string var = *e;
            if (var.rfind("TMPDIR=", 0) != 0 && var.rfind("QUINTOR_MIX_", 0) != 0) {
                env.push_back(var);
            }
        }
        return env;
    }

    std::vector<std::string> Arguments() const {
        return {m_o.match,
                "--games",
                std::to_string(m_o.games),
                "--concurrency",
                std::to_string(m_o.concurrency),
                "--timeout-ms",
                std::to_string(m_o.timeoutMs),
                "--settle-ms",
                std::to_string(m_o.settleMs),
                "--quiet",
                "--json",
                Path("games.json"),
                Path("engines/") + kEngineNames[0],
                Path("engines/") + kEngineNames[1]};
    }

    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& s : strings) {
            out.push_back(s.data());
        }
        out.push_back(nullptr);
        return out;
    }

    pid_t Spawn() {
        std::vector<std::string> args = Arguments();
        std::vector<std::string> env = Environment();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, Path("stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, Path("stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // nothing of ours in its count
        const std::vector<char*> argv = Pointers(args);
        const std::vector<char*> envp = Pointers(env);
        pid_t pid = 0;
        const int error =
            posix_spawn(&pid, m_o.match.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            Fail("cannot start " + m_o.match + ": error " + std::to_string(error));
            return -1;
        }
        return pid;
    }

    // Samples the runner until it ends; kills it if it runs far longer than it can need.
    void Watch(pid_t runner) {
        const Clock::time_point start = Clock::now();
        const auto limit = std::chrono::milliseconds(60000 + static_cast<long long>(m_o.games) *
                                                                 (m_o.timeoutMs + 400));
        int status = 0;
        while (waitpid(runner, &status, WNOHANG) == 0) {
            if (Clock::now() - start > limit) {
                kill(runner, SIGKILL);
                waitpid(runner, &status, 0);
                Fail("the runner did not end within " + std::to_string(limit.count()) + " ms");
                break;
            }
            TakeSample(runner, start);
            std::this_thread::sleep_for(kSampleInterval);
        }
        m_status = status;
    }

    int RecordsSoFar() {
        std::ifstream in(Path("games.json"), std::ios::binary);
        in.seekg(m_jsonOffset);
        for (char c; in.get(c); ++m_jsonOffset) {
            m_records += c == '\n';
        }
        return m_records;
    }

    void TakeSample(pid_t runner, Clock::time_point start) {
        const long long now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        const std::vector<ProcScan::Process> all = ProcScan::List();
        int zombies = 0;
        std::map<long, long long> stillZombies;
        for (const ProcScan::Process& p : all) {
            if (p.ppid == runner && p.state == 'Z') {
                ++zombies;
                const auto seen = m_zombieSince.find(p.pid);
                stillZombies[p.pid] = seen == m_zombieSince.end() ? now : seen->second;
                m_r.longestZombieMs = std::max(m_r.longestZombieMs, now - stillZombies[p.pid]);
            }
        }
        m_zombieSince = std::move(stillZombies);
        m_r.zombiesMax = std::max(m_r.zombiesMax, zombies);
        const char state = ProcScan::StateOf(runner);
        if (state == '\0' || state == 'Z') {
            return;  // ending: its descriptors and memory are going
        }
        Sample s{now, RecordsSoFar(), ProcScan::CountDescriptors(runner, Path("tmp")),
                 ProcScan::ReadMemory(runner)};
        if (s.memory.rssKb > 0) {
            m_samples.push_back(s);
        }
    }

    void CheckRunner() {
        m_r.samples = static_cast<int>(m_samples.size());
        if (!WIFEXITED(m_status) || WEXITSTATUS(m_status) != 0) {
            Fail("the runner ended with status " + std::to_string(m_status) + ": " +
                 ReadAll(Path("stderr.txt")));
        }
        CheckDescriptorsAndMemory();
        if (m_r.longestZombieMs >= kZombieLimitMs) {
            Fail("a zombie child of the runner lived " + std::to_string(m_r.longestZombieMs) +
                 " ms");
        }
    }

    // The early look: the first sample after a tenth of the games (at least one game); the late
    // one: the last sample before the last game was recorded. Descriptors must not grow at all,
    // memory only by the slack.
    void CheckDescriptorsAndMemory() {
        std::vector<Sample> warm;
        // From the first game recorded until the last: before, the runner is still setting up;
        // after, it closes its records and ends.
        std::copy_if(m_samples.begin(), m_samples.end(), std::back_inserter(warm),
                     [&](const Sample& s) { return s.records >= 1 && s.records < m_o.games; });
        if (warm.size() < 2) {
            Fail("too few looks at the runner after its first game (" +
                 std::to_string(warm.size()) + "); the match ran too fast to watch");
            return;
        }
        const int early = std::max(1, m_o.games / 10);
        auto earlyIt = std::find_if(warm.begin(), warm.end(),
                                    [&](const Sample& s) { return s.records >= early; });
        const Sample& e = earlyIt == warm.end() ? warm.front() : *earlyIt;
        const Sample& l = warm.back();
        m_r.earlyGame = e.records;
        m_r.lateGame = l.records;
        m_r.earlyMemory = e.memory;
        m_r.lateMemory = l.memory;
        m_r.earlySteadyFds = e.fds.steady;
        m_r.lateSteadyFds = l.fds.steady;
        for (const Sample& s : warm) {
            m_r.transientFdsMax = std::max(m_r.transientFdsMax, s.fds.transient);
            if (s.fds.steady != e.fds.steady) {
                Fail("the runner's open descriptors changed from " + std::to_string(e.fds.steady) +
                     " to " + std::to_string(s.fds.steady) + " at game " +
                     std::to_string(s.records) + ": " + s.fds.listing);
                break;
            }
        }
        if (m_r.transientFdsMax > kTransientPerGame * m_o.concurrency) {
            Fail("the runner held " + std::to_string(m_r.transientFdsMax) +
                 " process and exchange file descriptors at once");
        }
        if (m_o.checkMemory && (l.memory.rssKb > e.memory.rssKb + kMemorySlackKb ||
                                l.memory.hwmKb > e.memory.hwmKb + kMemorySlackKb)) {
            Fail("the runner's memory grew: VmRSS " + std::to_string(e.memory.rssKb) + " -> " +
                 std::to_string(l.memory.rssKb) + " kB, VmHWM " + std::to_string(e.memory.hwmKb) +
                 " -> " + std::to_string(l.memory.hwmKb) + " kB");
        }
    }

    // Every game recorded once, in order, with the colours alternating, and exactly as the mix
    // makes it go; the engines ran as often as the games need.
    void CheckRecords() {
        ReadJournal();
        const std::vector<std::string> lines = Lines(ReadAll(Path("games.json")));
        Launches launches;
        for (const std::string& line : lines) {
            const std::optional<Json> record = ParseJson(line);
            ++m_r.games;
            if (!record) {
                Fail("record " + std::to_string(m_r.games) + " does not parse: " + line);
                continue;
            }
            const Launches game = CheckGame(*record, m_r.games);
            launches.least += game.least;
            launches.most += game.most;
        }
        if (m_r.games != m_o.games) {
            Fail(std::to_string(m_r.games) + " games recorded of " + std::to_string(m_o.games));
        }
        if (m_r.turns < launches.least || m_r.turns > launches.most) {
            Fail("the engines ran " + std::to_string(m_r.turns) + " times; the games need " +
                 std::to_string(launches.least) + " to " + std::to_string(launches.most));
        }
    }

    // The journal: a line "<pid> <position> <act>" when an engine run starts its act, and
    // "<pid> <position> done" when it has completed it.
    void ReadJournal() {
        for (const std::string& entry : Lines(ReadAll(Path("journal")))) {
            std::istringstream fields(entry);
            std::string pid, position, what;
            fields >> pid >> position >> what;
            if (what == "done") {
                m_done.insert(std::strtoull(position.c_str(), nullptr, 16));
            } else {
                ++m_r.turns;
                ++m_r.acts[what];
            }
        }
    }

    // How many engine runs a game needs: exactly, or one more or less for a run cut off.
    struct Launches {
        int least = 0;
        int most = 0;
    };

    Launches CheckGame(const Json& record, int number) {
        const std::string end = Text(Field(record, "end"));
        ++m_r.ends[end];
        const std::vector<std::pair<int, int>> moves = MovesOf(Field(record, "moves"));
        const int played = static_cast<int>(moves.size());
        m_r.moves += played;
        const std::string where = "game " + std::to_string(number) + ": ";
        const bool engine1IsX = number % 2 == 1;
        if (Text(Field(record, "game")) != std::to_string(number) ||
            Text(Field(record, "x")) != kEngineNames[engine1IsX ? 0 : 1] ||
            Text(Field(record, "o")) != kEngineNames[engine1IsX ? 1 : 0]) {
            Fail(where + "wrong number or engines");
        }
        if (played < 2) {  // only a cut-off run ends a game in the random opening
            if (!IsCutOff(record, played)) {
                Fail(where + "ended " + end + " in the opening");
            }
            ++m_r.cutOffs;
            return {played, played + 1};
        }
        const ExpectedGame expected = ForecastMixGame(moves[0], moves[1], m_o.seed);
        const int runs = static_cast<int>(expected.positions.size());
        if (end == expected.end && Text(Field(record, "result")) == expected.result &&
            Text(Field(record, "message")) ==
                (expected.message ? std::to_string(expected.message) : "null") &&
            moves == expected.moves) {
            CheckWaits(record, expected, where);
            return {runs, runs};
        }
        // A run the time-out cut off before it completed its act (a busy machine can delay a
        // start that long): the game ends there on time, and the engine's journal shows the act
        // incomplete.
        const bool cutOff = played < runs && IsCutOff(record, played) &&
                            std::equal(moves.begin(), moves.end(), expected.moves.begin()) &&
                            !m_done.contains(expected.positions[played]);
        m_r.cutOffs += cutOff;
        if (!cutOff) {
            Fail(where + "ended " + end + " after " + std::to_string(played) +
                 " moves; the mix makes it end " + expected.end + " after " +
                 std::to_string(expected.moves.size()) + " (act at move " +
                 std::to_string(played + 1) + ": " +
                 (played < runs ? expected.acts[played] : std::string("none")) + ")");
        }
        return {played, played + 1};
    }

    // True when the record ends with a timeout against the side to move after `played` moves,
    // as a run cut off by the engine wait does.
    static bool IsCutOff(const Json& record, int played) {
        return Text(Field(record, "end")) == "timeout" &&
               Text(Field(record, "message")) == "null" &&
               Text(Field(record, "result")) == (played % 2 == 0 ? "0-1" : "1-0");
    }

    // An engine that answered and then hung was waited for the whole engine wait: its move took
    // at least that long.
    void CheckWaits(const Json& record, const ExpectedGame& expected, const std::string& where) {
        const Json* times = Field(record, "move_ms");
        for (std::size_t i = 0; i < expected.moves.size(); ++i) {
            if (expected.acts[i] != "hang-answer") {
                continue;
            }
            const bool timed = times != nullptr && times->is_array() && i < times->size() &&
                               (*times)[i].is_number_integer();
            const int ms = timed ? (*times)[i].get<int>() : 0;
            if (ms < m_o.timeoutMs) {
                Fail(where + "the answer of a hanging engine was taken after " +
                     std::to_string(ms) + " ms, before the engine wait ended");
            }
        }
    }

    // No engine process and no exchange directory left behind. An engine or anything it
    // started is known by its executable (the soak's own copies) or by its current directory
    // (an exchange directory of the soak, inherited by its whole group).
    void CheckLeftovers() {
        for (const ProcScan::Process& p : ProcScan::List()) {
            if (p.exe.rfind(Path("engines/"), 0) == 0 || p.cwd.rfind(Path("tmp/"), 0) == 0) {
                Fail("process " + std::to_string(p.pid) + " (" + p.exe + ", state " + p.state +
                     ") left behind; killed now");
                kill(static_cast<pid_t>(p.pid), SIGKILL);
            }
        }
        std::error_code ec;
        for (const fs::directory_entry& parent : fs::directory_iterator(Path("tmp"), ec)) {
            for (const fs::directory_entry& left : fs::directory_iterator(parent.path(), ec)) {
                Fail("exchange directory left behind: " + left.path().string());
            }
        }
    }

    void CheckCanary() {
        if (FileStamp(Path("canary")) != m_canary) {
            Fail("the canary file outside the exchange directories changed");
        }
    }

    const SoakOptions& m_o;
    SoakReport m_r;
    std::string m_canary;  // FileStamp of the canary
    int m_status = 0;
    std::vector<Sample> m_samples;
    std::set<std::uint64_t> m_done;           // positions whose run completed its act
    std::map<long, long long> m_zombieSince;  // zombie child of the runner -> first seen (ms)
    std::streamoff m_jsonOffset = 0;
    int m_records = 0;
};

std::string Counts(const std::map<std::string, int>& counts) {
    std::string out;
    for (const auto& [name, n] : counts) {
        out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
    }
    return out;
}

}  // namespace

std::string SoakReport::Text() const {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "soak: " << games << " games, " << turns << " engine turns, " << moves << " moves in "
        << seconds << " s (" << samples << " looks at the runner)\n"
        << "runs cut off by the engine wait before they could act (a busy machine): " << cutOffs
        << "\n"
        << "ends: " << Counts(ends) << "\n"
        << "acts: " << Counts(acts) << "\n";
    out.precision(2);
    out << "runner memory: VmRSS " << MiB(earlyMemory.rssKb) << " MiB at game " << earlyGame << ", "
        << MiB(lateMemory.rssKb) << " MiB at game " << lateGame << "; peak (VmHWM) "
        << MiB(earlyMemory.hwmKb) << " -> " << MiB(lateMemory.hwmKb) << " MiB\n"
        << "runner descriptors: " << earlySteadyFds << " at game " << earlyGame << ", "
        << lateSteadyFds << " at game " << lateGame << "; at most " << transientFdsMax
        << " more during turns (pidfds, exchange files, the process table)\n"
        << "zombie children: at most " << zombiesMax << " at once, the oldest seen "
        << longestZombieMs << " ms old\n";
    if (failures.empty()) {
        out << "all checks passed: records as the mix predicts, no engine process or exchange "
               "directory left, canary untouched\n";
    }
    for (const std::string& f : failures) {
        out << "FAILED: " << f << "\n";
    }
    return out.str();
}

SoakReport RunSoak(const SoakOptions& options) {
    return SoakRun(options).Run();
}
