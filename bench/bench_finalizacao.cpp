// Closing a 200-order and a 1,000-order load of the demo against two floors
// measured in the same run, through Firebird's client library in the same
// process (Cru.h):
//
//  - the floor: the same rows written in one transaction with the fewest
//    set-based statements, each computing its rows from the tables as any
//    closing must: the batches closed, the commission taken back for goods
//    of earlier loads, the returns by the MERGE statements the module runs
//    (DevolucoesFechamento.h), the cost records and the receivables by
//    INSERT ... SELECT, the orders settled by two MERGE, the commission
//    rows of the representatives, vouchers and telesales in one INSERT ...
//    SELECT, the fees in another, and the few cash rows (the sums the window
//    has read before) as one block of inserts;
//  - for reference, the writes of a closing that commits every statement on
//    its own: one insert per row, two updates per order, five statements per
//    return, each in its own transaction.
//
// The module's time is its commit (FinalizarCarregamento: the document
// check, the batches, the ten steps, one transaction), the figures of the
// window prepared before, as the clerk has them when pressing "Finalizar";
// the customer memos that follow the commit are a web service's. Every run
// starts from a fresh copy of the same database, and the module's runs and
// the floor's take turns.
//
// Usage: bench-finalizacao [DIR] [--carregamentos N] [--comparar M]
// The demo of N loads (default 200) gives the orders; its loads merged into
// one leave out those whose returns, applied once more, would take a line
// below zero (they were in their lines since their first closing). With
// --comparar the same closings run on a demo of M loads too, in the same
// turns, to show how the closing's time grows with the database, against
// how the floor's grows. Each demo is made once in DIR/N and reused; the
// runs work on a copy.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <memory>
#include <vector>

#include "Carregamentos.h"
#include "ComissoesFechamento.h"
#include "Comando.h"
#include "DevolucoesFechamento.h"
#include "Cru.h"
#include "DemoDoTamanho.h"
#include "Finalizacao.h"
#include "FechamentosDemo.h"
#include "GeradorDemo.h"
#include "LancamentosEtapas.h"
#include "Medir.h"
#include "Opcoes.h"
#include "Progresso.h"
#include "Sessao.h"
#include "VexoIBQuery.h"

