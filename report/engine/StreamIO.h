#pragma once

#include "StreamLayout.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

namespace report {

// Writes the primitives of a report stream through a 16384-byte buffer. A write that
// would overflow the buffer flushes it first; a larger write goes straight through.
// Offsets are read and patched only after a flush. Failures raise EReportError.
class StreamWriter {
public:
    explicit StreamWriter(QIODevice* device);

    void byte(uint8_t value);
    void word(int16_t value);
    void longValue(int32_t value);
    void single(double value);
    // At most 255 characters; characters Windows-1252 lacks are written as "?".
    void string(const QString& text);
    void point(QPointF inches);
    void rect(const QRectF& inches);
    // A picture as a bitmap file.
    void graphic(const QImage& image);
    void raw(const char* data, qint64 size);

    qint64 offset();
    void patchLong(qint64 at, int32_t value);
    void patchWord(qint64 at, int16_t value);
    void flush();

private:
    void put(const char* data, qint64 size);
    void seekOrFail(qint64 at);

    QIODevice* device_;
    QByteArray buffer_;
};

// Reads the primitives of a report stream. Every read is checked against the bytes left:
// a count or length that runs past the end raises EReportError, and nothing is allocated
// for more bytes than the stream holds.
class StreamReader {
public:
    explicit StreamReader(QIODevice* device);

    // Texts pass through this before they are returned (the text macros).
    void setTextFilter(std::function<QString(const QString&)> filter) { filter_ = std::move(filter); }

    uint8_t byte();
    int16_t word();
    int32_t longValue();
    double single();
    QString string();
    QPointF point();
    QRectF rect();
    QImage graphic();
    QByteArray bytes(qint64 count);

    qint64 offset() const { return device_->pos(); }
    void seek(qint64 at);
    qint64 size() const { return device_->size(); }

private:
    void read(char* into, qint64 count);

    QIODevice* device_;
    std::function<QString(const QString&)> filter_;
};

// The Windows-1252 bytes of a text; characters that code page lacks become "?".
QByteArray toWindows1252(const QString& text);

}  // namespace report
