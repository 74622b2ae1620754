#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "cmdline/EngineSettings.h"

namespace quintor::match {

// The engines of a tournament in a JSON file (--engines FILE): an array of objects, one per
// engine, in the order they are numbered, each with the keys of --engine:
//   [{"cmd": "./a", "name": "A", "protocol": "line", "tc": "1000/60000",
//     "args": ["--threads", "2"], "dir": "/srv/a", "options": {"thread_num": 2}}]
// "cmd" is required. "args" is an array of strings taken as they are, or a string split like
// shell words; "tc" a string or a whole number of milliseconds per move; "options" an object whose
// members are sent as "INFO KEY VALUE" (a number or a string each); every other value a string.
namespace EnginesFile {

// Reads `path`. Fails with "FILE:LINE: why": the line of a JSON syntax error, or of the object
// that holds a key it cannot take (an unknown key, a bad tc).
quintor::Result<std::vector<cmdline::EngineSettings>> Read(const std::string& path);

// The same for the text of such a file, named `name` in the errors.
quintor::Result<std::vector<cmdline::EngineSettings>> Parse(const std::string& text,
                                                            const std::string& name);

}  // namespace EnginesFile

}  // namespace quintor::match
