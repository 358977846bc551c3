#pragma once

#include <vector>

namespace dataset {

class TTable;
class TDataLink;

// Connects a table to the controls and components that follow it.
class TDataSource {
public:
    TDataSource() = default;
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TTable* DataSet() const { return dataSet_; }
    void setDataSet(TTable* table);

    // Told by the table.
    void activeChanged();
    void dataSetScrolled();
    void recordChanged();

private:
    friend class TDataLink;
    TTable* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};

// What follows a data source: told when its table opens or closes, moves to another
// record, or the current record changes.
class TDataLink {
public:
    virtual ~TDataLink();
    TDataSource* DataSource() const { return source_; }
    void setDataSource(TDataSource* source);
    TTable* DataSet() const;

    virtual void activeChanged() {}
    virtual void dataSetScrolled() {}
    virtual void recordChanged() {}

private:
    TDataSource* source_ = nullptr;
};

}  // namespace dataset
