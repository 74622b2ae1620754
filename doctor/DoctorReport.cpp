/*
 * Renders a finished examination as readable text or as one JSON object. Both forms walk the
 * checks in the order the examination stored them and take the rule, board size and time limit
 * from its probe; the JSON adds the raw facts of each run. JSON is assembled by joining strings:
 * values are turned into JSON first, then paired with their keys, and commas are put in by testing
 * whether the list built so far is empty. Nothing is cached, so each call reflects the examination
 * as it is at that moment.
 */
#include "doctor/DoctorReport.h"

#include <algorithm>

#include "cmdline/Escape.h"
#include "platform/System.h"

namespace quintor::doctor {

namespace {

// The value goes in as it stands, so text must have been through JsonString first, while numbers,
// null, arrays and objects are passed directly: Field("x", "7") gives "x":7. The key is not
// escaped either and has to be a plain word.
std::string Field(const char* key, const std::string& jsonValue) {
    return std::string("\"") + key + "\":" + jsonValue;
}

std::string Bool(bool value) {
    return value ? "true" : "false";
}

// Gives {"status":3} for a normal exit with 3, an object with the signal's name for a killed
// process, and null when the ending is unknown, so a reader can tell the three apart by the key.
std::string ExitJson(const platform::ChildProcess::ExitStatus& exit) {
    using Kind = platform::ChildProcess::ExitStatus::Kind;
    switch (exit.kind) {
        case Kind::Exited:
            return "{" + Field("status", std::to_string(exit.code)) + "}";
        case Kind::Signaled:
            return "{" +
                   Field("signal",
                         cmdline::Escape::JsonString(platform::System::SignalName(exit.code))) +
                   "}";
        case Kind::Unknown:
            break;
    }
    return "null";
}

// The coordinates are null unless the outcome is Answered, so a reader never mistakes leftover
// numbers for a move. A move_file_size of -1 is passed on unchanged and means the size could not
// be read, unlike 0 for an empty answer. The stone indexes SYMBOLS directly and must be a valid
// index there.
std::string RunJson(const RunRecord& r) {
    const ProbeRun& run = r.run;
    const engine::EngineAnswer& a = run.answer;
    const bool parsed = a.outcome == engine::TurnOutcome::Answered;
    std::string files;
    for (const std::string& name : run.otherFiles) {
        files += (files.empty() ? "" : ",") + cmdline::Escape::JsonString(name);
    }
    std::string escaped;
    for (const platform::Descendants::Process& p : run.escaped) {
        // The first piece is made a std::string because two string literals cannot be joined with
        // +.
        escaped += std::string(escaped.empty() ? "" : ",") + "{" +
                   Field("pid", std::to_string(p.id)) + "," +
                   Field("command", cmdline::Escape::JsonString(p.command)) + "}";
    }
    return "{" + Field("position", cmdline::Escape::JsonString(r.position)) + "," +
           Field("mark", cmdline::Escape::JsonString(std::string(1, game::SYMBOLS[r.stone]))) +
           "," + Field("outcome", cmdline::Escape::JsonString(engine::OutcomeName(a.outcome))) +
           "," + Field("answer_bytes", cmdline::Escape::JsonString(run.moveBytes)) + "," +
           Field("move_file_size", std::to_string(run.moveSize)) + "," +
           Field("x", parsed ? std::to_string(a.x) : "null") + "," +
           Field("y", parsed ? std::to_string(a.y) : "null") + "," +
           Field("legal", Bool(run.legal)) + "," + Field("exit", ExitJson(a.exit)) + "," +
           Field("timed_out", Bool(a.timedOut)) + "," + Field("run_ms", std::to_string(a.runMs)) +
           "," + Field("leftover_processes", std::to_string(a.leftoverProcesses)) + "," +
           Field("board_changed", Bool(run.boardChanged)) + "," +
           Field("directory_opened", Bool(run.dirOpened)) + "," +
           Field("modes_changed", Bool(run.modesChanged)) + "," +
           Field("other_files", "[" + files + "]") + "," + Field("killed", Bool(run.killed)) + "," +
           Field("escaped", "[" + escaped + "]") + "}";
}

// A check's board under its line, rows numbered on the left and columns by their last digit.
std::string BoardText(const Check& check) {
    if (check.board.empty()) {
        return {};
    }
    // The three spaces before the column digits match the row label, which is two places for the
    // number and one space: row 7 is labelled " 7 " and row 12 "12 ". Column 12 shows as 2. The
    // alignment holds for up to 100 rows.
    const std::string indent(8, ' ');
    std::string out = indent + check.boardNote + "\n" + indent + "   ";
    for (std::size_t x = 0; x < check.board.front().size(); ++x) {
        out += static_cast<char>('0' + x % 10);
    }
    out += "\n";
    for (std::size_t y = 0; y < check.board.size(); ++y) {
        out += indent + (y < 10 ? " " : "") + std::to_string(y) + " " + check.board[y] + "\n";
    }
    return out;
}

// The JSON fields of a check's board, with a leading comma; empty without one.
std::string BoardJson(const Check& check) {
    if (check.board.empty()) {
        return {};
    }
    std::string rows;
    for (const std::string& row : check.board) {
        rows += (rows.empty() ? "" : ",") + cmdline::Escape::JsonString(row);
    }
    // The leading comma lets the result be appended straight after the evidence field, and a check
    // without a board adds nothing at all.
    return "," + Field("board", "[" + rows + "]") + "," +
           Field("board_note", cmdline::Escape::JsonString(check.boardNote));
}

}  // namespace

// Name and path are owned by the report, but the examination is only referred to and must outlive
// it.
DoctorReport::DoctorReport(std::string name, std::string path, const Examination& examination)
    : m_name(std::move(name)), m_path(std::move(path)), m_examination(examination) {}

int DoctorReport::Count(Verdict verdict) const {
    const auto& checks = m_examination.Checks();
    return static_cast<int>(std::count_if(checks.begin(), checks.end(),
                                          [&](const Check& c) { return c.verdict == verdict; }));
}

std::string DoctorReport::Text() const {
    const auto& checks = m_examination.Checks();
    std::size_t width = 0;
    for (const Check& c : checks) {
        // The longest name sets the column, so the subtraction in the padding below cannot wrap
        // below zero. With a longest name of 12 characters, a name of 5 is followed by 9 spaces
        // and the longest by 2.
        width = std::max(width, c.name.size());
    }
    const game::Rules& rules = m_examination.Probe().Rules();
    std::string out = "Engine " + cmdline::Escape::Printable(m_name) + " (" +
                      cmdline::Escape::Printable(m_path) + "), " + game::RuleName(rules.rule) +
                      " on " + std::to_string(rules.size) + " x " + std::to_string(rules.size) +
                      ", time limit " + std::to_string(m_examination.Probe().Timing().waitMs) +
                      " ms\n";
    std::string group;
    for (const Check& c : checks) {
        // A heading is written whenever the group differs from that of the check before, so checks
        // of one group must stand together in the list or their heading appears twice.
        if (c.group != group) {
            group = c.group;
            out += "\n" + group + "\n";
        }
        out += std::string("  ") + VerdictName(c.verdict) + "  " + c.name +
               std::string(width - c.name.size() + 2, ' ') + c.evidence + "\n" + BoardText(c);
    }
    out += "\n" + std::to_string(Count(Verdict::Pass)) + " PASS, " +
           std::to_string(Count(Verdict::Warn)) + " WARN, " + std::to_string(Count(Verdict::Fail)) +
           " FAIL\n";
    return out;
}

std::string DoctorReport::Json() const {
    // One failure outweighs any number of warnings, and one warning any number of passes: 10
    // passes and 2 warnings give Warn. An examination without checks counts as Pass here.
    const Verdict worst = HasFail()                  ? Verdict::Fail
                          : Count(Verdict::Warn) > 0 ? Verdict::Warn
                                                     : Verdict::Pass;
    std::string checks;
    for (const Check& c : m_examination.Checks()) {
        checks += std::string(checks.empty() ? "" : ",") + "{" +
                  Field("group", cmdline::Escape::JsonString(c.group)) + "," +
                  Field("name", cmdline::Escape::JsonString(c.name)) + "," +
                  Field("verdict", cmdline::Escape::JsonString(VerdictName(c.verdict))) + "," +
                  Field("evidence", cmdline::Escape::JsonString(c.evidence)) + BoardJson(c) + "}";
    }
    const engine::EngineTiming& timing = m_examination.Probe().Timing();
    return "{" + Field("engine", cmdline::Escape::JsonString(m_name)) + "," +
           Field("path", cmdline::Escape::JsonString(m_path)) + "," +
           Field("timeout_ms", std::to_string(timing.waitMs)) + "," +
           Field("settle_ms", std::to_string(timing.settleMs)) + "," +
           Field("rule",
                 cmdline::Escape::JsonString(game::RuleName(m_examination.Probe().Rules().rule))) +
           "," + Field("board_size", std::to_string(m_examination.Probe().Rules().size)) + "," +
           Field("verdict", cmdline::Escape::JsonString(VerdictName(worst))) + "," +
           Field("pass", std::to_string(Count(Verdict::Pass))) + "," +
           Field("warn", std::to_string(Count(Verdict::Warn))) + "," +
           Field("fail", std::to_string(Count(Verdict::Fail))) + "," +
           Field("checks", "[" + checks + "]") + "," + Field("runs", RunsJson()) + "}\n";
}

// The runs keep the order in which they were made; with none the result is an empty array, as when
// the examination ended before its first run.
std::string DoctorReport::RunsJson() const {
    std::string runs;
    for (const RunRecord& r : m_examination.Runs()) {
        runs += (runs.empty() ? "" : ",") + RunJson(r);
    }
    return "[" + runs + "]";
}

}  // namespace quintor::doctor
