// The detail tabs' logic on small databases made for each case: the merges,
// the accumulations, the cuts and the day boundaries, read back from the tab
// tables and the label texts the window shows.

#include "Cache.h"
#include "Construtores.h"
#include "Detalhes.h"
#include "FixtureBanco.h"
#include "Formatacao.h"
#include "Progresso.h"
#include "SqlComum.h"
#include "VexoIBQuery.h"

#include <QDir>

#include <optional>

namespace {

// Gives each test a database of its own to fill with a few rows, run one loader of the detail tabs
// on, and compare with results worked out by hand. The helpers insert rows through the shared
// builder or plain SQL; the loader then reads them for a load number and leaves its result in the
// in-memory table or, for two of the tabs, in the query itself. Ir, V and F read that result back,
// while label texts come from the struct the loader returns. Batches tie it all together: orders
// and entries reach a load only through their batch number.
class TesteDetalhes : public BancoDeTeste {
protected:
    // The connection is configured and opened before the transactions and queries are attached to
    // it, and the base class does its own setup before that. Googletest builds a new fixture
    // object for every test, so nothing inserted here through the members is carried over in them.
    void SetUp() override {
        BancoDeTeste::SetUp();
        Configurar(db, CaminhoHost());
        db.Open();
        tr.SetDefaultDatabase(&db);
        qry.Database = &db;
        qry.Transaction = &tr;
        // A second transaction and query let two result sets stay open side by side on one
        // connection, which the returns and goods tab needs, as it fills both in a single call.
        tr2.SetDefaultDatabase(&db);
        qry2.Database = &db;
        qry2.Transaction = &tr2;
    }

    // The fixture's rows, through the shared builders.
    void Sql(const QString& sql) { db.ExecutarDireto(sql); }
    void Vendedor(int codigo, const QString& nome, const QString& ativo = QStringLiteral("SIM")) {
        rows.Vendedor(codigo, nome, ativo);
    }
    void Cliente(int codigo, const QString& nome, const QString& cpf) { rows.Cliente(codigo, nome, cpf); }
    // The defaults suit tests that look at neither status nor arrival. A test that selects loads
    // by period has to pass `chegada`, because the default is a null date.
    void Lote(int numero, int carga, const QString& status = QStringLiteral("PREST"), const QDate& chegada = {}) {
        rows.Lote(numero, carga, status, chegada);
    }
    void Pedido(int pedido, int cliente, int vendedor, int lote, const QString& tipo = QStringLiteral("VENDA")) {
        rows.Pedido(pedido, cliente, vendedor, lote, tipo);
    }
    // A line is worth quantity times `unitario`. The last three arguments matter to the commission
    // tests: `comissao` is a percentage of `original`, the list price, and `adicional` is an
    // amount per unit. With quantity 2, list price 12, 5 percent and 0.5, the normal commission is
    // 1.20 and the additional one 1.00.
    void Item(int pedido, int quantidade, double unitario, const QString& tipoPagamento = QStringLiteral("1"),
              double original = 0, double comissao = 0, double adicional = 0) {
        TItemTeste i;
        i.pedido = pedido;
        i.quantidade = quantidade;
        i.unitario = unitario;
        i.tipoPagamento = tipoPagamento;
        i.original = original;
        i.comissao = comissao;
        i.adicional = adicional;
        rows.Item(i);
    }
    // A settlement entry; pedido 0 is an entry of the whole load.
    void Entrada(int lote, int pedido, double valor, const QDate& vencimento = {}, const QString& doc = {},
                 const QString& tipo = QStringLiteral("DINHEIRO")) {
        TLancamentoTeste l;
        l.lote = lote;
        l.pedido = pedido;
        l.valor = valor;
        // Left out, the due date is a null QDate, which the Prazos/Docs test relies on for its
        // document without a due date.
        l.vencimento = vencimento;
        l.documento = doc.isNull() ? QStringLiteral("") : doc;
        l.tipo = tipo;
        l.escopo = QString();
        l.status = QString();
        rows.Lancamento(l);
    }

    // The row of the table whose `chave` equals `valor`, current.
    void Ir(TQTVAppDataSet& t, const char* chave, const QVariant& valor) {
        // ASSERT_TRUE returns from the function it stands in, so this helper must stay void. A row
        // that is not found is recorded with its key and value as a failure of the test and ends
        // only this call.
        ASSERT_TRUE(t.Locate(QLatin1String(chave), valor)) << chave << " = " << valor.toString().toStdString();
    }
    // V and F read the row the cursor is on, so a test first calls Ir or Locate, or relies on the
    // position where the loader left the table. Where an empty amount must be told from zero, the
    // tests ask the field's IsNull instead.
    static QVariant V(TQTVAppDataSet& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).Value(); }
    static double F(TQTVAppDataSet& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsFloat(); }

    // Members are built in the order of declaration and destroyed in reverse. The connection has
    // to come first: `rows` is initialized from it, and the transactions and queries point to it
    // until they are gone.
    TVexoIBDatabase db;
    TConstrutor rows{db};
    TVexoIBTransaction tr;
    TVexoIBQuery qry;
    TVexoIBTransaction tr2;
    TVexoIBQuery qry2;
    // Starts without any fields; each loader that takes it defines the structure of its own tab
    // before filling it.
    TQTVAppDataSet tabela;
};

// Records what a loader tells its progress bar.
class Gravador : public TProgresso {
public:
    // One short code per call, in the order received: "I" with the total, "A" with the number of
    // steps, "T" at the end. Iniciar(2) followed by one step gives "I2", "A1". The caption passed
    // to Iniciar is not kept.
    QStringList chamadas;
    void Iniciar(int total, const QString&) override { chamadas << QStringLiteral("I%1").arg(total); }
    void Avancar(int passos) override { chamadas << QStringLiteral("A%1").arg(passos); }
    void Terminar() override { chamadas << QStringLiteral("T"); }
};

// ---- Saldos -------------------------------------------------------------------

