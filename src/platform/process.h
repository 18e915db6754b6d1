#pragma once

// Starting another program from an argument vector. The arguments go to the
// program exactly as given: no shell sees them, so blanks, quotes, ';' or '$'
// in an argument are plain characters.

#include <filesystem>
#include <string>
#include <vector>

namespace wf::platform {

// Starts arguments[0] (looked up on PATH when it holds no '/') with the whole
// vector as its arguments, the caller's environment and no open files beyond
// standard input, output and error. Answers whether it started; the program
// then runs on by itself and is reaped when it ends. An empty vector, or an
// argument holding a NUL byte, is refused.
bool StartProgram(const std::vector<std::string>& arguments);

// The folder of the running program's executable; empty when it cannot be
// found.
std::filesystem::path GetProgramFolder();

// As StartProgram, then waits for the program to end. Answers its exit status
// (0 to 255), or -1 when it did not start or was ended by a signal.
int RunProgramAndWait(const std::vector<std::string>& arguments);

}  // namespace wf::platform