namespace {

const int CARGA = 999999;
const QString MOTORISTA = QStringLiteral("MOTORISTA DO BENCH");
// Runs of the module and of the floor, the best one kept: the machine's other
// work comes and goes (the commit waits on the disk).
const int VEZES = 7;

// The tables a closing reads or writes. Both the module's run and the floor's
// read each of them whole before their clocks start, so both find them in
// the engine's cache; the base of the copies has been read through once
// after the load was built, so neither meets the record versions its
// building left behind (the demo's restorations delete rows).
const char* const TABELAS_LIDAS[] = {"lotes_mestre", "lotes_pedidos", "lotes_prest", "lotes_devolucoes",
                                     "pedidos_mestre", "pedidos_produtos", "pedidos_palm", "produtos", "clientes",
                                     "vendedores", "custo", "contas_receber", "caixaempresarial", "comissao",
                                     "prolabores"};

void Configurar(TVexoIBDatabase& db, const QString& caminho) {
    db.DatabaseName = caminho;
    db.Params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
    db.UseRegProps = false;
}

// The copy is on the disk before it returns: a copy still being written
// back while a run commits would slow that commit by the database's size.
void Copiar(const QString& de, const QString& para) {
    QFile::remove(para);
    QFile copia(para);
    if (!QFile::copy(de, para) || !copia.open(QIODevice::ReadWrite) || ::fsync(copia.handle()) != 0) {
        std::fprintf(stderr, "não foi possível copiar %s\n", qPrintable(de));
        std::exit(2);
    }
}

// Every load of the first centre open again and whole loads merged into
// CARGA up to `pedidos` orders. Returns the orders.
int MontarCarga(const Demo::TResultadoDemo& demo, const QString& banco, int pedidos) {
    TSessao sessao;
    Configurar(sessao.AIBQTV(), banco);
    sessao.AIBQTV().Open();
    Configurar(sessao.DBSuporte(), demo.bancoSuporte);
    sessao.DBSuporte().Open();
    sessao.DefinirCentro(demo.centros.first().nome);
    return Demo::JuntarCargasAbertas(sessao, CARGA, pedidos, MOTORISTA, true);
}

// When each step's bar ends, from the start of the commit.
class TRelogioEtapas : public TProgresso {
public:
    TRelogioEtapas(QElapsedTimer& relogio, QVector<double>& marcas, int barra)
        : relogio_(relogio), marcas_(marcas), barra_(barra) {}
    void Iniciar(int, const QString&) override {
        // The memos start once the books are committed.
        if (barra_ == BarraCreditos) marcas_[QuantidadeBarras] = double(relogio_.nsecsElapsed()) / 1e6;
    }
    void Avancar(int) override {}
    void Terminar() override { marcas_[barra_] = double(relogio_.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer& relogio_;
    QVector<double>& marcas_;
    int barra_;
};

// The module's commit of CARGA on `banco`; `etapas`: when each bar ended.
void Finalizar(const Demo::TResultadoDemo& demo, const QString& banco, double* ms, QVector<double>* etapas) {
    TSessao sessao;
    Configurar(sessao.AIBQTV(), banco);
    sessao.AIBQTV().Open();
    Configurar(sessao.DBSuporte(), demo.bancoSuporte);
    sessao.DBSuporte().Open();
    sessao.DefinirCentro(demo.centros.first().nome);
    TQTVAppDataSet lista;
    DefinirCamposCarregamentos(lista);
    lista.CreateDataSet();
    TFiltroCarregamentos f;
    f.carregamento = CARGA;
    f.ate = QDate::currentDate();
    f.de = QDate(2000, 1, 1);
    {
        TComando c(sessao.AIBQTV());
        ConsultarCarregamentos(c.Query(), f, lista);
    }
    TFinalizacao fin(sessao);
    TVerificacaoFinalizacao v;
    v.LitrosPreenchidos = true;
    fin.PrepararFinalizacao(CargaDaLista(lista), true, v);
    // The same tables read as the floor reads them before its clock: both
    // start with them in the engine's cache.
    {
        TComando a(sessao.AIBQTV());
        for (const char* t : TABELAS_LIDAS) a.Inteiro(QStringLiteral("select count(*) from ") + QLatin1String(t));
    }
    QElapsedTimer relogio;
    QVector<double> marcas(QuantidadeBarras + 1, 0.0);
    std::vector<std::unique_ptr<TRelogioEtapas>> relogios;
    TBarrasFinalizacao barras{};
    for (int b = 0; b < QuantidadeBarras; ++b) {
        relogios.push_back(std::make_unique<TRelogioEtapas>(relogio, marcas, b));
        barras[b] = relogios.back().get();
    }
    relogio.start();
    *ms = Melhor(1, [&] {
        const TResultadoFinalizacao r = fin.FinalizarCarregamento(barras);
        if (r.Fim != TFimFinalizacao::Finalizado)
            std::printf("recusada: %s\n", qPrintable(QString(r.Mensagem).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
    });
    *etapas = marcas;
    // The module's time is up to its commit: the memos are a web service's.
    *ms = marcas[QuantidadeBarras];
}

// A select's text with its values written in as literals, in marker order.
template <typename S>
QString ComLiterais(const S& s) {
    QString sql = s.Sql;
    for (const QVariant& v : s.Valores) {
        const int i = sql.indexOf(QRegularExpression(QStringLiteral(":x[a-z0-9_]+")));
        const int fim = sql.indexOf(QRegularExpression(QStringLiteral("[^a-z0-9_]")), i + 1);
        TParam p;
        p.SetValue(v);
        sql.replace(i, (fim < 0 ? sql.size() : fim) - i, TVexoIBQuery::LiteralDoParametro(p));
    }
    return sql;
}

struct TEscritas {
    std::vector<std::string> uma;     // the true floor: one transaction, set-based
    std::vector<std::string> cada;    // one statement per row, each committed
    std::vector<std::string> filial;  // the rows of the branch's database
};

std::string Texto(const QString& s) {
    return s.toStdString();
}

// What the module's closing wrote on `fechado`, as statements that write it
// again on a copy of `original` taken before the closing.
TEscritas Escritas(const Demo::TResultadoDemo& demo, const QString& fechado, const QString& original) {
    TSessao sessao;
    Configurar(sessao.AIBQTV(), fechado);
    sessao.AIBQTV().Open();
    Configurar(sessao.DBSuporte(), demo.bancoSuporte);
    sessao.DBSuporte().Open();
    sessao.DefinirCentro(demo.centros.first().nome);
    TVexoIBDatabase& db = sessao.AIBQTV();
    TComando c(db);
    TEscritas e;
    const QString carga = QString::number(CARGA);
    const std::string lotes = Texto(QStringLiteral("update lotes_mestre set fechado = 'SIM', data_fechamento = current_date,"
                                                   " status = 'BAIXADO', motivo_erro = '' where carregamento = %1")
                                        .arg(carga));
    e.uma.push_back(lotes);
    e.cada.push_back(lotes);
    // The commission taken back for goods of earlier loads, read from the
    // orders before the returns change them. The floor computes every
    // commission and fee row from the tables, as any closing must: one
    // statement per table, its keys from instants a second apart (the
    // rows are compared keys aside).
    const QDateTime instante = QDateTime::currentDateTime().addSecs(-60);
    {
        TParametrosEstornos pe;
        pe.Carregamento = CARGA;
        pe.Motorista = MOTORISTA;
        pe.CcDevolucaoPedido = sessao.ConfiguracaoGeral(QStringLiteral("cc_devolucao_pedido")).toString();
        pe.InicioChaves = instante;
        const TSelecaoLancamento s = SelecaoEstornosAnteriores(pe);
        e.uma.push_back(Texto(QStringLiteral("insert into comissao (%1) %2")
                                  .arg(s.Colunas.join(QStringLiteral(", ")), ComLiterais(s))));
    }
    // The returns. For reference, the statements per return of before:
    // stock, order line, order totals, the lines and the order left at zero;
    // in the floor, the set-based statements the module runs, those that
    // have rows (DevolucoesFechamento.h).
    TVexoIBQuery& d = c.Abrir(QStringLiteral("select d.pedido, d.codigo, d.sequencia, d.quantidade, d.tipo,"
                                             " d.voltar_estoque, d.valor_unitario from lotes_devolucoes d"
                                             " join lotes_mestre lm on lm.numero = d.num_lote"
                                             " where lm.carregamento = %1 and coalesce(lm.restauracoes, 0) = 0")
                                  .arg(carga));
    bool estoque = false, comSequencia = false, semSequencia = false;
    for (d.First(); !d.Eof(); d.Next()) {
        const QString pedido = d.Fields(0).AsString(), produto = d.Fields(1).AsString(),
                      quant = d.Fields(3).AsString();
        if (d.Fields(5).AsString() == QLatin1String("SIM")) {
            estoque = true;
            e.cada.push_back(Texto(QStringLiteral("update produtos set estoque_atual = coalesce(estoque_atual, 0) + %1"
                                                  " where codigo in (select codigo_referencia from produtos where codigo = %2)")
                                       .arg(quant, produto)));
        }
        if (d.Fields(4).AsString() == QLatin1String("NORMAL")) {
            (d.Fields(2).IsNull() ? semSequencia : comSequencia) = true;
            e.cada.push_back(Texto(QStringLiteral("update pedidos_produtos set quantidade = quantidade - %1"
                                                  " where cod_pedido = %2 and codigo = %3 and %4")
                                       .arg(quant, pedido, produto,
                                            d.Fields(2).IsNull()
                                                ? QStringLiteral("valor_unitario = ") + d.Fields(6).AsString()
                                                : QStringLiteral("sequencia = ") + d.Fields(2).AsString())));
            e.cada.push_back(Texto(QStringLiteral("update pedidos_mestre set total = (select coalesce(sum(quantidade *"
                                                  " valor_unitario), 0) from pedidos_produtos where cod_pedido = %1),"
                                                  " comissao = (select coalesce(sum(quantidade * valor_unitario * comissao"
                                                  " / 100), 0) from pedidos_produtos where cod_pedido = %1)"
                                                  " where pedido = %1")
                                       .arg(pedido)));
            e.cada.push_back(
                Texto(QStringLiteral("delete from pedidos_produtos where cod_pedido = %1 and quantidade <= 0").arg(pedido)));
            e.cada.push_back(Texto(QStringLiteral("delete from pedidos_mestre where pedido = %1 and total <= 0").arg(pedido)));
        }
    }
    {
        const TComandosDevolucoes sql = SqlDevolucoesEmConjunto();
        QStringList conjunto;
        if (estoque) conjunto << sql.Estoque;
        if (comSequencia) conjunto << sql.ComSequencia;
        if (semSequencia) conjunto << sql.SemSequencia;
        if (comSequencia || semSequencia) conjunto << sql.Pedidos << sql.LinhasZeradas;
        for (const QString& x : conjunto) e.uma.push_back(Texto(QString(x).replace(QStringLiteral(":xcarregamento"), carga)));
    }
    // Rows as inserts of their values.
    // The commission rows of the load's batches that were there before (the
    // demo closed those loads once): not this closing's.
    QSet<QString> jaHavia;
    {
        TVexoIBDatabase antes;
        Configurar(antes, original);
        antes.Open();
        TComando a(antes);
        TVexoIBQuery& q = a.Abrir(QStringLiteral("select coddh from comissao where lote = %1 or lote in"
                                                 " (select numero from lotes_mestre where carregamento = %1)")
                                      .arg(carga));
        for (q.First(); !q.Eof(); q.Next()) jaHavia.insert(q.Fields(0).AsString());
    }
    auto inserir = [&](const char* tabela, const QString& condicao, bool naUma, TComando* em = nullptr) {
        // In the floor a table's rows go in one statement (a block of its
        // inserts, run by the server).
        std::vector<std::string> bloco;
        auto fecharBloco = [&] {
            if (bloco.empty()) return;
            std::string b = "execute block as begin ";
            for (const std::string& x : bloco) b += x + "; ";
            e.uma.push_back(b + "end");
            bloco.clear();
        };
        TVexoIBQuery& q = (em ? *em : c).Abrir(QStringLiteral("select * from %1 where %2").arg(QLatin1String(tabela), condicao));
        for (q.First(); !q.Eof(); q.Next()) {
            if (QLatin1String(tabela) == QLatin1String("comissao") &&
                jaHavia.contains(q.FieldByName(QStringLiteral("CODDH")).AsString()))
                continue;
            QStringList colunas, valores;
            for (int i = 0; i < q.FieldCount(); ++i) {
                TParam p;
                p.SetValue(q.Fields(i).IsNull() ? QVariant() : q.Fields(i).Value());
                if (q.Fields(i).IsNull()) p.Clear();
                colunas << q.Fields(i).FieldName();
                // A double as a double literal, every digit: a literal of
                // four decimals would write another amount.
                const QVariant v = q.Fields(i).IsNull() ? QVariant() : q.Fields(i).Value();
                valores << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'e', 16)
                                                            : TVexoIBQuery::LiteralDoParametro(p));
            }
            const std::string x = Texto(QStringLiteral("insert into %1 (%2) values (%3)")
                                            .arg(QLatin1String(tabela), colunas.join(QLatin1Char(',')),
                                                 valores.join(QLatin1Char(','))));
            if (em) {
                e.filial.push_back(x);
                continue;
            }
            if (naUma) {
                bloco.push_back(x);
                if (bloco.size() == 100) fecharBloco();
            }
            e.cada.push_back(x);
        }
        fecharBloco();
    };
    {
        TVexoIBDatabase norte;
        Configurar(norte, demo.centros.at(1).banco);
        norte.Open();
        TComando n(norte);
        inserir("caixaempresarial", QStringLiteral("prest = 0 and documento = 'MOTORISTA DO BE'"), true, &n);
    }
    inserir("caixaempresarial", QStringLiteral("prest = ") + carga, true);
    inserir("contas_receber", QStringLiteral("prest = ") + carga, false);
    inserir("custo", QStringLiteral("prest = ") + carga, false);
    inserir("comissao",
            QStringLiteral("lote = %1 or lote in (select numero from lotes_mestre where carregamento = %1)").arg(carga),
            false);
    inserir("prolabores", QStringLiteral("lote = ") + carga, false);
    // The floor writes the cost records and settles the orders set-based
    // (the orders are still unsettled on the copy it runs on).
    {
        const TSelecaoLancamento custos = SelecaoCustos(CARGA);
        e.uma.push_back(Texto(QStringLiteral("insert into custo (%1) %2")
                                  .arg(custos.Colunas.join(QStringLiteral(", ")), ComLiterais(custos))));
    }
    // The receivables by their INSERT ... SELECT, keys made in it.
    {
        TFinalizacao f(sessao);
        TCargaFinalizacao cf;
        cf.Carregamento = CARGA;
        f.PrepararFinalizacao(cf, true, TVerificacaoFinalizacao());
        TParametrosReceber pr = f.ParametrosReceber();
        pr.InicioChaves = QDateTime::currentDateTime();
        const TSelecaoLancamento r = SelecaoReceber(pr);
        e.uma.push_back(Texto(QStringLiteral("insert into contas_receber (%1) %2")
                                  .arg(r.Colunas.join(QStringLiteral(", ")), ComLiterais(r))));
    }
    TSelecaoLancamento pedidos = SelecaoPedidosBaixados(CARGA);
    pedidos.Sql = ComLiterais(pedidos);
    e.uma.push_back(Texto(SqlMesclarPedidos(pedidos, QStringLiteral("pedidos_mestre"), QStringLiteral("baixado = 'SIM'"))));
    e.uma.push_back(
        Texto(SqlMesclarPedidos(pedidos, QStringLiteral("pedidos_palm"), QStringLiteral("status = 'ENTREGUE'"))));
    // The representatives' commission, the vouchers and the telesales in
    // one insert; the fees in another.
    {
        TDadosComissoes d;
        d.Carregamento = CARGA;
        d.Motorista = MOTORISTA;
        d.CcComissao = sessao.ConfiguracaoGeral(QStringLiteral("cc_comissao_vendedor")).toString();
        d.TipoValeVendedor = sessao.ConfiguracaoGeral(QStringLiteral("tipo_prest_vale_vendedor")).toString();
        const TSelecaoComissoes partes[] = {SelecaoComissoes(d, true, instante.addSecs(1)),
                                            SelecaoVales(d, instante.addSecs(2)),
                                            SelecaoTelevendas(d, true, instante.addSecs(3))};
        QStringList uniao;
        for (const TSelecaoComissoes& x : partes) uniao << ComLiterais(x);
        e.uma.push_back(Texto(QStringLiteral("insert into comissao (%1) %2")
                                  .arg(partes[0].Colunas.join(QStringLiteral(", ")),
                                       uniao.join(QStringLiteral(" union all ")))));
        QVector<TFavorecidoRegra> favorecidos;
        if (LerFavorecidos(favorecidos)) {
            const TSelecaoComissoes pl = SelecaoProlabores(d, favorecidos, true, instante.addSecs(4));
            e.uma.push_back(Texto(QStringLiteral("insert into prolabores (%1) %2")
                                      .arg(pl.Colunas.join(QStringLiteral(", ")), ComLiterais(pl))));
        }
    }
    TVexoIBQuery& p = c.Abrir(QStringLiteral("select lp.pedido from lotes_pedidos lp join lotes_mestre lm"
                                             " on lm.numero = lp.num_lote where lm.carregamento = %1")
                                  .arg(carga));
    for (p.First(); !p.Eof(); p.Next()) {
        e.cada.push_back(
            Texto(QStringLiteral("update pedidos_mestre set baixado = 'SIM' where pedido = %1").arg(p.Fields(0).AsString())));
        e.cada.push_back(Texto(
            QStringLiteral("update pedidos_palm set status = 'ENTREGUE' where pedido = %1").arg(p.Fields(0).AsString())));
    }
    return e;
}

// The statements once on a fresh copy, attached before the clock starts;
// the branch's rows in the branch's database, attached as the closing
// attaches it (inside the time), in the same transaction (uma) or committed
// one by one.
double Rodar(const QString& base, const QString& copia, const QString& filialBase, const QString& filial,
             const TEscritas& e, bool uma) {
    const std::vector<std::string>& comandos = uma ? e.uma : e.cada;
    Copiar(base, copia);
    Copiar(filialBase, filial);
    cru::TConexaoCru c(copia.toStdString(), "SYSDBA", "masterkey");
    // The tables read once, as the module's run reads them before its
    // clock.
    for (const char* t : TABELAS_LIDAS) c.Abrir(std::string("select count(*) from ") + t, [](const cru::TLinhaCru&) {});
    return Melhor(1, [&] {
        if (e.filial.empty()) {
            c.Executar(comandos, uma);
            return;
        }
        cru::TConexaoCru f(filial.toStdString(), "SYSDBA", "masterkey");
        if (uma) {
            c.ExecutarComOutra(comandos, f, e.filial);
        } else {
            c.Executar(comandos, false);
            f.Executar(e.filial, false);
        }
    });
}

// A demo of `carregamentos` loads (made once under DIR/N and reused,
// DemoDoTamanho.h) copied whole into `trabalho`, the host directory the runs
// use: the closings write into it (the branch's database, the host's files).
Demo::TResultadoDemo DemoDeTrabalho(const QString& dir, int carregamentos, const QString& trabalho) {
    const bench::TDemoDoTamanho feita = bench::DemoDoTamanho(dir, carregamentos);
    QDir(trabalho).removeRecursively();
    QDirIterator it(feita.diretorio, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString de = it.next();
        const QString para = QDir(trabalho).filePath(QDir(feita.diretorio).relativeFilePath(de));
        QDir().mkpath(QFileInfo(para).absolutePath());
        Copiar(de, para);
    }
    Demo::TResultadoDemo demo;
    demo.diretorio = QDir(trabalho).absolutePath();
    const QStringList bancos = Demo::BancosDemo(demo.diretorio);  // the centre, the branch, support
    demo.bancoSuporte = bancos.at(2);
    // The centres by the names the support database gives their files.
    TVexoIBDatabase suporte;
    Configurar(suporte, demo.bancoSuporte);
    suporte.Open();
    TComando c(suporte);
    TVexoIBQuery& q = c.Abrir(QStringLiteral("select nome, db from filiais_pf"));
    for (const QString& banco : {bancos.at(0), bancos.at(1)}) {
        Demo::TCentroDemo centro;
        centro.banco = banco;
        for (q.First(); !q.Eof(); q.Next())
            if (QFileInfo(q.Fields(1).AsString()).fileName() == QFileInfo(banco).fileName())
                centro.nome = q.Fields(0).AsString();
        centro.carregamentos = carregamentos;
        demo.centros << centro;
    }
    return demo;
}

// Every row a closing can change, table by table and sorted, without the
// columns that differ from one writing to the next (keys made from the
// clock, times, the user): what the floor must write as the module wrote.
QString Livros(const QString& banco, const QString& filial) {
    static const char* const consultas[] = {
        "select data, deb_cre, despesa, valor, descricao, movimento, origem, nf, cod_fornecedor, antecipado,"
        " documento, tppagto, fechado, centro_custo, prest, pedido, nome_banco, agencia, conta, cd"
        " from caixaempresarial",
        "select codigo_cliente, nome_cliente, documento, data_emissao, vencimento, valor, historico, baixado, prest,"
        " pedido, vendedor, nome, valor_baixado, perdido, juros, cobranca, cd, comissao_estornada, tipo_documento,"
        " nominal, centro_custo from contas_receber",
        "select * from custo",
        "select data, codigo_vendedor, lote, historico, valor, codigo_cliente, documento, venda, motorista,"
        " centro_custo from comissao",
        "select data, codigo_favorecido, lote, historico, valor, documento, venda, motorista, centro_custo"
        " from prolabores",
        "select codigo, estoque_atual from produtos",
        "select pedido, total, comissao, baixado from pedidos_mestre",
        "select cod_pedido, codigo, sequencia, quantidade, valor_unitario from pedidos_produtos",
        "select pedido, status from pedidos_palm",
        "select numero, carregamento, status, fechado, data_fechamento, restauracoes,"
        " cast(motivo_erro as varchar(200)) from lotes_mestre"};
    QString texto;
    auto ler = [&texto](const QString& caminho, const char* const* de, const char* const* ate) {
        TVexoIBDatabase db;
        Configurar(db, caminho);
        db.Open();
        TComando c(db);
        for (const char* const* sql = de; sql != ate; ++sql) {
            TVexoIBQuery& q = c.Abrir(QString::fromLatin1(*sql));
            QStringList linhas;
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList valores;
                for (int i = 0; i < q.FieldCount(); ++i)
                    valores << (q.Fields(i).IsNull() ? QStringLiteral("null") : q.Fields(i).AsString());
                linhas << valores.join(QStringLiteral(" | "));
            }
            linhas.sort();
            texto += QStringLiteral("== %1\n%2\n").arg(QString::fromLatin1(*sql), linhas.join(QLatin1Char('\n')));
        }
    };
    ler(banco, std::begin(consultas), std::end(consultas));
    ler(filial, std::begin(consultas), std::begin(consultas) + 1);
    return texto;
}

// The first table whose rows differ, or empty.
QString PrimeiraDiferenca(const QString& a, const QString& b) {
    const QStringList ta = a.split(QStringLiteral("== ")), tb = b.split(QStringLiteral("== "));
    for (int i = 0; i < std::max(ta.size(), tb.size()); ++i)
        if (ta.value(i) != tb.value(i)) return ta.value(i).section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" from "), -1);
    return QString();
}

