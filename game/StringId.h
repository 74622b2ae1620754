#pragma once

namespace quintor::game {

// Numbers of the program's texts. The texts themselves are in game/StringTable; the game core and
// the engine link name a message only by its number.
enum StringId : int {
    IDS_ABOUT = 101,             // "&O Programu..."
    IDS_CONFIRM_ABORT = 102,     // confirm aborting a running game (OK, Cancel)
    IDS_PLAYER1_NAME = 103,      // default name of player 1
    IDS_PLAYER2_NAME = 104,      // default name of player 2
    IDS_LAUNCH_FAILED = 105,     // the engine could not be started (OK)
    IDS_EXCHANGE_FAILED = 106,   // an exchange file could not be opened (OK)
    IDS_BAD_ANSWER = 107,        // the engine's answer is not two numbers (OK)
    IDS_ILLEGAL_MOVE = 108,      // the engine's move was refused (OK)
    IDS_ENGINE_NOT_FOUND = 109,  // no file matches an engine's name; "%1" = the name (OK)
    IDS_CONFIRM_QUIT = 110,      // confirm leaving the program (Yes, No)
    IDS_WINNER = 111,            // the winner; "%s" = the winner's name (OK)
    IDS_NEW_OR_ABORT = 112,      // captions of the game button, one per line, by m_running
    IDS_FULL_BOARD = 113,        // the board filled up without five: a draw (OK)
};

}  // namespace quintor::game
