#pragma once

#include "TDataSource.h"

#include <QPlainTextEdit>

namespace dataset {

// A read-only memo showing one field of the current record, following every move and
// change of the record.
class TDBMemo : public QPlainTextEdit, public TDataLink {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    QString DataField;

protected:
    void activeChanged() override { reload(); }
    void dataSetScrolled() override { reload(); }
    void recordChanged() override { reload(); }

private:
    void reload();
};

}  // namespace dataset
