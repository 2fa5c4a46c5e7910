#include "Livros.h"

#include "QTVAppDataSet.h"
#include "SqlComum.h"
#include "Texto.h"
#include "VexoIBQuery.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The statement idiom: a fresh transaction (dropping what the caller left
// uncommitted), the query closed, the new text in place. The caller sets the
// parameters, then Executar runs and commits.
void Preparar(TVexoIBQuery& q, const QString& sql) {
    if (!q.Transaction) throw EDatabaseError(QStringLiteral("Consulta sem transação"));
    q.Transaction->SetActive(false);
    q.Transaction->SetActive(true);
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(sql);
}

void Executar(TVexoIBQuery& q) {
    q.ExecSQL();
    q.Transaction->Commit();
}

QString Chave(const QString& codDH, const char* sufixo) {
    return (codDH.isEmpty() ? GerarCodDH() : codDH) + QLatin1String(sufixo);
}

}  // namespace

void GravarProtocolo(TVexoIBQuery& q, const QString& descricao, const QString& para, const QString& origem,
                     TQTVAppDataSet& itens) {
    const QString codigo = GerarCodDH() + QStringLiteral("PC");

    Preparar(q, QStringLiteral("insert into protocolos_mestre (descricao, de, para, coddh, data, origem)\n"
                               "values (%1, current_user, %2, %3, current_date, %4)")
                    .arg(TextoSQL(descricao), TextoSQL(para), TextoSQL(codigo), TextoSQL(origem)));
    Executar(q);

    for (itens.First(); !itens.Eof(); itens.Next()) {
        Preparar(q, QStringLiteral("insert into protocolos_itens (coddh, historico, documento, valor)\n"
                                   "values (:xcoddh, :xhistorico, :xdocumento, :xvalor)"));
        q.Params(0).SetAsString(codigo);
        q.Params(1).SetAsString(itens.FieldByName(QStringLiteral("CODIGO")).AsString() + QStringLiteral(" - ")
                                + itens.FieldByName(QStringLiteral("NOME")).AsString());
        q.Params(2).SetAsString(itens.FieldByName(QStringLiteral("DOCUMENTO")).AsString());
        q.Params(3).SetAsFloat(itens.FieldByName(QStringLiteral("VALOR")).AsFloat());
        Executar(q);
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
}

void LancarCaixa(TVexoIBQuery& q, const QString& debCre, const QString& despesa, const QString& descricao,
                 const QString& movimento, const QString& origem, const QString& nf, const QString& antecipado,
                 const QString& documento, const QString& tpPagto, const QString& fechado,
                 const QString& centroCusto, const QString& cd, double valor, int codFornecedor, int prest,
                 int pedido, const QDateTime& data, const QString& nomeBanco, const QString& agencia,
                 const QString& conta, const QString& codDH) {
    const QString codigo = Chave(codDH, "MV");
    // Values as literals in the text, in the column order below.
    const QStringList valores = {
        DataSQL(data.date()),
        QStringLiteral("current_timestamp"),
        QStringLiteral("current_user"),
        TextoSQL(debCre),
        TextoSQL(despesa),
        ValorParaSQL(valor),
        TextoSQL(descricao),
        TextoSQL(movimento),
        TextoSQL(origem),
        TextoSQL(nf),
        QString::number(codFornecedor),
        TextoSQL(antecipado),
        TextoSQL(documento),
        TextoSQL(tpPagto),
        TextoSQL(fechado),
        TextoSQL(codigo),
        TextoSQL(centroCusto),
        QString::number(prest),
        QString::number(pedido),
        TextoSQL(nomeBanco),
        TextoSQL(agencia),
        TextoSQL(conta),
        TextoSQL(cd),
    };
    Preparar(q, QStringLiteral("insert into caixaempresarial (data, data_hora, usuario, deb_cre, despesa, valor,\n"
                               "  descricao, movimento, origem, nf, cod_fornecedor, antecipado, documento, tppagto,\n"
                               "  fechado, coddh, centro_custo, prest, pedido, nome_banco, agencia, conta, cd)\n"
                               "values (")
                    + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    Executar(q);
}

void LancarContaReceber(TVexoIBQuery& q, int codigoCliente, const QString& nomeCliente, const QString& documento,
                        const QDateTime& vencimento, double valor, const QString& historico, int prest, int pedido,
                        int vendedor, const QString& nome, const QString& cd, const QString& centroCusto,
                        const QString& tipoDocumento, const QString& nominal, const QString& codDH) {
    Preparar(q, QStringLiteral(
                    "insert into contas_receber (data_hora, codigo_cliente, nome_cliente, documento, data_emissao,\n"
                    "  vencimento, valor, historico, baixado, prest, pedido, vendedor, nome, valor_baixado, perdido,\n"
                    "  juros, usuario, cobranca, cd, coddh, comissao_estornada, tipo_documento, nominal, centro_custo)\n"
                    "values (current_timestamp, :xcodigo_cliente, :xnome_cliente, :xdocumento, current_date,\n"
                    "  :xvencimento, :xvalor, :xhistorico, :xbaixado, :xprest, :xpedido, :xvendedor, :xnome,\n"
                    "  :xvalor_baixado, :xperdido, :xjuros, current_user, :xcobranca, :xcd, :xcoddh,\n"
                    "  :xcomissao_estornada, :xtipo_documento, :xnominal, :xcentro_custo)"));
    const QString nao = QStringLiteral("NÃO");
    int i = 0;
    q.Params(i++).SetAsInteger(codigoCliente);
    q.Params(i++).SetAsString(nomeCliente);
    q.Params(i++).SetAsString(documento);
    q.Params(i++).SetAsDateTime(vencimento);
    q.Params(i++).SetAsFloat(valor);
    q.Params(i++).SetAsString(historico);
    q.Params(i++).SetAsString(nao);  // baixado
    q.Params(i++).SetAsInteger(prest);
    q.Params(i++).SetAsInteger(pedido);
    q.Params(i++).SetAsInteger(vendedor);
    q.Params(i++).SetAsString(nome);
    q.Params(i++).SetAsFloat(0);     // valor_baixado
    q.Params(i++).SetAsString(nao);  // perdido
    q.Params(i++).SetAsFloat(0);     // juros
    q.Params(i++).SetAsString(nao);  // cobranca
    q.Params(i++).SetAsString(cd);
    q.Params(i++).SetAsString(Chave(codDH, "CR"));
    q.Params(i++).SetAsString(nao);  // comissao_estornada
    q.Params(i++).SetAsString(tipoDocumento);
    q.Params(i++).SetAsString(nominal);
    q.Params(i++).SetAsString(centroCusto);
    Executar(q);
}
