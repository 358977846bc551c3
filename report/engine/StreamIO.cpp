/*
 * Encodes and decodes the little-endian primitives of a report stream. StreamWriter collects bytes
 * in a buffer, hands them to the device on flush, and can go back to overwrite an earlier long or
 * word. StreamReader checks each read against the bytes left before taking them and passes decoded
 * texts through an optional filter. Texts travel as Windows-1252 bytes in both directions.
 */
#include "StreamIO.h"

#include "Cp1252.h"
#include "RepDefine.h"

#include <QBuffer>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace report {

QByteArray toWindows1252(const QString& text) {
    // Converts the whole text at once. Only when that fails does it go character by character, so
    // each character without a one-byte mapping becomes "?" while the others keep their bytes.
    if (const auto whole = dataset::toCp1252(text)) return QByteArray::fromStdString(*whole);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const auto one = dataset::toCp1252(QString(c));
        bytes += one && one->size() == 1 ? (*one)[0] : '?';
    }
    return bytes;
}

// --- Writer ----------------------------------------------------------------------------

StreamWriter::StreamWriter(QIODevice* device) : device_(device) { buffer_.reserve(stream::WriteBufferSize); }

void StreamWriter::put(const char* data, qint64 size) {
    // Flushing first keeps the bytes in order when a large write then bypasses the buffer.
    if (buffer_.size() + size > stream::WriteBufferSize) flush();
    if (size > stream::WriteBufferSize) {
        // A short write counts as a failure.
        if (device_->write(data, size) != size) throw EReportError(device_->errorString());
        return;
    }
    buffer_.append(data, size);
}

void StreamWriter::flush() {
    if (buffer_.isEmpty()) return;
    if (device_->write(buffer_) != buffer_.size()) throw EReportError(device_->errorString());
    buffer_.clear();
}

void StreamWriter::byte(uint8_t value) { put(reinterpret_cast<const char*>(&value), 1); }

void StreamWriter::word(int16_t value) {
    const int16_t little = qToLittleEndian(value);
    put(reinterpret_cast<const char*>(&little), 2);
}

void StreamWriter::longValue(int32_t value) {
    const int32_t little = qToLittleEndian(value);
    put(reinterpret_cast<const char*>(&little), 4);
}

void StreamWriter::single(double value) {
    const float number = static_cast<float>(value);
    uint32_t bits;
    // The float's bits are copied out rather than cast, then stored little-endian.
    std::memcpy(&bits, &number, 4);
    bits = qToLittleEndian(bits);
    put(reinterpret_cast<const char*>(&bits), 4);
}

void StreamWriter::string(const QString& text) {
    // Truncating the encoded bytes, not the characters, keeps the length within one byte.
    const QByteArray bytes = toWindows1252(text).left(stream::MaxStringLength);
    byte(static_cast<uint8_t>(bytes.size()));
    put(bytes.constData(), bytes.size());
}

void StreamWriter::point(QPointF inches) {
    single(inches.x());
    single(inches.y());
}

void StreamWriter::rect(const QRectF& inches) {
    point(inches.topLeft());
    point(inches.bottomRight());
}

void StreamWriter::graphic(const QImage& image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) throw EReportError(msg::GraphicUnreadable);
    byte(stream::GraphicBitmap);
    longValue(static_cast<int32_t>(file.size()));
    put(file.constData(), file.size());
}

void StreamWriter::raw(const char* data, qint64 size) { put(data, size); }

qint64 StreamWriter::offset() {
    // Flushes first so the position counts every byte written so far.
    flush();
    return device_->pos();
}

void StreamWriter::seekOrFail(qint64 at) {
    if (!device_->seek(at)) throw EReportError(device_->errorString());
}

void StreamWriter::patchLong(qint64 at, int32_t value) {
    const qint64 end = offset();
    seekOrFail(at);
    longValue(value);
    // The value is flushed at its old place before seeking back to the end, so later writes keep
    // appending.
    flush();
    seekOrFail(end);
}

void StreamWriter::patchWord(qint64 at, int16_t value) {
    const qint64 end = offset();
    seekOrFail(at);
    word(value);
    flush();
    seekOrFail(end);
}

// --- Reader ----------------------------------------------------------------------------

StreamReader::StreamReader(QIODevice* device) : device_(device) {}

void StreamReader::read(char* into, qint64 count) {
    // Reading past the end throws instead of returning a short read.
    if (count < 0 || count > device_->size() - device_->pos()) throw EReportError(msg::StreamEnded);
    if (device_->read(into, count) != count) throw EReportError(msg::StreamEnded);
}

void StreamReader::seek(qint64 at) {
    // The end itself is a valid position.
    if (at < 0 || at > device_->size() || !device_->seek(at)) throw EReportError(msg::StreamEnded);
}

uint8_t StreamReader::byte() {
    uint8_t value;
    read(reinterpret_cast<char*>(&value), 1);
    return value;
}

int16_t StreamReader::word() {
    int16_t value;
    read(reinterpret_cast<char*>(&value), 2);
    return qFromLittleEndian(value);
}

int32_t StreamReader::longValue() {
    int32_t value;
    read(reinterpret_cast<char*>(&value), 4);
    return qFromLittleEndian(value);
}

double StreamReader::single() {
    uint32_t bits;
    read(reinterpret_cast<char*>(&bits), 4);
    bits = qFromLittleEndian(bits);
    float number;
    std::memcpy(&number, &bits, 4);
    // NaN and infinities are read as 0.
    return std::isfinite(number) ? number : 0.0;
}

QString StreamReader::string() {
    const int length = byte();
    char text[stream::MaxStringLength];
    // The length is at most 255, so it fits the buffer.
    read(text, length);
    const QString decoded = dataset::fromCp1252(std::string(text, length));
    return filter_ ? filter_(decoded) : decoded;
}

QPointF StreamReader::point() {
    // x is read in its own statement so it is taken from the stream before y.
    const double x = single();
    return {x, single()};
}

QRectF StreamReader::rect() {
    const QPointF topLeft = point();
    return QRectF(topLeft, point());
}

QByteArray StreamReader::bytes(qint64 count) {
    // The count is checked before allocating, so a corrupt or negative count cannot reserve
    // memory.
    if (count < 0 || count > device_->size() - device_->pos()) throw EReportError(msg::StreamEnded);
    QByteArray data(count, Qt::Uninitialized);
    read(data.data(), count);
    return data;
}

QImage StreamReader::graphic() {
    const uint8_t kind = byte();
    // The data is consumed before the kind is checked, so for an unknown kind, metafiles included,
    // the stream is already past the graphic when the error is raised.
    const QByteArray file = bytes(longValue());
    const char* format = kind == stream::GraphicBitmap ? "BMP" : kind == stream::GraphicIcon ? "ICO" : nullptr;
    QImage image;
    if (!format || !image.loadFromData(file, format)) throw EReportError(msg::GraphicUnreadable);
    return image;
}

}  // namespace report
