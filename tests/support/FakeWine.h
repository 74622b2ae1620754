#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/ScratchDir.h"

// Stand-ins for Wine and Windows programs, for what the Linux runner does with a Windows
// program whatever Wine the machine has. POSIX only.

// An installed Wine laid out as Wine's own install does: <dir>/bin/wine beside the Windows
// libraries of the halves asked for (lib/wine/<arch>-windows/ntdll.dll). Its `wine` plays a
// file engine's turn: it answers 9,9 in the current directory. Bin() is the folder for the PATH.
class FakeWine {
  public:
    FakeWine(bool has64, bool has32) {
        std::filesystem::create_directories(Bin());
        std::ofstream(Bin() + "wine") << "#!/bin/sh\necho 9,9 >tah.dat\n";
        chmod((Bin() + "wine").c_str(), 0755);
        for (const auto& [has, arch] : {std::pair{has64, "x86_64"}, std::pair{has32, "i386"}}) {
            if (has) {
                const std::string libraries = m_dir.Path() + "lib/wine/" + arch + "-windows/";
                std::filesystem::create_directories(libraries);
                std::ofstream(libraries + "ntdll.dll") << "MZ";
            }
        }
    }
    std::string Bin() const { return m_dir.Path() + "bin/"; }
    // The loader as WINELOADER names it.
    std::string Loader() const { return Bin() + "wine"; }

  private:
    ScratchDir m_dir;
};

// Writes an executable file at `path` that starts as a Windows program built for `machine`
// (0x14c: 32-bit x86, 0x8664: x86-64) does: the DOS header pointing at the PE header.
inline void WriteWindowsProgram(const std::string& path, uint16_t machine) {
    std::string bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3c] = 0x40;
    bytes += std::string("PE\0\0", 4);
    bytes += static_cast<char>(machine & 0xff);
    bytes += static_cast<char>(machine >> 8);
    bytes += std::string(64, '\0');
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), 0755);
}
