// The DDL of the host and support databases, the script runner that applies
// it, the grants an office user relies on, and the demo data builder.

#include "ArquivoIni.h"
#include "Cache.h"
#include "Comando.h"
#include "Erros.h"
#include "Esquema.h"
#include "FixtureBanco.h"
#include "GeradorDemo.h"
#include "QTVAppDataSet.h"
#include "ScriptSQL.h"
#include "VexoIBQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

// ---------------------------------------------------------------- helpers

using TLinhas = QVector<QVector<QVariant>>;

// Runs a query and copies the whole result into memory, so callers can loop over the rows and run
// further queries on the same connection meanwhile. The parameter list carries no names: its order
// has to follow the placeholders in the SQL. A query without rows gives an empty list.
TLinhas Consultar(TVexoIBDatabase& db, const QString& sql, const QVariantList& parametros = {}) {
    TComando comando(db);
    // The query comes back as a reference obtained from comando, which is why comando is a named
    // local that lives until the loop has copied the last value.
    TVexoIBQuery& q = comando.Abrir(sql, parametros);
    TLinhas linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QVector<QVariant> linha;
        for (int c = 0; c < q.FieldCount(); ++c) linha.append(q.Fields(c).Value());
        linhas.append(linha);
    }
    return linhas;
}

// Gives the first column of the first row. Without rows the result is an invalid QVariant, whose
// toInt() is 0, as it is for a null. A count(*) returns a row even for an empty table, so there a
// 0 is a real count; with a plain column, 0 may also mean that nothing was found.
QVariant Valor(TVexoIBDatabase& db, const QString& sql, const QVariantList& parametros = {}) {
    const TLinhas l = Consultar(db, sql, parametros);
    return l.isEmpty() ? QVariant() : l.first().first();
}

// For statements that return no rows. The TComando is a temporary that lasts until the end of this
// one statement.
void Executar(TVexoIBDatabase& db, const QString& sql, const QVariantList& parametros = {}) {
    TComando(db).Executar(sql, parametros);
}

// Keeps the dataset's column order and folds the names to upper case. Comparing the result with a
// QStringList therefore checks names, count and order, but not the case in which the field names
// arrive.
QStringList NomesDosCampos(const TQTVAppDataSet& t) {
    QStringList nomes;
    for (int i = 0; i < t.FieldCount(); ++i) nomes << t.Fields(i).FieldName().toUpper();
    return nomes;
}

// ------------------------------------------------------ columns and types

// How the module treats a column's value, and what Firebird must store.
enum class TTipo { Inteiro, Real, Texto, Data, Hora, Momento, Memo };

// One expectation about one column. The names are written in lower case and folded to upper case
// when they are looked up in the catalogue.
struct TColuna {
    char banco;  // 'H' host, 'S' support
    const char* tabela;
    const char* coluna;
    TTipo tipo;
    int tamanho;  // texts: the least length the module needs
};

// One- and two-letter aliases that keep each entry of COLUNAS on a single line.
constexpr TTipo I = TTipo::Inteiro, R = TTipo::Real, T = TTipo::Texto, DT = TTipo::Data, HR = TTipo::Hora,
                TS = TTipo::Momento, M = TTipo::Memo;

