/*
 * Turns the command line of the engine examiner into a DoctorOptions and builds its help text. A
 * table is made whose setters write straight into one DoctorOptions, the rule options are
 * appended, and a single parse over that table fills the fields and hands back the operands. The
 * operand check follows the parse because help and version, which lift it, are known only then.
 * The options specific to this tool are described in the help by hand, so an entry added to the
 * table needs its own lines there too.
 */
#include "doctor/DoctorOptions.h"

#include "base/Result.h"
#include "cmdline/EngineOperand.h"
#include "cmdline/Escape.h"
#include "cmdline/OptionParser.h"
#include "cmdline/RuleOptions.h"
#include "cmdline/ToolOptions.h"
#include "cmdline/ToolText.h"

namespace quintor::doctor {

namespace {

// --threads, --nodes, --depth: the search limit `key` of the runner's keys.
cmdline::OptionParser::Setter Limit(cmdline::SearchLimits& limits, const char* key) {
    // Captures the limits by reference and the key as a bare pointer, so both must live as long as
    // the setter; the keys used below are string literals. The key also yields the option's
    // spelling that goes along with the value: "nodes" gives "--nodes".
    return [&limits, key](const std::string& value) {
        return cmdline::SetSearchLimit(limits, key, value, std::string("--") + key);
    };
}

// The setters keep references into `o`, so the table may be used only while that object is alive
// and in place; ParseDoctorOptions holds both as locals. The true in an entry marks an option that
// the usage text shows with a value.
std::vector<cmdline::OptionParser::Option> Options(DoctorOptions& o) {
    return cmdline::ToolOptions::WithShared(
        {{"json", '\0', false, cmdline::OptionParser::Flag(o.json)},
         {"sandbox", '\0', false, cmdline::OptionParser::Flag(o.sandbox)},
         {"threads", '\0', true, Limit(o.limits, "threads")},
         {"nodes", '\0', true, Limit(o.limits, "nodes")},
         {"depth", '\0', true, Limit(o.limits, "depth")},

         {"memory-limit", '\0', true,
          [&o](const std::string& v) -> Result<void> {
              Result<std::uint64_t> bytes = cmdline::ParseMemorySize(v, "--memory-limit");
              // A size that does not parse leaves memoryLimit at its 0, which stands for no limit,
              // and the failure becomes the setter's own result.
              if (!bytes) {
                  return bytes.Failure();
              }
              o.memoryLimit = *bytes;
              return Success();
          }}},
        o.timing, o.quiet, o.help, o.version);
}

}  // namespace

Result<DoctorOptions> ParseDoctorOptions(const std::vector<std::string>& args) {
    DoctorOptions options;
    std::vector<cmdline::OptionParser::Option> table = Options(options);
    // The rule options write into options.rules in the same way. They have to join the table
    // before Parse, which is given nothing else to recognize options by.
    for (cmdline::OptionParser::Option& option : cmdline::RuleOptions(options.rules)) {
        table.push_back(std::move(option));
    }
    const Result<std::vector<std::string>> operands = cmdline::OptionParser::Parse(args, table);
    if (!operands) {
        return Fail(cmdline::Escape::Printable(operands.Message()));
    }
    // With help or version the operands are not looked at and `engine` stays empty, so a caller
    // has to test those two flags before using it.
    if (!options.help && !options.version) {
        if (operands->size() != 1) {
            return Fail(operands->empty() ? "an engine is needed: ENGINE"
                                          : "too many operands: only one ENGINE");
        }
        options.engine = operands->front();
    }
    return options;
}

// The raw text begins without a line break, so any break after the usage line comes from
// UsageLine, while its closing line break lets the rule help start on a new line. A closing
// parenthesis directly followed by a double quote would end the literal early and must not occur
// in the wording.
std::string DoctorUsage(const std::string& program) {
    return cmdline::ToolText::UsageLine(program, "ENGINE") +
           R"(Examines one five-in-a-row engine: runs it through the real engine link on a
fixed battery of positions and reports, one line per check, PASS, WARN or FAIL
with the evidence.

  contract    it starts; it answers on the empty board as x and as o and on a
              nearly full board; the exact bytes of its answers; its exit
              status; what it leaves in the exchange directory; processes of
              its group, or that left its group, still running after it
              ended; its time per move against the limit (PASS within it)
  tactics     it completes its own four to five (row, column, both diagonals,
              against an edge), blocks the opponent's four and broken four,
              answers the opponent's open three (WARN when it does not); under
              renju, as black, it never takes a forbidden move that tempts it
              (an overline where five would be, a double four)
  robustness  the same position twice gives a legal answer both times (whether
              the answers are the same is reported, not required)

  protocol    line engines only: legal answers to BEGIN, TURN and BOARD, OK to
              RESTART (WARN on UNKNOWN or ERROR), the ABOUT line, exit after
              END, MESSAGE and DEBUG lines never taken for moves; a command
              lost to the engine's race with its own move is named as such

ENGINE is an engine executable: a path, or a pattern with * and ? (the first
match is used). Each run gets a fresh private exchange directory. line:ENGINE
examines a line engine (the line protocol on standard input and output; each
run starts it, gives it the position and ends it with END, and it is told a
folder of its own for the examination by INFO folder); file:ENGINE names
a file engine whose name begins with line: or file:. With --rule and
--board-size the engine is told the rule and the board (line engines only off
20x20) and the positions are set on that board.

Options:
      --json             print the report as one JSON object instead of text
      --sandbox          run the engine contained: it sees only its own folder
                         and its exchange folder, has no network and a limited
                         number of processes (bubblewrap on Linux); when checks
                         fail inside, the engine is run once more outside, and
                         what fails only inside is reported as what it needs
                         that the sandbox forbids
      --threads N, --nodes N, --depth N
                         a line engine's search limits, sent as INFO
                         thread_num, max_node and max_depth after the game's
                         INFO lines, as quintor-match's keys threads=, nodes=
                         and depth= send them
      --memory-limit SIZE  hold every run of the engine, and everything it starts,
                         to SIZE of memory (bytes, or a whole number with K, M or
                         G), as quintor-match --memory-limit does; a line engine
                         is told it as INFO max_memory; a run over it fails,
                         naming the limit and the engine's peak
)" + cmdline::RuleHelp() +
           cmdline::ToolOptions::TimingHelp() + cmdline::ToolOptions::GeneralHelp() + R"(
Exit status: 0 when no check failed, 1 when a check failed or the examination
could not be run, 2 on bad usage or an engine that cannot be found.
)";
}

}  // namespace quintor::doctor
