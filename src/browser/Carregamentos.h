#pragma once
// The list of loads: the one select over the batches, the merge of its rows
// into one row per load, and the totals line. The main window and the
// command-line tool both fill their list through here.

#include "QTVAppDataSet.h"

#include <QDate>
#include <QString>
#include <QVector>

class TProgresso;
class TVexoIBQuery;

// The fields of CS_Carregamentos: names, types, captions and masks; SALDO is
// calculated.
void DefinirCamposCarregamentos(TQTVAppDataSet& tabela);

// The columns of the list as Grade1 shows them, in order: field name and
// width in pixels (0: the field's own width).
struct TColunaCarregamentos {
    const char* campo;
    int largura;
};
const QVector<TColunaCarregamentos>& ColunasCarregamentos();

struct TFiltroCarregamentos {
    QString status = QStringLiteral("PREST");  // "PREST" or "BAIXADO"
    // The drivers chosen: names separated by ";"; empty or "TODOS" means all.
    QString motoristas;
    QDate de;
    QDate ate;
    // The load searched by number; 0 searches the period.
    int carregamento = 0;
};

struct TTotaisCarregamentos {
    double bruto = 0;       // orders
    double devolucoes = 0;  // returns and goods
    double faturamento = 0;
    double Liquido() const { return bruto - devolucoes; }
};

// "Bruto: ... | Dev: ... | Líq: ... | Fat: ..." with the money mask.
QString TextoTotais(const TTotaisCarregamentos& totais);

// The select of the list, with the literals already in place; its one marker
// is :xstatus.
QString SqlCarregamentos(const TFiltroCarregamentos& filtro);

// The search by load number looks back this many days from the server date.
constexpr int DIAS_BUSCA_POR_NUMERO = 2000;

// The caption of the closing button for the current load: "Visualizar" in
// the list of closed loads, "Negativo" for a short one, else "Finalizar".
// Restoring needs the list of closed loads with a row in it.
QString LegendaFinalizar(const QString& status, bool temLinha, double saldo);
bool PodeRestaurar(const QString& status, bool temLinha);

// Runs the select on qry (restarting its transaction) and refills destino,
// one row per load, merging the rows of a load whose batches differ in a
// grouped column. Progress advances one step per row of the select.
// Database errors propagate; destino keeps the rows merged so far.
TTotaisCarregamentos ConsultarCarregamentos(TVexoIBQuery& qry, const TFiltroCarregamentos& filtro,
                                            TQTVAppDataSet& destino, TProgresso* progresso = nullptr);
