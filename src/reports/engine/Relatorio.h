#pragma once
// TRelatorio: one report of the module (the frxReport* of the windows): its
// layout, the data sets it prints bound by alias, and the export filters its
// preview offers.
//
// The pipeline: layout (this class, loaded from a template file or built in
// code) -> Preparar (Preparacao.h) -> TRelatorioPreparado -> painted by the
// preview, the printer and the exports alike.
//
// Builders that fill a fixed template find its objects by name and change
// them before preparing:
//     relatorio.CarregarModelo(":/relatorios/espelho.xml");
//     relatorio.AssociarDataSet("DBEspelho", &CS_Espelho);
//     relatorio.FindObject("MCarregamento")->Texto = QString::number(carregamento);

#include "ModeloRelatorio.h"
#include "RelatorioPreparado.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFiltroExportacao;
class TProgresso;
class TQTVAppDataSet;

struct TOpcoesPreparo {
    TProgresso* Progresso = nullptr;  // one step per printed row
    int MaximoPaginas = 0;            // stop after this many pages (0: all); the designer's live preview
};

class TRelatorio {
public:
    TRelatorio();
    ~TRelatorio();
    TRelatorio(const TRelatorio&);
    TRelatorio& operator=(const TRelatorio&);

    QString Nome;  // "frxReport1"
    std::vector<TPaginaRelatorio> Paginas;

    // ---- data -----------------------------------------------------------
    // A data set under an alias (without regard to case); binding the same
    // alias again replaces it, nullptr removes it. The table is read, never
    // moved: its cursor stays where it was.
    void AssociarDataSet(const QString& alias, TQTVAppDataSet* tabela);
    TQTVAppDataSet* DataSet(const QString& alias) const;
    QStringList Aliases() const;

    // ---- objects ----------------------------------------------------------
    // By name without regard to case; nullptr when there is none.
    TObjetoRelatorio* FindObject(const QString& nome);
    const TObjetoRelatorio* FindObject(const QString& nome) const;
    TBanda* FindBand(const QString& nome);
    // A name no object or band uses yet: prefix + the first free number.
    QString NomeLivre(const QString& prefixo) const;

    // ---- export filters ---------------------------------------------------
    void AdicionarFiltro(std::shared_ptr<const TFiltroExportacao> filtro);
    const std::vector<std::shared_ptr<const TFiltroExportacao>>& Filtros() const { return filtros_; }
    // The filter whose extension is this one (without regard to case), or nullptr.
    const TFiltroExportacao* FiltroDaExtensao(const QString& extensao) const;

    // ---- templates ----------------------------------------------------------
    // Loading replaces the layout (pages, bands, objects) and keeps the data
    // bindings and the filters: a model loads over a report built at run
    // time and prints that report's data. ERelatorio when the file cannot be
    // read or is no template (ArquivoModelo.h has the format).
    void CarregarModelo(const QString& arquivo);
    void CarregarModeloDeBytes(const QByteArray& xml, const QString& origem = QString());
    void SalvarModelo(const QString& arquivo) const;
    QByteArray ModeloEmBytes() const;

    // ---- preparing ------------------------------------------------------------
    // Renders the layout over the bound data into pages. ERelatorio for an
    // expression that does not compile or evaluate, or an alias that is not bound.
    TRelatorioPreparado Preparar(const TOpcoesPreparo& opcoes = TOpcoesPreparo()) const;

private:
    struct TLigacao {
        QString Alias;
        QPointer<TQTVAppDataSet> Tabela;
    };
    std::vector<TLigacao> ligacoes_;
    std::vector<std::shared_ptr<const TFiltroExportacao>> filtros_;
};
