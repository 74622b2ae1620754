#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace quintor::cmdline {

// A GNU-style command line: long options as --opt=value or --opt value, short ones as -j2 or
// -j 2 (flags may be bundled, -qj2), operands anywhere, "--" ends the options and a lone "-" is
// an operand. The commands describe their options as a table whose setters write into their own
// option structs.
namespace OptionParser {

// Applies an option's value; fails with one line saying what is wrong with it.
using Setter = std::function<quintor::Result<void>(const std::string& value)>;
// Applies an option's words (see Option::setWords); fails like a Setter.
using WordsSetter = std::function<quintor::Result<void>(const std::vector<std::string>& words)>;

struct Option {
    std::string_view longName;
    char shortName;  // '\0' when there is none
    bool takesValue;
    Setter set;
    // The value goes on over the following arguments of the form key=value (a letter, then
    // letters, digits or '_', then '='), joined with blanks, as in cutechess's
    // "-sprt elo0=0 elo1=5 alpha=0.05 beta=0.05". "--" stops it like any option.
    bool takesKeyWords = false;
    // When given, it is applied in place of `set` (takesValue must be true): the option's value
    // is its first word, and every following argument of the form key=value (the key as above,
    // '.' allowed too) is one more, as in cutechess's "-engine cmd=a name=b option.Hash=16".
    // Any other argument ends the words: an option, "--", or an operand.
    WordsSetter setWords = nullptr;
    // With takesKeyWords: words taken among the key=value words as they are, anywhere in them
    // (the "lz4" of "--sample file=F lz4 freq=0.5").
    std::vector<std::string_view> bareWords = {};
};

// Walks `args` (the arguments after the program name) once, applying options as they are met;
// gives the operands, or fails at the first mistake with one line without the program name.
// Never throws.
quintor::Result<std::vector<std::string>> Parse(const std::vector<std::string>& args,
                                                const std::vector<Option>& options);
// The same, but every operand is handed to `operand` as it is met, in its place among the
// options, and none is given back.
quintor::Result<void> Parse(const std::vector<std::string>& args,
                            const std::vector<Option>& options, const Setter& operand);

// A whole decimal number in [low, high], without sign, blanks or trailing text, into `field`.
Setter Number(std::string_view name, int low, int high, int& field);
// A non-empty file name into `field`.
Setter Path(std::string_view name, std::string& field);
// A flag that sets `field`.
Setter Flag(bool& field);

}  // namespace OptionParser

}  // namespace quintor::cmdline
