#pragma once

#include <string>
#include <vector>

namespace quintor::ui {

// The remembered names of the Windows window, kept per user in the registry:
// HKEY_CURRENT_USER\software\Afx\<application name>\MRUNames, REG_SZ values mru1 to mru20.
// A key that cannot be opened or written reads as empty and is silently not written.
namespace RecentNames {

// The non-empty values mru1 .. mru20 in that order.
std::vector<std::string> Read(const std::string& appName);

// Writes all 20 values: the names in order, then empty texts.
void Write(const std::string& appName, const std::vector<std::string>& names);

// The line engines' time per move beside the names: the REG_DWORD value MoveSeconds of the key
// HKEY_CURRENT_USER\software\Afx\<application name>\Settings; 0 when missing or unreadable.
int ReadMoveSeconds(const std::string& appName);
void WriteMoveSeconds(const std::string& appName, int seconds);
// Whether engines run contained: the REG_DWORD value Sandbox beside it, 1 for on; off when
// missing or anything else.
bool ReadSandbox(const std::string& appName);
void WriteSandbox(const std::string& appName, bool on);

}  // namespace RecentNames

}  // namespace quintor::ui
