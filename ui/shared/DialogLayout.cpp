/*
 * Holds the dialogs as constant tables and hands them out by reference; the tables have static
 * storage, so the spans into them stay valid for the whole run. Row order carries meaning:
 * RadioGroup takes a group to be the rows from its first button up to the next row with
 * kStyleGroup, so moving a row or its G flag can change the result.
 */
#include "ui/shared/DialogLayout.h"

#include "game/Version.h"

namespace quintor::ui {

namespace {

using K = ControlKind;
constexpr unsigned D = kStyleDisabled;
constexpr unsigned G = kStyleGroup;
constexpr unsigned T = kStyleTabStop;

// Rows are in tab order, not id order. For player 1, RadioGroup(kIdPlayer1Human) collects 1000 and
// 1001, passes over the combo box 1002 and stops at 1003, whose G starts the next group.
constexpr ControlTemplate kMainControls[] = {
    {kIdPlayer1Group, K::GroupBox, "Hráč 1 (X)", 5, 5, 115, 60, 0},
    {kIdPlayer1Starts, K::AutoCheckBox, "&začíná", 75, 15, 40, 8, T},
    {kIdPlayer1Human, K::AutoRadioButton, "Č&lověk", 10, 20, 38, 10, G | T},
    {kIdPlayer1Engine, K::AutoRadioButton, "&Umělá inteligence", 10, 30, 72, 10, 0},
    {kIdPlayer1Name, K::DropDownCombo, "", 10, 47, 105, 80, T},
    {kIdPlayer1Find, K::PushButton, "n&ajdi...", 85, 29, 30, 12, D | G | T},
    {kIdPlayer2Group, K::GroupBox, "Hráč 2 (O)", 5, 70, 115, 60, 0},
    {kIdPlayer2Starts, K::AutoCheckBox, "začí&ná", 75, 80, 40, 8, T},
    {kIdPlayer2Human, K::AutoRadioButton, "Čl&ověk:", 10, 85, 40, 10, G | T},
    {kIdPlayer2Engine, K::AutoRadioButton, "U&mělá inteligence", 10, 95, 72, 10, 0},
    {kIdPlayer2Name, K::DropDownCombo, "", 10, 112, 105, 80, T},
    {kIdPlayer2Find, K::PushButton, "naj&di...", 85, 94, 30, 12, D | G | T},
    {kIdSingleStep, K::AutoCheckBox, "&Hrát po jednom tahu", 5, 135, 80, 10, D | T},
    {kIdGameButton, K::PushButton, "Nová &hra", 5, 150, 55, 14, T},
    {kIdContinue, K::PushButton, "&Pokračuj", 65, 150, 55, 14, D | T},
};

// The second text line is free text.
constexpr ControlTemplate kAboutControls[] = {
    {kIdStatic, K::StaticIcon, "", 11, 17, 20, 20, 0},
    {kIdStatic, K::StaticText, game::kQuintorVersionLine, 40, 10, 119, 8, 0},
    {kIdStatic, K::StaticText, "Rozhodčí piškvorek 20 × 20", 40, 25, 119, 8, 0},
    {kIdOk, K::DefPushButton, "OK", 178, 7, 50, 14, G | T},
};

// The seconds a line engine may think per move (ui/shared/MoveTime.h).
constexpr ControlTemplate kMoveTimeControls[] = {
    {kIdStatic, K::StaticText, "Sekund na tah (1 až 30):", 7, 9, 90, 8, 0},
    {kIdMoveSeconds, K::NumberEdit, "", 100, 7, 40, 12, G | T},
    {kIdOk, K::DefPushButton, "OK", 35, 28, 50, 14, G | T},
    {kIdCancel, K::PushButton, "Zrušit", 90, 28, 50, 14, T},
};

constexpr DialogLayout kMainDialog{"Quintor", 127, 170, kMainControls};
constexpr DialogLayout kAboutBox{"About Quintor", 235, 55, kAboutControls};
constexpr DialogLayout kMoveTimeBox{"Čas na tah", 147, 49, kMoveTimeControls};

}  // namespace

// Scans the rows once, collecting radio buttons from `firstId` on. An id in mid-group gives only
// the rest of the group, and an id not in the table gives an empty list.
std::vector<int> DialogLayout::RadioGroup(int firstId) const {
    std::vector<int> ids;
    bool inGroup = false;
    for (const ControlTemplate& c : controls) {
        // Tested before inGroup is set below, so that the first button's own kStyleGroup does not
        // end the group it starts.
        if (inGroup && (c.style & kStyleGroup) != 0) {
            break;
        }
        inGroup = inGroup || c.id == firstId;
        if (inGroup && c.kind == K::AutoRadioButton) {
            ids.push_back(c.id);
        }
    }
    // When `firstId` is another kind of control, radio buttons after it in the same group may have
    // been collected; they are dropped to keep the result empty.
    if (!ids.empty() && ids.front() != firstId) {
        ids.clear();
    }
    return ids;
}

const DialogLayout& MainDialogLayout() {
    return kMainDialog;
}

const DialogLayout& AboutBoxLayout() {
    return kAboutBox;
}

const DialogLayout& MoveTimeBoxLayout() {
    return kMoveTimeBox;
}

}  // namespace quintor::ui
