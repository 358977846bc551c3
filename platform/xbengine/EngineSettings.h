#pragma once

#include "DateCodec.h"

#include <cstdint>

namespace xb {

// The engine's process-wide settings.
struct EngineSettings {
    bool hideDeleted = false;  // moves pass over records marked deleted
    bool exact = false;        // string comparison rule
    bool softSeek = false;     // a failed seek stops at the next greater key
    bool century = false;      // four-digit years in date texts
    DateFormat dateFormat = DateFormat::American;
    int lockTimeoutSeconds = 1;
    uint32_t memoBlockSize = 64;  // for new memo files
    int stringType = 1;
    int errorLevel = 1;
    intptr_t optimizeLevel = 0;   // system property 1303, kept for the caller
    intptr_t finalState = 1;      // system property 65005, kept for the caller
};

}  // namespace xb