// Two tests read this table: the column check, and the grants test, which takes its list of tables
// from here. A new row therefore extends both. The length is a minimum for texts and stays 0,
// unread, for other types. For example lotes_prest.tipo needs 15 characters, just what the entry
// type "ANTEC. DINHEIRO" takes: varchar(15) or longer passes, varchar(14) fails.
const TColuna COLUNAS[] = {
    // loads
    {'H', "lotes_mestre", "numero", I, 0},
    {'H', "lotes_mestre", "carregamento", I, 0},
    {'H', "lotes_mestre", "cod_vendedor", I, 0},
    {'H', "lotes_mestre", "status", T, 7},
    {'H', "lotes_mestre", "fechado", T, 3},
    {'H', "lotes_mestre", "data_saida", DT, 0},
    {'H', "lotes_mestre", "data_chegada", DT, 0},
    {'H', "lotes_mestre", "data_fechamento", DT, 0},
    {'H', "lotes_mestre", "veiculo", T, 8},
    {'H', "lotes_mestre", "motorista", T, 50},
    {'H', "lotes_mestre", "motivo_erro", M, 0},
    {'H', "lotes_mestre", "total_pedidos", R, 0},
    {'H', "lotes_mestre", "vale_viagem", R, 0},
    {'H', "lotes_mestre", "litros_combustiveis", R, 0},
    {'H', "lotes_mestre", "km_inicial", R, 0},
    {'H', "lotes_mestre", "km_final", R, 0},
    {'H', "lotes_mestre", "restauracoes", I, 0},
    {'H', "lotes_pedidos", "num_lote", I, 0},
    {'H', "lotes_pedidos", "pedido", I, 0},
    {'H', "lotes_pedidos", "tipo", T, 13},
    {'H', "lotes_pedidos", "usuario", T, 31},
    {'H', "lotes_pedidos", "data_hora", TS, 0},
    {'H', "lotes_prest", "lote", I, 0},
    {'H', "lotes_prest", "pedido", I, 0},
    {'H', "lotes_prest", "tipo", T, 15},
    {'H', "lotes_prest", "descricao", T, 100},
    {'H', "lotes_prest", "valor", R, 0},
    {'H', "lotes_prest", "usuario", T, 31},
    {'H', "lotes_prest", "vencimento", DT, 0},
    {'H', "lotes_prest", "status", T, 5},
    {'H', "lotes_prest", "centro_custo", T, 9},
    {'H', "lotes_prest", "centro_custo_str", T, 50},
    {'H', "lotes_prest", "operacao_vale_viagem", T, 1},
    {'H', "lotes_prest", "doc_numero", T, 20},
    {'H', "lotes_prest", "destino", T, 10},
    {'H', "lotes_prest", "escopo", T, 1},
    {'H', "lotes_prest", "nominal", T, 3},
    {'H', "lotes_prest", "agencia", T, 10},
    {'H', "lotes_prest", "conta", T, 15},
    {'H', "lotes_prest", "nome_banco", T, 30},
    {'H', "lotes_prest", "momento", TS, 0},
    {'H', "lotes_devolucoes", "num_lote", I, 0},
    {'H', "lotes_devolucoes", "pedido", I, 0},
    {'H', "lotes_devolucoes", "codigo", I, 0},
    {'H', "lotes_devolucoes", "sequencia", I, 0},
    {'H', "lotes_devolucoes", "quantidade", I, 0},
    {'H', "lotes_devolucoes", "valor_unitario", R, 0},
    {'H', "lotes_devolucoes", "tipo", T, 10},
    {'H', "lotes_devolucoes", "voltar_estoque", T, 3},
    {'H', "lotes_devolucoes", "obs", T, 100},
    {'H', "lotes_devolucoes", "usuario", T, 31},
    {'H', "lotes_devolucoes", "data_hora", TS, 0},
    {'H', "lotes_mercadoria", "num_lote", I, 0},
    {'H', "lotes_mercadoria", "cod_cliente", I, 0},
    {'H', "lotes_mercadoria", "descricao", T, 80},
    {'H', "lotes_mercadoria", "quantidade", I, 0},
    {'H', "lotes_mercadoria", "valor_unitario", R, 0},
    {'H', "lotes_mercadoria", "usuario", T, 31},
    {'H', "lotes_mercadoria", "data_hora", TS, 0},
    // orders
    {'H', "pedidos_mestre", "pedido", I, 0},
    {'H', "pedidos_mestre", "data", DT, 0},
    {'H', "pedidos_mestre", "cod_cliente", I, 0},
    {'H', "pedidos_mestre", "cod_vendedor", I, 0},
    {'H', "pedidos_mestre", "vend_extra", I, 0},
    {'H', "pedidos_mestre", "coddh", T, 20},
    {'H', "pedidos_mestre", "baixado", T, 3},
    {'H', "pedidos_mestre", "status", T, 8},
    {'H', "pedidos_mestre", "total", R, 0},
    {'H', "pedidos_mestre", "comissao", R, 0},
    {'H', "pedidos_mestre", "numero_nfe", I, 0},
    {'H', "pedidos_produtos", "cod_pedido", I, 0},
    {'H', "pedidos_produtos", "codigo", I, 0},
    {'H', "pedidos_produtos", "nome", T, 30},
    {'H', "pedidos_produtos", "sequencia", I, 0},
    {'H', "pedidos_produtos", "unidade", T, 3},
    {'H', "pedidos_produtos", "tipo_pagamento", T, 1},
    {'H', "pedidos_produtos", "quantidade", I, 0},
    {'H', "pedidos_produtos", "valor_unitario", R, 0},
    {'H', "pedidos_produtos", "valor_original", R, 0},
    {'H', "pedidos_produtos", "comissao", R, 0},
    {'H', "pedidos_produtos", "comissao_adicional", R, 0},
    {'H', "pedidos_produtos", "codigo_referencia", I, 0},
    {'H', "pedidos_palm", "pedido", I, 0},
    {'H', "pedidos_palm", "pgto", T, 200},
    {'H', "pedidos_palm", "status", T, 8},
    // master data
    {'H', "clientes", "codigo", I, 0},
    {'H', "clientes", "nome_razao", T, 50},
    {'H', "clientes", "cpf_cnpj", T, 18},
    {'H', "clientes", "rg_ie", T, 19},
    {'H', "clientes", "cidade", T, 30},
    {'H', "clientes", "uf", T, 2},
    {'H', "vendedores", "codigo", I, 0},
    {'H', "vendedores", "nome", T, 50},
    {'H', "vendedores", "funcao", T, 10},
    {'H', "vendedores", "cod_fornecedor", I, 0},
    {'H', "vendedores", "ativo", T, 3},
    {'H', "vendedores", "televendas", T, 3},
    {'H', "vendedores", "calculo_comissao", T, 10},
    {'H', "motorista", "nome", T, 50},
    {'H', "motorista", "ativo", T, 3},
    {'H', "produtos", "codigo", I, 0},
    {'H', "produtos", "nome", T, 30},
    {'H', "produtos", "custo_saida", R, 0},
    {'H', "produtos", "despesa", R, 0},
    {'H', "produtos", "comissao", R, 0},
    {'H', "produtos", "estoque_atual", R, 0},
    {'H', "produtos", "codigo_referencia", I, 0},
    {'H', "tipo_prest_favorecidos", "codigo", I, 0},
    {'H', "tipo_prest_favorecidos", "cod_destino", I, 0},
    // ledgers
    {'H', "caixaempresarial", "data", DT, 0},
    {'H', "caixaempresarial", "data_hora", TS, 0},
    {'H', "caixaempresarial", "usuario", T, 31},
    {'H', "caixaempresarial", "deb_cre", T, 7},
    {'H', "caixaempresarial", "despesa", T, 3},
    {'H', "caixaempresarial", "valor", R, 0},
    {'H', "caixaempresarial", "descricao", T, 100},
    {'H', "caixaempresarial", "movimento", T, 10},
    {'H', "caixaempresarial", "origem", T, 10},
    {'H', "caixaempresarial", "nf", T, 1},
    {'H', "caixaempresarial", "cod_fornecedor", I, 0},
    {'H', "caixaempresarial", "antecipado", T, 3},
    {'H', "caixaempresarial", "documento", T, 15},
    {'H', "caixaempresarial", "tppagto", T, 1},
    {'H', "caixaempresarial", "fechado", T, 3},
    {'H', "caixaempresarial", "coddh", T, 20},
    {'H', "caixaempresarial", "centro_custo", T, 9},
    {'H', "caixaempresarial", "prest", I, 0},
    {'H', "caixaempresarial", "pedido", I, 0},
    {'H', "caixaempresarial", "nome_banco", T, 30},
    {'H', "caixaempresarial", "agencia", T, 10},
    {'H', "caixaempresarial", "conta", T, 15},
    {'H', "caixaempresarial", "cd", T, 20},
    {'H', "contas_receber", "data_hora", TS, 0},
    {'H', "contas_receber", "codigo_cliente", I, 0},
    {'H', "contas_receber", "nome_cliente", T, 50},
    {'H', "contas_receber", "documento", T, 20},
    {'H', "contas_receber", "data_emissao", DT, 0},
    {'H', "contas_receber", "vencimento", DT, 0},
    {'H', "contas_receber", "valor", R, 0},
    {'H', "contas_receber", "historico", T, 60},
    {'H', "contas_receber", "baixado", T, 3},
    {'H', "contas_receber", "prest", I, 0},
    {'H', "contas_receber", "pedido", I, 0},
    {'H', "contas_receber", "vendedor", I, 0},
    {'H', "contas_receber", "nome", T, 50},
    {'H', "contas_receber", "valor_baixado", R, 0},
    {'H', "contas_receber", "perdido", T, 3},
    {'H', "contas_receber", "juros", R, 0},
    {'H', "contas_receber", "usuario", T, 31},
    {'H', "contas_receber", "cobranca", T, 3},
    {'H', "contas_receber", "cd", T, 20},
    {'H', "contas_receber", "coddh", T, 20},
    {'H', "contas_receber", "comissao_estornada", T, 3},
    {'H', "contas_receber", "tipo_documento", T, 2},
    {'H', "contas_receber", "nominal", T, 3},
    {'H', "contas_receber", "centro_custo", T, 9},
    {'H', "contas_pagar", "documento", T, 20},
    {'H', "contas_pagar", "data_emissao", DT, 0},
    {'H', "contas_pagar", "baixado", T, 3},
    {'H', "contas_pagar", "prest", I, 0},
    {'H', "contas_pagar", "valor", R, 0},
    {'H', "custo", "referencia", DT, 0},
    {'H', "custo", "cliente", I, 0},
    {'H', "custo", "pedido", I, 0},
    {'H', "custo", "tipopg", T, 1},
    {'H', "custo", "quant", I, 0},
    {'H', "custo", "valor_bruto", R, 0},
    {'H', "custo", "despesa", R, 0},
    {'H', "custo", "valor_liquido", R, 0},
    {'H', "custo", "diferenca_icms", R, 0},
    {'H', "custo", "produto", I, 0},
    {'H', "custo", "cod_vendedor", I, 0},
    {'H', "custo", "prest", I, 0},
    {'H', "custo", "varejo", T, 3},
    {'H', "comissao", "coddh", T, 20},
    {'H', "comissao", "data", DT, 0},
    {'H', "comissao", "codigo_vendedor", I, 0},
    {'H', "comissao", "lote", I, 0},
    {'H', "comissao", "historico", T, 100},
    {'H', "comissao", "valor", R, 0},
    {'H', "comissao", "usuario", T, 31},
    {'H', "comissao", "hora", HR, 0},
    {'H', "comissao", "codigo_cliente", I, 0},
    {'H', "comissao", "documento", T, 10},
    {'H', "comissao", "venda", R, 0},
    {'H', "comissao", "motorista", T, 50},
    {'H', "comissao", "centro_custo", T, 9},
    {'H', "prolabores", "coddh", T, 20},
    {'H', "prolabores", "data", DT, 0},
    {'H', "prolabores", "codigo_favorecido", I, 0},
    {'H', "prolabores", "lote", I, 0},
    {'H', "prolabores", "historico", T, 19},
    {'H', "prolabores", "valor", R, 0},
    {'H', "prolabores", "usuario", T, 31},
    {'H', "prolabores", "hora", HR, 0},
    {'H', "prolabores", "documento", T, 1},
    {'H', "prolabores", "venda", R, 0},
    {'H', "prolabores", "motorista", T, 50},
    {'H', "prolabores", "centro_custo", T, 9},
    {'H', "protocolos_mestre", "descricao", T, 60},
    {'H', "protocolos_mestre", "de", T, 31},
    {'H', "protocolos_mestre", "para", T, 31},
    {'H', "protocolos_mestre", "coddh", T, 20},
    {'H', "protocolos_mestre", "data", DT, 0},
    {'H', "protocolos_mestre", "origem", T, 7},
    {'H', "protocolos_itens", "coddh", T, 20},
    {'H', "protocolos_itens", "historico", T, 60},
    {'H', "protocolos_itens", "documento", T, 20},
    {'H', "protocolos_itens", "valor", R, 0},
    // support database
    {'S', "tipos_prest", "descricao", T, 15},
    {'S', "tipos_prest", "escopo", T, 1},
    {'S', "tipos_prest", "tem_documento", T, 3},
    {'S', "tipos_prest", "tem_vencimento", T, 3},
    {'S', "tipos_prest", "tem_nominal", T, 3},
    {'S', "tipos_prest", "operacao_vale_viagem", T, 1},
    {'S', "tipos_prest", "destino", T, 10},
    {'S', "tipos_prest", "raiz_centro_custo", T, 9},
    {'S', "tipos_prest", "descricao_padrao", T, 70},
    {'S', "tipos_prest", "tag1", T, 10},
    {'S', "tipos_prest", "d1", I, 0},
    {'S', "tipos_prest", "d2", I, 0},
    {'S', "tipos_prest", "favorecido_padrao", I, 0},
    {'S', "tipos_prest", "filial_destino", T, 20},
    {'S', "contas_bancarias", "codigo", I, 0},
    {'S', "contas_bancarias", "descricao", T, 30},
    {'S', "contas_bancarias", "conta", T, 15},
    {'S', "contas_bancarias", "agencia", T, 10},
    {'S', "contas_bancarias", "nome_banco", T, 30},
    {'S', "centro_custos", "codigo", T, 9},
    {'S', "centro_custos", "descricao", T, 50},
    {'S', "centro_custos", "deb_cre", T, 7},
    {'S', "centro_custos", "despesa", T, 3},
    {'S', "configuracoes", "raiz_centro_custo_receber", T, 9},
    {'S', "filiais_pf", "nome", T, 20},
    {'S', "filiais_pf", "db", T, 200},
};