// Two customers whose documents differ only in punctuation share one row, with
// the customer and representative of the last query row read; an order without
// entries leaves "Valor Recebido" empty and the row red; an entry against an
// order that no batch of the load carries still makes a row; entries of the
// whole load and of other loads stay out.
TEST_F(TesteDetalhes, SaldosJuntamClientesPelosDigitosDoCpfCnpj) {
    Vendedor(1, QStringLiteral("ANA"));
    Vendedor(2, QStringLiteral("BETO"));
    // Without punctuation this document and the next one are both 12345678909, so customers 10 and
    // 11 must end up in one row although their codes and names differ.
    Cliente(10, QStringLiteral("JOAO ME"), QStringLiteral("123.456.789-09"));
    Cliente(11, QStringLiteral("JOAO DA SILVA"), QStringLiteral("12345678909"));
    Cliente(12, QStringLiteral("MARIA LTDA"), QStringLiteral("98.765.432/0001-10"));
    Cliente(13, QStringLiteral("SO ENTRADA"), QStringLiteral("111.222.333-44"));
    Lote(1, 50);
    Lote(2, 50);
    Lote(9, 60);
    // Entries are read ordered by customer (11 last) and orders by number (101,
    // of customer 10, last): the row ends with customer 10 and ANA.
    Pedido(100, 11, 2, 1);
    // Order 100 has two items, 1 x 5 and 3 x 1, so it is worth 8 and must still be listed once.
    // Order 101 adds 2 x 1000.25, which brings the merged row to 2008.50.
    Item(100, 1, 5);
    Item(100, 3, 1);
    Pedido(101, 10, 1, 2);
    Item(101, 2, 1000.25);
    Pedido(102, 12, 1, 1);
    Item(102, 1, 30);
    Pedido(103, 13, 2, 0);  // in no batch of the load
    // Order 200 belongs to the same customer 10 but to load 60. If the filter by load failed, its
    // 999 would show up in the merged row, both as payable and, through the entry below, as
    // received.
    Pedido(200, 10, 1, 9);
    Item(200, 1, 999);
    Entrada(2, 101, 15);
    Entrada(1, 100, 8, {}, {}, QStringLiteral("CHEQUE"));
    // Order 103 is in no batch, but the entry itself names batch 1 of load 50, and that is enough
    // for customer 13 to get a row with an amount received and none payable.
    Entrada(1, 103, 7);
    // An expense of the whole load has no order and so no customer. Were it counted, the total
    // received would be -20 instead of 30.
    Entrada(1, 0, -50, {}, {}, QStringLiteral("DESPESA-G"));
    Entrada(9, 200, 999);

    const TTotaisSaldos t = CarregarSaldos(qry, 50, tabela);

    ASSERT_EQ(tabela.RecordCount(), 3);
    // The loader leaves the cursor on the first row, not on the last one it wrote.
    EXPECT_EQ(tabela.RecNo(), 1);
    Ir(tabela, "CPF_CNPJ", QStringLiteral("12345678909"));
    EXPECT_EQ(V(tabela, "COD_CLIENTE").toInt(), 10);
    EXPECT_EQ(V(tabela, "NOME_RAZAO").toString(), QStringLiteral("JOAO ME"));
    EXPECT_EQ(V(tabela, "COD_VENDEDOR").toInt(), 1);
    EXPECT_EQ(V(tabela, "NOME_VENDEDOR").toString(), QStringLiteral("ANA"));
    // The orders of both customers are listed by number, whichever of the two documents they came
    // through.
    EXPECT_EQ(V(tabela, "PEDIDOS").toString(), QStringLiteral("100;101;"));
    EXPECT_DOUBLE_EQ(F(tabela, "VALOR_PAGAR"), 8 + 2000.5);
    EXPECT_DOUBLE_EQ(F(tabela, "VALOR_RECEBIDO"), 23);
    EXPECT_DOUBLE_EQ(F(tabela, "SALDO"), 23 - 2008.5);
    // RecNo counts from 1 and SaldoNegativo takes a row index from 0, hence the subtraction here
    // and in the checks below.
    EXPECT_TRUE(SaldoNegativo(tabela, tabela.RecNo() - 1));

    Ir(tabela, "CPF_CNPJ", QStringLiteral("98765432000110"));
    EXPECT_EQ(V(tabela, "PEDIDOS").toString(), QStringLiteral("102;"));
    // Nothing received is an empty cell, not 0, yet the balance treats it as 0: 0 - 30 = -30.
    EXPECT_TRUE(tabela.FieldByName(QStringLiteral("VALOR_RECEBIDO")).IsNull());
    EXPECT_DOUBLE_EQ(F(tabela, "SALDO"), -30);
    EXPECT_TRUE(SaldoNegativo(tabela, tabela.RecNo() - 1));

    Ir(tabela, "CPF_CNPJ", QStringLiteral("11122233344"));
    EXPECT_EQ(V(tabela, "COD_CLIENTE").toInt(), 13);
    EXPECT_TRUE(tabela.FieldByName(QStringLiteral("VALOR_PAGAR")).IsNull());
    EXPECT_DOUBLE_EQ(F(tabela, "SALDO"), 7);
    EXPECT_FALSE(SaldoNegativo(tabela, tabela.RecNo() - 1));

    // The totals add up all three rows: 2008.50 + 30 payable and 23 + 7 received, so the balance
    // is 30 - 2038.50 = -2008.50. That this has the same digits as the first row's payable amount
    // is a coincidence of the chosen values.
    EXPECT_DOUBLE_EQ(t.totalPagar, 2038.5);
    EXPECT_DOUBLE_EQ(t.totalRecebido, 30);
    EXPECT_DOUBLE_EQ(t.saldo, -2008.5);
    EXPECT_EQ(t.LSaldo, QStringLiteral("Total a Pagar: 2.038,50 / Total Recebido: 30,00 / Saldo: -2.008,50"));
}

// A customer with more orders than the column holds: every order once, in
// order, each with its ";", cut at 300 characters; the amount still counts
// them all.
TEST_F(TesteDetalhes, SaldosCortamOsPedidosEm300Caracteres) {
    Vendedor(1, QStringLiteral("ANA"));
    Cliente(10, QStringLiteral("JOAO"), QStringLiteral("123.456.789-09"));
    Lote(1, 50);
    QString todos;
    for (int p = 10000; p < 10070; ++p) {  // 70 x 6 characters
        Pedido(p, 10, 1, 1);
        // Two items per order, 2 + 0.5, show that an order read in several rows is still written
        // once to the list, while both amounts are added: 70 x 2.5 = 175.
        Item(p, 1, 2);
        Item(p, 1, 0.5);
        todos += QString::number(p) + QLatin1Char(';');
    }

    const TTotaisSaldos t = CarregarSaldos(qry, 50, tabela);

    ASSERT_EQ(tabela.RecordCount(), 1);
    // Each entry takes six characters, five digits and the ";", so the 300 that fit hold exactly
    // the 50 orders 10000 to 10049 and the cut falls right after a ";".
    EXPECT_EQ(V(tabela, "PEDIDOS").toString(), todos.left(300));
    EXPECT_EQ(V(tabela, "PEDIDOS").toString().size(), 300);
    EXPECT_DOUBLE_EQ(F(tabela, "VALOR_PAGAR"), 70 * 2.5);
    EXPECT_EQ(t.LSaldo, QStringLiteral("Total a Pagar: 175,00 / Total Recebido: 0,00 / Saldo: -175,00"));
}

