// quintor-doctor: examines one engine and reports what it does wrong.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "doctor/DoctorCommand.h"
#include "platform/System.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    // The progress line is for a person watching a terminal, never for a log file.
    DoctorCommand command(std::cout, std::cerr, System::StandardErrorIsTerminal());
    return command.Run(args);
}
