#pragma once

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"

// A fresh private directory (mode 0700; on Windows open to this user alone) under the system
// temporary directory, removed with all its content when the object goes. Path() ends with a
// separator.
class ScratchDir {
  public:
    ScratchDir()
        : m_path(quintor::platform::FileSystem::MakeUniqueDir(
                     quintor::platform::FileSystem::TempDir() + '/', "quintor-test-")
                     .Value()) {}
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        quintor::platform::FileSystem::RemoveDir(m_path);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};