// Each query restarts the bar with its row count; the bar is reset once.
TEST_F(TesteDetalhes, SaldosMostramOProgressoDeCadaConsulta) {
    Vendedor(1, QStringLiteral("ANA"));
    Cliente(10, QStringLiteral("A"), QStringLiteral("1"));
    Cliente(11, QStringLiteral("B"), QStringLiteral("2"));
    Lote(1, 50);
    for (int p : {100, 101, 102}) {
        Pedido(p, p == 100 ? 10 : 11, 1, 1);
        Item(p, 1, 1);
    }
    // Two entries and three orders of one item each give different row counts, so the record shows
    // which query ran first: the entries (I2), then the orders (I3).
    Entrada(1, 100, 1);
    Entrada(1, 101, 1);

    Gravador g;
    // The progress bar is an optional last argument; the other tests leave it out.
    CarregarSaldos(qry, 50, tabela, &g);

    // One step is reported per row read, and "T" comes a single time after the second query, not
    // between the two.
    EXPECT_EQ(g.chamadas, QStringList({"I2", "A1", "A1", "I3", "A1", "A1", "A1", "T"}));
}

// ---- Distribuição ---------------------------------------------------------------

// A representative with orders in two batches gets one row, with the batch of
// the last row read and the orders and values summed; the representative is
// the order's, not the batch's.
TEST_F(TesteDetalhes, DistribuicaoSomaORepresentanteDeVariosLotes) {
    Vendedor(1, QStringLiteral("ANA"));
    Vendedor(2, QStringLiteral("BETO"));
    Cliente(10, QStringLiteral("C"), QStringLiteral("1"));
    Lote(1, 50);
    Lote(2, 50);
    Lote(9, 60);
    // ANA's order 100 is worth 2 x 10 + 1 x 5 = 25 and her order 101, in the other batch, 7, which
    // makes the 32 expected below. Her quantity is 2 because orders are counted, not the three
    // items.
    Pedido(100, 10, 1, 1);
    Item(100, 2, 10);
    Item(100, 1, 5);
    Pedido(101, 10, 1, 2);
    Item(101, 1, 7);
    Pedido(102, 10, 2, 1);
    Item(102, 1, 3);
    // Another order of ANA's, on load 60: counted by mistake, it would raise her total to 532 and
    // her quantity to 3.
    Pedido(200, 10, 1, 9);
    Item(200, 1, 500);

    CarregarDistribuicao(qry, 50, tabela);

    ASSERT_EQ(tabela.RecordCount(), 2);
    struct Caso {
        int codigo;
        const char* nome;
        int lote;
        int quantidade;
        double total;
    };
    // ANA's row shows batch 2, the later of her two; BETO has orders only in batch 1.
    for (const Caso& c : {Caso{1, "ANA", 2, 2, 32}, Caso{2, "BETO", 1, 1, 3}}) {
        Ir(tabela, "CODIGO", c.codigo);
        EXPECT_EQ(V(tabela, "NOME").toString(), QLatin1String(c.nome));
        EXPECT_EQ(V(tabela, "NUM_LOTE").toInt(), c.lote) << c.nome;
        EXPECT_EQ(V(tabela, "QUANTIDADE").toInt(), c.quantidade) << c.nome;
        EXPECT_DOUBLE_EQ(F(tabela, "TOTAL"), c.total) << c.nome;
    }
}

// ---- Lançamentos ----------------------------------------------------------------

