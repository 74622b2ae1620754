#pragma once

#include <windows.h>

#include <string>

namespace quintor::platform {

// What the start does for a program in the sandbox on Windows (see platform/Sandbox.h).
namespace SandboxStart {

// Adds the sandbox's limits to `job`: at most Sandbox::kMaxProcesses active processes, and no
// reach into the desktop beyond its own (other windows' handles, the clipboard, global atoms,
// system settings, logging off). False when the system refuses.
bool LimitJob(HANDLE job);

// A primary token like ours at low integrity, for CreateProcessAsUserW: a program that runs
// with it cannot write what is labelled above low (every file and key of the user, unless
// labelled low). Null when it cannot be made; the caller closes it.
HANDLE LowIntegrityToken();

// Labels folder `dir` and the files directly in it low, so that a program at low integrity may
// write them and what it creates there (the label is inherited). False when it cannot.
bool OpenToLowIntegrity(const std::wstring& dir);

}  // namespace SandboxStart

}  // namespace quintor::platform
