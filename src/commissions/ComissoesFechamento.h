#pragma once
// What a closed load pays its people: the representatives' commissions with
// the deductions of their travel vouchers, the telesales commissions the host
// database computes, and the pro-labores of the beneficiaries the host keeps
// in its cache ("seg13.data"). Also the re-posting of missing commissions
// over a list of loads.
//
// At closing every insert runs in the closing's transaction; the re-posting
// runs each load in a transaction of its own. Commissions and pro-labores are checked
// against the rows already there (same person, load, history and driver), so
// a closing that runs again after a restoration does not pay twice; voucher
// deductions have no such check.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class TProgresso;
class TSequenciaCodDH;
class TVexoIBDatabase;
class TVexoIBTransaction;

// The closing's part of what the steps need.
struct TDadosComissoes {
    TVexoIBDatabase* Banco = nullptr;  // the centre's database
    // The closing's transaction on it; the steps write only in it.
    TVexoIBTransaction* Transacao = nullptr;
    int Carregamento = 0;
    QString Motorista;         // the load's driver
    QString CcComissao;        // setting "cc_comissao_vendedor"
    QString TipoValeVendedor;  // setting "tipo_prest_vale_vendedor"
    // For the check of a period, in the selects below: a condition on the
    // batches `lm` (with markers :x...) and its values choosing the loads
    // (TAlcanceCargas, SqlComum.h); a select then covers all of them, the
    // load as its first column CARREGAMENTO, each with its own driver and
    // without keys. Empty: the one load above.
    QString CondicaoCargas;
    QVariantList ValoresCargas;
};

// The commission of one representative's sales, by the rules of the house:
// 161 earns on the price actually charged; 174, 175, 191, 246 and 255 on the
// list price plus the additional commission, as does everyone whose method
// is not "PERCENTUAL"; the other percentage earners on the list price alone.
double ValorComissao(int vendedor, const QString& calculo, double total, double normal, double adicional);

// The rows of step 8's first part as one select (columns named as those of
// comissao): one per representative and commission method of the load's
// sales, the telesales representative (the lowest code marked as such) left
// out, VALOR by ValorComissao's rules. With `faltantes` only the
// representatives the load has no "PRESTAÇÃO DE CONTAS" row for yet with
// this driver (what the closing writes); without, every row the load earns
// (to reconcile a closed load).
// With a valid `inicioChaves` the select carries CODDH: GerarCodDH of that
// instant and one millisecond more per row, in representative order, + "CV".
struct TSelecaoComissoes {
    QStringList Colunas;
    QString Sql;
    QVariantList Valores;
};
TSelecaoComissoes SelecaoComissoes(const TDadosComissoes& d, bool faltantes,
                                   const QDateTime& inicioChaves = QDateTime());

// The travel vouchers handed to the load's representatives, deducted from
// their commission, as one select (columns named as those of comissao): one
// negative row per voucher entry of the load, in the order of batch, entry
// time, description and value. With a valid `inicioChaves` it carries CODDH
// as SelecaoComissoes does.
TSelecaoComissoes SelecaoVales(const TDadosComissoes& d, const QDateTime& inicioChaves = QDateTime());

// Closing step 9 as one select (columns named as those of comissao): what
// the host's procedure p_vend_com_televendas gives for the load, summed per
// representative, in representative order. `faltantes` and the keys as in
// SelecaoComissoes.
TSelecaoComissoes SelecaoTelevendas(const TDadosComissoes& d, bool faltantes,
                                    const QDateTime& inicioChaves = QDateTime());

// A beneficiary of the load's pro-labores ("seg13.data").
struct TFavorecidoRegra {
    int Codigo = 0;
    double Percentual = 0;  // as the closing counts it: four decimals
};
// The beneficiaries of the cache, in its order; false without the file.
bool LerFavorecidos(QVector<TFavorecidoRegra>& favorecidos);

// Closing step 10 as one select (columns named as those of prolabores): one
// row per beneficiary, in the cache's order, its percentage of the load's
// sales. With `faltantes` only the beneficiaries the load has no
// "PRESTAÇÃO DE CONTAS" row for yet with this driver (what the closing
// writes). No beneficiaries: an empty Sql. Keys as SelecaoComissoes, + "PL".
TSelecaoComissoes SelecaoProlabores(const TDadosComissoes& d, const QVector<TFavorecidoRegra>& favorecidos,
                                    bool faltantes, const QDateTime& inicioChaves = QDateTime());

// Closing step 8: commissions per representative and method, the telesales
// representative left out, then one negative row per travel voucher. Returns
// the rows written.
int LancarComissoes(const TDadosComissoes& d, TSequenciaCodDH& chaves, TProgresso* progresso);
// Closing step 9: the rows of p_vend_com_televendas summed per representative.
int LancarComissoesTelevendas(const TDadosComissoes& d, TSequenciaCodDH& chaves, TProgresso* progresso);
// Closing step 10: one pro-labore per beneficiary of "seg13.data" on the
// load's sales. Without the file nobody gets a pro-labore and the closing
// goes on.
int LancarProlabores(const TDadosComissoes& d, TSequenciaCodDH& chaves, TProgresso* progresso);

// Re-posting for one load: the commissions of its closed batches dated on
// their closing date, without the exclusions and special codes of the
// closing, where none is there yet. Returns the rows written.
int LancarComissoesCarregamento(TVexoIBDatabase& banco, int carregamento);
// The re-posting over a list: one step per load. An error stops at the load
// where it happened; the loads before it keep their rows.
int RelancarComissoes(TVexoIBDatabase& banco, const QVector<int>& carregamentos, TProgresso* progresso);
