#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A fresh private directory (mode 0700) under the system temporary directory, removed with all
// its content when the object goes. Path() ends with a separator.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/quintor-test-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern + '/';
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};
