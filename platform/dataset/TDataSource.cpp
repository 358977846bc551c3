/*
 * Keeps a two-way tie between a table, its data source and the links following it. The source
 * forwards the table's three notices to each registered link, and each side unregisters itself
 * when reassigned or destroyed.
 */
#include "TDataSource.h"

#include "TTable.h"

#include <algorithm>

namespace dataset {

TDataSource::~TDataSource() {
    setDataSet(nullptr);
    // Iterates a copy because each setDataSource(nullptr) erases that link from links_.
    for (TDataLink* link : std::vector<TDataLink*>(links_)) link->setDataSource(nullptr);
}

void TDataSource::setDataSet(TTable* table) {
    if (dataSet_ == table) return;
    if (dataSet_) dataSet_->detach(this);
    dataSet_ = table;
    if (dataSet_) dataSet_->attach(this);
    activeChanged();
}

void TDataSource::activeChanged() {
    for (TDataLink* link : links_) link->activeChanged();
}

void TDataSource::dataSetScrolled() {
    for (TDataLink* link : links_) link->dataSetScrolled();
}

void TDataSource::recordChanged() {
    for (TDataLink* link : links_) link->recordChanged();
}

TDataLink::~TDataLink() { setDataSource(nullptr); }

void TDataLink::setDataSource(TDataSource* source) {
    if (source_ == source) return;
    if (source_) std::erase(source_->links_, this);
    source_ = source;
    if (source_) source_->links_.push_back(this);
    // A link is told activeChanged right after joining or leaving, so it redraws for the new table
    // at once.
    activeChanged();
}

TTable* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

}  // namespace dataset
