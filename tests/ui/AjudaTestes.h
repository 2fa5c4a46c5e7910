#pragma once
// What the widget tests share: typing as a user types, and making a window
// the active one on the offscreen platform.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

// One key event per character: QTest::keyClicks gives up on accented
// letters, and a user types them one by one anyway.
inline void Digitar(QWidget* alvo, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent pressionar(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(alvo, &pressionar);
        QKeyEvent soltar(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(alvo, &soltar);
    }
}

// Shows the window and makes it active, which focus needs.
inline bool Ativar(QWidget& janela) {
    janela.show();
    janela.activateWindow();
    QApplication::setActiveWindow(&janela);
    return QTest::qWaitForWindowActive(&janela, 2000);
}
