#pragma once
// Controls are found by name (by the other windows, the start-up and the
// tests), so every window creates its named controls through these.

#include <QLatin1String>
#include <QPushButton>

template <class T>
T* Nomear(T* w, const char* nome) {
    w->setObjectName(QLatin1String(nome));
    return w;
}

// A named push button that never becomes a dialog's default by getting the
// focus: Enter in a window moves between fields instead.
inline QPushButton* CriarBotao(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = Nomear(new QPushButton(texto, pai), nome);
    b->setAutoDefault(false);
    return b;
}
