#include "cli/MatchOptions.h"

#include <charconv>
#include <functional>
#include <string_view>

#include "cli/Escape.h"

namespace {

// Applies a value to the options; returns an error text or an empty string.
using Setter = std::function<std::string(MatchOptions&, const std::string&)>;

struct OptionSpec {
    std::string_view longName;
    char shortName;  // '\0' when there is none
    bool takesValue;
    Setter set;
};

// A whole decimal number in [low, high]; no sign, blanks or trailing text.
bool ParseInt(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

using IntField = int& (*)(MatchOptions&);

Setter NumberSetter(std::string_view name, int low, int high, IntField field) {
    return [name, low, high, field](MatchOptions& o, const std::string& v) -> std::string {
        if (ParseInt(v, low, high, field(o))) {
            return {};
        }
        return "invalid value '" + v + "' for --" + std::string(name) + " (a whole number from " +
               std::to_string(low) + " to " + std::to_string(high) + ")";
    };
}

Setter PathSetter(std::string_view name, std::string MatchOptions::*field) {
    return [name, field](MatchOptions& o, const std::string& v) -> std::string {
        if (v.empty()) {
            return "--" + std::string(name) + " needs a file name";
        }
        o.*field = v;
        return {};
    };
}

Setter FlagSetter(bool MatchOptions::*field) {
    return [field](MatchOptions& o, const std::string&) -> std::string {
        o.*field = true;
        return {};
    };
}

const std::vector<OptionSpec>& Specs() {
    static const std::vector<OptionSpec> specs = {
        {"games", 'n', true,
         NumberSetter("games", 1, kMaxGames, [](MatchOptions& o) -> int& { return o.games; })},
        {"concurrency", 'j', true,
         NumberSetter("concurrency", 1, kMaxConcurrency,
                      [](MatchOptions& o) -> int& { return o.concurrency; })},
        {"timeout-ms", '\0', true,
         NumberSetter("timeout-ms", 1, kMaxTimeoutMs,
                      [](MatchOptions& o) -> int& { return o.timing.waitMs; })},
        {"settle-ms", '\0', true,
         NumberSetter("settle-ms", 0, kMaxSettleMs,
                      [](MatchOptions& o) -> int& { return o.timing.settleMs; })},
        {"sgf", '\0', true, PathSetter("sgf", &MatchOptions::sgfPath)},
        {"json", '\0', true, PathSetter("json", &MatchOptions::jsonPath)},
        {"quiet", 'q', false, FlagSetter(&MatchOptions::quiet)},
        {"help", 'h', false, FlagSetter(&MatchOptions::help)},
        {"version", 'V', false, FlagSetter(&MatchOptions::version)},
    };
    return specs;
}

const OptionSpec* FindLong(std::string_view name) {
    for (const OptionSpec& s : Specs()) {
        if (s.longName == name) {
            return &s;
        }
    }
    return nullptr;
}

const OptionSpec* FindShort(char c) {
    for (const OptionSpec& s : Specs()) {
        if (s.shortName != '\0' && s.shortName == c) {
            return &s;
        }
    }
    return nullptr;
}

// Walks the arguments once; options are applied as met, operands collected.
class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    ParsedOptions Run() {
        for (m_index = 0; m_index < m_args.size() && m_out.error.empty(); ++m_index) {
            const std::string& arg = m_args[m_index];
            if (m_optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
                m_operands.push_back(arg);
            } else if (arg == "--") {
                m_optionsEnded = true;
            } else if (arg[1] == '-') {
                Long(arg.substr(2));
            } else {
                ShortCluster(arg.substr(1));
            }
        }
        if (m_out.error.empty()) {
            CheckOperands();
        }
        m_out.error = Escape::Printable(m_out.error);
        return m_out;
    }

  private:
    void Long(const std::string& body) {
        const std::size_t eq = body.find('=');
        const std::string name = body.substr(0, eq);
        const OptionSpec* spec = FindLong(name);
        if (spec == nullptr) {
            m_out.error = "unrecognized option '--" + name + "'";
        } else if (eq != std::string::npos) {
            if (!spec->takesValue) {
                m_out.error = "option '--" + name + "' doesn't allow an argument";
            } else {
                Apply(*spec, body.substr(eq + 1));
            }
        } else if (spec->takesValue) {
            ApplyNext(*spec, "--" + name);
        } else {
            Apply(*spec, {});
        }
    }

    void ShortCluster(const std::string& cluster) {
        for (std::size_t i = 0; i < cluster.size() && m_out.error.empty(); ++i) {
            const OptionSpec* spec = FindShort(cluster[i]);
            if (spec == nullptr) {
                m_out.error = "invalid option -- '" + std::string(1, cluster[i]) + "'";
            } else if (!spec->takesValue) {
                Apply(*spec, {});
            } else if (i + 1 < cluster.size()) {
                Apply(*spec, cluster.substr(i + 1));
                return;
            } else {
                ApplyNext(*spec, "-" + std::string(1, cluster[i]));
            }
        }
    }

    void ApplyNext(const OptionSpec& spec, const std::string& shownName) {
        if (m_index + 1 >= m_args.size()) {
            m_out.error = "option '" + shownName + "' requires an argument";
            return;
        }
        Apply(spec, m_args[++m_index]);
    }

    void Apply(const OptionSpec& spec, const std::string& value) {
        m_out.error = spec.set(m_out.options, value);
    }

    void CheckOperands() {
        MatchOptions& o = m_out.options;
        if (o.help || o.version) {
            return;
        }
        if (m_operands.size() != 2) {
            m_out.error = m_operands.size() < 2 ? "two engines are needed: ENGINE1 ENGINE2"
                                                : "too many operands: only ENGINE1 ENGINE2";
            return;
        }
        o.engine1 = m_operands[0];
        o.engine2 = m_operands[1];
    }

    const std::vector<std::string>& m_args;
    std::size_t m_index = 0;
    bool m_optionsEnded = false;
    std::vector<std::string> m_operands;
    ParsedOptions m_out;
};

}  // namespace

ParsedOptions ParseMatchOptions(const std::vector<std::string>& args) {
    return Parser(args).Run();
}

std::string MatchUsage(const std::string& program) {
    return "Usage: " + program + R"( [OPTIONS] ENGINE1 ENGINE2
Plays a match of five-in-a-row games on a 20x20 board between two engines and
prints the score, the Elo difference and the failures of each engine.

ENGINE1 and ENGINE2 are engine executables: paths, or patterns with * and ?
(the first match is used), and are named by the file name of the executable
found. Player X moves first; ENGINE1 plays X in odd games and O in even games.

Options:
  -n, --games N          number of games (default 2)
  -j, --concurrency J    games played at once, each in its own exchange
                         directory (default 1)
      --timeout-ms MS    longest wait for one engine move (default 30000)
      --settle-ms MS     pause after an engine ends, before its answer is
                         read (default 100)
      --sgf FILE         append every finished game to FILE as an SGF record
      --json FILE        append every finished game to FILE as one JSON line
  -q, --quiet            no progress line on standard error
  -h, --help             show this help and exit
  -V, --version          show the version and exit

An engine that cannot be started, leaves no readable answer or plays an
illegal move loses the game; a full board without five is a draw.

Exit status: 0 when the match ran, 1 on an error while running it, 2 on bad
usage or an engine that cannot be found, 130 or 143 when stopped by SIGINT or
SIGTERM (the games finished until then are recorded and summarised).
)";
}
