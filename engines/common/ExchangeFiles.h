#pragma once

#include <array>
#include <string>

// The two exchange files as the sample engines use them: the whole of a file read at once, the
// move written as "x,y". Only the C library, so the engines build wherever a C++ compiler does.
namespace exchange {

constexpr const char* kBoardFile = "plocha.dat";
constexpr const char* kMoveFile = "tah.dat";

constexpr int kBoardSize = 20;
// The board's cells by row, (0, 0) first, each as written in the file.
using BoardText = std::array<std::array<char, kBoardSize>, kBoardSize>;

// The whole file, or "" when it cannot be read.
std::string ReadAll(const char* path);
// Writes "x,y" into `path`, replacing what was there; false when it could not be written.
bool WriteMove(const char* path, int x, int y);
// The cells of a board file. Lines may end in LF or CR LF; cells missing from short lines or a
// short file are '-', characters beyond the 20th of a line or the 20th line are left out.
BoardText ParseBoard(const std::string& text);

}  // namespace exchange
