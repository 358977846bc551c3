#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Task-shaped rows for the benchmarks: the six fields of the task table, one row in
// ten with a 200-byte note.
struct BenchTask {
    char date[9];
    char time[6];
    std::string descript;
    std::string note;
    bool done;
    std::string keys;
};

inline BenchTask benchTask(uint64_t i) {
    BenchTask t;
    std::snprintf(t.date, sizeof t.date, "%04u%02u%02u", 2000u + static_cast<unsigned>(i % 30),
                  1u + static_cast<unsigned>(i % 12), 1u + static_cast<unsigned>(i % 28));
    std::snprintf(t.time, sizeof t.time, "%02u:%02u", static_cast<unsigned>(i % 24), static_cast<unsigned>(i % 60));
    t.descript = "Task number " + std::to_string(i);
    t.note = i % 10 == 0 ? std::string(200, static_cast<char>('a' + i % 26)) : std::string();
    t.done = i % 7 == 0;
    t.keys = i % 2 ? "home,garden" : "work";
    return t;
}

// Peak resident memory since the last reset, in megabytes (Linux).
double peakMegabytes();
// Memory of the program's own, not of mapped files, now.
double anonymousMegabytes();
void resetPeakMemory();
