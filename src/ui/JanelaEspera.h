#pragma once
// The wait window of the multi-tier mode: while a request to the web server
// is out, a small yellow strip near the bottom-left corner of the screen says
// "Conectando ao WebServer". It stays on top and never takes the focus, so the
// clerk's typing is not lost and the window below keeps its state.

#include <QFrame>

class QLabel;

class TJanelaEspera : public QWidget {
    Q_OBJECT
public:
    explicit TJanelaEspera(QWidget* parent = nullptr);

    // Places the window on the primary screen, shows it without activating it
    // and paints it at once: the request that follows holds the only thread.
    void Mostrar();
    void Fechar();
    QString Texto() const;

private:
    QFrame* painel_;
    QLabel* rotulo_;
};

// The process's wait window (made on first use).
TJanelaEspera& JanelaEspera();

// Installs the wait window around every remote request of a connection with
// ShowWait, and the error box (through Dialogos) for a refused login, as the
// data layer's replaceable notices (ServidorWeb.h). Called once when the
// module starts; calling it again changes nothing.
void InstalarJanelaEspera();
