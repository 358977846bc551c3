#pragma once

#include "TDataSource.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class TStoreBridge;

// Up to four texts of any length as null-terminated engine arguments. Field contents,
// names and expressions travel in the table's code page; file names as the system
// spells them, whatever characters they hold.
class TCStringList {
public:
    // Nil or empty gives an empty text; false when the text holds a character the
    // table's code page cannot (it is then added empty).
    bool Add(const QString& text);
    void AddFileName(const QString& path);
    const char* item(int index) const { return slots_[static_cast<size_t>(index)].c_str(); }
    int Count() const { return count_; }

private:
    std::array<std::string, 4> slots_{};
    int count_ = 0;
};

// The link through which the bridge follows its data source's table.
class TStoreDataLink : public dataset::TDataLink {
public:
    explicit TStoreDataLink(TStoreBridge& bridge) : bridge_(bridge) {}

protected:
    void activeChanged() override;

private:
    TStoreBridge& bridge_;
};

// A record met by a walk of a tag (TStoreBridge::WalkTag), read where it lies.
class TStoreRecord {
public:
    long RecNo() const;
    QString Key() const;                    // the record's key in the tag walked
    QString Field(const char* name) const;  // the field's text without trailing blanks
    bool Logical(const char* name) const;   // a logical field's value
    QString Memo(const char* name) const;   // lines as stored; a damaged memo reads as its marker
};

// The engine operations the dataset has no words for, on the table behind a data
// source: filters, index tags and orders, packing, key searches, record numbers and
// table creation. Every operation selects the table's work area and selects the one
// before it again afterwards.
class TStoreBridge : public QObject {
    Q_OBJECT
public:
    explicit TStoreBridge(QObject* parent = nullptr);
    ~TStoreBridge() override;

    dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void setDataSource(dataset::TDataSource* source);
    const QStringList& ExtraIndexes() const { return extraIndexes_; }
    void setExtraIndexes(const QStringList& files);
    const QString& Filter() const { return filter_; }
    void setFilter(const QString& expression) { Query(expression); }
    bool TurboRead() const { return turboRead_; }
    void setTurboRead(bool on);

    bool CreateNew(const QString& path, int driver, int fieldCount);
    void CreateField(const QString& name, const QString& type, int width, int decimals);
    bool CreateExec();
    void CloseIndexes();
    QString DBFilter();
    void Go(long recno);
    QString IndexName(int order);
    int IndexOpen(const QString& file);
    int IndexOrd();
    int IndexTag(const QString& file, const QString& tag, const QString& key, int option, bool descending,
                 const QString& condition);
    void Pack();
    int Query(const QString& expression);
    int QueryTest(const QString& expression);
    long RecCount();
    long RecNo();
    int RecSize();
    bool Seek(const QString& key);
    void SetGaugeHook(void* window);
    int SetOrder(int order);
    intptr_t SysProp(int code, intptr_t value);
    int TagArea(const QString& tag);
    QString TagName(int order);
    // Visits the records of a tag in its key order, from the first whose key is at or
    // after `from`, passing over the filter (records marked deleted stay hidden), until
    // visit answers false or the tag ends. Not while a pack or a tag build runs (their
    // progress lets events in): it then walks nothing. The table stays on its record, under its
    // filter and order, as if the walk had not been, so a walk may come between any two
    // steps of the list's own. Answers false, having walked nothing, when the table is
    // not open or has no such tag (while its index is being built); throws EDatabaseError
    // when the engine fails.
    bool WalkTag(const QString& tag, const QString& from, const std::function<bool(const TStoreRecord&)>& visit);
    // Whether the list shows the record: it is there, passes the filter and is not hidden
    // as deleted. The table stays where it was.
    bool Shows(long recno);
    // Why the order cannot be made the controlling one (its tag cannot be used, or kept
    // up to date); empty when it can. The controlling order stays as it was.
    QString OrderProblem(int order);

    // Opens the extra index files on the open table.
    void OpenExtraIndexes();
    void linkChanged();

private:
    dataset::TTable* table();
    void selectArea();
    void restoreArea();
    template <typename Call>
    auto onArea(Call&& call);
    template <typename Call>
    auto inLine(Call&& call);

    std::unique_ptr<TStoreDataLink> link_;
    dataset::TTable* dataSet_ = nullptr;
    QStringList extraIndexes_;
    QString filter_;
    int savedArea_ = 0;
    bool working_ = false;  // a pack or a tag build is under way
    // Marks the bridge working for as long as it lives.
    struct Working {
        explicit Working(bool& flag) : flag_(flag) { flag_ = true; }
        ~Working() { flag_ = false; }
        bool& flag_;
    };
    int creationArea_ = 0;
    bool turboRead_ = false;
};