struct TMedidas {
    int pedidos = 0;
    double modulo = 1e300, piso = 1e300, cada = 1e300;
    int comandosPiso = 0, comandosCada = 0;
    QString diferenca;  // the first table where the floor's rows are not the module's
    QVector<double> etapas;
    QVector<double> modulos, pisos;  // each turn's time
};

// The median over the turns of a/b, each turn's two runs taken within a
// second or two of each other: a slow spell of the machine slows both.
double MedianaPorVez(const QVector<double>& a, const QVector<double>& b) {
    std::vector<double> r;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) r.push_back(a[i] / b[i]);
    if (r.empty()) return 0;
    std::sort(r.begin(), r.end());
    return r.size() % 2 ? r[r.size() / 2] : (r[r.size() / 2 - 1] + r[r.size() / 2]) / 2;
}

// One load of about `tamanho` orders on a demo, with the files its runs use.
struct TCenario {
    Demo::TResultadoDemo demo;
    int tamanho = 0;
    QString base, copia, filial, filialBase;
    TEscritas e;
    TMedidas m;
};

void RodarModulo(TCenario& c) {
    qputenv("QTV_HOST_DIR", c.demo.diretorio.toUtf8());
    Copiar(c.base, c.copia);
    Copiar(c.filialBase, c.filial);
    double ms = 0;
    QVector<double> marcas;
    Finalizar(c.demo, c.copia, &ms, &marcas);
    c.m.modulos << ms;
    if (ms < c.m.modulo) {
        c.m.modulo = ms;
        c.m.etapas = marcas;
    }
}

