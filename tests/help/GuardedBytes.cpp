/*
 * Maps anonymous memory, makes the last page unreadable, and copies the bytes so that they end
 * exactly where that page begins. Span() exposes the copy, and the destructor unmaps everything.
 */
#include "GuardedBytes.h"

#include <algorithm>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

GuardedBytes::GuardedBytes(const std::vector<uint8_t>& bytes) : size_(bytes.size()) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages and adds one more. For example, with 4096-byte pages and 5 bytes:
    // readable = 4096 + 4096 = 8192, the mapping is 12288, and the data starts at offset 8187.
    const size_t readable = (bytes.size() + page - 1) / page * page + page;
    mappingSize_ = readable + page;
    mapping_ = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::runtime_error("no memory for guarded bytes");
    auto* base = static_cast<uint8_t*>(mapping_);
    mprotect(base + readable, page, PROT_NONE);
    uint8_t* start = base + readable - bytes.size();
    std::copy(bytes.begin(), bytes.end(), start);
    data_ = start;
}

GuardedBytes::~GuardedBytes() { munmap(mapping_, mappingSize_); }
