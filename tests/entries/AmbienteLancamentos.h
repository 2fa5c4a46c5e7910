/*
 * Builds, before each test, the surroundings the entry windows need: a host directory, a session
 * opened on two databases, and registration rows with the caches made from them. SetUp runs this
 * as a chain, directory first and caches last, because the later steps read what the earlier ones
 * left. A test then adds its own batches and orders through Lote and Pedido, which write to the
 * host database with rows_, while Tipo and Centro write to the support database with suporte_. A
 * test that changes the entry types afterwards has to call CachearTiposPrest again, or the cached
 * copy keeps the old rows.
 */
#pragma once
// What the entry tests share: a host directory with the cache files the
// entry windows read (server date, general settings, entry types, bank
// accounts), a session connected to fresh host and support databases, and a
// small load: two customers, representatives, entry types and cost centres.

#include "Cache.h"
#include "Construtores.h"
#include "FixtureBanco.h"
#include "HostDeTeste.h"
#include "QTVAppDataSet.h"
#include "Sessao.h"

#include <optional>

class TAmbienteLancamentos : public BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        // The directory hangs under the test's own Diretorio(), and its path is copied to hostDir_
        // so that tests can add or remove files there, such as QTV.ini.
        host_.emplace(Diretorio() + QStringLiteral("/host"));
        hostDir_ = host_->Diretorio();
        // The session's "today" comes from here and not from the machine's clock, so expected
        // texts can hold the fixed date 23/12/2026.
        host_->DataServidor(hoje_);
        host_->Cache(
            "seg05.data",
            {{"MOVIMENTO_BANCARIO", TFieldType::ftString, 10}, {"MV_PADRAO_CARREGAMENTO", TFieldType::ftString, 10}},
            {{QStringLiteral("BANCO"), QStringLiteral("CAIXA")}});
        Configurar(sessao_.AIBQTV(), CaminhoHost());
        sessao_.AIBQTV().Open();
        Configurar(sessao_.DBSuporte(), CaminhoSuporte());
        sessao_.DBSuporte().Open();
        // The rows must be in the support database before the two caching calls below, which take
        // that database as their source; the other way round the caches would lack them.
        Cadastros();
        CachearTiposPrest(sessao_.DBSuporte());
        CachearContasBancarias(sessao_.DBSuporte());
    }

    // host_ is an optional so that the host directory object can be ended here, while the session
    // and the builders are still alive; those go later, with the fixture itself.
    void TearDown() override { host_.reset(); }

    // descricao, escopo, documento, vencimento, nominal, operação, destino, raiz, padrão, d1, d2
    void Tipo(const QString& descricao, const QString& escopo, bool doc, bool venc, bool nominal, const QString& op,
              const QString& destino, const QString& raiz, const QString& padrao, int d1 = 0, int d2 = 0) {
        // The flags are stored as the words SIM and NÃO, so the three booleans become text before
        // they are bound.
        auto sn = [](bool v) { return v ? QStringLiteral("SIM") : QStringLiteral("NÃO"); };
        suporte_.Sql(QStringLiteral("insert into tipos_prest (descricao, escopo, tem_documento, tem_vencimento,"
                                    " tem_nominal, operacao_vale_viagem, destino, raiz_centro_custo,"
                                    " descricao_padrao, d1, d2) values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j, :k)"),
                     {descricao, escopo, sn(doc), sn(venc), sn(nominal), op, destino, raiz, padrao, d1, d2});
    }

    void Centro(const QString& codigo, const QString& descricao) {
        suporte_.Sql(QStringLiteral("insert into centro_custos (codigo, descricao) values (:a, :b)"),
                     {codigo, descricao});
    }

    // Nine entry types, which TesteCliLancamentos counts: a type added here changes its expected
    // number of lines. Together they cover the scopes P, G and A, the operations C, D and N, and
    // the destinations CAIXA, BANCO, RECEBER and PAGAR.
    void Cadastros() {
        Tipo(QStringLiteral("DINHEIRO"), QStringLiteral("P"), false, false, false, QStringLiteral("C"),
             QStringLiteral("CAIXA"), QStringLiteral("1.1.01"), QStringLiteral("RECEBIMENTO EM DINHEIRO"));
        Tipo(QStringLiteral("CHEQUE"), QStringLiteral("P"), true, true, true, QStringLiteral("C"),
             QStringLiteral("RECEBER"), QStringLiteral("1.1.02"), QStringLiteral("RECEBIMENTO EM CHEQUE"));
        Tipo(QStringLiteral("DEPOSITO"), QStringLiteral("P"), false, false, false, QStringLiteral("C"),
             QStringLiteral("BANCO"), QStringLiteral("1.2.04"), QStringLiteral("DEPÓSITO DO CLIENTE"));
        Tipo(QStringLiteral("TRANSF-DOC"), QStringLiteral("P"), true, false, false, QStringLiteral("C"),
             QStringLiteral("BANCO"), QStringLiteral("1.2.04"), QStringLiteral("TRANSFERÊNCIA"));
        Tipo(QStringLiteral("DESPESA-G"), QStringLiteral("G"), false, false, false, QStringLiteral("D"),
             QStringLiteral("CAIXA"), QStringLiteral("2.1"), QStringLiteral("DESPESAS DE VIAGEM"));
        Tipo(QStringLiteral("CREDITO-G"), QStringLiteral("G"), false, false, false, QStringLiteral("C"),
             QStringLiteral("CAIXA"), QStringLiteral("1.3"), QStringLiteral("CRÉDITOS DO CARREGAMENTO"));
        // The one type with operation N and with days of its own: d1 = 10 and d2 = 25, where the
        // others keep the default 0.
        Tipo(QStringLiteral("CTF"), QStringLiteral("G"), true, false, false, QStringLiteral("N"),
             QStringLiteral("PAGAR"), QStringLiteral("2.4"), QStringLiteral("CARTÃO TRANSPORTE FROTA"), 10, 25);
        Tipo(QStringLiteral("DEP-BANCO"), QStringLiteral("G"), false, false, false, QStringLiteral("C"),
             QStringLiteral("BANCO"), QStringLiteral("1.3"), QStringLiteral("DEPÓSITO NO BANCO"));
        Tipo(QStringLiteral("ANTEC. DINHEIRO"), QStringLiteral("A"), false, false, false, QStringLiteral("C"),
             QStringLiteral("CAIXA"), QStringLiteral("1.2.05"), QStringLiteral("ANTECIPAÇÃO EM DINHEIRO"));
        // Codes nest by their dots, and "1.10" begins with the same characters as "1.1" without
        // being below it, so a plain text prefix would mix the two. The names go through fromUtf8
        // because they hold accented letters in narrow strings.
        for (const auto& [codigo, nome] :
             std::initializer_list<std::pair<const char*, const char*>>{{"1.1", "CONTAS A RECEBER"},
                                                                        {"1.1.01", "RECEBIMENTO EM DINHEIRO"},
                                                                        {"1.1.02", "CHEQUES"},
                                                                        {"1.10", "RECEITAS FINANCEIRAS"},
                                                                        {"1.2.04", "TRANSFERÊNCIAS"},
                                                                        {"1.2.05", "ANTECIPAÇÕES"},
                                                                        {"1.3", "RECEITAS DE CARREGAMENTO"},
                                                                        {"2.1", "DESPESAS DE VIAGEM"},
                                                                        {"2.1.01", "COMBUSTÍVEL"},
                                                                        {"2.1.02", "ALIMENTAÇÃO"},
                                                                        {"2.4", "CARTÃO FROTA"}})
            Centro(QString::fromUtf8(codigo), QString::fromUtf8(nome));
        suporte_.Sql(
            QStringLiteral("insert into contas_bancarias (codigo, descricao, numero_banco, nome_banco,"
                           " agencia, conta, ativo) values (1, 'CONTA BB', '001', 'BANCO DO BRASIL',"
                           " '1234-5', '45678-9', 'SIM')"));
        rows_.Vendedor(1, QStringLiteral("ANA VENDEDORA"));
        rows_.Vendedor(2, QStringLiteral("BETO VENDEDOR"));
        rows_.Vendedor(3, QStringLiteral("CARLA VENDEDORA"));
        rows_.Vendedor(4, QStringLiteral("DANI VENDEDOR"));
        rows_.Cliente(10, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("123.456.789-09"));
        rows_.Cliente(20, QStringLiteral("MERCADO BOM PREÇO LTDA"), QStringLiteral("12.345.678/0001-95"));
    }

    // A batch of load `carga` for representative `vendedor`, travel advance `vale`.
    void Lote(int numero, int carga, int vendedor, double vale = 0) {
        // Fields not set here keep the defaults of TLoteTeste. The arrival is hoje_, which puts
        // the batch inside any search period that ends today.
        TLoteTeste l;
        l.numero = numero;
        l.carregamento = carga;
        l.vendedor = vendedor;
        l.chegada = hoje_;
        l.motorista = QStringLiteral("JOÃO MOTORISTA");
        l.valeViagem = vale;
        rows_.Lote(l);
    }

    // An order of a customer in a batch, one item worth `valor`.
    void Pedido(int pedido, int cliente, int lote, double valor) {
        rows_.Pedido(pedido, cliente, 1, lote);
        TItemTeste i;
        i.pedido = pedido;
        // Only the order and the unit price are given; the rest of the item keeps the defaults of
        // TItemTeste.
        i.unitario = valor;
        rows_.Item(i);
    }

    QDate hoje_ = QDate(2026, 12, 23);
    std::optional<THostDeTeste> host_;
    QString hostDir_;
    // Must stay declared above rows_ and suporte_: members are initialised in order of
    // declaration, and both builders take a database of this session in their initialisers.
    // Destruction runs the other way, so the builders go before the session.
    TSessao sessao_;
    TConstrutor rows_{sessao_.AIBQTV()};
    TConstrutor suporte_{sessao_.DBSuporte()};
};
