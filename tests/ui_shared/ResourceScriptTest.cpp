// The Windows window's resource script against the layout table the Qt window is built from: the
// same dialogs, controls in the same order, with the same ids, kinds, texts, rectangles and
// styles. So a change to one that is not made to the other fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/Version.h"
#include "ui/shared/DialogLayout.h"

using namespace quintor::game;
using namespace quintor::ui;

namespace {

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(QUINTOR_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The numbers resource.h gives its names.
std::map<std::string, int> ResourceIds() {
    std::map<std::string, int> ids{{"IDOK", kIdOk}, {"IDCANCEL", kIdCancel}, {"-1", kIdStatic}};
    const std::string header = ReadSource("ui/win32/resource.h");
    const std::regex define(R"(#define\s+(\w+)\s+(\d+))");
    for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it) {
        ids[(*it)[1]] = std::stoi((*it)[2]);
    }
    return ids;
}

struct ScriptDialog {
    int id = 0;
    int cx = 0, cy = 0;
    std::string caption;
    std::vector<std::string> controls;  // one line each, as written
};

// The DIALOGEX blocks of quintor.rc by id.
std::map<int, ScriptDialog> ScriptDialogs(const std::map<std::string, int>& ids) {
    std::map<int, ScriptDialog> dialogs;
    std::istringstream script(ReadSource("ui/win32/quintor.rc"));
    const std::regex head(R"(^(\w+) DIALOGEX 0, 0, (\d+), (\d+)\s*$)");
    const std::regex caption(R"re(^CAPTION "(.*)"\s*$)re");
    ScriptDialog* open = nullptr;
    bool inBody = false;
    std::string line;
    std::smatch m;
    while (std::getline(script, line)) {
        if (std::regex_match(line, m, head)) {
            open = &dialogs[ids.at(m[1])];
            open->id = ids.at(m[1]);
            open->cx = std::stoi(m[2]);
            open->cy = std::stoi(m[3]);
        } else if (open != nullptr && std::regex_match(line, m, caption)) {
            open->caption = m[1];
        } else if (open != nullptr && line == "BEGIN") {
            inBody = true;
        } else if (open != nullptr && line == "END") {
            open = nullptr;
            inBody = false;
        } else if (inBody && !line.empty()) {
            open->controls.push_back(line);
        }
    }
    return dialogs;
}

// The script's keyword for each kind of control.
const char* Keyword(ControlKind kind) {
    constexpr std::pair<ControlKind, const char*> kKeywords[] = {
        {ControlKind::GroupBox, "GROUPBOX"},
        {ControlKind::AutoCheckBox, "AUTOCHECKBOX"},
        {ControlKind::AutoRadioButton, "AUTORADIOBUTTON"},
        {ControlKind::DropDownCombo, "COMBOBOX"},
        {ControlKind::PushButton, "PUSHBUTTON"},
        {ControlKind::DefPushButton, "DEFPUSHBUTTON"},
        {ControlKind::StaticText, "LTEXT"},
        {ControlKind::StaticIcon, "ICON"},
        {ControlKind::NumberEdit, "EDITTEXT"},
    };
    for (const auto& [k, keyword] : kKeywords) {
        if (k == kind) {
            return keyword;
        }
    }
    return "";
}

// How the script writes a control of the table. The script's DEFPUSHBUTTON is a tab stop
// without saying so; the About box's version line is filled in at run time and so has an id there
// and a placeholder text.
std::string ScriptLine(const ControlTemplate& c, const std::map<std::string, int>& ids) {
    std::string name;
    for (const auto& [n, value] : ids) {
        if (value == c.id &&
            (n.rfind("IDC_", 0) == 0 || n == "IDOK" || n == "IDCANCEL" || n == "-1")) {
            name = n;
        }
    }
    std::vector<std::string> styles;
    if ((c.style & kStyleDisabled) != 0) {
        styles.push_back("WS_DISABLED");
    }
    if ((c.style & kStyleGroup) != 0) {
        styles.push_back("WS_GROUP");
    }
    if ((c.style & kStyleTabStop) != 0 && c.kind != ControlKind::DefPushButton) {
        styles.push_back("WS_TABSTOP");
    }
    std::string head = std::string(Keyword(c.kind)) + " \"" + c.text + "\", " + name;
    if (c.kind == ControlKind::DropDownCombo) {
        head = "COMBOBOX " + name;
        // The edit part scrolls, so a name longer than the box can be typed in full.
        styles.insert(styles.begin(),
                      {"CBS_DROPDOWN", "CBS_AUTOHSCROLL", "CBS_SORT", "WS_VSCROLL"});
    } else if (c.kind == ControlKind::NumberEdit) {
        head = "EDITTEXT " + name;
        styles.insert(styles.begin(), "ES_NUMBER");
    } else if (c.kind == ControlKind::StaticIcon) {
        head = "ICON IDI_APPICON, " + name;
    } else if (c.text == std::string(kQuintorVersionLine)) {
        head = "LTEXT \"Quintor Version\", IDC_ABOUT_VERSION";
        styles.push_back("SS_NOPREFIX");
    }
    std::ostringstream line;
    line << "    " << head << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy;
    for (size_t i = 0; i < styles.size(); ++i) {
        line << (i == 0 ? ", " : " | ") << styles[i];
    }
    return line.str();
}

}  // namespace

