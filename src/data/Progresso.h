#pragma once
// How a long loop reports its progress without knowing who watches: a window
// shows a progress bar, the command-line tool a line on standard error, a test
// records the calls. Every long loop of the module takes one (or nullptr).

#include <QString>

class TProgresso {
public:
    virtual ~TProgresso() = default;
    // The loop is starting and will take `total` steps (0: unknown).
    virtual void Iniciar(int total, const QString& texto = QString()) = 0;
    // One more step is done.
    virtual void Avancar(int passos = 1) = 0;
    // The loop is over (also after an error): reset and hide.
    virtual void Terminar() = 0;
};

// Calls Terminar on every way out of a loop.
class TProgressoEscopo {
public:
    TProgressoEscopo(TProgresso* p, int total, const QString& texto = QString()) : p_(p) {
        if (p_) p_->Iniciar(total, texto);
    }
    ~TProgressoEscopo() {
        if (p_) p_->Terminar();
    }
    void Avancar(int passos = 1) {
        if (p_) p_->Avancar(passos);
    }
    TProgressoEscopo(const TProgressoEscopo&) = delete;
    TProgressoEscopo& operator=(const TProgressoEscopo&) = delete;

private:
    TProgresso* p_;
};
