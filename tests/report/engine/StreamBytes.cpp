/*
 * Builds report-stream bytes by hand with chainable little-endian writers, and reads values back
 * at byte offsets. pageHeaders walks the chain of page headers that starts right after the job
 * header, using the forward link at offset 5 of each header.
 */
#include "StreamBytes.h"

#include <QList>
#include <QtEndian>
#include <cstring>

StreamBytes& StreamBytes::byte(uint8_t value) {
    bytes.append(char(value));
    return *this;
}

StreamBytes& StreamBytes::word(int16_t value) {
    const int16_t little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), 2);
    return *this;
}

StreamBytes& StreamBytes::longValue(int32_t value) {
    const int32_t little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), 4);
    return *this;
}

// The float's bits are copied into an integer so their byte order can be set, then appended as
// four bytes.
StreamBytes& StreamBytes::single(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    bits = qToLittleEndian(bits);
    bytes.append(reinterpret_cast<const char*>(&bits), 4);
    return *this;
}

StreamBytes& StreamBytes::string(const QByteArray& text) {
    // The text follows a one-byte length.
    byte(uint8_t(text.size()));
    bytes.append(text);
    return *this;
}

int16_t wordAt(const QByteArray& data, qsizetype at) { return qFromLittleEndian<int16_t>(data.constData() + at); }

int32_t longAt(const QByteArray& data, qsizetype at) { return qFromLittleEndian<int32_t>(data.constData() + at); }

float singleAt(const QByteArray& data, qsizetype at) {
    const uint32_t bits = qFromLittleEndian<uint32_t>(data.constData() + at);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The word at offset 1 is the page count, and a count of 0 means no headers follow. Otherwise each
// header's forward link gives the next offset and 0 ends the chain. The 10000 cap stops a chain
// that loops.
QList<qsizetype> pageHeaders(const QByteArray& data) {
    QList<qsizetype> offsets;
    if (wordAt(data, 1) == 0) return offsets;
    for (qsizetype at = JobHeaderSize; at != 0 && offsets.size() < 10000; at = longAt(data, at + 5)) offsets << at;
    return offsets;
}