// All three dialogs: caption, size, and every control line in tab order.
TEST(ResourceScriptTest, DialogsMatchTheLayoutTable) {
    const auto ids = ResourceIds();
    const auto dialogs = ScriptDialogs(ids);
    ASSERT_EQ(dialogs.size(), 3u);
    struct Case {
        int id;
        const DialogLayout& layout;
    };
    for (const Case& c :
         {Case{kIdMainDialog, MainDialogLayout()}, Case{kIdAboutBox, AboutBoxLayout()},
          Case{kIdMoveTimeBox, MoveTimeBoxLayout()}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dialogs.count(c.id), 1u);
        const ScriptDialog& script = dialogs.at(c.id);
        EXPECT_EQ(script.caption, c.layout.caption);
        EXPECT_EQ(script.cx, c.layout.cx);
        EXPECT_EQ(script.cy, c.layout.cy);
        ASSERT_EQ(script.controls.size(), c.layout.controls.size());
        for (size_t i = 0; i < script.controls.size(); ++i) {
            EXPECT_EQ(script.controls[i], ScriptLine(c.layout.controls[i], ids));
        }
    }
}

// resource.h numbers every control of the table as ControlIds.h does.
TEST(ResourceScriptTest, ResourceHeaderNumbersMatchControlIds) {
    const auto ids = ResourceIds();
    const std::pair<const char*, int> expected[] = {
        {"IDD_ABOUT", kIdAboutBox},           {"IDD_MAIN", kIdMainDialog},
        {"IDC_P1_HUMAN", kIdPlayer1Human},    {"IDC_P1_ENGINE", kIdPlayer1Engine},
        {"IDC_P1_NAME", kIdPlayer1Name},      {"IDC_P1_FIND", kIdPlayer1Find},
        {"IDC_P2_HUMAN", kIdPlayer2Human},    {"IDC_P2_ENGINE", kIdPlayer2Engine},
        {"IDC_P2_NAME", kIdPlayer2Name},      {"IDC_P2_FIND", kIdPlayer2Find},
        {"IDC_SINGLE_STEP", kIdSingleStep},   {"IDC_GAME", kIdGameButton},
        {"IDC_CONTINUE", kIdContinue},        {"IDC_P1_STARTS", kIdPlayer1Starts},
        {"IDC_P2_STARTS", kIdPlayer2Starts},  {"IDC_P1_GROUP", kIdPlayer1Group},
        {"IDC_P2_GROUP", kIdPlayer2Group},    {"IDD_MOVE_TIME", kIdMoveTimeBox},
        {"IDC_MOVE_SECONDS", kIdMoveSeconds},
    };
    for (const auto& [name, id] : expected) {
        ASSERT_EQ(ids.count(name), 1u) << name;
        EXPECT_EQ(ids.at(name), id) << name;
    }
}
