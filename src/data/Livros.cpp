/*
 * Builds and runs the inserts for protocols, cash book entries and receivables. Cash entries are
 * put together as SQL literals, so one column list and one value list serve both the plain insert
 * and the one that first looks for an equal row. Receivables and protocol items go through
 * parameters instead. The functions share no state beyond the query handed in.
 */
#include "Livros.h"

#include "Comando.h"
#include "QTVAppDataSet.h"
#include "SqlComum.h"
#include "Texto.h"
#include "VexoIBQuery.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// An 18-character key plus "MV" or "CR" makes the 20 of the document code. With an empty codDH
// each call makes a new key.
QString Chave(const QString& codDH, const char* sufixo) {
    return (codDH.isEmpty() ? GerarCodDH() : codDH) + QLatin1String(sufixo);
}

}  // namespace

void GravarProtocolo(TVexoIBQuery& q, const QString& descricao, const QString& para, const QString& origem,
                     TQTVAppDataSet& itens) {
    // Header and items carry this one code, which ties them together, so it is made once before
    // the first insert.
    const QString codigo = GerarCodDH() + QStringLiteral("PC");

    ExecutarSQL(q, QStringLiteral("insert into protocolos_mestre (descricao, de, para, coddh, data, origem)\n"
                                  "values (%1, current_user, %2, %3, current_date, %4)")
                       .arg(TextoSQL(descricao), TextoSQL(para), TextoSQL(codigo), TextoSQL(origem)));

    // A table without rows leaves a header with no items. The loop moves the caller's cursor and
    // leaves it at the end.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        ExecutarSQL(q,
                    QStringLiteral("insert into protocolos_itens (coddh, historico, documento, valor)\n"
                                   "values (:xcoddh, :xhistorico, :xdocumento, :xvalor)"),
                    {codigo,
                     itens.FieldByName(QStringLiteral("CODIGO")).AsString() + QStringLiteral(" - ") +
                         itens.FieldByName(QStringLiteral("NOME")).AsString(),
                     itens.FieldByName(QStringLiteral("DOCUMENTO")).AsString(),
                     itens.FieldByName(QStringLiteral("VALOR")).AsFloat()});
        // Event handlers can run here between two inserts, so they must not move itens or reuse q.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
}

namespace {

// These 23 columns must keep the order of the 23 entries in ValoresCaixa; a column added here
// needs its value at the same place there.
const char* const COLUNAS_CAIXA =
    "insert into caixaempresarial (data, data_hora, usuario, deb_cre, despesa, valor,\n"
    "  descricao, movimento, origem, nf, cod_fornecedor, antecipado, documento, tppagto,\n"
    "  fechado, coddh, centro_custo, prest, pedido, nome_banco, agencia, conta, cd)\n";

// The row's values as literals, in the column order of COLUNAS_CAIXA.
QString ValoresCaixa(const TLancamentoCaixa& l) {
    return QStringList{
        DataSQL(l.Data.date()),
        QStringLiteral("current_timestamp"),
        QStringLiteral("current_user"),
        TextoSQL(l.DebCre),
        TextoSQL(l.Despesa),
        ValorParaSQL(l.Valor),
        TextoSQL(l.Descricao),
        TextoSQL(l.Movimento),
        TextoSQL(l.Origem),
        TextoSQL(l.Nf),
        QString::number(l.CodFornecedor),
        TextoSQL(l.Antecipado),
        TextoSQL(l.Documento),
        TextoSQL(l.TpPagto),
        TextoSQL(l.Fechado),
        TextoSQL(Chave(l.CodDH, "MV")),
        TextoSQL(l.CentroCusto),
        QString::number(l.Prest),
        QString::number(l.Pedido),
        TextoSQL(l.NomeBanco),
        TextoSQL(l.Agencia),
        TextoSQL(l.Conta),
        TextoSQL(l.Cd),
    }
        .join(QStringLiteral(", "));
}

}  // namespace