TEST_F(TesteDetalhes, LancamentosTrazemCadaEntradaDosLotesDaCarga) {
    Lote(1, 50);
    Lote(2, 50);
    Lote(9, 60);
    // The Entrada helper has no arguments for description, user or cost centre, so this row is
    // inserted directly. Its order is null, as for an entry of the whole load, and the date
    // literal is month first: 20 March 2026.
    Sql(
        QStringLiteral("insert into lotes_prest (lote, pedido, tipo, valor, doc_numero, vencimento, descricao,"
                       " usuario, centro_custo, centro_custo_str) values (2, null, 'DESPESA-G', -12.5, 'NF 77',"
                       " '03/20/2026', 'PEDAGIO', 'MARIA', '1.02', 'VIAGENS')"));
    // Order 100 is never inserted in this test. The entry must be listed all the same, since the
    // tab depends on the entry's batch and not on an existing order.
    Entrada(1, 100, 40, QDate(2026, 4, 1), QStringLiteral("CH-1"));
    Entrada(9, 200, 999);

    CarregarLancamentos(qry, 50, tabela);

    // Batches 1 and 2 contribute one entry each; the 999 of batch 9 belongs to load 60. Unlike in
    // Saldos, the entry without an order is part of the result.
    ASSERT_EQ(tabela.RecordCount(), 2);
    Ir(tabela, "NUMERO", 2);
    EXPECT_TRUE(tabela.FieldByName(QStringLiteral("PEDIDO")).IsNull());
    EXPECT_EQ(V(tabela, "TIPO").toString(), QStringLiteral("DESPESA-G"));
    EXPECT_DOUBLE_EQ(F(tabela, "VALOR"), -12.5);
    EXPECT_EQ(V(tabela, "DOCUMENTO").toString(), QStringLiteral("NF 77"));
    EXPECT_EQ(V(tabela, "VENCIMENTO").toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(V(tabela, "DESCRICAO").toString(), QStringLiteral("PEDAGIO"));
    // The column joins the code and the name of the cost centre, which are stored in two fields,
    // with " - " between them.
    EXPECT_EQ(V(tabela, "CENTRO_CUSTO").toString(), QStringLiteral("1.02 - VIAGENS"));
    EXPECT_EQ(V(tabela, "USUARIO").toString(), QStringLiteral("MARIA"));
    // The raw value stays -12.5; only the display text gets the money mask with two decimals and a
    // decimal comma.
    EXPECT_EQ(tabela.FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("-12,50"));
    Ir(tabela, "NUMERO", 1);
    EXPECT_EQ(V(tabela, "PEDIDO").toInt(), 100);
    EXPECT_EQ(V(tabela, "DOCUMENTO").toString(), QStringLiteral("CH-1"));
}

// ---- Devoluções/Mercadorias -------------------------------------------------------

TEST_F(TesteDetalhes, DevolucoesEMercadoriasDaCargaComSeusTitulos) {
    Cliente(10, QStringLiteral("JOAO"), QStringLiteral("1"));
    Lote(1, 50);
    Lote(9, 60);
    // Three units at 1500.5 make a total of 4501.50, large enough for the thousands separator to
    // appear in the expected texts.
    Sql(
        QStringLiteral("insert into lotes_devolucoes (num_lote, pedido, codigo, sequencia, quantidade,"
                       " valor_unitario, tipo, voltar_estoque, obs) values (1, 100, 7, 1, 3, 1500.5, 'NORMAL',"
                       " 'SIM', 'AVARIA')"));
    Sql(
        QStringLiteral("insert into lotes_devolucoes (num_lote, pedido, codigo, quantidade, valor_unitario)"
                       " values (9, 200, 7, 1, 1)"));
    Sql(
        QStringLiteral("insert into lotes_mercadoria (num_lote, cod_cliente, descricao, quantidade, valor_unitario)"
                       " values (1, 10, 'CAIXAS', 4, 1.25)"));
    Sql(
        QStringLiteral("insert into lotes_mercadoria (num_lote, cod_cliente, descricao, quantidade, valor_unitario)"
                       " values (9, 10, 'OUTRA', 1, 1)"));

    // The returns go to the first query and the goods to the second. The grid reads the queries
    // themselves, so both must stay open afterwards and carry the captions and formats on their
    // own fields.
    AbrirDevolucoesEMercadorias(qry, qry2, 50);

    // The field names are plain ASCII, but captions such as "Código" are UTF-8 literals. That is
    // why the checks below convert titles and texts with fromUtf8 and the field names with
    // QLatin1String.
    struct Coluna {
        const char* campo;
        const char* titulo;
        const char* texto;  // as the grid shows the first row
    };
    const Coluna devolucoes[] = {{"NUM_LOTE", "N. Lote", "1"},
                                 {"PEDIDO", "Pedido", "100"},
                                 {"CODIGO", "Código", "7"},
                                 {"QUANTIDADE", "Quantidade", "3"},
                                 {"VOLTAR_ESTOQUE", "Voltar Est.", "SIM"},
                                 {"TIPO", "Tipo", "NORMAL"},
                                 {"VALOR_UNITARIO", "Valor Unit.", "1.500,50"},
                                 {"TOTAL", "Total", "4.501,50"},
                                 {"OBS", "Obs", "AVARIA"}};
    const Coluna mercadorias[] = {{"NUM_LOTE", "N. Lote", "1"},
                                  {"COD_CLIENTE", "Cód. Cliente", "10"},
                                  {"NOME_RAZAO", "Nome Cliente", "JOAO"},
                                  {"DESCRICAO", "Descrição", "CAIXAS"},
                                  {"QUANTIDADE", "Quantidade", "4"},
                                  {"VALOR_UNITARIO", "Valor Unit.", "1,25"},
                                  {"TOTAL", "Total", "5,00"}};
    const std::pair<TVexoIBQuery*, std::vector<Coluna>> tabelas[] = {
        {&qry, {std::begin(devolucoes), std::end(devolucoes)}},
        {&qry2, {std::begin(mercadorias), std::end(mercadorias)}}};
    for (const auto& [q, colunas] : tabelas) {
        // One row in each query proves that the rows of batch 9 were filtered out, and makes the
        // fields read below those of the batch 1 row.
        ASSERT_EQ(q->RecordCount(), 1);
        for (const Coluna& c : colunas) {
            const TField& f = q->FieldByName(QLatin1String(c.campo));
            EXPECT_EQ(f.DisplayLabel(), QString::fromUtf8(c.titulo));
            EXPECT_EQ(f.DisplayText(), QString::fromUtf8(c.texto)) << c.campo;
            EXPECT_TRUE(f.Visible());
        }
    }
    // Goods' unit value is a plain number, not an amount.
    EXPECT_TRUE(qry2.FieldByName(QStringLiteral("VALOR_UNITARIO")).DisplayFormat().isEmpty());
}

// ---- Comissões --------------------------------------------------------------------

// Only sales ("VENDA", "MOSTRUARIO") of batches with the status of the list
// filter count; the normal commission is a percentage of the list price.
TEST_F(TesteDetalhes, ComissoesLimitadasPeloStatusDosLotes) {
    Vendedor(1, QStringLiteral("ANA"));
    Vendedor(2, QStringLiteral("BETO"));
    Cliente(10, QStringLiteral("C"), QStringLiteral("1"));
    Lote(1, 50, QStringLiteral("PREST"));
    Lote(2, 51, QStringLiteral("BAIXADO"));
    // Order 100 sells for 20 and earns 2 x 12 x 5% = 1.20 plus 2 x 0.5 = 1.00. Order 101 sells for
    // 100 and earns 10% of 100 = 10. Together they give the first case: sales 120, normal 11.20,
    // additional 1, total 12.20.
    Pedido(100, 10, 1, 1, QStringLiteral("VENDA"));
    Item(100, 2, 10, QStringLiteral("1"), 12, 5, 0.5);
    Pedido(101, 10, 1, 1, QStringLiteral("MOSTRUARIO"));
    Item(101, 1, 100, QStringLiteral("1"), 100, 10, 0);
    // This exchange is BETO's only order on load 50, so counting it would add a second row to the
    // first case, not just change an amount.
    Pedido(102, 10, 2, 1, QStringLiteral("TROCA"));
    Item(102, 1, 100, QStringLiteral("1"), 100, 10, 5);
    // Sold for 50 at a list price of 40: the commission must be 4, which would be 5 if it were
    // taken from the selling price.
    Pedido(103, 10, 2, 2, QStringLiteral("VENDA"));
    Item(103, 1, 50, QStringLiteral("1"), 40, 10, 0);

    struct Caso {
        int carga;
        const char* status;
        std::optional<int> vendedor;  // the one row expected, or none
        double venda, normal, adicional;
        const char* rotulo;
    };
    // Each load is tried with its own batch status and with the other one. The same table is
    // reused throughout, so the cases without rows also show that the previous case's row has been
    // removed.
    const Caso casos[] = {
        {50, "PREST", 1, 120, 11.2, 1, "Total: 12,20"},
        {50, "BAIXADO", std::nullopt, 0, 0, 0, "Total: 0,00"},
        {51, "BAIXADO", 2, 50, 4, 0, "Total: 4,00"},
        {51, "PREST", std::nullopt, 0, 0, 0, "Total: 0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.carga) + " " + c.status);
        const TTotaisComissoes t = CarregarComissoes(qry, c.carga, QLatin1String(c.status), tabela);
        EXPECT_EQ(t.LComissoes, QLatin1String(c.rotulo));
        // With no row expected there is nothing to read, but the label has already been checked
        // and must be zero, not the previous total.
        if (!c.vendedor) {
            EXPECT_EQ(tabela.RecordCount(), 0);
            continue;
        }
        ASSERT_EQ(tabela.RecordCount(), 1);
        EXPECT_EQ(V(tabela, "CODIGO").toInt(), *c.vendedor);
        EXPECT_DOUBLE_EQ(F(tabela, "VENDA"), c.venda);
        EXPECT_DOUBLE_EQ(F(tabela, "COMISSAO_NORMAL"), c.normal);
        EXPECT_DOUBLE_EQ(F(tabela, "COMISSAO_ADICIONAL"), c.adicional);
        EXPECT_DOUBLE_EQ(F(tabela, "TOTAL"), c.normal + c.adicional);
    }
}

// ---- Comissões Gerais ---------------------------------------------------------------

// Every load that arrived in the period, whatever its status, one row per load
// and representative; one representative when an item other than "TODOS" is
// chosen; a period that ends before it starts gives nothing.
TEST_F(TesteDetalhes, ComissoesGeraisPorPeriodoERepresentante) {
    Vendedor(1, QStringLiteral("ANA"));
    Vendedor(2, QStringLiteral("BETO"));
    Cliente(10, QStringLiteral("C"), QStringLiteral("1"));
    // The arrival dates sit on the edges of the periods used below. Load 50 arrives on the first
    // day of March's period and load 52 on the last day of the third case, and both count, so the
    // two ends are inclusive.
    Lote(1, 50, QStringLiteral("PREST"), QDate(2026, 3, 1));
    Lote(2, 51, QStringLiteral("BAIXADO"), QDate(2026, 3, 5));
    Lote(3, 52, QStringLiteral("PREST"), QDate(2026, 4, 1));
    Pedido(100, 10, 1, 1);
    Item(100, 2, 10, QStringLiteral("1"), 12, 5, 0.5);  // normal 1,20 + adic. 1,00
    Pedido(101, 10, 2, 1);
    Item(101, 1, 50, QStringLiteral("1"), 40, 10, 0);  // normal 4,00
    Pedido(102, 10, 2, 2, QStringLiteral("MOSTRUARIO"));
    Item(102, 1, 30, QStringLiteral("1"), 30, 10, 1);  // normal 3,00 + adic. 1,00
    // A transfer is not a sale. Its commission would be 99 x 50% + 9 = 58.50, which would show
    // clearly in the total of load 51.
    Pedido(103, 10, 2, 2, QStringLiteral("TRANSFERENCIA"));
    Item(103, 1, 99, QStringLiteral("1"), 99, 50, 9);
    // The same amounts as a sale do count, on load 52: 58.50, plus the 4.00 of load 51, gives the
    // 62.50 of the third case.
    Pedido(104, 10, 1, 3);
    Item(104, 1, 99, QStringLiteral("1"), 99, 50, 9);

    struct Caso {
        QDate de, ate;
        const char* vendedor;
        QList<std::pair<int, int>> linhas;  // (load, representative) in order
        const char* rotulo;
    };
    // March adds up to 2.20 + 4.00 + 4.00 = 10.20, of which BETO has 8.00. The third case fixes
    // the order of the rows: representative first, then load, as 52 of representative 1 comes
    // before 51 of representative 2.
    const Caso casos[] = {
        {QDate(2026, 3, 1), QDate(2026, 3, 31), "TODOS", {{50, 1}, {50, 2}, {51, 2}}, "Total: 10,20"},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), "0002 - BETO", {{50, 2}, {51, 2}}, "Total: 8,00"},
        {QDate(2026, 3, 2), QDate(2026, 4, 1), "TODOS", {{52, 1}, {51, 2}}, "Total: 62,50"},
        {QDate(2026, 3, 31), QDate(2026, 3, 1), "TODOS", {}, "Total: 0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.de.toString(Qt::ISODate).toStdString() + " " + c.vendedor);
        // This loader leaves its rows in the query rather than in the in-memory table. The
        // representative is passed as the selector's text, so the code is taken from the front of
        // "0002 - BETO".
        const TTotaisComissoesGerais t = CarregarComissoesGerais(qry, c.de, c.ate, QString::fromUtf8(c.vendedor));
        EXPECT_EQ(t.LTotalComissoesGerais, QLatin1String(c.rotulo));
        QList<std::pair<int, int>> linhas;
        // The pairs are collected in cursor order, so the comparison checks the sequence of the
        // rows as well as their content.
        for (qry.First(); !qry.Eof(); qry.Next())
            linhas.append({V(qry, "CARREGAMENTO").toInt(), V(qry, "CODIGO").toInt()});
        EXPECT_EQ(linhas, c.linhas);
    }

    // The last case left the query empty, so March is loaded again before its fields are examined.
    CarregarComissoesGerais(qry, QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("TODOS"));
    ASSERT_TRUE(qry.Locate(QStringLiteral("CARREGAMENTO;CODIGO"), QVariantList{50, 1}));
    EXPECT_EQ(qry.RecNo(), 1);
    // VENDA_NORMAL is at list price, 2 x 12 = 24, and TOTAL_VENDA at the price charged, 2 x 10 =
    // 20. The commission of 5% is taken from the first: 1.20.
    EXPECT_DOUBLE_EQ(F(qry, "VENDA_NORMAL"), 24);
    EXPECT_DOUBLE_EQ(F(qry, "TOTAL_VENDA"), 20);
    EXPECT_DOUBLE_EQ(F(qry, "COMISSAO_NORMAL"), 1.2);
    EXPECT_DOUBLE_EQ(F(qry, "COMISSAO_ADICIONAL"), 1);
    EXPECT_DOUBLE_EQ(F(qry, "TOTAL_COMISSAO"), 2.2);
    QStringList titulos;
    for (int i = 0; i < qry.FieldCount(); ++i) titulos << qry.Fields(i).DisplayLabel();
    EXPECT_EQ(titulos, QStringList({"N. Carr.", "Código", "Nome", "Venda Normal", "Total Venda", "Com. Normal",
                                    "Com. Adic.", "Total Com."}));
    EXPECT_EQ(qry.FieldByName(QStringLiteral("TOTAL_COMISSAO")).DisplayText(), QStringLiteral("2,20"));

    EXPECT_THROW(CarregarComissoesGerais(qry, QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("XX - ?")),
                 EConvertError);
}

// ---- Prazos/Pedidos -------------------------------------------------------------------

// An order whose items carry two payment types counts once under each; a type
// other than "1" to "4" counts in the quantity and the grand total but in no
// column, so the grand total exceeds the grid's Total column.
TEST_F(TesteDetalhes, PrazosPedidosComTiposForaDe1a4) {
    Vendedor(1, QStringLiteral("ANA"));
    Vendedor(2, QStringLiteral("BETO"));
    Cliente(10, QStringLiteral("C"), QStringLiteral("1"));
    Lote(1, 50);
    Lote(2, 50);
    // Order 100 has items of types 1 and 3, so it counts twice. Order 101 also counts twice, once
    // for type 5 and once for its item without a type, which gives ANA a quantity of 4 from two
    // orders.
    Pedido(100, 10, 1, 1);
    Item(100, 2, 10, QStringLiteral("1"));
    Item(100, 1, 30, QStringLiteral("3"));
    Pedido(101, 10, 1, 2);
    Item(101, 1, 7, QStringLiteral("5"));
    Item(101, 1, 1, QString());  // no type at all
    Pedido(102, 10, 2, 1);
    Item(102, 1, 40, QStringLiteral("4"));
    Item(102, 1, 5, QStringLiteral("2"));

    const TTotaisPrazos t = CarregarPrazosPedidos(qry, 50, tabela);

    ASSERT_EQ(tabela.RecordCount(), 2);
    struct Caso {
        int codigo;
        int qtd;
        // Indexed like CAMPOS_PRAZOS, so position 0 is payment type 1 and position 3 is type 4. An
        // empty optional stands for a cell that must be null.
        std::array<std::optional<double>, 4> termos;
        double total;
    };
    for (const Caso& c :
         {Caso{1, 4, {20, std::nullopt, 30, std::nullopt}, 50}, Caso{2, 2, {std::nullopt, 5, std::nullopt, 40}, 45}}) {
        Ir(tabela, "CODIGO", c.codigo);
        EXPECT_EQ(V(tabela, "QTD_PEDIDOS").toInt(), c.qtd);
        for (int i = 0; i < 4; ++i) {
            const TField& f = tabela.FieldByName(QLatin1String(CAMPOS_PRAZOS[i]));
            // Compares nullness both ways: a type without items must leave its cell empty, not 0,
            // and a type with items must fill it.
            EXPECT_EQ(f.IsNull(), !c.termos[i].has_value()) << c.codigo << " " << CAMPOS_PRAZOS[i];
            if (c.termos[i]) {
                EXPECT_DOUBLE_EQ(f.AsFloat(), *c.termos[i]);
            }
        }
        EXPECT_DOUBLE_EQ(F(tabela, "TOTAL"), c.total);
    }
    EXPECT_EQ(t.LPrazosQtd, QStringLiteral("6"));
    EXPECT_EQ(t.LPrazos, (std::array<QString, 4>{"20,00", "5,00", "30,00", "40,00"}));
    // The four columns add up to 95, which is what the rows show (50 + 45). The 7 of type 5 and
    // the 1 without a type bring the grand total to 103.
    EXPECT_EQ(t.LTotalPrazos, QStringLiteral("103,00"));
}

// ---- Prazos/Docs ------------------------------------------------------------------------

// Exactly 15, 30 and 60 days ahead stay in the lower column; past dates and
// documents without a due date are cash.
TEST_F(TesteDetalhes, PrazosDocsPelosDiasAteOVencimento) {
    // The reference day is passed to the loader, so the result does not depend on the day the test
    // runs.
    const QDate hoje(2026, 3, 10);
    Vendedor(1, QStringLiteral("ANA"));
    Cliente(10, QStringLiteral("JOAO"), QStringLiteral("1"));
    Cliente(11, QStringLiteral("MARIA"), QStringLiteral("2"));
    Lote(1, 50);
    Pedido(100, 10, 1, 1);
    Pedido(101, 11, 1, 1);
    struct Caso {
        std::optional<int> dias;
        int termo;
    };
    // Pairs on either side of each limit: 15 and 16, 30 and 31, 60 and 61 days. `termo` is the
    // index of the expected column in CAMPOS_PRAZOS, with 0 for cash.
    const Caso casos[] = {{-20, 0}, {std::nullopt, 0}, {0, 0},  {15, 0}, {16, 1},
                          {30, 1},  {31, 2},           {60, 2}, {61, 3}, {400, 3}};
    std::array<double, 4> esperado{};
    // Case i gets document "Di" and the amount i + 1. Every row therefore has its own value, and
    // an amount in the wrong column changes two of the totals.
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const QDate vencimento = casos[i].dias ? hoje.addDays(*casos[i].dias) : QDate();
        Entrada(1, 100, i + 1, vencimento, QStringLiteral("D%1").arg(i));
        esperado[casos[i].termo] += i + 1;
    }
    // Two entries of one document and due date are one row; another customer's
    // document with the same number is a row of its own; an entry of the whole
    // load stays out.
    Entrada(1, 100, 100, hoje.addDays(15), QStringLiteral("D3"), QStringLiteral("CHEQUE"));
    esperado[0] += 100;
    Entrada(1, 101, 1000, hoje.addDays(15), QStringLiteral("D3"));
    esperado[0] += 1000;
    // It falls due on the reference day, so if it were counted the cash total would be 6110
    // instead of 1110.
    Entrada(1, 0, 5000, hoje);

    const TTotaisPrazosDocs t = CarregarPrazosDocs(qry, 50, hoje, tabela);

    // Ten documents of customer 10 and one of customer 11. The second entry for D3 adds no row, as
    // it has the same customer, document and due date.
    ASSERT_EQ(tabela.RecordCount(), int(std::size(casos)) + 1);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].dias ? std::to_string(*casos[i].dias) : std::string("sem vencimento"));
        // The document number alone is ambiguous, because D3 exists for both customers; the search
        // needs the customer code as well.
        ASSERT_TRUE(tabela.Locate(QStringLiteral("CODIGO;DOCUMENTO"), QVariantList{10, QStringLiteral("D%1").arg(i)}));
        EXPECT_EQ(V(tabela, "NOME_RAZAO").toString(), QStringLiteral("JOAO"));
        // D3 is the 15-day case with an amount of 4, and the cheque entry raises it to 104.
        const double valor = i == 3 ? 104 : i + 1;
        for (int termo = 0; termo < 4; ++termo) {
            const TField& f = tabela.FieldByName(QLatin1String(CAMPOS_PRAZOS[termo]));
            if (termo == casos[i].termo) {
                EXPECT_DOUBLE_EQ(f.AsFloat(), valor);
            } else {
                EXPECT_TRUE(f.IsNull()) << CAMPOS_PRAZOS[termo];
            }
        }
        EXPECT_DOUBLE_EQ(F(tabela, "TOTAL"), valor);
    }
    ASSERT_TRUE(tabela.Locate(QStringLiteral("CODIGO;DOCUMENTO"), QVariantList{11, QStringLiteral("D3")}));
    EXPECT_DOUBLE_EQ(F(tabela, "A_VISTA"), 1000);

    // By column: 1 + 2 + 3 + 4 + 100 + 1000 = 1110, then 5 + 6 = 11, 7 + 8 = 15 and 9 + 10 = 19,
    // together 1155.
    for (int termo = 0; termo < 4; ++termo) EXPECT_EQ(t.LDoc[termo], FormatarMoeda(esperado[termo]));
    EXPECT_EQ(t.LDoc[0], QStringLiteral("1.110,00"));
    EXPECT_EQ(t.LTotalDoc, QStringLiteral("1.155,00"));
}

