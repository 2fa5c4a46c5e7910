#pragma once
// The run of document keys one posting step makes for its rows. Keys made
// from the clock never repeat within the process (GerarCodDH); a run started
// at a given instant (tests) moves it one millisecond before each key.

#include <QDateTime>

#include "Texto.h"

class TSequenciaCodDH {
public:
    TSequenciaCodDH() = default;
    explicit TSequenciaCodDH(const QDateTime& inicio) : momento_(inicio) {}

    // The next 18-character key (GerarCodDHSequencial).
    QString Proxima() {
        if (!momento_.isValid()) return GerarCodDH();
        momento_ = momento_.addMSecs(1);
        return GerarCodDH(momento_);
    }

private:
    QDateTime momento_;
};