void RodarPiso(TCenario& c) {
    const double ms = Rodar(c.base, c.copia, c.filialBase, c.filial, c.e, true);
    c.m.pisos << ms;
    c.m.piso = std::min(c.m.piso, ms);
}

// The load built on a copy of the demo's centre and closed once by the
// module; what that closing wrote gives the floor's statements, whose rows
// are then compared with the module's.
TCenario Preparar(const Demo::TResultadoDemo& demo, int tamanho) {
    TCenario c;
    c.demo = demo;
    c.tamanho = tamanho;
    qputenv("QTV_HOST_DIR", demo.diretorio.toUtf8());
    const QDir dir(demo.diretorio);
    c.filial = demo.centros.at(1).banco;
    // The branch's database as the demo made it, put back before each run.
    c.filialBase = dir.filePath(QStringLiteral("filial-base.fdb"));
    if (!QFileInfo::exists(c.filialBase)) Copiar(c.filial, c.filialBase);
    c.base = dir.filePath(QStringLiteral("base-%1.fdb").arg(tamanho));
    c.copia = dir.filePath(QStringLiteral("copia-%1.fdb").arg(tamanho));
    Copiar(demo.centros.first().banco, c.base);
    c.m.pedidos = MontarCarga(demo, c.base, tamanho);
    {
        // Read through once, committed: what the building deleted is
        // garbage-collected here, in the base every run copies.
        cru::TConexaoCru b(c.base.toStdString(), "SYSDBA", "masterkey");
        for (const char* t : TABELAS_LIDAS) b.Abrir(std::string("select count(*) from ") + t, [](const cru::TLinhaCru&) {});
    }
    RodarModulo(c);
    c.e = Escritas(demo, c.copia, c.base);
    const QString doModulo = Livros(c.copia, c.filial);
    RodarPiso(c);
    c.m.diferenca = PrimeiraDiferenca(doModulo, Livros(c.copia, c.filial));
    c.m.comandosPiso = int(c.e.uma.size() + c.e.filial.size());
    c.m.comandosCada = int(c.e.cada.size() + c.e.filial.size());
    return c;
}

