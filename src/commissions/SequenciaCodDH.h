#pragma once
// The run of document keys one posting step makes for its rows. GerarCodDH
// reads the clock, and rows written within the same millisecond would share
// a key; a step keeps its own instant instead and moves it one millisecond
// before each key, so its keys never repeat however fast the rows go.

#include <QDateTime>

#include "Texto.h"

class TSequenciaCodDH {
public:
    TSequenciaCodDH() : momento_(QDateTime::currentDateTime()) {}
    explicit TSequenciaCodDH(const QDateTime& inicio) : momento_(inicio) {}

    // The next 18-character key (GerarCodDHSequencial).
    QString Proxima() {
        momento_ = momento_.addMSecs(1);
        return GerarCodDH(momento_);
    }

private:
    QDateTime momento_;
};
