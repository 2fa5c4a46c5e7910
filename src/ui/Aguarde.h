#pragma once
// The wait panel (PAguarde): a raised panel with a short text, centred over a
// window while it works. Showing it repaints it and runs pending events, since
// the work that follows holds the only thread.

#include <QFrame>

class QLabel;

class TPainelAguarde : public QFrame {
    Q_OBJECT
public:
    // A hidden child of `janela`.
    explicit TPainelAguarde(QWidget* janela);

    // Centred in the window: left = window width / 2 - panel width / 2, top
    // likewise.
    void Mostrar(const QString& texto = QStringLiteral("Aguarde..."));
    void Esconder() { hide(); }
    QString Texto() const;

private:
    QLabel* rotulo_;
};

// Shows the panel for a scope and hides it however the scope is left.
class TAguardeEscopo {
public:
    TAguardeEscopo(TPainelAguarde& painel, const QString& texto = QStringLiteral("Aguarde...")) : painel_(painel) {
        painel_.Mostrar(texto);
    }
    ~TAguardeEscopo() { painel_.Esconder(); }
    TAguardeEscopo(const TAguardeEscopo&) = delete;
    TAguardeEscopo& operator=(const TAguardeEscopo&) = delete;

private:
    TPainelAguarde& painel_;
};
