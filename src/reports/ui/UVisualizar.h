#pragma once
// TFormVisualizar: the report preview. It shows the prepared pages as they
// print, moves between pages, zooms, finds a text, prints through the
// platform's print dialog, exports through the report's filters, and saves
// and loads prepared reports (".fp3").
//
// Every dialog it opens goes through the module's seams (Dialogos for files
// and messages, MostrarModal for the print dialog), so tests drive it like a
// user does.

#include "Exportacoes.h"
#include "RelatorioPreparado.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TPaginaWidget;

class TFormVisualizar : public QDialog {
    Q_OBJECT
public:
    TFormVisualizar(TRelatorioPreparado relatorio, std::vector<TFiltro> filtros, QWidget* parent = nullptr);
    ~TFormVisualizar() override;

    QPushButton* BtPrimeira;
    QPushButton* BtAnterior;
    QSpinBox* EPagina;
    QLabel* LPaginas;
    QPushButton* BtProxima;
    QPushButton* BtUltima;
    QComboBox* CZoom;
    QLineEdit* ELocalizar;
    QPushButton* BtLocalizar;
    QPushButton* BtImprimir;
    QToolButton* BtExportar;
    QMenu* MenuExportar;
    QPushButton* BtSalvar;
    QPushButton* BtAbrir;
    QPushButton* BtFechar;
    QScrollArea* Rolagem;
    TPaginaWidget* Folha;

    const TRelatorioPreparado& Relatorio() const { return relatorio_; }
    int PaginaAtual() const;  // 0-based
    void IrParaPagina(int pagina);
    void SetZoom(double zoom);

    // The next occurrence of the text (without regard to case) after the one
    // shown, from the current page on and round to the start; the page turns
    // to it and it is highlighted. False (with a notice) when there is none.
    bool Localizar(const QString& texto);
    // The print dialog, then the pages it asks for.
    void Imprimir();
    // Asks for the file (Dialogos) and exports; errors are shown, not thrown.
    void Exportar(const TFiltroExportacao& filtro);
    void SalvarPreparado();
    void AbrirPreparado();

private:
    void Atualizar();
    void AplicarZoom();

    TRelatorioPreparado relatorio_;
    std::vector<TFiltro> filtros_;
    int achadoPagina_ = -1;
    int achadoItem_ = -1;
};

// The file dialog filter of prepared reports.
QString FiltroPreparados();