// Gives the SQL name of the type for failure messages. The switch has no default, so compilers
// that check enum switches can point out a new TTipo value that was not added; the return at the
// end covers values outside the enum.
const char* NomeTipo(TTipo t) {
    switch (t) {
    case TTipo::Inteiro:
        return "integer";
    case TTipo::Real:
        return "double precision";
    case TTipo::Texto:
        return "varchar";
    case TTipo::Data:
        return "date";
    case TTipo::Hora:
        return "time";
    case TTipo::Momento:
        return "timestamp";
    case TTipo::Memo:
        return "text blob";
    }
    return "?";
}

// Firebird's own type codes in rdb$fields.
bool TipoConfere(TTipo t, int tipoFb, int subTipo) {
    // The type code has to match exactly. A smallint or bigint column does not pass as Inteiro,
    // nor a char column as Texto, although they could hold the same values. As in NomeTipo, a new
    // TTipo value needs a case of its own here, or it ends at the final return and never matches.
    switch (t) {
    case TTipo::Inteiro:
        return tipoFb == 8;
    case TTipo::Real:
        return tipoFb == 27;
    case TTipo::Texto:
        return tipoFb == 37;
    case TTipo::Data:
        return tipoFb == 12;
    case TTipo::Hora:
        return tipoFb == 13;
    case TTipo::Momento:
        return tipoFb == 35;
    case TTipo::Memo:
        // Binary and text blobs share the type code and differ in the sub type, so the memo is the
        // one case that looks at both.
        return tipoFb == 261 && subTipo == 1;
    }
    return false;
}

// What the catalogue says about one column. The length is counted in characters, not bytes, so it
// compares directly with TColuna::tamanho whatever the character set. The zeros match no TTipo, so
// a default entry cannot pass TipoConfere.
struct TColunaFb {
    int tipo = 0, subTipo = 0, tamanho = 0;
};

// Reads the catalogue once and returns the user's columns under keys such as
// "LOTES_MESTRE.NUMERO". Firebird stores unquoted names in upper case, hence the upper-case keys.
QMap<QString, TColunaFb> ColunasDoBanco(TVexoIBDatabase& db) {
    QMap<QString, TColunaFb> colunas;
    // The type is not stored with the column but in rdb$fields, reached through rdb$field_source;
    // a column declared through a domain is found in the same way as one with a plain type.
    // Catalogue names can come padded with blanks, and without trim the keys would not match. The
    // coalesces turn the nulls of columns without a sub type or a character length into 0.
    const TLinhas linhas =
        Consultar(db, QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type,"
                                     " coalesce(f.rdb$field_sub_type, 0), coalesce(f.rdb$character_length, 0)"
                                     " from rdb$relation_fields rf"
                                     " join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name"
                                     " join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                                     " where coalesce(r.rdb$system_flag, 0) = 0"));
    for (const auto& l : linhas)
        colunas.insert(l[0].toString() + QLatin1Char('.') + l[1].toString(),
                       {l[2].toInt(), l[3].toInt(), l[4].toInt()});
    return colunas;
}

// Base of the database tests here: one open connection to the host database and one to the support
// database. TesteProcedimentos adds rows on top of it.
class TesteEsquema : public BancoDeTeste {
protected:
    void SetUp() override {
        // The base class is set up first because the paths asked for on the next lines come from
        // it. Derived fixtures keep the same order and call this SetUp before they insert
        // anything.
        BancoDeTeste::SetUp();
        Configurar(host, CaminhoHost());
        Configurar(suporte, CaminhoSuporte());
        host.Open();
        suporte.Open();
    }
    // Picks the connection for the letter used in the tables of expectations. Anything other than
    // 'H' gives the support database.
    TVexoIBDatabase& Banco(char b) { return b == 'H' ? host : suporte; }

    TVexoIBDatabase host;
    TVexoIBDatabase suporte;
};

// Loads both catalogues once and then walks COLUNAS, so the test costs two queries however long
// the table grows.
TEST_F(TesteEsquema, CadaColunaExisteComOTipoQueOModuloUsa) {
    const QMap<QString, TColunaFb> colunasHost = ColunasDoBanco(host);
    const QMap<QString, TColunaFb> colunasSuporte = ColunasDoBanco(suporte);
    for (const TColuna& c : COLUNAS) {
        const QString chave =
            QString::fromLatin1(c.tabela).toUpper() + QLatin1Char('.') + QString::fromLatin1(c.coluna).toUpper();
        // Attaches the table, column and database to each failure inside the loop, which would
        // otherwise show the same source line for every row.
        SCOPED_TRACE(chave.toStdString() + (c.banco == 'H' ? " (host)" : " (suporte)"));
        const QMap<QString, TColunaFb>& colunas = c.banco == 'H' ? colunasHost : colunasSuporte;
        // An absent column ends the whole test, since type and length would then be read from an
        // empty entry. The checks after it use EXPECT, so wrong types and short texts are reported
        // together in one run.
        ASSERT_TRUE(colunas.contains(chave)) << "coluna ausente";
        const TColunaFb fb = colunas.value(chave);
        EXPECT_TRUE(TipoConfere(c.tipo, fb.tipo, fb.subTipo))
            << "esperado " << NomeTipo(c.tipo) << ", o banco tem o tipo " << fb.tipo;
        // Longer than needed is fine, shorter is not: clientes.uf asks for 2 characters, so
        // varchar(2) and varchar(10) both pass. Other types carry the length 0 and are skipped.
        if (c.tipo == TTipo::Texto) {
            EXPECT_GE(fb.tamanho, c.tamanho) << "texto curto demais";
        }
    }
    // The support tables live only in the support database, and the other way round.
    for (const char* t : {"TIPOS_PREST.DESCRICAO", "CENTRO_CUSTOS.CODIGO", "FILIAIS_PF.DB"})
        EXPECT_FALSE(colunasHost.contains(QLatin1String(t))) << t;
    // The counterpart of the loop above, with the host's main table looked up in the support
    // database.
    EXPECT_FALSE(colunasSuporte.contains(QStringLiteral("LOTES_MESTRE.NUMERO")));
}

// Checks that the columns used for joins can be reached through an index. Primary keys are found
// through the table's constraints, the others through its indexes.
TEST_F(TesteEsquema, ChavesEIndicesDasJuncoes) {
    struct TChave {
        char banco;
        const char* tabela;
        const char* coluna;
        bool primaria;  // false: an index whose first column it is
    };
    const TChave chaves[] = {
        {'H', "LOTES_MESTRE", "NUMERO", true},
        {'H', "PEDIDOS_MESTRE", "PEDIDO", true},
        {'H', "CLIENTES", "CODIGO", true},
        {'H', "VENDEDORES", "CODIGO", true},
        {'H', "PRODUTOS", "CODIGO", true},
        {'S', "TIPOS_PREST", "DESCRICAO", true},
        {'H', "LOTES_MESTRE", "CARREGAMENTO", false},
        {'H', "LOTES_PEDIDOS", "NUM_LOTE", false},
        {'H', "LOTES_PEDIDOS", "PEDIDO", false},
        {'H', "PEDIDOS_PRODUTOS", "COD_PEDIDO", false},
        {'H', "LOTES_PREST", "LOTE", false},
        {'H', "LOTES_PREST", "PEDIDO", false},
        {'H', "LOTES_DEVOLUCOES", "NUM_LOTE", false},
        {'H', "LOTES_MERCADORIA", "NUM_LOTE", false},
        {'H', "CUSTO", "PREST", false},
        {'H', "CONTAS_RECEBER", "PREST", false},
        {'H', "CAIXAEMPRESARIAL", "PREST", false},
        {'H', "COMISSAO", "LOTE", false},
    };
    for (const TChave& c : chaves) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna + (c.primaria ? " (chave)" : " (índice)"));
        // The second query asks for position 0 because an index over several columns helps a
        // search only from its first column on. An index on (NUM_LOTE, PEDIDO) would serve
        // NUM_LOTE but not PEDIDO, which is why LOTES_PEDIDOS is listed once for each. Indexes
        // that Firebird makes for constraints are in rdb$indices too and count. The names need no
        // trim here, as SQL comparison ignores trailing blanks.
        const QString sql =
            c.primaria ? QStringLiteral(
                             "select count(*) from rdb$relation_constraints rc"
                             " join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name"
                             " where rc.rdb$constraint_type = 'PRIMARY KEY' and rc.rdb$relation_name = :xtabela"
                             " and s.rdb$field_name = :xcoluna")
                       : QStringLiteral(
                             "select count(*) from rdb$indices i"
                             " join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name"
                             " where i.rdb$relation_name = :xtabela and s.rdb$field_name = :xcoluna"
                             " and s.rdb$field_position = 0");
        // At least one, not exactly one: the same column may lead several indexes.
        EXPECT_GE(Valor(Banco(c.banco), sql, {QString(c.tabela), QString(c.coluna)}).toInt(), 1);
    }
}

