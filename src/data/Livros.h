#pragma once
// Writers of the host's financial rows: protocols, the company cash book and
// receivables.
//
// Each runs its statements on the query the caller hands in, one transaction
// per statement: the query's transaction is restarted (which throws away
// whatever the caller left uncommitted in it), the statement runs and is
// committed at once. A failure half-way keeps what was already committed.
// Nothing is caught here: database errors reach the caller.
//
// Every row carries a 20-character document code: the 18-character key the
// caller hands in (or a fresh GerarCodDH when it hands in none) and a suffix
// naming the kind of row, "PC", "MV" or "CR".

#include <QDateTime>
#include <QString>

class TQTVAppDataSet;
class TVexoIBQuery;

// One protocol header (from current_user to `para`, dated current_date) and
// one item per row of `itens` (fields CODIGO, NOME, DOCUMENTO read as text,
// VALOR as a number), in the table's order. Pending events are processed
// after each item so the window keeps painting during a long protocol.
void GravarProtocolo(TVexoIBQuery& q, const QString& descricao, const QString& para, const QString& origem,
                     TQTVAppDataSet& itens);

// One row of caixaempresarial. `data` is stored as a date (its time dropped).
void LancarCaixa(TVexoIBQuery& q, const QString& debCre, const QString& despesa, const QString& descricao,
                 const QString& movimento, const QString& origem, const QString& nf, const QString& antecipado,
                 const QString& documento, const QString& tpPagto, const QString& fechado,
                 const QString& centroCusto, const QString& cd, double valor, int codFornecedor, int prest,
                 int pedido, const QDateTime& data, const QString& nomeBanco, const QString& agencia,
                 const QString& conta, const QString& codDH = QString());

// One open row of contas_receber, issued today (current_date).
void LancarContaReceber(TVexoIBQuery& q, int codigoCliente, const QString& nomeCliente, const QString& documento,
                        const QDateTime& vencimento, double valor, const QString& historico, int prest, int pedido,
                        int vendedor, const QString& nome, const QString& cd, const QString& centroCusto,
                        const QString& tipoDocumento, const QString& nominal, const QString& codDH = QString());