// ---- every tab on a load without rows -----------------------------------------------------

// A loader empties what its tab showed before and leaves totals of zero; the
// load number 0 of an empty list matches nothing.
TEST_F(TesteDetalhes, CargaSemLinhasEsvaziaAsAbasEZeraOsTotais) {
    // One customer, one order and one entry are enough for every tab in the list to show exactly
    // one row for load 50.
    Vendedor(1, QStringLiteral("ANA"));
    Cliente(10, QStringLiteral("C"), QStringLiteral("1"));
    Lote(1, 50);
    Pedido(100, 10, 1, 1);
    Item(100, 1, 10);
    Entrada(1, 100, 10, QDate(2026, 3, 10), QStringLiteral("D"));
    const QDate hoje(2026, 3, 10);

    // Wraps loaders with different signatures and result structs in one form: a load number in,
    // the label texts out. A tab without labels returns an empty list, and its `zerados` is empty
    // too.
    struct Aba {
        const char* nome;
        std::function<QStringList(int carga)> carregar;  // the label texts
        QStringList zerados;
    };
    // The lambdas capture by reference and are used only within this test, while `hoje` and the
    // fixture's members are still alive.
    const Aba abas[] = {
        {"Saldos",
         [&](int c) { return QStringList{CarregarSaldos(qry, c, tabela).LSaldo}; },
         {"Total a Pagar: 0,00 / Total Recebido: 0,00 / Saldo: 0,00"}},
        {"Distribuição",
         [&](int c) {
             CarregarDistribuicao(qry, c, tabela);
             return QStringList();
         },
         {}},
        {"Lançamentos",
         [&](int c) {
             CarregarLancamentos(qry, c, tabela);
             return QStringList();
         },
         {}},
        {"Comissões",
         [&](int c) { return QStringList{CarregarComissoes(qry, c, "PREST", tabela).LComissoes}; },
         {"Total: 0,00"}},
        {"Prazos/Pedidos",
         [&](int c) {
             const TTotaisPrazos t = CarregarPrazosPedidos(qry, c, tabela);
             return QStringList{t.LPrazosQtd, t.LPrazos[0], t.LPrazos[1], t.LPrazos[2], t.LPrazos[3], t.LTotalPrazos};
         },
         {"0", "0,00", "0,00", "0,00", "0,00", "0,00"}},
        {"Prazos/Docs",
         [&](int c) {
             const TTotaisPrazosDocs t = CarregarPrazosDocs(qry, c, hoje, tabela);
             return QStringList{t.LDoc[0], t.LDoc[1], t.LDoc[2], t.LDoc[3], t.LTotalDoc};
         },
         {"0,00", "0,00", "0,00", "0,00", "0,00"}},
    };
    for (const Aba& a : abas) {
        SCOPED_TRACE(a.nome);
        // One table serves every tab in turn, as in the command-line tool:
        // each loader puts its own structure in place.
        a.carregar(50);
        // Checked first so that the empty result below means something: the table did hold a row
        // that the second call had to remove.
        EXPECT_EQ(tabela.RecordCount(), 1);
        EXPECT_EQ(a.carregar(0), a.zerados);
        EXPECT_EQ(tabela.RecordCount(), 0);
    }

    // This tab has no in-memory table, so it is tested apart: both queries are opened with nothing
    // to show.
    AbrirDevolucoesEMercadorias(qry, qry2, 0);
    EXPECT_EQ(qry.RecordCount(), 0);
    EXPECT_EQ(qry2.RecordCount(), 0);
    // Captions belong to the fields, not the rows, so the grid has its headings even when the
    // query returns nothing.
    EXPECT_EQ(qry.FieldByName(QStringLiteral("VALOR_UNITARIO")).DisplayLabel(), QStringLiteral("Valor Unit."));
}

