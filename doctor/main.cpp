// quintor-doctor: examines one engine and reports what it does wrong.

#include <iostream>
#include <string>
#include <vector>

#include "doctor/DoctorCommand.h"
#include "engine/ExchangeDir.h"
#include "platform/ChildGroups.h"
#include "platform/StopSignals.h"
#include "platform/System.h"

int main(int argc, char** argv) {
    // Stopped by a signal: the engine under examination and this run's exchange directories go,
    // then the program ends by the signal.
    quintor::platform::StopSignals::Install([] {
        quintor::platform::StopAllChildren();
        quintor::engine::ExchangeDir::RemoveProcessDir(quintor::engine::ExchangeDir::ProcessDirPath(
            quintor::engine::ExchangeDir::UserDirPath(quintor::doctor::DoctorCommand::kProgram)));
    });
    const std::vector<std::string> args = quintor::platform::System::Arguments(argc, argv);
    quintor::platform::System::UseUtf8Console();
    // The progress line is for a person watching a terminal, never for a log file.
    quintor::doctor::DoctorCommand command(std::cout, std::cerr,
                                           quintor::platform::System::StandardErrorIsTerminal());
    return command.Run(args);
}
