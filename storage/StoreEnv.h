#pragma once

#include <QObject>

enum class TStoreDateFrmt { dfAmerican, dfAnsi, dfBritish, dfFrench, dfGerman, dfItalian, dfSpanish };

// The engine's process-wide settings as properties. Each setter hands its value to the
// engine at once; the date settings also set the process's short date format, so that
// dates the engine writes as text can be read back. A new component calls nothing: the
// engine keeps its own defaults until a setter runs.
class TStoreEnv : public QObject {
    Q_OBJECT
public:
    explicit TStoreEnv(QObject* parent = nullptr) : QObject(parent) {}

    bool Exact() const { return exact_; }
    bool Century() const { return century_; }
    TStoreDateFrmt DateFormat() const { return dateFormat_; }
    int LockTimeout() const { return lockTimeout_; }
    int MemoBlockSize() const { return memoBlockSize_; }
    bool SoftSeek() const { return softSeek_; }
    bool Deleted() const { return deleted_; }

    void setExact(bool on);
    void setCentury(bool on);
    void setDateFormat(TStoreDateFrmt format);
    void setLockTimeout(int seconds);
    void setMemoBlockSize(int size);
    void setSoftSeek(bool on);
    void setDeleted(bool on);

private:
    bool exact_ = false;
    bool century_ = false;
    TStoreDateFrmt dateFormat_ = TStoreDateFrmt::dfAmerican;
    int lockTimeout_ = 1;
    int memoBlockSize_ = 64;
    bool softSeek_ = false;
    bool deleted_ = false;
};