// ---- the tables' structures ----------------------------------------------------------------

// Captions, masks and the calculation of the calculated fields, with empty
// amounts counting as 0.
TEST_F(TesteDetalhes, EstruturasDasAbasECamposCalculados) {
    struct Caso {
        void (*definir)(TQTVAppDataSet&);
        QStringList titulos;   // in field order
        QStringList moeda;     // fields with the money mask
        // The values follow the field order with the calculated field left out. In Saldos, SALDO
        // comes between the received amount and the document, so "1" after the empty value is
        // already the document.
        QVariantList valores;  // one row, calculated fields skipped
        double total;          // the calculated field
        const char* calculado;
    };
    // The sums show which fields take part. The commission total is 2.5 + 0 and leaves out the
    // sale of 100; the terms total is 1 + 0 + 10 + 100 = 111 and leaves out the quantity of 3;
    // Saldos gives 0 - 1234.5.
    const Caso casos[] = {
        {DefinirCamposSaldos,
         {"Cód. Cliente", "Nome/Razão Social", "Pedidos", "Valor Pagar", "Valor Recebido", "Saldo", "CPF/CNPJ",
          "Cód. Vend.", "Vendedor"},
         {"VALOR_PAGAR", "VALOR_RECEBIDO", "SALDO"},
         {1, "A", "1;", 1234.5, QVariant(), "1", 1, "V"},
         -1234.5,
         "SALDO"},
        {DefinirCamposComissoes,
         {"Código", "Nome", "Venda", "Com. Normal", "Com. Adic.", "Total"},
         {"VENDA", "COMISSAO_NORMAL", "COMISSAO_ADICIONAL", "TOTAL"},
         {1, "A", 100, 2.5, QVariant()},
         2.5,
         "TOTAL"},
        {DefinirCamposPrazos,
         {"Código", "Nome", "Qtd Ped.", "A Vista", "30 Dias", "30/60 Dias", "30/60/90", "Total"},
         {"A_VISTA", "30_DIAS", "30_60_DIAS", "30_60_90_DIAS", "TOTAL"},
         {1, "A", 3, 1, QVariant(), 10, 100},
         111,
         "TOTAL"},
        {DefinirCamposPrazos2,
         {"Código", "Nome/Razão Social", "Documento", "A Vista", "30 Dias", "30/60 Dias", "30/60/90", "Total"},
         {"A_VISTA", "30_DIAS", "30_60_DIAS", "30_60_90_DIAS", "TOTAL"},
         {1, "A", "D", QVariant(), 2, QVariant(), 0.5},
         2.5,
         "TOTAL"},
        {DefinirCamposDistribuicao, {"N. Lote", "Código", "Nome", "Quantidade", "Total"}, {"TOTAL"}, {}, 0, nullptr},
        {DefinirCamposLancamentos,
         {"N. Lote", "Pedido", "Tipo", "Valor", "Documento", "Vencimento", "Descrição", "Centro de Custo", "Usuário"},
         {"VALOR"},
         {},
         0,
         nullptr},
    };
    for (const Caso& c : casos) {
        // A new table for each case, so that no field of the previous structure can affect the
        // lists of captions and masks.
        TQTVAppDataSet t;
        c.definir(t);
        SCOPED_TRACE(c.titulos.join(QLatin1Char(',')).toStdString());
        // The defining function must leave the table open, since a record is appended to it below.
        ASSERT_TRUE(t.Active());
        QStringList titulos, moeda;
        for (int i = 0; i < t.FieldCount(); ++i) {
            titulos << t.Fields(i).DisplayLabel();
            if (t.Fields(i).DisplayFormat() == QLatin1String(MASCARA_MOEDA)) moeda << t.Fields(i).FieldName();
        }
        EXPECT_EQ(titulos, c.titulos);
        EXPECT_EQ(moeda, c.moeda);
        // Structures listed without a calculated field are finished once captions and masks have
        // been compared; no row is added for them.
        if (!c.calculado) continue;
        t.AppendRecord(QVector<QVariant>(c.valores.begin(), c.valores.end()));
        t.First();
        EXPECT_DOUBLE_EQ(t.FieldByName(QLatin1String(c.calculado)).AsFloat(), c.total);
    }
    // This order is not that of the fields: the document and the representative come right after
    // the customer's name here, while the table defines them after SALDO.
    EXPECT_EQ(ColunasSaldos(), QStringList({"COD_CLIENTE", "NOME_RAZAO", "CPF_CNPJ", "COD_VENDEDOR", "NOME_VENDEDOR",
                                            "PEDIDOS", "VALOR_PAGAR", "VALOR_RECEBIDO", "SALDO"}));
}

