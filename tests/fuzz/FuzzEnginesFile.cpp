// Fuzz target for the engines file (--engines FILE): any text. Beyond the sanitizers' checks:
// an error names the file and a line of it ("NAME:LINE: why", LINE within the text); the text
// with CR LF line ends reads the same, error line included; and the engines read, written back as
// an engines file of their own, read back as the same engines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/EngineSettings.h"
#include "match/EnginesFile.h"

using namespace quintor;
using quintor::cmdline::EngineSettings;

namespace {

constexpr const char* kName = "engines.json";

bool Same(const EngineSettings& a, const EngineSettings& b) {
    const auto timing = [](const EngineSettings& s) {
        return s.tc ? std::vector<int>{s.tc->moveMs, s.tc->gameMs, s.tc->incMs} : std::vector<int>{};
    };
    return a.cmd == b.cmd && a.name == b.name && a.args == b.args && a.protocol == b.protocol &&
           timing(a) == timing(b) && a.dir == b.dir && a.options == b.options;
}

bool Same(const std::vector<EngineSettings>& a, const std::vector<EngineSettings>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const EngineSettings& x, const EngineSettings& y) { return Same(x, y); });
}

// The engines as a file of their own, every key they set written out.
std::string Written(const std::vector<EngineSettings>& engines) {
    nlohmann::ordered_json file = nlohmann::ordered_json::array();
    for (const EngineSettings& s : engines) {
        nlohmann::ordered_json e = {{"cmd", s.cmd}};
        if (s.name) {
            e["name"] = *s.name;
        }
        if (s.args) {
            e["args"] = *s.args;
        }
        if (s.protocol) {
            e["protocol"] = *s.protocol == cmdline::EngineLink::Line ? "line" : "file";
        }
        if (s.tc) {
            // MOVE[/GAME[+INC]]: a budget only where there is one, an increment only with it.
            std::string tc = std::to_string(s.tc->moveMs);
            if (s.tc->gameMs != 0) {
                tc += "/" + std::to_string(s.tc->gameMs);
                if (s.tc->incMs != 0) {
                    tc += "+" + std::to_string(s.tc->incMs);
                }
            }
            e["tc"] = tc;
        }
        if (s.dir) {
            e["dir"] = *s.dir;
        }
        if (!s.options.empty()) {
            e["options"] = nlohmann::ordered_json::object();
            for (const auto& [key, value] : s.options) {
                e["options"][key] = value;
            }
        }
        file.push_back(std::move(e));
    }
    return file.dump(2);
}

// The line an error names: the number after "NAME:", or 0 when the error is not of that form.
int ErrorLine(const std::string& message) {
    const std::string prefix = std::string(kName) + ":";
    if (message.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    std::size_t i = prefix.size();
    int line = 0;
    while (i < message.size() && message[i] >= '0' && message[i] <= '9' && line < 1000000000 / 10) {
        line = line * 10 + (message[i++] - '0');
    }
    return i < message.size() && message[i] == ':' ? line : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto engines = match::EnginesFile::Parse(text, kName);
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    const auto again = match::EnginesFile::Parse(crlf, kName);
    if (engines.Ok() != again.Ok()) {
        std::abort();
    }
    if (!engines) {
        const int line = ErrorLine(engines.Message());
        const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        if (line < 1 || line > lines || ErrorLine(again.Message()) != line) {
            std::abort();
        }
        return 0;
    }
    if (!Same(*engines, *again)) {
        std::abort();
    }
    for (const EngineSettings& s : *engines) {
        if (s.cmd.empty()) {
            std::abort();
        }
    }
    const auto written = match::EnginesFile::Parse(Written(*engines), kName);
    if (!written || !Same(*engines, *written)) {
        std::abort();
    }
    return 0;
}
