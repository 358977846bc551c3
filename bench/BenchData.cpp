#include "BenchData.h"

#include <fstream>
#include <string>

namespace {

double statusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

}  // namespace

// Counts pages of mapped files too: the table's own pages show up here while it is read.
double peakMegabytes() { return statusMegabytes("VmHWM:"); }

double anonymousMegabytes() { return statusMegabytes("RssAnon:"); }

void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

