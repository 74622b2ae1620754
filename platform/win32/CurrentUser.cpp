#include "platform/win32/CurrentUser.h"

#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>

namespace quintor::platform {

namespace CurrentUser {

std::vector<unsigned char> Sid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::vector<unsigned char> sid;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        const auto* bytes = static_cast<const unsigned char*>(user);
        sid.assign(bytes, bytes + GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}

std::wstring SidString() {
    std::vector<unsigned char> sid = Sid();
    wchar_t* text = nullptr;
    if (sid.empty() || !ConvertSidToStringSidW(sid.data(), &text)) {
        return {};
    }
    std::wstring result(text);
    LocalFree(text);
    return result;
}

std::wstring PrivateDirDescriptor() {
    const std::wstring user = SidString();
    // O: owner; D:P a protected access list (no inherited entries); one entry granting full
    // access to the user, inherited by the files and directories created inside.
    return user.empty() ? std::wstring() : L"O:" + user + L"D:P(A;OICI;FA;;;" + user + L")";
}

}  // namespace CurrentUser

}  // namespace quintor::platform
