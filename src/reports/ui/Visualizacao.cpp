#include "Visualizacao.h"

#include "Dialogos.h"
#include "UProjetar.h"
#include "UVisualizar.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// The wait cursor for as long as the preparation runs, however it ends.
class TCursorEspera {
public:
    TCursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};

QWidget* PaiOuAtiva(QWidget* pai) {
    return pai ? pai : QApplication::activeWindow();
}

}  // namespace

void MostrarPreparado(TRelatorioPreparado preparado, const TRelatorio& relatorio, QWidget* pai) {
    TFormVisualizar janela(std::move(preparado), relatorio.Filtros(), PaiOuAtiva(pai));
    MostrarModal(janela);
}

void MostrarRelatorio(const TRelatorio& relatorio, QWidget* pai) {
    TRelatorioPreparado preparado;
    {
        TCursorEspera espera;
        preparado = relatorio.Preparar();
    }
    MostrarPreparado(std::move(preparado), relatorio, pai);
}

void ProjetarRelatorio(TRelatorio& relatorio, QWidget* pai) {
    TFormProjetar janela(relatorio, PaiOuAtiva(pai));
    MostrarModal(janela);
}