void Encerrar(const TCenario& c) {
    Copiar(c.filialBase, c.filial);
    QFile::remove(c.base);
    QFile::remove(c.copia);
}

}  // namespace

int main(int argc, char** argv) {
    bench::PrepararBench("bench-finalizacao");
    QCoreApplication app(argc, argv);
    bench::TArgumentos argumentos(
        "bench-finalizacao",
        "Finaliza carregamentos de 200 e de 1.000 pedidos feitos de dados de demonstração e compara\n"
        "com o piso medido na mesma execução. A demonstração de N carregamentos é feita uma vez em\n"
        "DIR/N e reaproveitada (uma de 10.000 leva uns 20 minutos para ser feita).",
        "DIR",
        {{"--carregamentos", "N", "carregamentos da demonstração (padrão 200)"},
         {"--comparar", "N", "as mesmas finalizações também numa demonstração de N carregamentos"}});
    argumentos.Ler(app.arguments());
    const QString dir = argumentos.Pasta(QDir::tempPath() + QStringLiteral("/qtv-bench-finalizacao"));
    const int carregamentos = argumentos.Inteiro("--carregamentos", 200);
    const int comparar = argumentos.Inteiro("--comparar", 0);
    auto trabalho = [&dir](int n) { return QDir(dir).filePath(QStringLiteral("trabalho-%1").arg(n)); };
    const Demo::TResultadoDemo demo = DemoDeTrabalho(dir, carregamentos, trabalho(carregamentos));
    std::printf("demo: %d carregamentos no %s\n", carregamentos, qPrintable(demo.centros.first().nome));
    // Two loads on the default demo and, with --comparar, the same two on the
    // larger one.
    std::vector<TCenario> padrao, grande;
    for (const int tamanho : {200, 1000}) padrao.push_back(Preparar(demo, tamanho));
    if (comparar > 0) {
        const Demo::TResultadoDemo maior = DemoDeTrabalho(dir, comparar, trabalho(comparar));
        for (const int tamanho : {200, 1000}) grande.push_back(Preparar(maior, tamanho));
    }
    // The module's runs and the floor's take turns, and a load's closing on
    // the larger demo follows the same load's on the default one: the
    // machine's other work comes and goes, and a slow spell then slows both
    // sides of a ratio alike. The best of each is kept, and each ratio's
    // median over the turns printed beside it.
    std::vector<TCenario*> vez;
    for (size_t i = 0; i < padrao.size(); ++i) {
        vez.push_back(&padrao[i]);
        if (i < grande.size()) vez.push_back(&grande[i]);
    }
    for (int rodada = 1; rodada < VEZES; ++rodada)
        for (TCenario* c : vez) {
            if (rodada % 2) {
                RodarModulo(*c);
                RodarPiso(*c);
            } else {
                RodarPiso(*c);
                RodarModulo(*c);
            }
        }
    // For reference, the writes committed one by one, twice.
    for (int rodada = 0; rodada < 2; ++rodada)
        for (TCenario& c : padrao) c.m.cada = std::min(c.m.cada, Rodar(c.base, c.copia, c.filialBase, c.filial, c.e, false));
    for (const TCenario& c : padrao) {
        const TMedidas& m = c.m;
        std::printf("\ncarga de %d pedidos\n", m.pedidos);
        std::printf("  finalização pelo módulo (uma transação):               %8.1f ms\n", m.modulo);
        std::printf("  piso: as mesmas linhas, %4d comandos, uma transação:   %8.1f ms\n", m.comandosPiso, m.piso);
        std::printf("  referência: %5d comandos, um commit cada:             %8.1f ms\n", m.comandosCada, m.cada);
        std::printf("  razão módulo / piso:       %.2f (mediana por vez: %.2f)\n", m.modulo / m.piso,
                    MedianaPorVez(m.modulos, m.pisos));
        std::printf("  linhas do piso = linhas do módulo: %s\n",
                    m.diferenca.isEmpty() ? "sim" : qPrintable(QStringLiteral("não (%1)").arg(m.diferenca)));
        QString marcas;
        for (int b = 0; b < QuantidadeBarras; ++b)
            marcas += QStringLiteral(" %1 %2;").arg(LegendasBarras().at(b)).arg(m.etapas.value(b), 0, 'f', 0);
        std::printf("  fim de cada etapa (ms):%s gravado %.0f\n", qPrintable(marcas), m.etapas.value(QuantidadeBarras));
        std::printf("  razão referência / piso:   %.2f\n", m.cada / m.piso);
    }
    if (!grande.empty()) {
        std::printf("\ndemo: %d carregamentos no %s\n", comparar, qPrintable(grande.front().demo.centros.first().nome));
        for (size_t i = 0; i < grande.size(); ++i) {
            const TMedidas& m = grande[i].m;
            const TMedidas& p = padrao[i].m;
            std::printf("\ncarga de %d pedidos (na demo de %d: %d pedidos)\n", m.pedidos, carregamentos, p.pedidos);
            std::printf("  finalização pelo módulo:   %8.1f ms (na demo de %d: %.1f ms)\n", m.modulo, carregamentos,
                        p.modulo);
            std::printf("  piso:                      %8.1f ms (na demo de %d: %.1f ms)\n", m.piso, carregamentos, p.piso);
            std::printf("  razão módulo / piso:       %.2f (mediana por vez: %.2f)\n", m.modulo / m.piso,
                        MedianaPorVez(m.modulos, m.pisos));
            std::printf("  linhas do piso = linhas do módulo: %s\n",
                        m.diferenca.isEmpty() ? "sim" : qPrintable(QStringLiteral("não (%1)").arg(m.diferenca)));
            std::printf("  razão módulo %d / módulo %d carregamentos: %.2f (por pedido: %.2f; mediana por vez: %.2f)\n",
                        comparar, carregamentos, m.modulo / p.modulo, (m.modulo / m.pedidos) / (p.modulo / p.pedidos),
                        MedianaPorVez(m.modulos, p.modulos));
            // What the larger database costs the same rows by itself (its
            // commit writes more pages): the module's growth beyond it is
            // the module's own.
            std::printf("  razão piso %d / piso %d carregamentos:     %.2f (por pedido: %.2f; mediana por vez: %.2f)\n",
                        comparar, carregamentos, m.piso / p.piso, (m.piso / m.pedidos) / (p.piso / p.pedidos),
                        MedianaPorVez(m.pisos, p.pisos));
            std::printf("  crescimento do módulo além do piso:        %.2f (mediana por vez: %.2f)\n",
                        (m.modulo / p.modulo) / (m.piso / p.piso),
                        MedianaPorVez(m.modulos, p.modulos) / MedianaPorVez(m.pisos, p.pisos));
        }
    }
    for (const TCenario& c : padrao) Encerrar(c);
    for (const TCenario& c : grande) Encerrar(c);
    QDir(trabalho(carregamentos)).removeRecursively();
    if (comparar > 0) QDir(trabalho(comparar)).removeRecursively();
    return 0;
}
