#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Report stream bytes written out by hand, and read back, for tests.
class StreamBytes {
public:
    StreamBytes& byte(uint8_t value);
    StreamBytes& word(int16_t value);
    StreamBytes& longValue(int32_t value);
    StreamBytes& single(float value);
    StreamBytes& string(const QByteArray& text);
    QByteArray bytes;
};

// Little-endian values at an offset of a stream.
int16_t wordAt(const QByteArray& data, qsizetype at);
int32_t longAt(const QByteArray& data, qsizetype at);
float singleAt(const QByteArray& data, qsizetype at);

// The offsets of the page headers of a stream, found by following the links.
QList<qsizetype> pageHeaders(const QByteArray& data);

// The size of a job header with an empty output file name.
constexpr qsizetype JobHeaderSize = 45;
