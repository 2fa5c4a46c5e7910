#pragma once
// TProgresso shown on a window's progress bar: Iniciar shows the bar with the
// number of steps as its maximum, Avancar moves it, Terminar puts it back to 0
// and hides it. Now and then (every 50 ms at most) pending events are run so
// that the bar and the window repaint while the loop holds the only thread.

#include "Progresso.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>

class TProgressoBarra : public TProgresso {
public:
    explicit TProgressoBarra(QProgressBar* barra);

    void Iniciar(int total, const QString& texto = QString()) override;
    void Avancar(int passos = 1) override;
    void Terminar() override;

private:
    void Pintar(bool sempre);
    QPointer<QProgressBar> barra_;
    QString formatoOriginal_;
    QElapsedTimer relogio_;
};
