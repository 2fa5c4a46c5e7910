#pragma once
// The date edit of the windows: dd/mm/yyyy with a calendar to drop down. The
// range reaches well before the zero date (30/12/1899): that is what the
// server date reads as when the host left no cache file, and a window must
// still show it and the date 30 days before it.

#include <QDateEdit>

class TEditData : public QDateEdit {
    Q_OBJECT
public:
    explicit TEditData(QWidget* parent = nullptr);
    explicit TEditData(const QDate& data, QWidget* parent = nullptr);

    QDate Data() const { return date(); }
    void SetData(const QDate& data) { setDate(data); }
};
