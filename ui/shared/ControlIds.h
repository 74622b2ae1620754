#pragma once

namespace quintor::ui {

// The identities of the two dialogs and their controls, for both windows. The Windows resource
// script names the same numbers in ui/win32/resource.h (its compiler reads only #define there);
// tests/ui_shared checks the script against the layout table in DialogLayout.cpp.
inline constexpr int kIdAboutBox = 100;
inline constexpr int kIdMainDialog = 102;
inline constexpr int kIdMoveTimeBox = 103;

inline constexpr int kIdPlayer1Human = 1000;
inline constexpr int kIdPlayer1Engine = 1001;
inline constexpr int kIdPlayer1Name = 1002;
inline constexpr int kIdPlayer1Find = 1003;
inline constexpr int kIdPlayer2Human = 1004;
inline constexpr int kIdPlayer2Engine = 1005;
inline constexpr int kIdPlayer2Name = 1006;
inline constexpr int kIdPlayer2Find = 1007;
inline constexpr int kIdSingleStep = 1008;
inline constexpr int kIdGameButton = 1009;
inline constexpr int kIdContinue = 1010;
inline constexpr int kIdPlayer1Starts = 1011;
inline constexpr int kIdPlayer2Starts = 1012;
inline constexpr int kIdPlayer1Group = 1013;
inline constexpr int kIdPlayer2Group = 1014;
// The time-per-move box's number of seconds (ui/shared/MoveTime.h).
inline constexpr int kIdMoveSeconds = 1016;
// The main dialog's controls are numbered from kFirstControlId to kLastControlId.
inline constexpr int kFirstControlId = kIdPlayer1Human;
inline constexpr int kLastControlId = kIdPlayer2Group;

inline constexpr int kIdOk = 1;       // the OK button's identity
inline constexpr int kIdCancel = 2;   // the Cancel button's identity
inline constexpr int kIdStatic = -1;  // a control nobody looks up

}  // namespace quintor::ui
