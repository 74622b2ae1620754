/*
 * Carries a doctor run from the command line to the exit status. Arguments, engine and options are
 * checked before anything is created on disk; then a directory of this process's own is made, the
 * sandbox is switched on if asked for, and the battery is run through one probe. When a sandboxed
 * examination has a failure, the same probe repeats it outside, and the comparison joins the first
 * examination as one more check. The sandbox is switched off and the directory removed before the
 * report is printed. The report goes to the output stream, while progress, notes and errors go to
 * the error stream, so JSON output stays unmixed.
 */
#include "doctor/DoctorCommand.h"

#include <algorithm>

#include "base/Result.h"
#include "cmdline/EngineOperand.h"
#include "cmdline/Escape.h"
#include "cmdline/RuleOptions.h"
#include "cmdline/ToolText.h"
#include "doctor/DoctorOptions.h"
#include "doctor/DoctorReport.h"
#include "doctor/Examination.h"
#include "engine/ExchangeDir.h"
#include "platform/ChildProcess.h"
#include "platform/FileSearch.h"
#include "platform/FileSystem.h"
#include "platform/Sandbox.h"

namespace quintor::doctor {

namespace {

// The checks that fail inside the sandbox and pass (or warn) outside, with the evidence of both.
Check SandboxComparison(const Examination& inside, const Examination& outside) {
    std::string evidence;
    int only = 0;
    for (const Check& in : inside.Checks()) {
        if (in.verdict != Verdict::Fail) {
            continue;
        }
        // Checks are paired by group and name, as the two examinations need not list them at the
        // same index. The increment stands last in the condition, so it counts only real pairs:
        // with three failures inside, of which two do not fail outside, only ends at 2 and the
        // evidence quotes the first.
        for (const Check& out : outside.Checks()) {
            if (out.group == in.group && out.name == in.name && out.verdict != Verdict::Fail &&
                ++only == 1) {
                evidence = "\"" + in.name + "\" fails inside (" + in.evidence +
                           ") and passes outside (" + out.evidence + ")";
            }
        }
    }
    // Evidence is filled at the first match, so an empty string here means that only is 0.
    if (evidence.empty()) {
        return {"sandbox", "needs the sandbox's room", Verdict::Pass,
                "what fails inside the sandbox fails outside as well"};
    }
    return {"sandbox", "needs the sandbox's room", Verdict::Fail,
            std::to_string(only) + " check" + (only == 1 ? "" : "s") +
                " fail only inside: it needs what the sandbox forbids (its home, other folders, "
                "the network or more processes); first: " +
                evidence};
}

}  // namespace

DoctorCommand::DoctorCommand(std::ostream& out, std::ostream& err, bool progress)
    : m_out(out), m_err(err), m_progress(progress) {}

int DoctorCommand::Run(const std::vector<std::string>& args) {
    const Result<DoctorOptions> parsed = ParseDoctorOptions(args);
    if (!parsed) {
        m_err << cmdline::ToolText::UsageError(kProgram, parsed.Message());
        return kExitUsage;
    }
    const DoctorOptions& options = *parsed;
    if (options.help) {
        m_out << DoctorUsage(kProgram);
        return kExitOk;
    }
    if (options.version) {
        m_out << cmdline::ToolText::VersionLine(kProgram);
        return kExitOk;
    }
    // Found the way the window and the runner find engines.
    const cmdline::EngineOperand engine = cmdline::ParseEngineOperand(options.engine);
    const std::string path = platform::FileSearch::FindFirstMatch(engine.name);
    if (path.empty()) {
        m_err << cmdline::ToolText::EngineNotFound(kProgram, engine.name);
        return kExitUsage;
    }
    // The refusal is worked out for the given rules whatever the link, but it stops only file
    // engines; a line engine goes on under the same rules.
    if (const std::string refusal = cmdline::FileEngineRefusal(options.rules);
        engine.link == cmdline::EngineLink::Files && !refusal.empty()) {
        m_err << kProgram << ": " << cmdline::Escape::Printable(engine.name) << ": " << refusal
              << "\n";
        return kExitUsage;
    }
    // FirstGiven yields the option's name without its dashes, or null when no limit was given, so
    // the null test must come before the name is used in the message.
    if (const char* limit = options.limits.FirstGiven();
        limit != nullptr && engine.link == cmdline::EngineLink::Files) {
        m_err << cmdline::ToolText::UsageError(
            kProgram, std::string("--") + limit +
                          " is for line engines (line:ENGINE); a file engine is told nothing "
                          "but the board and its stone");
        return kExitUsage;
    }
    const std::string parent = engine::ExchangeDir::Fetch(kProgram);
    // The parent is checked before anything is made in it, since the exchange files of every run
    // will lie below it.
    if (!engine::ExchangeDir::IsSafe(parent)) {
        m_err << cmdline::ToolText::UnsafeExchangeDir(kProgram, parent);
        return kExitFail;
    }
    // The runs' directories go into one of this process's own, which a stop signal removes whole.
    const Result<std::string> made = engine::ExchangeDir::MakeProcessDir(parent);
    if (!made) {
        m_err << cmdline::ToolText::UnsafeExchangeDir(kProgram, parent);
        return kExitFail;
    }
    // From here on the directory exists, so each return below has to call RemoveProcessDir first,
    // or it would be left behind.
    const std::string& own = *made;
    if (options.sandbox) {
        if (const Result<void> on = platform::Sandbox::Enable(); !on) {
            m_err << kProgram << ": --sandbox: " << on.Message() << "\n";
            engine::ExchangeDir::RemoveProcessDir(own);
            return kExitFail;
        }
        // A gap in the process limit is only reported and the examination goes on, whereas a
        // failure to enable or prepare the sandbox ends the command.
        if (const std::string gap = platform::Sandbox::ProcessLimitGap(); !gap.empty()) {
            m_err << kProgram << ": --sandbox: " << gap << "\n";
        }
        // A Windows engine's Wine prefix is made before the examination times anything.
        if (const Result<void> ready = platform::Sandbox::Prepare(path, own); !ready) {
            m_err << kProgram << ": --sandbox: " << ready.Message() << "\n";
            platform::Sandbox::Disable();
            engine::ExchangeDir::RemoveProcessDir(own);
            return kExitFail;
        }
    }
    const bool progress = m_progress && !options.quiet;
    // Shared by both examinations so that they show progress alike. The callback's done starts at
    // 0, so the first of 12 positions is shown as "[1/12]". The line is cleared at the end so that
    // later text does not land on its remains.
    const auto examine = [&](Examination& examination) {
        examination.Run([&](int done, int total, const std::string& position) {
            if (progress) {
                m_err << cmdline::ToolText::Progress("[" + std::to_string(done + 1) + "/" +
                                                     std::to_string(total) + "] " + position)
                      << std::flush;
            }
        });
        if (progress) {
            m_err << cmdline::ToolText::ClearProgress() << std::flush;
        }
    };
    EngineProbe::LineKeys keys{{}, options.limits};
    if (engine.link == cmdline::EngineLink::Line) {
        // Its folder for the examination, in ours: it goes with it.
        Result<std::string> folder = platform::FileSystem::MakeUniqueDir(own, "folder-");
        if (!folder) {
            m_err << kProgram << ": " << folder.Message() << "\n";
            engine::ExchangeDir::RemoveProcessDir(own);
            return kExitFail;
        }
        // The line engine is given the path without the one separator at its end: "own/folder-1/"
        // becomes "own/folder-1". This must be set before the probe is built, because keys is
        // handed to its constructor.
        keys.folder = folder->substr(0, folder->size() - 1);  // without its separator
    }
    EngineProbe probe(path, own, options.timing, engine.link, options.rules, keys);
    // Set before the first examination, so that both examinations run under the same memory limit
    // and differ only in the sandbox.
    probe.SetMemoryLimit(options.memoryLimit);
    // The note appears only if a limit was asked for; without one, a platform that cannot fully
    // enforce it makes no difference to the result.
    if (const std::string gap = platform::ChildProcess::MemoryLimitGap();
        options.memoryLimit > 0 && !gap.empty()) {
        m_err << kProgram << ": note: " << gap << "\n";
    }
    Examination examination(probe);
    examine(examination);
    // The second pass costs a whole battery, so it is made only when some check failed inside.
    // Warnings alone do not start it.
    if (options.sandbox && std::any_of(examination.Checks().begin(), examination.Checks().end(),
                                       [](const Check& c) { return c.verdict == Verdict::Fail; })) {
        // What fails inside is tried once more outside: what passes there is what the engine
        // needs that the sandbox forbids.
        platform::Sandbox::Disable();
        Examination outside(probe);
        examine(outside);
        examination.Add(SandboxComparison(examination, outside));
    }
    // Reached with the sandbox still on, already off after the second pass, or not asked for at
    // all. The directory goes only now, as the probe uses it for the runs of both examinations.
    platform::Sandbox::Disable();
    engine::ExchangeDir::RemoveProcessDir(own);
    const DoctorReport report(platform::FileSystem::FileName(path), path, examination);
    m_out << (options.json ? report.Json() : report.Text()) << std::flush;
    return report.HasFail() ? kExitFail : kExitOk;
}

}  // namespace quintor::doctor
