/*
 * Goes through an argument list from left to right, calling an option's setter at the moment the
 * option is met and either collecting operands or passing them to a callback. A Walker keeps one
 * index into the list, and the steps that consume a value or trailing words move that same index,
 * so the main loop never sees those arguments again. The first failure is kept as text and stops
 * the walk; settings made before it are not undone. The factories at the end build setters that
 * write through references, so the variables behind them must outlive the option table.
 */
#include "cmdline/OptionParser.h"

#include <cctype>
#include <charconv>

namespace quintor::cmdline {

namespace {

using OptionParser::Option;

// A whole decimal number in [low, high]; no sign, blanks or trailing text.
bool ParseInt(const std::string& text, int low, int high, int& out) {
    // std::from_chars would accept a leading minus, so "-3" has to be turned away here even when
    // `low` is negative.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12x" stops the conversion at the x, leaving ptr short of end, and a number too big for int
    // sets ec. `out` keeps its old value on failure.
    if (ec != std::errc() || ptr != end || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// "key=value": a letter, then letters, digits or '_' (or with `dotted` also '.'), then '='.
bool IsKeyWord(const std::string& arg, bool dotted = false) {
    const std::size_t eq = arg.find('=');
    // The position of '=' is tested first, so arg[0] is read only when the text is not empty. The
    // cast matters because std::isalpha is undefined for negative char values.
    if (eq == 0 || eq == std::string::npos || !std::isalpha(static_cast<unsigned char>(arg[0]))) {
        return false;
    }
    for (std::size_t i = 1; i < eq; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(arg[i])) && arg[i] != '_' &&
            !(dotted && arg[i] == '.')) {
            return false;
        }
    }
    return true;
}

bool IsBareWord(const Option& option, const std::string& arg) {
    for (const std::string_view word : option.bareWords) {
        if (arg == word) {
            return true;
        }
    }
    return false;
}

// Names match in full, without abbreviations, and the first of two equal entries wins. The pointer
// refers into `options`.
const Option* FindLong(const std::vector<Option>& options, std::string_view name) {
    for (const Option& o : options) {
        if (o.longName == name) {
            return &o;
        }
    }
    return nullptr;
}

const Option* FindShort(const std::vector<Option>& options, char c) {
    for (const Option& o : options) {
        if (o.shortName != '\0' && o.shortName == c) {
            return &o;
        }
    }
    return nullptr;
}

// Walks the arguments once; options are applied as met, operands collected.
class Walker {
  public:
    // `operand`, when given, takes each operand as it is met.
    Walker(const std::vector<std::string>& args, const std::vector<Option>& options,
           const OptionParser::Setter* operand = nullptr)
        : m_args(args), m_options(options), m_operand(operand) {}

    quintor::Result<std::vector<std::string>> Run() {
        // m_error doubles as the stop flag, so a failing setter has to supply a message that is
        // not empty.
        for (m_index = 0; m_index < m_args.size() && m_error.empty(); ++m_index) {
            const std::string& arg = m_args[m_index];
            // The size test comes before arg[0] and makes an empty argument an operand. After "--"
            // even "-x" lands here.
            if (m_optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
                Operand(arg);
            } else if (arg == "--") {
                m_optionsEnded = true;
            } else if (arg[1] == '-') {
                Long(arg.substr(2));
            } else {
                ShortCluster(arg.substr(1));
            }
        }
        if (!m_error.empty()) {
            return quintor::Fail(m_error);
        }
        return m_operands;
    }

  private:
    void Operand(const std::string& arg) {
        if (m_operand == nullptr) {
            m_operands.push_back(arg);
        } else if (const quintor::Result<void> taken = (*m_operand)(arg); !taken) {
            m_error = taken.Message();
        }
    }

    void Long(const std::string& body) {
        const std::size_t eq = body.find('=');
        // The first '=' splits, so "out=a=b" gives the name "out" and the value "a=b". Without '='
        // substr takes the whole body.
        const std::string name = body.substr(0, eq);
        const Option* option = FindLong(m_options, name);
        if (option == nullptr) {
            m_error = "unrecognized option '--" + name + "'";
        } else if (eq != std::string::npos) {
            if (!option->takesValue) {
                m_error = "option '--" + name + "' doesn't allow an argument";
            } else {
                // "--opt=" applies an empty value and does not reach for the next argument.
                Apply(*option, body.substr(eq + 1));
            }
        } else if (option->takesValue) {
            ApplyNext(*option, "--" + name);
        } else {
            Apply(*option, {});
        }
    }

