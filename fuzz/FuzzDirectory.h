#pragma once

#include <string>

// A fresh folder for a fuzz target's files, made once per run: in memory (/dev/shm)
// where the system has it, so that the files each input writes cost no disk work.
const std::string& fuzzDirectory();
