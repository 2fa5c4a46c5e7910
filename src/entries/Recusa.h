#pragma once
// What the add checks of the entry windows answer: nothing (the entry may be
// written), or the notice to show and the control (by its objectName) that
// gets the focus, with its text selected or not.

#include <QString>

struct TRecusa {
    QString Mensagem;  // empty: accepted
    QString Foco;
    bool Selecionar = false;

    bool Aceito() const { return Mensagem.isEmpty(); }
    static TRecusa Nenhuma() { return {}; }
};