// ---- representative selector -----------------------------------------------------------------

// Through the real cache file: active representatives in name order, the code
// padded to four digits; without the file only "TODOS".
TEST_F(TesteDetalhes, ItensDosVendedoresDoCache) {
    const QString hostDir = Diretorio() + QStringLiteral("/host");
    QDir().mkpath(hostDir + QStringLiteral("/TempData"));
    // The variable applies to the whole process. It has to be set before the first read and stay
    // set through the write and the second read, so that all three use the test's own directory.
    qputenv("QTV_HOST_DIR", hostDir.toUtf8());
    // Nothing has been cached yet, so this covers the missing file; the same name is read again
    // after CachearVendedores.
    EXPECT_EQ(ItensVendedores(*CarregarTabelaCache(QStringLiteral("seg04.data"))), QStringList{"TODOS"});

    // Inserted in neither code nor name order, and with codes of one, three and four digits, so
    // that both the sorting and the padding are visible in the result.
    Vendedor(7, QStringLiteral("ZECA"));
    Vendedor(123, QStringLiteral("ANA"));
    Vendedor(4567, QStringLiteral("BETO"));
    Vendedor(8, QStringLiteral("INATIVO"), QStringLiteral("NÃO"));
    CachearVendedores(db);
    const QStringList itens = ItensVendedores(*CarregarTabelaCache(QStringLiteral("seg04.data")));
    // Cleared before the last check, so the setting does not reach later tests in the process,
    // whatever the comparison gives.
    qunsetenv("QTV_HOST_DIR");

    EXPECT_EQ(itens, QStringList({"TODOS", "0123 - ANA", "4567 - BETO", "0007 - ZECA"}));
}

}  // namespace
