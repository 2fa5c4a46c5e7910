#pragma once
// The date edit of the windows: dd/mm/yyyy with a calendar to drop down. The
// range starts at the zero date (30/12/1899) because that is what the server
// date reads as when the host left no cache file, and a window must still
// show it.

#include <QDateEdit>

class TEditData : public QDateEdit {
    Q_OBJECT
public:
    explicit TEditData(QWidget* parent = nullptr);
    explicit TEditData(const QDate& data, QWidget* parent = nullptr);

    QDate Data() const { return date(); }
    void SetData(const QDate& data) { setDate(data); }
};