// Compares the signatures of the stored procedures with what callers rely on: the kind, the number
// of inputs, and the names and order of the outputs. What the procedures compute is tested in
// TesteProcedimentos.
TEST_F(TesteEsquema, ProcedimentosEGerador) {
    struct TProcedimento {
        const char* nome;
        int tipo;  // 1 selectable, 2 executable
        int entradas;
        QStringList saidas;
    };
    const TProcedimento procedimentos[] = {
        {"CRIAR_LOTE", 2, 1, {}},
        {"P_LANCA_DOC_PREST", 2, 2, {}},
        {"P_VEND_COM_TELEVENDAS", 1, 1, {"COD_VENDEDOR", "COMISSAO_REPRESENTANTE", "TOTAL_VENDA"}},
        {"P_PER_COM_TELEVENDAS",
         1,
         2,
         {"PEDIDO", "DATA", "COD_CLIENTE", "NOME_RAZAO", "CIDADE", "UF", "VENDA", "COMISSAO_PEDIDO",
          "COMISSAO_REPRESENTANTE", "ULTIMA_VISITA", "DIAS"}},
    };
    for (const TProcedimento& p : procedimentos) {
        SCOPED_TRACE(p.nome);
        // A procedure that does not exist gives no row, which Valor turns into 0; that is neither
        // 1 nor 2, so its absence fails here as well.
        EXPECT_EQ(Valor(host, "select rdb$procedure_type from rdb$procedures where rdb$procedure_name = :x",
                        {QString(p.nome)})
                      .toInt(),
                  p.tipo);
        // In rdb$procedure_parameters the type 0 marks an input and 1 an output. The inputs are
        // only counted, since calls pass them by position.
        EXPECT_EQ(Valor(host,
                        "select count(*) from rdb$procedure_parameters where rdb$procedure_name = :x"
                        " and rdb$parameter_type = 0",
                        {QString(p.nome)})
                      .toInt(),
                  p.entradas);
        // Sorted by parameter number, the order in which "select *" delivers the columns. An
        // executable procedure without outputs gives an empty list, which matches the {} in its
        // row.
        QStringList saidas;
        for (const auto& l : Consultar(host,
                                       "select trim(rdb$parameter_name) from rdb$procedure_parameters"
                                       " where rdb$procedure_name = :x and rdb$parameter_type = 1"
                                       " order by rdb$parameter_number",
                                       {QString(p.nome)}))
            saidas << l[0].toString();
        EXPECT_EQ(saidas, p.saidas);
    }
    // The increment stored with the generator is what "next value for" uses, while gen_id brings
    // its own step. The two checks below would therefore not notice a different increment.
    EXPECT_EQ(Valor(host, "select rdb$generator_increment from rdb$generators where rdb$generator_name = 'SEQ_CUSTO'")
                  .toInt(),
              1);
    // Each gen_id call moves the generator on, and it does so outside transaction control. Nobody
    // else uses this database during the test, so the second value must be exactly one higher than
    // the first.
    const qint64 a = Valor(host, "select gen_id(seq_custo, 1) from rdb$database").toLongLong();
    const qint64 b = Valor(host, "select gen_id(seq_custo, 1) from rdb$database").toLongLong();
    EXPECT_EQ(b, a + 1);
}

// A small load for the procedures: load 7 with an open batch 100 of
// representative 10 and a closed batch 101 of representative 20; orders of
// customer 5 (the first one earlier and in no batch), some sold through
// telesales 400.
class TesteProcedimentos : public TesteEsquema {
protected:
    // The rows go in from the outside inwards: customer and sellers, then batches, then the orders
    // that refer to them. The accents in the customer's name and city are there to be read back
    // later, which tests the character set in both directions.
    void SetUp() override {
        TesteEsquema::SetUp();
        Executar(host,
                 "insert into clientes (codigo, nome_razao, cidade, uf) values (5, 'MERCADO JOÃO', 'GOIÂNIA', 'GO')");
        Executar(host, "insert into vendedores (codigo, nome, televendas) values (10, 'ANA', 'NÃO')");
        Executar(host, "insert into vendedores (codigo, nome, televendas) values (400, 'TELE', 'SIM')");
        Executar(host,
                 "insert into lotes_mestre (numero, carregamento, cod_vendedor, status) values (100, 7, 10, 'PREST')");
        Executar(
            host,
            "insert into lotes_mestre (numero, carregamento, cod_vendedor, status) values (101, 7, 20, 'BAIXADO')");
        // The arguments are order, date, telesales seller, type in the batch and invoice number.
        // Each order differs in one respect that a test depends on: 1 has no batch, 3 is an
        // exchange, 4 has no telesales seller, 5 is a display order without an invoice, and 2 is
        // the plain telesales order with an invoice.
        Pedido(1, QDate(2024, 3, 1), 0, QString(), 0);
        Pedido(2, QDate(2024, 3, 11), 400, "VENDA", 3001);
        Pedido(3, QDate(2024, 3, 12), 400, "TROCA", 0);
        Pedido(4, QDate(2024, 3, 12), 0, "VENDA", 3002);
        Pedido(5, QDate(2024, 3, 13), 400, "MOSTRUARIO", 0);
    }
    // Every order: 2 units of 50.00 on 30 days, 3 % commission.
    void Pedido(int numero, const QDate& data, int televendas, const QString& tipoNoLote, int nfe) {
        // Inserts the order for customer 5 and representative 10. A televendas of 0 means that no
        // telesales seller took part, and an nfe of 0 that the order was not invoiced.
        Executar(host,
                 "insert into pedidos_mestre (pedido, data, cod_cliente, cod_vendedor, vend_extra, numero_nfe)"
                 " values (:p, :d, 5, 10, :v, :n)",
                 {numero, data, televendas, nfe});
        // One item line gives the order its value: 2 x 50.00 = 100.00, of which 3 % makes a
        // commission of 3.00. The expected totals in the tests below all build on these numbers.
        Executar(host,
                 "insert into pedidos_produtos (cod_pedido, codigo, sequencia, quantidade, valor_unitario, comissao,"
                 " tipo_pagamento) values (:p, 1001, 1, 2, 50.0, 3.0, '2')",
                 {numero});
        // With an empty type the order gets no link to a batch. Order 1 needs this, so that
        // criar_lote can link it later. Other orders go to the open batch 100.
        if (!tipoNoLote.isEmpty())
            Executar(host, "insert into lotes_pedidos (num_lote, pedido, tipo) values (100, :p, :t)",
                     {numero, tipoNoLote});
    }
};

// Checks the telesales summary of load 7 first and then the list of orders behind it; the totals
// of the first have to agree with the rows of the second.
TEST_F(TesteProcedimentos, TelevendasPorCarregamento) {
    TComando comando(host);
    TVexoIBQuery& q = comando.Abrir("select * from p_vend_com_televendas(:xcarregamento)", {7});
    EXPECT_EQ(NomesDosCampos(q), QStringList({"COD_VENDEDOR", "COMISSAO_REPRESENTANTE", "TOTAL_VENDA"}));
    // One row per telesales seller. Order 4 has the seller 0 and must not produce a second row.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("COD_VENDEDOR").AsInteger(), 400);
    // Orders 2 and 5 (sale and display), not the exchange 3.
    EXPECT_DOUBLE_EQ(q.FieldByName("TOTAL_VENDA").AsFloat(), 200.0);
    // 1.00 for each of the two orders of 100.00, the same amount that the detail query below shows
    // per order.
    EXPECT_DOUBLE_EQ(q.FieldByName("COMISSAO_REPRESENTANTE").AsFloat(), 2.0);

    // The same query object is given a new text, so the parameters have to be set again before
    // Open. They are numbered by their place in the SQL: the seller is 0 and the load is 1.
    q.SQL().SetText("select * from p_per_com_televendas(:xcod_vendedor, :xcarregamento) order by pedido");
    q.Params(0).SetAsInteger(400);
    q.Params(1).SetAsInteger(7);
    q.Open();
    EXPECT_EQ(NomesDosCampos(q), QStringList({"PEDIDO", "DATA", "COD_CLIENTE", "NOME_RAZAO", "CIDADE", "UF", "VENDA",
                                              "COMISSAO_PEDIDO", "COMISSAO_REPRESENTANTE", "ULTIMA_VISITA", "DIAS"}));
    // Orders 2 and 5 remain. Order 1 is in no batch, 3 is an exchange and 4 was not sold through
    // telesales.
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("PEDIDO").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("NOME_RAZAO").AsString(), QStringLiteral("MERCADO JOÃO"));
    EXPECT_EQ(q.FieldByName("CIDADE").AsString(), QStringLiteral("GOIÂNIA"));
    EXPECT_DOUBLE_EQ(q.FieldByName("VENDA").AsFloat(), 100.0);
    // The order's own commission is 3 % of 100.00; the representative's share on the next line is
    // a separate amount.
    EXPECT_DOUBLE_EQ(q.FieldByName("COMISSAO_PEDIDO").AsFloat(), 3.0);
    EXPECT_DOUBLE_EQ(q.FieldByName("COMISSAO_REPRESENTANTE").AsFloat(), 1.0);
    // The customer's previous order is the last visit.
    EXPECT_EQ(q.FieldByName("ULTIMA_VISITA").AsDate(), QDate(2024, 3, 1));
    // From 1 March to 11 March.
    EXPECT_EQ(q.FieldByName("DIAS").AsInteger(), 10);
    q.Next();
    EXPECT_EQ(q.FieldByName("PEDIDO").AsInteger(), 5);
    // Orders 3 and 4 are both dated 12 March and neither is in this list. The last visit is
    // therefore taken from the customer's orders in general, not just from telesales orders, and
    // lies one day before order 5 of 13 March.
    EXPECT_EQ(q.FieldByName("ULTIMA_VISITA").AsDate(), QDate(2024, 3, 12));
    EXPECT_EQ(q.FieldByName("DIAS").AsInteger(), 1);
}