void LancarCaixa(TVexoIBQuery& q, const TLancamentoCaixa& l) {
    ExecutarSQL(q, QLatin1String(COLUNAS_CAIXA) + QStringLiteral("values (") + ValoresCaixa(l) + QLatin1Char(')'));
}

// Date, order, invoice and supplier are not compared, so an entry differing only in those counts
// as present. A stored null in a compared column equals nothing, so such a row does not block the
// insert. Each template is filled before the two are joined, so a "%1" inside a description is
// left alone.
bool LancarCaixaSeFaltar(TVexoIBQuery& q, const TLancamentoCaixa& l) {
    // The check and the insert are one statement: one round trip and one
    // prepare per row.
    const QString igual =
        QStringLiteral(
            "x.prest = %1 and x.cd = %2 and x.origem = %3 and x.deb_cre = %4 and x.despesa = %5"
            " and x.descricao = %6 and x.valor = %7 and x.movimento = %8 and x.centro_custo = %9")
            .arg(QString::number(l.Prest), TextoSQL(l.Cd), TextoSQL(l.Origem), TextoSQL(l.DebCre), TextoSQL(l.Despesa),
                 TextoSQL(l.Descricao), ValorParaSQL(l.Valor), TextoSQL(l.Movimento), TextoSQL(l.CentroCusto)) +
        QStringLiteral(" and x.documento = %1 and x.nome_banco = %2 and x.agencia = %3 and x.conta = %4")
            .arg(TextoSQL(l.Documento), TextoSQL(l.NomeBanco), TextoSQL(l.Agencia), TextoSQL(l.Conta));
    // rdb$database holds exactly one row, so the select yields the new row once, or nothing when
    // an equal row exists; the count then gives the answer.
    return ExecutarSQL(q, QLatin1String(COLUNAS_CAIXA) + QStringLiteral("select ") + ValoresCaixa(l) +
                              QStringLiteral(" from rdb$database where not exists (select 1 from caixaempresarial x"
                                             " where ") +
                              igual + QLatin1Char(')')) > 0;
}

// The time stamp, issue date and user come from the server, so they have no entry in the parameter
// list; the other 21 columns do.
void LancarContaReceber(TVexoIBQuery& q, const TContaReceber& c) {
    const QString nao = QStringLiteral("NÃO");
    // Parameters in column order; the constants of the row are the writer's.
    ExecutarSQL(
        q,
        QStringLiteral(
            "insert into contas_receber (data_hora, codigo_cliente, nome_cliente, documento, data_emissao,\n"
            "  vencimento, valor, historico, baixado, prest, pedido, vendedor, nome, valor_baixado, perdido,\n"
            "  juros, usuario, cobranca, cd, coddh, comissao_estornada, tipo_documento, nominal, centro_custo)\n"
            "values (current_timestamp, :xcodigo_cliente, :xnome_cliente, :xdocumento, current_date,\n"
            "  :xvencimento, :xvalor, :xhistorico, :xbaixado, :xprest, :xpedido, :xvendedor, :xnome,\n"
            "  :xvalor_baixado, :xperdido, :xjuros, current_user, :xcobranca, :xcd, :xcoddh,\n"
            "  :xcomissao_estornada, :xtipo_documento, :xnominal, :xcentro_custo)"),
        {c.CodigoCliente,
         c.NomeCliente,
         c.Documento,
         c.Vencimento,
         c.Valor,
         c.Historico,
         nao /* baixado */,
         c.Prest,
         c.Pedido,
         c.Vendedor,
         c.Nome,
         0.0 /* valor_baixado */,
         nao /* perdido */,
         0.0 /* juros */,
         nao /* cobranca */,
         c.Cd,
         Chave(c.CodDH, "CR"),
         nao /* comissao_estornada */,
         c.TipoDocumento,
         c.Nominal,
         c.CentroCusto});
}