    void ShortCluster(const std::string& cluster) {
        // For "-qj2", q is applied as a flag, then j takes the remaining "2" as its value and the
        // cluster is finished.
        for (std::size_t i = 0; i < cluster.size() && m_error.empty(); ++i) {
            const Option* option = FindShort(m_options, cluster[i]);
            if (option == nullptr) {
                m_error = "invalid option -- '" + std::string(1, cluster[i]) + "'";
            } else if (!option->takesValue) {
                Apply(*option, {});
            } else if (i + 1 < cluster.size()) {
                Apply(*option, cluster.substr(i + 1));
                return;
            } else {
                ApplyNext(*option, "-" + std::string(1, cluster[i]));
            }
        }
    }

    void ApplyNext(const Option& option, const std::string& shownName) {
        if (m_index + 1 >= m_args.size()) {
            m_error = "option '" + shownName + "' requires an argument";
            return;
        }
        // The next argument is taken whatever it looks like, so one that starts with '-' becomes
        // the value too. Moving m_index keeps Run from reading it again.
        Apply(option, m_args[++m_index]);
    }

    void Apply(const Option& option, const std::string& value) {
        // setWords takes precedence: `set`, takesKeyWords and bareWords are not looked at for such
        // an option.
        if (option.setWords) {
            ApplyWords(option, value);
            return;
        }
        std::string joined = value;
        // "--sample file=F lz4 freq=0.5" reaches the setter in a single call as "file=F lz4
        // freq=0.5", with lz4 accepted through bareWords. The loop peeks before it advances, so
        // the first argument that doesn't fit is left for Run.
        while (option.takesKeyWords && m_index + 1 < m_args.size() &&
               (IsKeyWord(m_args[m_index + 1]) || IsBareWord(option, m_args[m_index + 1]))) {
            joined += " " + m_args[++m_index];
        }
        if (const quintor::Result<void> set = option.set(joined); !set) {
            m_error = set.Message();
        }
    }

    void ApplyWords(const Option& option, const std::string& first) {
        // The first word is passed on without a check of its form; the key=value test applies to
        // the words after it.
        std::vector<std::string> words{first};
        while (m_index + 1 < m_args.size() && IsKeyWord(m_args[m_index + 1], true)) {
            words.push_back(m_args[++m_index]);
        }
        if (const quintor::Result<void> set = option.setWords(words); !set) {
            m_error = set.Message();
        }
    }

    // Both lists are held by reference and must outlive the Walker, which Parse ensures by running
    // it within one expression.
    const std::vector<std::string>& m_args;
    const std::vector<Option>& m_options;
    const OptionParser::Setter* m_operand;
    std::size_t m_index = 0;
    bool m_optionsEnded = false;
    std::vector<std::string> m_operands;
    std::string m_error;  // the first mistake; empty while there is none
};

}  // namespace

namespace OptionParser {

quintor::Result<std::vector<std::string>> Parse(const std::vector<std::string>& args,
                                                const std::vector<Option>& options) {
    return Walker(args, options).Run();
}

quintor::Result<void> Parse(const std::vector<std::string>& args,
                            const std::vector<Option>& options, const Setter& operand) {
    const quintor::Result<std::vector<std::string>> walked = Walker(args, options, &operand).Run();
    // The operand list is empty here, since the callback took them, so just success or the failure
    // is carried over.
    return walked ? quintor::Success() : quintor::Result<void>(walked.Failure());
}

Setter Number(std::string_view name, int low, int high, int& field) {
    // `name` is captured as a view, so its characters must live as long as the setter; a string
    // literal does.
    return [name, low, high, &field](const std::string& v) -> quintor::Result<void> {
        if (ParseInt(v, low, high, field)) {
            return quintor::Success();
        }
        return quintor::Fail("invalid value '" + v + "' for --" + std::string(name) +
                             " (a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + ")");
    };
}

Setter Path(std::string_view name, std::string& field) {
    return [name, &field](const std::string& v) -> quintor::Result<void> {
        if (v.empty()) {
            return quintor::Fail("--" + std::string(name) + " needs a file name");
        }
        field = v;
        return quintor::Success();
    };
}

Setter Flag(bool& field) {
    // The value is ignored, and repeating the flag changes nothing.
    return [&field](const std::string&) -> quintor::Result<void> {
        field = true;
        return quintor::Success();
    };
}

}  // namespace OptionParser

}  // namespace quintor::cmdline