// criar_lote gets only an order number and has to find the batch itself, through the order's
// representative. Order 1 belongs to representative 10, whose open batch is 100.
TEST_F(TesteProcedimentos, CriarLoteUsaOLoteAbertoDoRepresentante) {
    Executar(host, "execute procedure criar_lote(:xpedido)", {1});
    const TLinhas links = Consultar(host, "select num_lote, tipo from lotes_pedidos where pedido = 1");
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][0].toInt(), 100);
    // The type is not passed in; the procedure files the order as a sale.
    EXPECT_EQ(links[0][1].toString(), QStringLiteral("VENDA"));
    // Every order linked to the batch counts: five orders of 100.00.
    EXPECT_DOUBLE_EQ(Valor(host, "select total_pedidos from lotes_mestre where numero = 100").toDouble(), 500.0);
    // Running it again changes nothing.
    Executar(host, "execute procedure criar_lote(:xpedido)", {1});
    // The count tells whether the second call added another link for the same order.
    EXPECT_EQ(Valor(host, "select count(*) from lotes_pedidos where pedido = 1").toInt(), 1);

    // Representative 20 has only a closed batch: the host refuses.
    Executar(host, "insert into pedidos_mestre (pedido, cod_cliente, cod_vendedor) values (9, 5, 20)");
    // FAIL() does not throw an EIBError but reports and leaves the test, so it cannot land in the
    // catch below. That block is reached only when the database itself refuses the call.
    try {
        Executar(host, "execute procedure criar_lote(:xpedido)", {9});
        FAIL() << "criar_lote aceitou um representante sem lote aberto";
    } catch (const EIBError& e) {
        // The text comes from the database, so this also checks that the accented message arrives
        // readable.
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("Não há lote aberto"))) << e.Mensagem().toStdString();
    }
    // The refusal must leave no link behind.
    EXPECT_EQ(Valor(host, "select count(*) from lotes_pedidos where pedido = 9").toInt(), 0);
}

// p_lanca_doc_prest turns the invoiced orders of a load into bills in lotes_prest. The flag
// decides what happens to bills that already exist.
TEST_F(TesteProcedimentos, DuplicatasEmitidasViramBoletos) {
    // The first run starts without any bills, so the flag has nothing to keep or replace yet.
    Executar(host, "execute procedure p_lanca_doc_prest(:xcarregamento, :xflag)", {7, QStringLiteral("NÃO")});
    const TLinhas boletos = Consultar(host,
                                      "select pedido, valor, doc_numero, vencimento, destino, escopo from lotes_prest"
                                      " where tipo = 'BOLETO' order by pedido");
    // Orders 2 and 4 are invoiced; both sold on term.
    ASSERT_EQ(boletos.size(), 2);
    EXPECT_EQ(boletos[0][0].toInt(), 2);
    EXPECT_DOUBLE_EQ(boletos[0][1].toDouble(), 100.0);
    // The document number of the bill is the order's invoice number, stored as text.
    EXPECT_EQ(boletos[0][2].toString(), QStringLiteral("3001"));
    // 30 days after the order date: from 11 March, 20 days lead to 31 March and 10 more to 10
    // April.
    EXPECT_EQ(boletos[0][3].toDate(), QDate(2024, 4, 10));
    EXPECT_EQ(boletos[0][4].toString(), QStringLiteral("RECEBER"));
    EXPECT_EQ(boletos[0][5].toString(), QStringLiteral("P"));
    EXPECT_EQ(boletos[1][0].toInt(), 4);
    // Again with "NÃO": nothing doubles. With "SIM" the bills are replaced.
    Executar(host, "execute procedure p_lanca_doc_prest(:xcarregamento, :xflag)", {7, QStringLiteral("NÃO")});
    // Counts all entries, not just the bills, so an extra row of another type would show as well.
    EXPECT_EQ(Valor(host, "select count(*) from lotes_prest").toInt(), 2);
    // The changed value marks the old row. The count is 2 whether the bill was kept or replaced;
    // only the value going back from 1 to 100.00 proves that "SIM" wrote it anew.
    Executar(host, "update lotes_prest set valor = 1 where pedido = 2");
    Executar(host, "execute procedure p_lanca_doc_prest(:xcarregamento, :xflag)", {7, QStringLiteral("SIM")});
    EXPECT_EQ(Valor(host, "select count(*) from lotes_prest").toInt(), 2);
    EXPECT_DOUBLE_EQ(Valor(host, "select valor from lotes_prest where pedido = 2").toDouble(), 100.0);
}

// ------------------------------------------------------------ grants

TEST_F(TesteEsquema, UsuarioComumTrabalhaNosLivros) {
    // Embedded Firebird takes the user name as given but enforces the SQL
    // privileges: CAIXA1 works only through the grants to PUBLIC.
    TVexoIBDatabase caixa;
    // The name is given in lower case on purpose of the check that follows: Firebird folds it, and
    // current_user has to come back as CAIXA1. The password can be any text, as the embedded
    // engine does not check it.
    Configurar(caixa, CaminhoHost(), QStringLiteral("caixa1"), QStringLiteral("qualquer"));
    caixa.Open();
    EXPECT_EQ(Valor(caixa, "select trim(current_user) from rdb$database").toString(), QStringLiteral("CAIXA1"));

    // The document code has 18 digits and 2 letters, which fills the 20 characters that COLUNAS
    // asks for. The load number 7 serves to find the row again further down.
    Executar(caixa,
             "insert into caixaempresarial (data, data_hora, usuario, deb_cre, valor, coddh, prest, cd)"
             " values (:d, current_timestamp, current_user, 'CRÉDITO', 12.5, '123456789012345678MV', 7, 'CD MATRIZ')",
             {QDate(2024, 5, 2)});
    // A negative amount has to be accepted, since the ledger keeps deductions in the same column
    // as commissions.
    Executar(
        caixa,
        "insert into comissao (coddh, lote, valor, usuario, hora) values ('X', 7, -3, current_user, current_time)");
    // Insert, update and delete are separate privileges, so the same row goes through all three.
    // The where clauses below need the right to read the table too.
    Executar(caixa, "insert into lotes_prest (lote, tipo, valor, usuario) values (1, 'DINHEIRO', 10, current_user)");
    Executar(caixa, "update lotes_prest set valor = 11 where lote = 1");
    Executar(caixa, "delete from lotes_prest where lote = 1");
    // Reads back what current_user stored in the insert above, so the ledger names the person
    // connected and not the owner of the tables.
    EXPECT_EQ(Valor(caixa, "select usuario from caixaempresarial where prest = 7").toString(),
              QStringLiteral("CAIXA1"));
    EXPECT_GE(Valor(caixa, "select gen_id(seq_custo, 1) from rdb$database").toLongLong(), 1);
    // The right to run a procedure is granted apart from the rights on its tables. The result does
    // not matter here, only that the call is accepted.
    Executar(caixa, "execute procedure p_lanca_doc_prest(:x, 'NÃO')", {7});
    // The selectable procedure is read like a table but needs a grant of its own. A refusal would
    // arrive as an exception.
    EXPECT_NO_THROW(Valor(caixa, "select count(*) from p_vend_com_televendas(7)"));
    // Every table of either database can be read.
    QSet<QString> tabelas;
    // Builds one entry per table, such as "Hclientes" or "Stipos_prest"; the set drops the repeats
    // that come from listing every column. The first letter picks the connection below and is cut
    // off again with mid(1).
    for (const TColuna& c : COLUNAS) tabelas.insert(QString(QChar(c.banco)) + QLatin1String(c.tabela));
    TVexoIBDatabase caixaSuporte;
    Configurar(caixaSuporte, CaminhoSuporte(), QStringLiteral("CAIXA1"));
    for (const QString& t : tabelas) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_NO_THROW(Valor(t.startsWith('H') ? caixa : caixaSuporte, "select count(*) from " + t.mid(1)));
    }

    // Without a grant the same user is refused: the checks above are real.
    host.ExecutarDireto("create table sem_permissao (a integer)");
    EXPECT_THROW(Valor(caixa, "select count(*) from sem_permissao"), EIBError);
}

// -------------------------------------------------------- script runner

