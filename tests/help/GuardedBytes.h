#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A copy of some bytes placed so that they end where an unreadable page begins: a
// reader that reads one byte past them faults at once.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    std::span<const uint8_t> Span() const { return {data_, size_}; }

private:
    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
