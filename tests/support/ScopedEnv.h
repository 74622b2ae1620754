#pragma once

#include <stdlib.h>

#include <string>

// Sets one environment variable for the engines started while the object lives (an empty value
// sets nothing); it is unset afterwards. POSIX only.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (!value.empty()) {
            setenv(name, value.c_str(), 1);
        }
    }
    ~ScopedEnv() { unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* m_name;
};
