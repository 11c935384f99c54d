// The folder the program works in: the executable's own, where it finds its dialog libraries and
// keeps Korvel.ini and the undo folder. A test harness moves it to a folder of its own, so that a
// headless start-up reads and writes nothing beside the test executable.
#pragma once

#include <string>

std::string ProgramDirectory();
// An empty folder name goes back to the executable's directory.
void SetProgramDirectory(const std::string& directory);
