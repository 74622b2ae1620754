#pragma once

// Identities of the window's resources and controls, shared by quintor.rc and the C++ code.
#define IDD_ABOUT 100
#define IDD_MAIN 102
#define IDD_MOVE_TIME 103
#define IDI_APPICON 128
#define IDB_TILES 130

#define IDC_P1_HUMAN 1000
#define IDC_P1_ENGINE 1001
#define IDC_P1_NAME 1002
#define IDC_P1_FIND 1003
#define IDC_P2_HUMAN 1004
#define IDC_P2_ENGINE 1005
#define IDC_P2_NAME 1006
#define IDC_P2_FIND 1007
#define IDC_SINGLE_STEP 1008
#define IDC_GAME 1009
#define IDC_CONTINUE 1010
#define IDC_P1_STARTS 1011
#define IDC_P2_STARTS 1012
#define IDC_P1_GROUP 1013
#define IDC_P2_GROUP 1014
#define IDC_ABOUT_VERSION 1015
#define IDC_MOVE_SECONDS 1016
