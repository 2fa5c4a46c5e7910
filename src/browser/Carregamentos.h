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

// The statements of the list, with the literals already in place; each has
// one marker, :xstatus. `lista` gives one row per group of batches (the eight
// grouped columns and the batches' sums), ordered by load. `cargas` selects
// the listed load numbers, and `figuras` gives one row per listed load:
// carregamento, qtd_pedidos, devolucoes, mercadorias, movimento and
// faturamento, each over every batch of the load whatever its status or
// dates (invoicing is 0 for open loads).
struct TSqlCarregamentos {
    QString lista;
    QString cargas;
    QString figuras;
};
TSqlCarregamentos SqlCarregamentos(const TFiltroCarregamentos& filtro);

// The size of lotes_mestre.motorista: a driver's name in the filter is at
// most this long.
constexpr int TAMANHO_NOME_MOTORISTA = 50;

// The search by load number looks back this many days from the server date.
constexpr int DIAS_BUSCA_POR_NUMERO = 2000;

// The caption of the closing button for the current load: "Visualizar" in
// the list of closed loads, "Negativo" for a short one, else "Finalizar".
// Restoring needs the list of closed loads with a row in it.
QString LegendaFinalizar(const QString& status, bool temLinha, double saldo);
bool PodeRestaurar(const QString& status, bool temLinha);

// Runs the statements on qry (each restarting its transaction) and refills
// destino, one row per load, merging the rows of a load whose batches differ
// in a grouped column and the figures of every load by its number; the
// representatives of all listed loads come from one select too. Progress
// advances one step per row of the list's select.
// Database errors propagate; destino keeps the rows merged so far.
TTotaisCarregamentos ConsultarCarregamentos(TVexoIBQuery& qry, const TFiltroCarregamentos& filtro,
                                            TQTVAppDataSet& destino, TProgresso* progresso = nullptr);
