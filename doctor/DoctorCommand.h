#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quintor::doctor {

// The quintor-doctor command as a whole: reads the command line, finds the engine, examines it
// and prints the report.
class DoctorCommand {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFail = 1;  // a check failed, or the examination could not run
    static constexpr int kExitUsage = 2;
    // The program's name in its messages and in the name of its exchange directory.
    static constexpr const char* kProgram = "quintor-doctor";

    // `progress`: show a progress line on `err` (meant for a terminal; --quiet turns it off).
    DoctorCommand(std::ostream& out, std::ostream& err, bool progress);

    // Runs the command with the arguments after the program name; returns the exit status.
    int Run(const std::vector<std::string>& args);

  private:
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_progress;
};

}  // namespace quintor::doctor