TEST(DividirScriptSQL, ComandosDoScript) {
    // One script and the commands expected from it, in order and without their terminators. The
    // splitter works on text alone, so this test needs no database.
    struct TCaso {
        const char* nome;
        QString script;
        QStringList esperado;
    };
    // The rules covered: a terminator inside quotes or a comment does not split; comments before a
    // command are dropped, those inside it stay; empty commands vanish; a commit goes only when it
    // is the whole command. After "set term ^ ;" the semicolons in a procedure body are plain text
    // and "^" ends the command; "set term ; ^", itself ended by "^", switches back. The set term
    // lines never reach the result.
    const TCaso casos[] = {
        {"terminador simples, o último sem terminador",
         "create table a (x integer);\n  insert into a values (1)",
         {"create table a (x integer)", "insert into a values (1)"}},
        {"ponto e vírgula dentro de aspas simples",
         "insert into a values ('x;y', 'it''s; ok');select 1 from b;",
         {"insert into a values ('x;y', 'it''s; ok')", "select 1 from b"}},
        {"identificador entre aspas duplas",
         "create table \"A;B\" (\"c;\" integer);",
         {"create table \"A;B\" (\"c;\" integer)"}},
        {"comentários antes e dentro do comando",
         "-- tabela; de teste\n/* bloco; */ select 1 -- fim; aqui\nfrom a;",
         {"select 1 -- fim; aqui\nfrom a"}},
        {"set term em volta de procedimento",
         "set term ^ ;\ncreate procedure p as begin insert into a values (1); end^\nset term ; ^\nselect 2 from a;",
         {"create procedure p as begin insert into a values (1); end", "select 2 from a"}},
        {"terminador de dois caracteres, SET TERM em maiúsculas",
         "SET TERM !! ;\nexecute block as begin exit; end!!\nSET TERM ;!!\ncommit;",
         {"execute block as begin exit; end"}},
        {"commit descartado, textos com commit não",
         "insert into a values (1);\nCOMMIT;\ncommit work;\ninsert into a values ('commit');\n"
         "create table commit_log (x integer);",
         {"insert into a values (1)", "insert into a values ('commit')", "create table commit_log (x integer)"}},
        {"vazios e só comentários", ";;\n-- nada\n/* nada; */;", {}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Compares the number of commands, their order and their exact text, including the line
        // breaks inside them.
        EXPECT_EQ(DividirScriptSQL(c.script), c.esperado);
    }
}

// A failing script must report both what Firebird said and which command caused it.
TEST_F(TesteEsquema, ErroDoScriptTrazMensagemDoFirebirdEOComando) {
    // The same statement is first run on its own to obtain Firebird's message. This keeps the
    // engine's wording, which may differ between installations, out of the test.
    QString original;
    try {
        host.ExecutarDireto("insert into tabela_que_nao_existe values (1)");
    } catch (const EIBError& e) {
        original = e.Mensagem();
    }
    // Without this check an empty text would make the comparison below worthless, because every
    // string starts with the empty one.
    ASSERT_FALSE(original.isEmpty());
    try {
        // The failing command stands between two harmless ones, so the tables ANTES and DEPOIS
        // show afterwards how far the script got.
        ExecutarScriptSQL(host,
                          "create table antes (x integer);\n"
                          "-- the next one fails\n"
                          "insert into tabela_que_nao_existe values (1);\n"
                          "create table depois (x integer);");
        FAIL() << "o script com erro terminou sem erro";
    } catch (const EIBError& e) {
        // Firebird's message comes first and unchanged; the runner adds the command after it.
        EXPECT_TRUE(e.Mensagem().startsWith(original)) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains("insert into tabela_que_nao_existe values (1)"))
            << e.Mensagem().toStdString();
        // The error code has to survive as well when the runner passes the error on with a longer
        // message.
        EXPECT_NE(e.CodigoErro(), 0);
    }
    // What ran before the error stays; nothing after it ran.
    EXPECT_EQ(Valor(host, "select count(*) from rdb$relations where rdb$relation_name = 'ANTES'").toInt(), 1);
    // The catalogue holds the name in upper case although the script writes it in lower case. A
    // lookup for 'depois' would find nothing in any case and prove nothing.
    EXPECT_EQ(Valor(host, "select count(*) from rdb$relations where rdb$relation_name = 'DEPOIS'").toInt(), 0);
}

TEST(Esquema, ScriptsVemDosRecursos) {
    // Both scripts are compiled in; the programs need no source tree.
    EXPECT_TRUE(Esquema::ScriptHost().contains("create table lotes_mestre"));
    // The search is case sensitive, so the scripts have to keep "create table" and the table name
    // in lower case.
    EXPECT_TRUE(Esquema::ScriptSuporte().contains("create table tipos_prest"));
}

// ------------------------------------------------------------- demo data

class TesteDemo : public BancoDeTeste {
protected:
    // Options that make a run repeatable: a fixed seed and a fixed "today", so the data does not
    // depend on the day the tests run. Each call names its own subdirectory, which lets one test
    // hold several demos side by side.
    Demo::TOpcoesDemo Opcoes(const QString& subdiretorio, int cargas) {
        Demo::TOpcoesDemo o;
        o.diretorio = Diretorio() + QLatin1Char('/') + subdiretorio;
        o.carregamentos = cargas;
        o.semente = 7;
        o.hoje = QDate(2024, 5, 20);
        return o;
    }
    // Opens a database by its path alone, so the tests can read generated and copied databases
    // without going through the fixture's Configurar.
    static void Abrir(TVexoIBDatabase& db, const QString& caminho) {
        db.DatabaseName = caminho;
        db.Params = QStringList{"user_name=SYSDBA", "password=masterkey"};
        db.UseRegProps = false;
        db.Open();
    }
    // Counts and sums that change when anything drawn changes.
    static QMap<QString, QString> Resumo(const QString& banco) {
        TVexoIBDatabase db;
        Abrir(db, banco);
        QMap<QString, QString> r;
        // Each query is an aggregate without group by and so returns exactly one row, even for an
        // empty table; that is what makes linhas.first() valid below. The text of the query is the
        // key of the map, so a failed comparison shows which figures differ.
        for (const char* sql :
             {"select count(*), sum(total_pedidos), sum(vale_viagem), max(motorista) from lotes_mestre",
              "select count(*), sum(valor), max(doc_numero), max(vencimento) from lotes_prest",
              "select count(*), sum(quantidade * valor_unitario), max(coddh) from pedidos_produtos"
              " join pedidos_mestre on pedido = cod_pedido",
              "select count(*), sum(valor) from contas_receber", "select count(*), sum(valor) from comissao",
              "select count(*), max(cpf_cnpj) from clientes"}) {
            const TLinhas linhas = Consultar(db, sql);
            QStringList partes;
            // A null, such as the sum over no rows, becomes an empty part between the separators.
            for (const QVariant& v : linhas.first()) partes << v.toString();
            r.insert(sql, partes.join('|'));
        }
        return r;
    }
};

