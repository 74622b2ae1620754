/*
 * Keeps a list of names and a few small numbers per user and application in the registry, as UTF-8
 * outside and wide text inside. Both sections are reached through one opener that creates what is
 * missing, so even a first read can leave an empty key behind. Every public call opens its
 * section, works and closes it again; no handle or cached value outlives the call. Failures are
 * not reported: reads fall back to an empty list, 0 or false, and writes do nothing.
 */
#include "ui/win32/RecentNames.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace quintor::ui {

namespace {

constexpr int kCount = 20;

// The key of section `section`, created when missing; nullptr when it cannot be opened.
HKEY OpenSection(const std::string& appName, const wchar_t* section = L"MRUNames") {
    const std::wstring path =
        L"software\\Afx\\" + platform::WideText::FromUtf8(appName) + L"\\" + section;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

std::wstring ValueName(int i) {
    return L"mru" + std::to_wstring(i);
}

// The text of a REG_SZ value; empty when missing or of another type.
std::wstring ReadValue(HKEY key, const std::wstring& name) {
    DWORD type = 0;
    DWORD bytes = 0;
    // With no buffer given, this call only reports the type and the size in bytes, which sizes the
    // buffer below.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ || bytes == 0) {
        return {};
    }
    // Registry strings may be stored without a terminator, hence one spare character: "Anna"
    // stored with its null is 10 bytes, giving 5 + 1 = 6 characters.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS) {
        return {};
    }
    // Cuts at the first null, so the 6 characters of "Anna" shrink to 4.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

}  // namespace

namespace RecentNames {

std::vector<std::string> Read(const std::string& appName) {
    std::vector<std::string> names;
    HKEY key = OpenSection(appName);
    if (key == nullptr) {
        return names;
    }
    // Gaps close up: if only mru1 and mru3 hold text, the result has two names.
    for (int i = 1; i <= kCount; ++i) {
        const std::wstring value = ReadValue(key, ValueName(i));
        if (!value.empty()) {
            names.push_back(platform::WideText::ToUtf8(value));
        }
    }
    RegCloseKey(key);
    return names;
}

void Write(const std::string& appName, const std::vector<std::string>& names) {
    HKEY key = OpenSection(appName);
    if (key == nullptr) {
        return;
    }
    for (int i = 1; i <= kCount; ++i) {
        // With three names, mru4 to mru20 are blanked so that older entries don't survive; names
        // after the twentieth are dropped.
        const std::wstring text =
            i <= static_cast<int>(names.size()) ? platform::WideText::FromUtf8(names[i - 1]) : L"";
        RegSetValueExW(key, ValueName(i).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

// The REG_DWORD value `name` of the section Settings; 0 when missing, unreadable or over 1000.
int ReadSetting(const std::string& appName, const wchar_t* name) {
    HKEY key = OpenSection(appName, L"Settings");
    if (key == nullptr) {
        return 0;
    }
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const bool read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                       &size) == ERROR_SUCCESS &&
                      type == REG_DWORD && size == sizeof value;
    RegCloseKey(key);
    // The limit is checked while the value is still unsigned, so the cast can't overflow; 1000
    // passes, 1001 gives 0.
    return read && value <= 1000 ? static_cast<int>(value) : 0;
}

void WriteSetting(const std::string& appName, const wchar_t* name, int number) {
    HKEY key = OpenSection(appName, L"Settings");
    if (key == nullptr) {
        return;
    }
    // A negative number wraps to a huge DWORD, which ReadSetting then returns as 0.
    const DWORD value = static_cast<DWORD>(number);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

int ReadMoveSeconds(const std::string& appName) {
    return ReadSetting(appName, L"MoveSeconds");
}

void WriteMoveSeconds(const std::string& appName, int seconds) {
    WriteSetting(appName, L"MoveSeconds", seconds);
}

bool ReadSandbox(const std::string& appName) {
    return ReadSetting(appName, L"Sandbox") == 1;
}

void WriteSandbox(const std::string& appName, bool on) {
    WriteSetting(appName, L"Sandbox", on ? 1 : 0);
}

}  // namespace RecentNames

}  // namespace quintor::ui
