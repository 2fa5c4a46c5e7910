#pragma once
// The commission and payment-term tabs: the commissions of the load's
// representatives ("Comissões"), the commissions of every load that arrived
// in a period ("Comissões Gerais"), and how the value of the load's orders
// and of its documents spreads over the payment terms ("Prazos/Pedidos",
// "Prazos/Docs"); and the items of the representative selector.
//
// The loaders work like those of DetalhesCarga.h: the table emptied, the
// query's transaction restarted, the rows written, the label texts returned
// for the window to apply. Database errors propagate; the rows written
// until then stay.

#include "QTVAppDataSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class TProgresso;
class TVexoIBQuery;

// ---- structures -------------------------------------------------------------
void DefinirCamposComissoes(TQTVAppDataSet& tabela);  // TOTAL calculated
void DefinirCamposPrazos(TQTVAppDataSet& tabela);     // TOTAL calculated
void DefinirCamposPrazos2(TQTVAppDataSet& tabela);    // TOTAL calculated
// Captions and masks of the live result of Qry_ComissoesGerais; runs after
// every Open (CarregarComissoesGerais does it).
void FormatarCamposComissoesGerais(TQTVAppDataSet& qryComissoesGerais);

// The four term columns of CS_Prazos and CS_Prazos2, in grid order: cash,
// 30, 30/60 and 30/60/90 days.
extern const std::array<const char*, 4> CAMPOS_PRAZOS;

// ---- loaders ----------------------------------------------------------------

struct TTotaisComissoes {
    double total = 0;    // Σ (COMISSAO_NORMAL + COMISSAO_ADICIONAL)
    QString LComissoes;  // "Total: …"
};

// One row per representative of the load's sales (orders carried as "VENDA"
// or "MOSTRUARIO"), counting only batches whose status is `status` (the
// load-list filter: "PREST" or "BAIXADO").
TTotaisComissoes CarregarComissoes(TVexoIBQuery& qry, int carregamento, const QString& status, TQTVAppDataSet& destino,
                                   TProgresso* progresso = nullptr);

struct TTotaisComissoesGerais {
    double total = 0;               // Σ TOTAL_COMISSAO
    QString LTotalComissoesGerais;  // "Total: …"
};

// Opens qry (Qry_ComissoesGerais, on its own transaction) with one row per
// load and representative for the loads that arrived from `de` to `ate`,
// whatever their status. `vendedor` is the item chosen in CVendedores:
// "TODOS" (or nothing chosen) lists every representative, any other item the
// one whose code is its first four characters; an item that does not start
// with a number raises EConvertError.
TTotaisComissoesGerais CarregarComissoesGerais(TVexoIBQuery& qry, const QDate& de, const QDate& ate,
                                               const QString& vendedor);

struct TTotaisPrazos {
    int quantidade = 0;                 // Q: orders, once per payment type
    std::array<double, 4> termos = {};  // T1..T4
    double total = 0;                   // T: every type, "1" to "4" or not
    QString LPrazosQtd;                 // Q as an integer
    std::array<QString, 4> LPrazos;     // LPrazos1..LPrazos4
    QString LTotalPrazos;
};

// One row per representative: the number of orders and their value per
// payment type of the items. A type other than "1" to "4" counts in the
// quantity and the grand total only.
TTotaisPrazos CarregarPrazosPedidos(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino,
                                    TProgresso* progresso = nullptr);

struct TTotaisPrazosDocs {
    std::array<double, 4> termos = {};  // D1..D4
    double total = 0;                   // D
    std::array<QString, 4> LDoc;        // LDoc1..LDoc4
    QString LTotalDoc;
};

// The term column a document falls in, 0 to 3, by its due date counted from
// `hoje`: up to 15 days (and every past date, and no date at all) cash, up to
// 30 days "30 Dias", up to 60 days "30/60 Dias", later "30/60/90".
int TermoDoVencimento(const QDate& vencimento, const QDate& hoje);

// One row per customer, due date and document of the entries tied to the
// load's orders, its amount in the column of its due date. `hoje` is the
// server date (DataServidor).
TTotaisPrazosDocs CarregarPrazosDocs(TVexoIBQuery& qry, int carregamento, const QDate& hoje, TQTVAppDataSet& destino,
                                     TProgresso* progresso = nullptr);

// ---- representative selector --------------------------------------------------
// The items of CVendedores from the representatives' cache table
// ("seg04.data": CODIGO, NOME, active ones in name order): "TODOS" first,
// then "0012 - NOME" per row in the table's order. A table that is not open
// (no cache file) gives "TODOS" alone.
QStringList ItensVendedores(const TQTVAppDataSet& vendedores);