// Goes through everything a demo run produces: the databases of both distribution centres, the
// support database, the INI file and the cache files. It also checks that they fit together.
TEST_F(TesteDemo, GeraBancosEArquivosDoHost) {
    const Demo::TOpcoesDemo op = Opcoes("demo", 5);
    const Demo::TResultadoDemo r = Demo::GerarDemo(op);
    // The lines below index both centres, so a wrong number has to stop the test here.
    ASSERT_EQ(r.centros.size(), 2);
    EXPECT_EQ(r.centros[0].nome, QStringLiteral("CD MATRIZ"));
    EXPECT_EQ(r.centros[1].nome, QStringLiteral("CD NORTE"));
    for (const QString& b : Demo::BancosDemo(op.diretorio)) EXPECT_TRUE(QFileInfo::exists(b)) << b.toStdString();

    TVexoIBDatabase matriz, norte, sup;
    Abrir(matriz, r.centros[0].banco);
    Abrir(norte, r.centros[1].banco);
    Abrir(sup, r.bancoSuporte);
    // Loads are counted, not batches: several rows of lotes_mestre can share one carregamento.
    EXPECT_EQ(Valor(matriz, "select count(distinct carregamento) from lotes_mestre").toInt(), 5);
    // The second centre is smaller: it gets 3 loads when 5 are asked for.
    EXPECT_EQ(Valor(norte, "select count(distinct carregamento) from lotes_mestre").toInt(), 3);
    // The row counts that GerarDemo reports have to match what is really in the table.
    EXPECT_EQ(Valor(matriz, "select count(*) from lotes_mestre").toInt(), r.centros[0].linhas.value("lotes_mestre"));

    // Closed loads are closed in every batch and carry ledger rows; open
    // ones have no closing date.
    for (const auto& l : Consultar(matriz,
                                   "select carregamento, min(status), max(status), min(fechado), max(fechado),"
                                   " count(data_fechamento), count(*) from lotes_mestre group by carregamento")) {
        SCOPED_TRACE(l[0].toInt());
        // Smallest and largest status are equal only when the batches of the load agree; the next
        // line does the same for fechado.
        EXPECT_EQ(l[1], l[2]);
        EXPECT_EQ(l[3], l[4]);
        const bool fechado = l[1].toString() == QLatin1String("BAIXADO");
        EXPECT_EQ(l[3].toString(), fechado ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
        // count(data_fechamento) skips nulls. For a closed load it must reach the number of
        // batches, so each has its date; for an open one it must be 0.
        EXPECT_EQ(l[5].toInt(), fechado ? l[6].toInt() : 0);
        if (fechado) {
            // The ledgers are searched by the load number from the group, not by a batch number.
            // In comissao and prolabores that number is kept in the column called lote, in custo
            // and caixaempresarial in prest.
            EXPECT_GT(Valor(matriz, "select count(*) from custo where prest = :x", {l[0]}).toInt(), 0);
            EXPECT_GT(Valor(matriz, "select count(*) from comissao where lote = :x", {l[0]}).toInt(), 0);
            EXPECT_GT(Valor(matriz, "select count(*) from prolabores where lote = :x", {l[0]}).toInt(), 0);
            EXPECT_GT(Valor(matriz, "select count(*) from caixaempresarial where prest = :x", {l[0]}).toInt(), 0);
        }
    }
    // Open loads inside the list's default period (the last 30 days), and
    // a load closed recently enough to be restored.
    EXPECT_GT(Valor(matriz, "select count(*) from lotes_mestre where status = 'PREST' and data_chegada >= :d",
                    {op.hoje.addDays(-30)})
                  .toInt(),
              0);
    // Counted from the demo's own today: 20 May less 5 days gives 15 May 2024. Using the real date
    // would make the check fail as time goes by.
    EXPECT_GT(Valor(matriz, "select count(*) from lotes_mestre where status = 'BAIXADO' and data_fechamento >= :d",
                    {op.hoje.addDays(-5)})
                  .toInt(),
              0);

    // The indexes of the tables the list reads carry statistics, as in a
    // host database in use (an index made on an empty table has none).
    EXPECT_EQ(Valor(matriz,
                    "select count(*) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"
                    " and rdb$relation_name in ('LOTES_MESTRE', 'LOTES_PEDIDOS', 'LOTES_PREST', 'CUSTO')"
                    " and coalesce(rdb$statistics, 0) = 0")
                  .toInt(),
              0);
    // The check above would also pass if there were no indexes at all; this one makes sure that
    // there are some.
    EXPECT_GT(Valor(matriz, "select count(*) from rdb$indices where rdb$relation_name = 'LOTES_MESTRE'").toInt(), 3);

    // Customers 1 and 2: the same CNPJ digits, punctuated differently.
    const TLinhas cnpj = Consultar(matriz, "select cpf_cnpj from clientes where codigo in (1, 2) order by codigo");
    ASSERT_EQ(cnpj.size(), 2);
    EXPECT_NE(cnpj[0][0], cnpj[1][0]);
    // Takes its argument by value because QString::remove changes the string in place.
    auto digitos = [](QString s) { return s.remove(QRegularExpression("[^0-9]")); };
    EXPECT_EQ(digitos(cnpj[0][0].toString()), digitos(cnpj[1][0].toString()));
    // codigo is the primary key, so a count of 6 means that each of the six listed codes is
    // present.
    EXPECT_EQ(Valor(matriz, "select count(*) from vendedores where codigo in (161, 174, 175, 191, 246, 255)").toInt(),
              6);
    EXPECT_GE(Valor(matriz, "select count(*) from vendedores where funcao = 'SUPERVISOR'").toInt(), 1);
    EXPECT_EQ(Valor(matriz, "select count(*) from vendedores where televendas = 'SIM'").toInt(), 1);
    EXPECT_GT(Valor(matriz, "select count(*) from produtos where codigo between 4000000 and 7999999").toInt(), 0);

    // Entries use real entry types and cost centres; general entries only
    // cost centres without children, which is what the general window accepts.
    QSet<QString> tipos, centros;
    // Entry types and cost centres are in the support database, the entries in the host database.
    // One query cannot span both connections, so the codes are loaded into sets and compared here.
    for (const auto& l : Consultar(sup, "select descricao from tipos_prest")) tipos << l[0].toString();
    for (const auto& l : Consultar(sup, "select codigo from centro_custos")) centros << l[0].toString();
    for (const auto& l : Consultar(matriz, "select distinct tipo, centro_custo, escopo from lotes_prest")) {
        SCOPED_TRACE((l[0].toString() + " " + l[1].toString()).toStdString());
        EXPECT_TRUE(tipos.contains(l[0].toString()));
        EXPECT_TRUE(centros.contains(l[1].toString()));
        // Only general entries are held to the rule about children; the other scopes may use any
        // existing cost centre.
        if (l[2].toString() == QLatin1String("G")) {
            int filhos = 0;
            // The dot is part of the comparison: "1.1.2" is a child of "1.1", but "1.10" is not,
            // although it begins with the same characters.
            for (const QString& c : centros) filhos += c.startsWith(l[1].toString() + '.') ? 1 : 0;
            EXPECT_EQ(filhos, 0);
        }
    }

    // The host directory: a plain INI file whose databases are named
    // relative to the directory.
    QFile arquivoIni(r.arquivoIni);
    // The raw bytes are looked at before the parser is used, so nothing, not even a byte order
    // mark, may stand before the first section.
    ASSERT_TRUE(arquivoIni.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivoIni.readAll().startsWith("[General]"));
    const TArquivoIni ini = TArquivoIni::Ler(r.arquivoIni);
    EXPECT_EQ(ini.Texto("General", "StoreDefault"), QStringLiteral("CD MATRIZ"));
    EXPECT_EQ(ini.Texto("General", "DBSuporte"), QStringLiteral("suporte.fdb"));
    // The file holds only the name. Joined to the demo's directory, it has to give the path that
    // GerarDemo reported.
    EXPECT_EQ(QDir(r.diretorio).absoluteFilePath("suporte.fdb"), r.bancoSuporte);

    const QDir cache(r.pastaCache);
    // One dataset is loaded again for each cache file below. The checks of a file must therefore
    // stand before the next LoadFromFile.
    TQTVAppDataSet t;
    t.LoadFromFile(cache.filePath("seg00.data"));
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_TRUE(t.FieldByName("CURRENT_DATE").AsDate().isValid());

    // The settings form a table of a single row, with one field for each setting.
    t.LoadFromFile(cache.filePath("seg05.data"));
    ASSERT_EQ(t.RecordCount(), 1);
    for (const char* campo :
         {"caminho_memo", "limite_motivo_prest", "movimento_bancario", "mv_padrao_carregamento",
          "cc_receitas_dinheiro_prest", "cc_devolucao_pedido", "cc_desp_cre_carregamento", "cc_desp_deb_carregamento",
          "cc_comissao_vendedor", "cc_receber_ch_devolvido", "cc_receber_cheques", "cc_receber_duplicatas",
          "cc_receber_promissorias", "cc_receber_cartoes", "tipo_prest_vale_vendedor", "dias_restauracao_prest"}) {
        SCOPED_TRACE(campo);
        const TField* f = t.FindField(campo);
        // Ends the test when the field is absent, as the next lines use the pointer. The field is
        // searched in lower case but must be stored in upper case.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->FieldName(), QString(campo).toUpper());
        EXPECT_FALSE(f->IsNull());
        // The settings that begin with cc_ hold cost centre codes, and each has to exist in the
        // support database.
        if (QString(campo).startsWith("cc_")) {
            EXPECT_TRUE(centros.contains(f->AsString())) << f->AsString().toStdString();
        }
    }
    EXPECT_TRUE(tipos.contains(t.FieldByName("TIPO_PREST_VALE_VENDEDOR").AsString()));
    // This setting and the next one name a destination, not an entry type. At least one entry type
    // has to lead there, or the setting would point to nothing.
    EXPECT_GT(Valor(sup, "select count(*) from tipos_prest where destino = :x",
                    {t.FieldByName("MV_PADRAO_CARREGAMENTO").AsString()})
                  .toInt(),
              0);
    EXPECT_GT(Valor(sup, "select count(*) from tipos_prest where destino = :x",
                    {t.FieldByName("MOVIMENTO_BANCARIO").AsString()})
                  .toInt(),
              0);

    t.LoadFromFile(cache.filePath("seg07.data"));
    ASSERT_EQ(t.RecordCount(), 2);
    // Locate also moves the dataset to the record it finds, and the following lines read from
    // there. If it failed they would read another centre, hence the ASSERT.
    ASSERT_TRUE(t.Locate("NOME", QStringLiteral("CD NORTE")));
    EXPECT_EQ(t.FieldByName("DB").AsString(), QStringLiteral("cd_norte.fdb"));
    EXPECT_EQ(QDir(r.diretorio).absoluteFilePath("cd_norte.fdb"), r.centros[1].banco);
    for (const char* campo : {"PREST_LIMITE_NEGATIVO", "PREST_LIMITE_POSITIVO", "PREST_RESTAURAR"})
        EXPECT_NE(t.FindField(campo), nullptr) << campo;
    // The negative limit is stored with its sign, not as an amount to be subtracted.
    EXPECT_LT(t.FieldByName("PREST_LIMITE_NEGATIVO").AsFloat(), 0.0);

    t.LoadFromFile(cache.filePath("seg13.data"));
    EXPECT_GT(t.RecordCount(), 0);
    EXPECT_NE(t.FindField("CODIGO"), nullptr);
    EXPECT_GT(t.FieldByName("PERCENTUAL").AsFloat(), 0.0);

    t.LoadFromFile(cache.filePath("seg09.data"));
    // One cached row per entry type. descricao is the primary key of tipos_prest, so the set has
    // lost no duplicates and its size is the row count.
    EXPECT_EQ(t.RecordCount(), tipos.size());
    t.LoadFromFile(cache.filePath("seg04.data"));
    // The list is exact: an additional column or a different order fails too.
    EXPECT_EQ(NomesDosCampos(t), QStringList({"CODIGO", "NOME", "FUNCAO", "COD_FORNECEDOR"}));
    EXPECT_FALSE(t.Locate("CODIGO", 199));  // the inactive representative
    t.LoadFromFile(cache.filePath("seg01.data"));
    EXPECT_NE(t.FindField("NOME_BANCO"), nullptr);
}

// A demo directory can be moved as a whole: its copy must work with its own databases, found
// through QTV_HOST_DIR, after the original is gone.
TEST_F(TesteDemo, CopiaDoDiretorioAbreOsSeusProprioBancos) {
    const Demo::TResultadoDemo r = Demo::GerarDemo(Opcoes("original", 2));
    const QString copia = Diretorio() + QStringLiteral("/copia");
    QDir().mkpath(copia + QStringLiteral("/TempData"));
    // entryList with QDir::Files does not go into subdirectories, so the cache folder needs a loop
    // of its own. It is placed under the name TempData in the copy.
    for (const QString& nome : QDir(r.diretorio).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(r.diretorio + '/' + nome, copia + '/' + nome)) << nome.toStdString();
    for (const QString& nome : QDir(r.pastaCache).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(r.pastaCache + '/' + nome, copia + "/TempData/" + nome)) << nome.toStdString();
    QDir(r.diretorio).removeRecursively();  // nothing may still point there

    const QByteArray antes = qgetenv("QTV_HOST_DIR");
    qputenv("QTV_HOST_DIR", copia.toUtf8());
    // Puts the environment variable back when the test ends, also when an ASSERT leaves it early.
    // Otherwise later tests in the same process would look into the copied directory. An empty old
    // value is treated as not set.
    struct Restaurar {
        QByteArray v;
        ~Restaurar() { v.isEmpty() ? qunsetenv("QTV_HOST_DIR") : qputenv("QTV_HOST_DIR", v); }
    } restaurar{antes};

    // From here on the library's own functions do the reading. They need QTV_HOST_DIR, so it has
    // to be set before the first of these calls.
    const QString suporte = LerBancoSuporte();
    EXPECT_EQ(suporte, copia + QStringLiteral("/suporte.fdb"));
    const auto centros = CarregarTabelaCache(QStringLiteral("seg07.data"));
    ASSERT_TRUE(centros->Locate("NOME", QStringLiteral("CD NORTE")));
    // The cache file itself holds just "cd_norte.fdb"; the full path shows that
    // CarregarTabelaCache completes it with the host directory. LerValorCache, used next, has to
    // do the same.
    EXPECT_EQ(centros->FieldByName("DB").AsString(), copia + QStringLiteral("/cd_norte.fdb"));
    EXPECT_EQ(LerValorCache(QStringLiteral("seg07.data"), "DB", "nome = 'CD MATRIZ'").toString(),
              copia + QStringLiteral("/cd_matriz.fdb"));
    TVexoIBDatabase db;
    Abrir(db, centros->FieldByName("DB").AsString());
    EXPECT_GT(Valor(db, "select count(*) from lotes_mestre").toInt(), 0);
    TVexoIBDatabase sup;
    Abrir(sup, suporte);
    // In the support database the name stays relative. Had GerarDemo written full paths there, the
    // copy would still name the deleted directory.
    EXPECT_EQ(Valor(sup, "select db from filiais_pf where nome = 'CD NORTE'").toString(),
              QStringLiteral("cd_norte.fdb"));
}

// Existing databases may be replaced only on request.
TEST_F(TesteDemo, RecusaDiretorioComBancosSemForce) {
    const Demo::TOpcoesDemo op = Opcoes("demo", 2);
    Demo::GerarDemo(op);
    // Same directory and seed, but 4 loads in place of 2. The number of loads then tells which of
    // the two runs is on disk.
    Demo::TOpcoesDemo outra = op;
    outra.carregamentos = 4;
    try {
        Demo::GerarDemo(outra);
        FAIL() << "recriou bancos existentes sem --force";
    } catch (const EQTVErro& e) {
        // The refusal has to tell the user which option allows the replacement.
        EXPECT_TRUE(e.Mensagem().contains("--force")) << e.Mensagem().toStdString();
    }
    {
        // The inner block ends this connection before GerarDemo replaces the file it was reading.
        TVexoIBDatabase db;
        Abrir(db, Demo::BancosDemo(op.diretorio).first());
        EXPECT_EQ(Valor(db, "select count(distinct carregamento) from lotes_mestre").toInt(), 2);
    }
    outra.forcar = true;
    Demo::GerarDemo(outra);
    TVexoIBDatabase db;
    Abrir(db, Demo::BancosDemo(op.diretorio).first());
    // 4 loads, neither the old 2 nor a sum of 6: the databases were made anew, not added to.
    EXPECT_EQ(Valor(db, "select count(distinct carregamento) from lotes_mestre").toInt(), 4);
}

// Equal options have to give equal data in both centres, although the two runs write to different
// directories.
TEST_F(TesteDemo, MesmaSementeMesmosDados) {
    const Demo::TResultadoDemo a = Demo::GerarDemo(Opcoes("a", 6));
    const Demo::TResultadoDemo b = Demo::GerarDemo(Opcoes("b", 6));
    EXPECT_EQ(Resumo(a.centros[0].banco), Resumo(b.centros[0].banco));
    EXPECT_EQ(Resumo(a.centros[1].banco), Resumo(b.centros[1].banco));
    Demo::TOpcoesDemo outra = Opcoes("c", 6);
    // The counter-check: with another seed the summary must differ. Without it, a Resumo that
    // missed the drawn values would let the comparisons above pass.
    outra.semente = 8;
    EXPECT_NE(Resumo(a.centros[0].banco), Resumo(Demo::GerarDemo(outra).centros[0].banco));
}

// Asks for 30 loads, where the other tests use 2 to 6, because every situation looked for below
// has to occur at least once in the first centre.
TEST_F(TesteDemo, CobreOsCasosDoModulo) {
    const Demo::TResultadoDemo r = Demo::GerarDemo(Opcoes("demo", 30));
    TVexoIBDatabase db;
    Abrir(db, r.centros[0].banco);
    // Collects the first column of a query into a set, so the comparisons do not depend on the
    // order of the rows.
    auto distintos = [&](const QString& sql) {
        QSet<QString> s;
        for (const auto& l : Consultar(db, sql)) s << l[0].toString();
        return s;
    };
    // Equality rejects unknown values as well as absent ones. Where contains is used instead, as
    // for the payment types and the entry types, further values are allowed.
    EXPECT_EQ(distintos("select distinct tipo from lotes_pedidos"),
              QSet<QString>({"VENDA", "MOSTRUARIO", "TROCA", "TRANSFERENCIA", "ANTERIOR"}));
    EXPECT_TRUE(distintos("select distinct tipo_pagamento from pedidos_produtos").contains({"1", "2", "3", "4"}));
    EXPECT_EQ(distintos("select distinct escopo from lotes_prest"), QSet<QString>({"P", "G", "A"}));
    EXPECT_EQ(distintos("select distinct tipo from lotes_devolucoes"), QSet<QString>({"NORMAL", "ANTERIOR"}));
    EXPECT_TRUE(distintos("select distinct tipo from lotes_prest")
                    .contains({"DINHEIRO", "CHEQUE", "BOLETO", "PROMISSORIA", "DESPESA-G", "CTF", "ANTEC. DINHEIRO",
                               "DINHEIRO NORTE", "TRANSF-DOC"}));
    EXPECT_GT(Valor(db, "select count(*) from lotes_mercadoria").toInt(), 0);
    // The closing's situations: fuel litres missing, a restored load.
    EXPECT_GT(Valor(db, "select count(*) from lotes_mestre where status = 'PREST' and litros_combustiveis = 0").toInt(),
              0);
    // restauracoes counts how often a load was reopened, so a value above 0 marks a load that has
    // been through a restoration.
    EXPECT_GT(Valor(db, "select count(*) from lotes_mestre where restauracoes > 0").toInt(), 0);
    // Orders waiting for a batch, one sharing the document-code root of an
    // order already on a truck.
    EXPECT_GT(Valor(db,
                    "select count(*) from pedidos_mestre p where char_length(p.coddh) >= 18"
                    " and not exists (select 1 from lotes_pedidos l where l.pedido = p.pedido)"
                    " and exists (select 1 from pedidos_mestre o join lotes_pedidos l on l.pedido = o.pedido"
                    " where substring(o.coddh from 1 for 18) = substring(p.coddh from 1 for 18))")
                  .toInt(),
              0);
    EXPECT_GT(Valor(db, "select count(*) from contas_receber where baixado = 'SIM'").toInt(), 0);
    // The history text is compared as a whole, so it has to be written in exactly this form by the
    // generator.
    EXPECT_GT(Valor(db, "select count(*) from comissao where historico = 'PREST. CONTAS - TELEVENDAS'").toInt(), 0);
}

}  // namespace
