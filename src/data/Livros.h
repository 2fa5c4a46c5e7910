#pragma once
// Writers of the host's financial rows: protocols, the company cash book and
// receivables.
//
// Each runs its statements on the query the caller hands in, through the
// statement idiom (Comando.h): on an ordinary transaction one transaction per
// statement, committed at once; on an operation's transaction (Operacao.h)
// inside it, committed or rolled back with the whole operation. Nothing is
// caught here: database errors reach the caller.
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

// One row of caixaempresarial, its columns by name. The defaults are the
// values every caller of the module passes for the columns that do not vary
// (no invoice, no supplier, not anticipated, paid, open); a caller sets what
// its row is about and leaves the rest.
struct TLancamentoCaixa {
    QString DebCre;                          // "CRÉDITO" or "DÉBITO"
    QString Despesa = QStringLiteral("NT");  // "NT" or "SIM" (an expense)
    QString Descricao;
    QString Movimento;  // the account (movement) code
    QString Origem;     // "DNPREST", "DSPREST", an entry type's TAG1, ...
    QString Nf = QStringLiteral("0");
    QString Antecipado = QStringLiteral("NÃO");
    QString Documento;  // the first 15 characters of the driver's name
    QString TpPagto = QStringLiteral("P");
    QString Fechado = QStringLiteral("NÃO");
    QString CentroCusto;
    QString Cd;  // the distribution centre's name
    double Valor = 0;
    int CodFornecedor = 0;
    int Prest = 0;  // the load; 0 for rows of another branch's database
    int Pedido = 0;
    QDateTime Data;  // stored as a date: its time is dropped
    QString NomeBanco;
    QString Agencia;
    QString Conta;
    QString CodDH;  // 18 characters, or empty for a fresh key
};
void LancarCaixa(TVexoIBQuery& q, const TLancamentoCaixa& l);
// As LancarCaixa, unless the cash book holds this row already: the same
// load, centre, origin, side, kind, description, amount, account, cost
// centre, document and bank. True when it wrote the row.
bool LancarCaixaSeFaltar(TVexoIBQuery& q, const TLancamentoCaixa& l);

// One open row of contas_receber, issued today (current_date), its columns
// by name. The constant columns (not settled, not lost, no interest, not in
// collection, commission not reversed) are the writer's own.
struct TContaReceber {
    int CodigoCliente = 0;
    QString NomeCliente;
    QString Documento;
    QDateTime Vencimento;
    double Valor = 0;
    QString Historico;
    int Prest = 0;  // the load
    int Pedido = 0;
    int Vendedor = 0;  // the representative's code
    QString Nome;      // the representative's name
    QString Cd;
    QString CentroCusto;
    QString TipoDocumento;  // two letters
    QString Nominal;
    QString CodDH;  // 18 characters, or empty for a fresh key
};
void LancarContaReceber(TVexoIBQuery& q, const TContaReceber& c);
