#pragma once
// The window tests' helpers: making a window active on the offscreen
// platform (focus needs it) and asking where the focus is.

#include <QApplication>
#include <QTest>
#include <QWidget>

inline bool Ativar(QWidget& janela) {
    janela.show();
    janela.activateWindow();
    QApplication::setActiveWindow(&janela);
    return QTest::qWaitForWindowActive(&janela, 2000);
}

inline QWidget* Foco() {
    return QApplication::focusWidget();
}
