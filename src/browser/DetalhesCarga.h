#pragma once
// The detail tabs of one load: balances per customer ("Saldos"), returns and
// goods, the spread of the orders over the batches ("Distribuição de
// Pedidos") and the settlement entries ("Lançamentos"); plus what the pager
// shares: which table the search box serves on each page, and the text
// colour of the balances grid.
//
// Every loader empties its table, runs its statements on the query it is
// given (restarting the query's transaction first, so the load is read from
// a fresh snapshot), writes the rows and returns the texts of the tab's
// labels. The window shows its wait panel before calling and applies the
// texts after; the command-line tool prints the same table and texts.
// Database errors propagate; the rows written until then stay.

#include "QTVAppDataSet.h"

#include <QString>
#include <QStringList>

class TProgresso;
class TVexoIBQuery;

// ---- structures -------------------------------------------------------------
// Each replaces the table's fields with those of its tab (names, types, sizes,
// captions, money masks, calculated fields with their calculation) and opens
// it empty. The window runs them once; a loader runs its own on a table that
// does not have exactly these fields yet.
void DefinirCamposSaldos(TQTVAppDataSet& tabela);  // SALDO calculated
void DefinirCamposDistribuicao(TQTVAppDataSet& tabela);
void DefinirCamposLancamentos(TQTVAppDataSet& tabela);

// The order of the columns of GradeSaldos, which is not the order of the
// fields of CS_Saldos. The other grids of these tabs show their fields in
// field order.
QStringList ColunasSaldos();

// Captions and masks of the live result sets of the returns/goods tab. Open
// rebuilds a query's fields from its result, so these run after every Open
// (AbrirDevolucoesEMercadorias does it).
void FormatarCamposDevolucoes(TQTVAppDataSet& qryDevolucoes);
void FormatarCamposMercadorias(TQTVAppDataSet& qryMercadorias);

// ---- loaders ----------------------------------------------------------------

struct TTotaisSaldos {
    double totalPagar = 0;     // Σ VALOR_PAGAR
    double totalRecebido = 0;  // Σ VALOR_RECEBIDO
    double saldo = 0;          // Σ (VALOR_RECEBIDO − VALOR_PAGAR)
    // "Total a Pagar: … / Total Recebido: … / Saldo: …", for LSaldo.
    QString LSaldo;
};

// One row per CPF/CNPJ (its digits): the entries recorded against the
// customer's orders of the load, then the value and the numbers of those
// orders. Customers whose documents differ only in punctuation share a row,
// which shows the code, name and representative of the last one read.
TTotaisSaldos CarregarSaldos(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino,
                             TProgresso* progresso = nullptr);

// One row per representative of the orders: the batch of the last row read,
// the number and value of the orders summed over every batch of the load.
void CarregarDistribuicao(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino,
                          TProgresso* progresso = nullptr);

// One row per settlement entry of the load's batches, as the database
// returns them.
void CarregarLancamentos(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino, TProgresso* progresso = nullptr);

// Opens the returned products and the goods of the load on the window's own
// queries (each on its own transaction, restarted first), first rows
// current. The returns and goods actions work on the current rows of these
// queries by the field names shown by FormatarCampos*.
void AbrirDevolucoesEMercadorias(TVexoIBQuery& qryDevolucoes, TVexoIBQuery& qryMercadorias, int carregamento);

// ---- search box -------------------------------------------------------------
// The objectName of the table the search box (CCampos/EValor) serves while
// page `pagina` of PageControl1 shows: CS_Saldos, CS_Distribuicao,
// CS_Lancamentos, CS_Comissoes, Qry_ComissoesGerais, CS_Prazos, CS_Prazos2
// for pages 0 and 2 to 7. Pages 1 (returns/goods, which has a search box of
// its own) and 8 (drivers) give an empty name: the box stays bound to the
// table it served before, with its list of fields unchanged.
// On a change of page with a name: move the box into that page's top panel,
// ListarCampos(tabela, *CCampos, false) and choose item 0. On each change of
// EValor's text: LocalizarPorCampo(tabela, texto, *CCampos, OPCOES_BUSCA,
// CCampos->currentIndex()).
QString TabelaDaBusca(int pagina);

// The returns/goods tab searches the sub-tab that is showing: page 0 of
// PageControl2 ("Produtos Devolvidos") gives Qry_Devolucoes, page 1
// ("Mercadorias") Qry_Mercadorias; AdvComboBox1 and Edit1 work as CCampos
// and EValor do, refilled when the sub-tab changes and after every
// AbrirDevolucoesEMercadorias (the queries' fields are rebuilt by Open).
QString TabelaDaBuscaDevolucoes(int subpagina);

// The search goes to the first row whose field begins with the text, with
// the case as typed.
constexpr TLocateOptions OPCOES_BUSCA = loPartialKey;

// ---- colours ------------------------------------------------------------------
// Whether a row of GradeSaldos (linha: 0-based row of the table's view) is
// written in red: its SALDO is below zero in cents. The other tab grids paint
// no text colour of their own; all of them but GradeMercadoria are striped
// and sort by a click on a title.
bool SaldoNegativo(const TQTVAppDataSet& tabela, int linha);
